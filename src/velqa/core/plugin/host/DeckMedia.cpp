#include "velqa/core/plugin/host/DeckMedia.h"

#include "core/OutsideText.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/VideoTrackLink.h"
#include "tracks/VirtualTrack.h"

#include <algorithm>

namespace velqa
{

double mapMediaTime (double position, double length, bool mapped, double scale, double offset) noexcept ZINDO_REALTIME
{
    if (mapped)
    {
        length = length * scale + offset;
        if (! (length > -1.0))
            length = -1.0;
        position = std::max (0.0, position * scale + offset);
    }

    return position < -1.0 ? -1.0 : std::min (position, length);
}

void ChannelMediaTimes::set (int channel, bool hasMedia, double position, double length, bool mapped, double scale,
                             double offset) noexcept
{
    if (channel < 0 || channel >= numChannels)
        return;

    auto& record = records[(size_t) channel];
    // Odd while the fields change.
    record.version.fetch_add (1, std::memory_order_acq_rel);
    record.hasMedia.store (hasMedia, std::memory_order_relaxed);
    record.mapped.store (mapped, std::memory_order_relaxed);
    record.position.store (position, std::memory_order_relaxed);
    record.length.store (length, std::memory_order_relaxed);
    record.scale.store (scale, std::memory_order_relaxed);
    record.offset.store (offset, std::memory_order_relaxed);
    record.version.fetch_add (1, std::memory_order_release);
}

void ChannelMediaTimes::clear (int channel) noexcept
{
    set (channel, false, 0.0, 0.0, false, 1.0, 0.0);
}

double ChannelMediaTimes::get (int channel) const noexcept ZINDO_REALTIME
{
    if (channel < 0 || channel >= numChannels)
        return 0.0;

    const auto& record = records[(size_t) channel];

    // The writer runs a few stores per frame at most: a retry is rare and short.
    for (;;)
    {
        const auto before = record.version.load (std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;

        const bool hasMedia = record.hasMedia.load (std::memory_order_relaxed);
        const bool mapped = record.mapped.load (std::memory_order_relaxed);
        const double position = record.position.load (std::memory_order_relaxed);
        const double length = record.length.load (std::memory_order_relaxed);
        const double scale = record.scale.load (std::memory_order_relaxed);
        const double offset = record.offset.load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);
        if (record.version.load (std::memory_order_relaxed) != before)
            continue;

        return hasMedia ? mapMediaTime (position, length, mapped, scale, offset) : 0.0;
    }
}

std::optional<juce::String> decodeDeckFilePath (const juce::String& text)
{
    const auto* source = text.toRawUTF8();
    const auto size = text.getNumBytesAsUTF8();

    juce::MemoryOutputStream bytes;
    for (size_t i = 0; i < size; ++i)
    {
        const char c = source[i];
        if (c == '+')
        {
            bytes.writeByte (' ');
        }
        else if (c == '%' && i + 2 < size && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) source[i + 1]) >= 0
                 && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) source[i + 2]) >= 0)
        {
            const int high = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) source[i + 1]);
            const int low = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) source[i + 2]);
            bytes.writeByte (static_cast<char> ((high << 4) | low));
            i += 2;
        }
        else
        {
            bytes.writeByte (c);
        }
    }

    auto decoded = core::strictUtf8Text (bytes.getData(), bytes.getDataSize());
    if (! decoded.has_value())
        return std::nullopt;

    auto path = decoded->replace ("\\\\", "\\");
    if (! path.startsWithChar ('/'))
        return std::nullopt;

    return path;
}

//==============================================================================
juce::String trackFilePath (const tracks::Track& track)
{
    return track.getValue (tracks::TrackPropertyIds::fullpath).toString();
}

juce::String linkedVideoPath (const tracks::Track& track)
{
    const auto link = track.getValue (tracks::TrackPropertyIds::videoTrackMeta).getString();
    // The link comes from the collection: a text that is not a readable element is no link
    // unless it is a bare path.
    return link.isEmpty() ? juce::String() : tracks::extractPath (link).trim();
}

juce::String resolveAudioPath (const juce::String& path)
{
    if (! tracks::isVirtualTrackFile (path) || ! juce::File::isAbsolutePath (path))
        return path;

    tracks::VirtualTrack virtualTrack;
    virtualTrack.read (juce::File (path));
    return virtualTrack.isValid() ? virtualTrack.getAudioPath() : path;
}

VideoSource findVideoSource (const tracks::Track& track)
{
    VideoSource source;
    const auto file = trackFilePath (track);

    if (auto linked = linkedVideoPath (track); linked.isNotEmpty())
    {
        source.path = linked;
        return source;
    }

    if (tracks::isVirtualTrackFile (file) && juce::File::isAbsolutePath (file))
    {
        tracks::VirtualTrack virtualTrack;
        virtualTrack.read (juce::File (file));
        if (virtualTrack.isValid())
        {
            source.path = virtualTrack.getVideoPath();
            source.start = virtualTrack.getVideoStart();
            source.end = virtualTrack.getLength();
            return source;
        }
    }

    source.path = file;
    return source;
}

namespace
{
std::int64_t idOf (const tracks::Track& track)
{
    return static_cast<std::int64_t> (track.getId().getValue());
}

std::int64_t linkedVideoId (const tracks::Track& track)
{
    return track.getValue (tracks::TrackPropertyIds::videoTrackId).toString().getLargeIntValue();
}

juce::String videoFileOf (const juce::String& path)
{
    if (! tracks::isVirtualTrackFile (path) || ! juce::File::isAbsolutePath (path))
        return path;

    tracks::VirtualTrack virtualTrack;
    virtualTrack.read (juce::File (path));
    return virtualTrack.isValid() ? virtualTrack.getVideoPath() : path;
}
} // namespace

DeckTrackInfo describeDeckTracks (const tracks::Track* deckTrack, const tracks::Track* videoTrack)
{
    DeckTrackInfo info;
    juce::String mediaPath;

    if (videoTrack != nullptr)
    {
        mediaPath = trackFilePath (*videoTrack);
        if (deckTrack != nullptr)
        {
            const auto linked = linkedVideoPath (*deckTrack);
            info.link = linked.isNotEmpty() && linked == mediaPath;
        }
    }
    else if (deckTrack != nullptr)
    {
        mediaPath = linkedVideoPath (*deckTrack);
        info.link = mediaPath.isNotEmpty();
    }

    if (deckTrack != nullptr)
    {
        info.path = videoFileOf (trackFilePath (*deckTrack));
        const auto linkedId = linkedVideoId (*deckTrack);
        info.trackId = linkedId != 0 ? linkedId : idOf (*deckTrack);
    }

    info.replaced = mediaPath.isNotEmpty() && mediaPath != info.path;
    if (info.replaced)
        info.path = mediaPath;

    return info;
}

} // namespace velqa
