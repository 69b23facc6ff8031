#pragma once

#include <juce_core/juce_core.h>

namespace transcode
{

/** Combines a video-only file and an audio file into one file of the video file's kind, which
    then takes the video file's place.

    One thread (a job's). Not copyable. */
class VideoMuxerBxVideo
{
public:
    VideoMuxerBxVideo (const juce::String& audioPath, const juce::String& videoPath);

    /** The combined file is written beside the video file, its name followed by "_mux", and
        moved over the video file when every write, the trailer and the close succeeded. On any
        failure the combined file is deleted, the inputs are kept and the answer is false. */
    bool mux();

    /** Where the combined file is written before it replaces the video file. */
    juce::File getCombinedFile() const;

    /** The length of the audio file in milliseconds when its first stream is audio, else 0. */
    static std::int64_t readAudioLengthMs (const juce::String& audioPath);

private:
    bool combine (const juce::File& output);

    juce::String audioPath, videoPath;

    JUCE_DECLARE_NON_COPYABLE (VideoMuxerBxVideo)
};

} // namespace transcode
