#pragma once

#include "transcode/Job.h"
#include "transcode/VideoFormat.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace transcode
{

/** The conversions the program makes of media files for uploads: the audio formats it reads,
    the audio formats it writes and the video formats it makes from audio.

    One program-wide instance (getInstance). The lists are built in the constructor; formats
    are appended only at start-up, before any job exists; afterwards any thread may read them.
    Owns its formats. Not copyable. */
class Manager
{
public:
    /** The program's manager, created on first use under a lock of its own; null for good once
        deleteInstance ran. Any thread. */
    static Manager* getInstance();
    static void deleteInstance();

    Manager();
    ~Manager();

    /** Whether a file with the source's extension can become one with the target's: the
        extension is the text from the last "." on, compared ignoring case, against the source
        formats' lists and the audio and video target formats' lists. Any thread. */
    bool canTranscode (const juce::String& sourcePath, const juce::String& targetPath) const;

    /** A conversion of the source file into the target file, or null when either kind is
        unknown or the private temporary file of a video could not be made. Any thread. */
    std::unique_ptr<Job> createJob (const juce::String& sourcePath, const juce::String& targetPath,
                                    const juce::Array<Slide>& slides);

    /** Appends a writer to the audio target formats. Start-up only, message thread. */
    void addAudioTargetFormat (std::unique_ptr<juce::AudioFormat> format);

    juce::Array<juce::AudioFormat*> getSourceFormats() const;
    juce::Array<juce::AudioFormat*> getAudioTargetFormats() const;
    juce::Array<VideoFormat*> getVideoTargetFormats() const;

private:
    std::vector<std::unique_ptr<juce::AudioFormat>> sourceFormats;
    std::vector<std::unique_ptr<juce::AudioFormat>> audioTargetFormats;
    std::vector<std::unique_ptr<VideoFormat>> videoTargetFormats;

    JUCE_DECLARE_NON_COPYABLE (Manager)
};

} // namespace transcode
