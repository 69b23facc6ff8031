#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace tracks
{

/** An audio file and a video file played as one track: the deck plays the audio part while the
    video plug-in shows the video part, each from its own start, with a tempo ratio between
    them. Kept in a small XML file with the extension ".zindomedia":

        <VirtualTrack Length="..." BpmRatio="..." Name="...">
          <AudioTrack File="..." Start="..."/>
          <VideoTrack File="..." Start="..."/>
        </VirtualTrack>

    A plain value record; one thread at a time. */
class VirtualTrack
{
public:
    static constexpr const char* fileExtension = ".zindomedia";

    /** Empty paths and name, tempo ratio 1, starts and length 0, not valid. */
    VirtualTrack() = default;

    /** A media file standing for both parts: both paths the path, both starts the start, ratio
        1, the length given; valid. */
    VirtualTrack (const juce::String& path, double start, double length);

    void setVideo (const juce::String& path, double start, double tempoRatio);

    const juce::String& getName() const noexcept { return name; }
    const juce::String& getAudioPath() const noexcept { return audioPath; }
    const juce::String& getVideoPath() const noexcept { return videoPath; }
    double getAudioStart() const noexcept { return audioStart; }
    double getVideoStart() const noexcept { return videoStart; }
    double getTempoRatio() const noexcept { return tempoRatio; }
    double getLength() const noexcept { return length; }
    /** True once a file was read or the record was made from a media file. */
    bool isValid() const noexcept { return valid; }

    /** The two paths are the same text. */
    bool hasSameFiles() const { return audioPath == videoPath; }
    /** The path names no existing file (a folder does not count). */
    bool isAudioMissing() const;
    bool isVideoMissing() const;
    bool isAudioPathEmpty() const noexcept { return audioPath.isEmpty(); }
    bool isVideoPathEmpty() const noexcept { return videoPath.isEmpty(); }

    /** Fills the record from the file. A missing or malformed file leaves empty paths and
        valid false. Absent attributes read as length 0, ratio 1, start 0 and, for the name, the
        file's name without extension; unknown elements are reported on the debug output and
        skipped; of two elements of one kind the later wins. The file goes through the
        program's safe XML reader (at most 1 MB); a length, ratio or start that is not a
        positive finite number reads as absent. */
    void read (const juce::File& file);

    /** The same for a file's bytes; fallbackName stands for the file's name. */
    void read (const void* data, std::size_t size, const juce::String& fallbackName);

    /** Writes the record (through a temporary file beside it); the name written is the target
        file's name without its extension, not the record's. False when it could not be
        written, the old file then left as it was. */
    bool write (const juce::File& file) const;

    /** Replaces each path that is a key of the map by the path it maps to. */
    void relocate (const std::map<juce::String, juce::String>& newPaths);

    /** Whether a track's path can be played: it names an existing file, and for a virtual
        track file its video part (when it has one) and its audio part (when it has one) exist
        too. */
    static bool isPlayablePath (const juce::String& path);

private:
    juce::String name;
    juce::String audioPath;
    juce::String videoPath;
    double audioStart = 0.0;
    double videoStart = 0.0;
    double tempoRatio = 1.0;
    double length = 0.0;
    bool valid = false;
};

/** The path's text ends with ".zindomedia", case ignored. */
bool isVirtualTrackFile (const juce::String& path);

} // namespace tracks
