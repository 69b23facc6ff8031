#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace remote_media
{

/** One track of a recorded mix: its artist and title, where it starts in the mix in
    milliseconds, and its artwork (may be null). */
struct TrackListEntry
{
    juce::String artist;
    juce::String title;
    std::int32_t startMs = 0;
    juce::Image artwork;
};

/** What an upload sends: a plain record, copied by value from the "Share on" command to the
    service, its details form and its upload task. Each service keeps a larger variant of its
    own, copied from this one when a share starts. */
struct UploadDetails
{
    /** The file that is sent: sourcePath itself when the service takes its format, otherwise
        the private file the transcoder writes. */
    juce::String uploadPath;
    juce::String sourcePath;
    juce::String title;
    juce::String description;
    juce::Image artwork;
    /** Not 0: the built-in default artwork is sent instead of artwork. */
    std::int32_t useDefaultArtwork = 0;
    juce::StringArray tags;
    /** Tags the program adds, never offered for editing. */
    juce::StringArray fixedTags;
    /** The tracks of a recorded mix in playing order, for services that take a track list. */
    juce::Array<TrackListEntry> trackList;
    /** The most tags the details form lets the user hold, fixed tags included; -1: no limit. */
    std::int32_t maxTags = -1;

    /** A new array with a copy of every track-list entry, in order: the slides of an upload's
        video. */
    juce::Array<TrackListEntry> makeSections() const { return trackList; }
};

/** SoundCloud's details: the user's tags are kept apart from tags, which its form and task do
    not read. */
struct SoundcloudUploadDetails : UploadDetails
{
    SoundcloudUploadDetails() = default;
    explicit SoundcloudUploadDetails (const UploadDetails& shared) : UploadDetails (shared) {}

    juce::StringArray userTags;
    /** "public" or "private" once the form ran. */
    juce::String sharing;
    bool postTrackList = true;
};

struct MixcloudUploadDetails : UploadDetails
{
    MixcloudUploadDetails() = default;
    explicit MixcloudUploadDetails (const UploadDetails& shared) : UploadDetails (shared) {}
};

struct YoutubeUploadDetails : UploadDetails
{
    YoutubeUploadDetails() = default;
    explicit YoutubeUploadDetails (const UploadDetails& shared) : UploadDetails (shared) {}

    std::int32_t categoryId = 0;
    /** "public", "unlisted" or "private" once the form ran. */
    juce::String privacyStatus;
};

struct DailymotionUploadDetails : UploadDetails
{
    DailymotionUploadDetails() = default;
    explicit DailymotionUploadDetails (const UploadDetails& shared) : UploadDetails (shared) {}

    /** "public" or "private" once the form ran. */
    juce::String privacy;
    juce::String channel;
};

} // namespace remote_media
