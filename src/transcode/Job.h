#pragma once

#include "transcode/VideoFormat.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>

namespace transcode
{

/** Told the samples written so far and the source's total; answers false to cancel. */
using ProgressCallback = bool (*) (void* userData, std::int64_t written, std::int64_t total);

/** One conversion of a source file into a target file: the audio is re-encoded block by block
    through the audio target format, straight into the target, or, for a video, into a private
    temporary file from which the video format then makes the target.

    Made by the manager, run once on the caller's thread (it blocks until done) and deleted by
    the caller. Not copyable. */
class Job
{
public:
    static constexpr int blockSize = 8192;
    static constexpr int outputBufferSize = 32768;

    /** What the writer is made with, chosen from the source reader and the target format. */
    struct WriterSettings
    {
        double sampleRate = 0;
        int bitsPerSample = 0;
        int channels = 0;
        int qualityIndex = 0;

        bool operator== (const WriterSettings& o) const
        {
            return sampleRate == o.sampleRate && bitsPerSample == o.bitsPerSample && channels == o.channels
                   && qualityIndex == o.qualityIndex;
        }
    };

    /** audioPath is the file the audio writer writes: the target itself without a video
        format, else a private temporary file that the job deletes. */
    Job (const juce::String& sourcePath, juce::AudioFormat& sourceFormat, const juce::String& audioPath,
         const juce::String& finalPath, juce::AudioFormat& audioTargetFormat, VideoFormat* videoFormat);
    ~Job();

    /** Converts; true when every sample of the source was written and, for a video, the video
        was made. A cancel or any failure answers false, deletes the temporary audio file and
        leaves no partial target. The callback (may be null) is called after each block but the
        last, on this thread. */
    bool run (ProgressCallback callback, void* userData);

    const juce::String& getAudioPath() const noexcept { return audioPath; }
    const juce::String& getFinalPath() const noexcept { return finalPath; }
    std::int64_t getSamplesWritten() const noexcept { return samplesWritten; }

    /** The sample rate: the reader's rounded when the target lists it, else the last listed
        (0 when none); the bit depth likewise; the reader's channels, at most 2 when the target
        writes stereo, else at most 1 when it writes mono; the middle quality option. */
    static WriterSettings chooseWriterSettings (const juce::AudioFormatReader& reader, juce::AudioFormat& target);

private:
    bool copyAudio();
    void deleteAudioFile() const;

    ProgressCallback callback = nullptr;
    void* callbackData = nullptr;
    juce::String sourcePath;
    juce::String audioPath, finalPath;
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    std::int64_t samplesWritten = 0;
    juce::AudioFormat& sourceFormat;
    juce::AudioFormat& audioTargetFormat;
    VideoFormat* videoFormat = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Job)
};

} // namespace transcode
