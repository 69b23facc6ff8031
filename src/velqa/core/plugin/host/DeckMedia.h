#pragma once

#include "core/Realtime.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace tracks
{
class Track;
}

namespace velqa
{

/** A deck's or sampler slot's time as the video plug-in sees it: position p and length L in ms;
    with a separate video (mapped), L becomes L x scale + offset (-1 when not above -1) and p
    max (0, p x scale + offset). The answer is -1 when p is below -1, else the smaller of p and
    L. Any thread. */
double mapMediaTime (double position, double length, bool mapped, double scale, double offset) noexcept ZINDO_REALTIME;

/** The media times of the ten video channels (0 and 1 the decks, 2 to 5 and 6 to 9 the slots of
    the two samplers), written by the message thread and read by the plug-in's render thread
    without a lock: each channel is a small sequence-locked record, so a reader never sees half
    of an update. */
class ChannelMediaTimes
{
public:
    static constexpr int numChannels = 10;

    /** Message thread. A channel without media answers 0. */
    void set (int channel, bool hasMedia, double position, double length, bool mapped, double scale, double offset) noexcept;
    void clear (int channel) noexcept;

    /** The channel's media time (mapMediaTime of its record); 0 for a channel outside 0 to 9 or
        without media. Constant time, lock-free. */
    double get (int channel) const noexcept ZINDO_REALTIME;

private:
    struct Record
    {
        std::atomic<unsigned> version { 0 };
        std::atomic<bool> hasMedia { false }, mapped { false };
        std::atomic<double> position { 0.0 }, length { 0.0 }, scale { 1.0 }, offset { 0.0 };
    };
    std::array<Record, numChannels> records;
};

/** The file a deck-load request names: "+" becomes a blank, "%" and two hexadecimal digits the
    byte of that code, and every doubled backslash a single one. The decoded bytes must be
    strictly valid UTF-8 without NUL and name an absolute path; anything else gives nothing. */
std::optional<juce::String> decodeDeckFilePath (const juce::String& text);

//==============================================================================
// A deck's tracks as the plug-in sees them. The deck's track is the audio item the user loaded;
// its video link (a "videoTrack" element) may name a separate video, which the deck then holds as
// its video track. Message thread.

/** A file path, or the audio file of the virtual track a ".zindomedia" path names. */
juce::String resolveAudioPath (const juce::String& path);

/** The video a track plays: its link's path (start 0, end -1); for a virtual-track file its
    video file, the video's start and the length; else the track's own file (start 0, end -1). */
struct VideoSource
{
    juce::String path;
    double start = 0.0, end = -1.0;
};
VideoSource findVideoSource (const tracks::Track& track);

/** What the plug-in is told of a deck (deckTrackInfo): the path it is to show, the id of the
    track behind it, whether that path replaced the deck's own file (a separate video), and
    whether the deck's track links the video it shows. Either track may be null. */
struct DeckTrackInfo
{
    juce::String path;
    std::int64_t trackId = 0;
    bool replaced = false, link = false;
};
DeckTrackInfo describeDeckTracks (const tracks::Track* deckTrack, const tracks::Track* videoTrack);

/** The path of a track's video link (property 45); empty without one. */
juce::String linkedVideoPath (const tracks::Track& track);
/** A track's file (property 20). */
juce::String trackFilePath (const tracks::Track& track);

} // namespace velqa
