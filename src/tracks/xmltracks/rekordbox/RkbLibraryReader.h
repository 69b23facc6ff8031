#pragma once

#include "tracks/xmltracks/LibraryReadingPause.h"
#include "tracks/xmltracks/rekordbox/RkbLibrary.h"

#include "core/OutsideXmlStream.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace tracks
{

class RkbLibraryReader;

/** Hears of each track and playlist as the reader takes it. On the reading thread. */
class RkbLibraryReaderListener
{
public:
    virtual ~RkbLibraryReaderListener() = default;

    /** count is COLLECTION's Entries, or index + 1 when the file holds more tracks than it
        announced, so that index / count never passes 1. */
    virtual void trackRead (RkbLibraryReader* reader, int index, int count, RkbTrackModel* track) = 0;
    /** id counts folders and playlists from 1; total is the number of NODE elements below
        PLAYLISTS, so id / total stays between 0 and 1. */
    virtual void playlistRead (RkbLibraryReader* reader, std::int64_t id, int total, RkbPlaylistModel* playlist) = 0;
};

/** Reads a rekordbox library file into an RkbLibrary. The file is streamed in chunks, never
    held whole: the collection's tracks are made as they pass, the playlist tree is kept as
    read and resolved against the tracks at the end (so that a file with its playlists first
    reads the same).

    Made for one loading: construct it on the library, open, add listeners, read, destroy. The
    file is only read. A file that cannot be read to its end leaves the library as it was
    before the reading, and getFailure says where and why. stop may come from a listener or any
    thread: the tracks after it are passed over without models, and the playlist tree is still
    completed with the tracks read. Not copyable. */
class RkbLibraryReader
{
public:
    explicit RkbLibraryReader (RkbLibrary& library);
    ~RkbLibraryReader();

    /** Listeners are not owned. */
    void addListener (RkbLibraryReaderListener* listener);
    void removeListener (RkbLibraryReaderListener* listener);

    /** Reads the header (the document element must be DJ_PLAYLISTS) into the library. False,
        with the failure, when the file cannot be opened or is no rekordbox library. */
    bool open (const juce::File& file);
    /** The same for bytes in memory. */
    bool openBytes (const void* data, std::size_t size, const juce::String& name);

    /** Reads the collection, then the playlists. False when the file could not be read to its
        end (nothing it read is kept) or holds neither COLLECTION nor PLAYLISTS. */
    bool read();

    void close();

    void stop() noexcept;
    bool isStopped() const noexcept { return stopFlag.load (std::memory_order_relaxed); }

    const core::XmlStreamFailure& getFailure() const noexcept { return failure; }

    /** The announcements of the last reading, for callers that write their own report: one
        line per track left out because an earlier one had its TrackID. */
    const juce::StringArray& getDuplicateNotes() const noexcept { return duplicateNotes; }

    struct Handler;

private:
    bool start (const juce::String& name);
    bool runReading (bool headerOnly);

    RkbLibrary& library;
    std::vector<RkbLibraryReaderListener*> listeners;
    std::atomic<bool> stopFlag { false };
    std::atomic<core::XmlEventReader*> streaming { nullptr };
    core::XmlStreamFailure failure;
    juce::StringArray duplicateNotes;

    juce::File file;
    const void* bytes = nullptr;
    std::size_t numBytes = 0;
    juce::String name;
    bool opened = false;

    JUCE_DECLARE_NON_COPYABLE (RkbLibraryReader)
};

} // namespace tracks
