#pragma once

#include "transcode/Slide.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace transcode
{

class Manager;

/** A kind of video file that the transcoder makes from audio: the audio is first written in
    the format's intermediate audio format, then the video is made from that file.

    Owned by the manager; setSlides before a job, makeVideo on the job's thread. Not copyable. */
class VideoFormat
{
public:
    VideoFormat (const juce::String& description, const juce::StringArray& extensions);
    virtual ~VideoFormat();

    virtual bool isAvailable() const { return false; }

    /** Replaces the slides the next video shows. */
    virtual void setSlides (const juce::Array<Slide>& newSlides) { slides = newSlides; }

    virtual juce::String getName() const { return {}; }

    virtual juce::StringArray getFileExtensions() const { return extensions; }

    /** Whether the file's extension is one of the list, compared exactly. */
    virtual bool canHandleFile (const juce::File& file) const;

    /** The audio format the audio is written in before the video is made; null when none. */
    virtual juce::AudioFormat* getIntermediateAudioFormat (const Manager&) const { return nullptr; }

    /** Makes the video file at videoPath from the audio file; false when it could not be made,
        in which case nothing is left at videoPath. */
    virtual bool makeVideo (const juce::String& audioPath, const juce::String& videoPath);

    const juce::String& getDescription() const noexcept { return description; }
    const juce::Array<Slide>& getSlides() const noexcept { return slides; }

private:
    juce::String description;
    juce::StringArray extensions;

protected:
    juce::Array<Slide> slides;

    JUCE_DECLARE_NON_COPYABLE (VideoFormat)
};

/** WebM: VP9 (or VP8) pictures and Vorbis sound. */
class WebmFormat : public VideoFormat
{
public:
    WebmFormat();
    ~WebmFormat() override;

    /** The first audio target format of the manager that lists ".ogg". */
    juce::AudioFormat* getIntermediateAudioFormat (const Manager& manager) const override;

    bool makeVideo (const juce::String& audioPath, const juce::String& videoPath) override;

    /** Private options for the video encoder ("cpu-used", "b", …), besides "quality". */
    void setCodecOptions (const juce::StringPairArray& options) { codecOptions = options; }

    static constexpr int width = 1920, height = 1080;

    /** The artist, and the title below it when there is one (no line break before a title
        alone). */
    static juce::String getSlideText (const Slide& slide);

    /** Where a slide's artwork is fitted: (m, 0, x0 - 2m, h) with x0 = w / 3 and m = w / 25. */
    static juce::Rectangle<int> getArtworkArea (int w, int h);

    /** Draws the slide over the whole picture: black, the artwork on the left, the text in
        white lines of a plain font h / 8 high, centred in the part right of w / 3. */
    static void drawSlide (juce::Image& picture, const Slide& slide);

    /** The closing picture of every video. */
    static juce::Image getEndCard();

private:
    juce::StringPairArray codecOptions;
};

} // namespace transcode
