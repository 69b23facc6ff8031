#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace sqlite_wrapper
{
class Database;
}

namespace velqa
{

class VelqaHttpServer;

/** The thread ("iTunes Parser") that copies the iTunes library file into the tablet's work
    copy, "iTunesKRELIX.db" (Music, Playlists, PlaylistsTracks), then stores a 100 by 100 PNG of
    each track's embedded artwork; or, for an artwork-only thread, the second pass alone.

    The library file is streamed through the checked library reader (no entity or external
    reference is ever loaded). The copy is written to a temporary file beside the copy and
    renamed over it only when complete, so a damaged library or a stop leaves no half-built copy:
    the server is then told the library is empty. Only absolute POSIX paths without NUL bytes
    become rows.

    The setters are called by the owner before the thread starts; the owner owns the database
    object and deletes the thread (stopping it) before the server. Not copyable. */
class ITunesParser : public juce::Thread
{
public:
    /** The copy's file name in the program's data folder. */
    static constexpr const char* copyFileName = "iTunesKRELIX.db";

    ITunesParser();
    ~ITunesParser() override;

    void setArtworkPassOnly (bool only) noexcept { artworkOnly = only; }
    void setLibraryFile (const juce::String& path) { libraryFile = path; }
    /** The copy's file (the data folder's "iTunesKRELIX.db"). */
    void setDatabaseFile (const juce::String& path) { databaseFile = path; }
    void setServer (VelqaHttpServer* newServer) noexcept { server = newServer; }
    void setDatabase (sqlite_wrapper::Database* newDatabase) noexcept { database = newDatabase; }
    void setTrackCount (int count) noexcept { trackCount = count; }
    int getTrackCount() const noexcept { return trackCount.load(); }
    /** Libraries above this size are refused (a seam for tests; 1 GiB otherwise). */
    void setMaximumFileBytes (std::uint64_t bytes) noexcept { maximumFileBytes = bytes; }
    /** Called on the thread after each thumbnail the artwork pass stores, which waits for it (a
        seam for tests, which may hold the pass there). Set before the thread starts. */
    void setThumbnailObserverForTesting (std::function<void()> observer) { thumbnailStored = std::move (observer); }

    /** Whether the last full parse made a copy. */
    bool madeCopy() const noexcept { return copyMade.load(); }

    void run() override;

    /** The file path of a track location, or empty when it names no file of this machine
        (a web address, a relative or Windows path, a network path, a NUL byte). */
    static juce::String locationToPath (const juce::String& location);

    /** The 100 by 100 PNG of the file's embedded artwork, or an empty block. */
    static juce::MemoryBlock makeArtworkThumbnail (const juce::String& path);

    /** The artwork pass: false when it was stopped (nothing committed). */
    bool fillArtwork();

private:
    bool parseLibrary();
    void tellEmpty (const juce::String& reason);

    bool artworkOnly = false;
    juce::String libraryFile, databaseFile;
    VelqaHttpServer* server = nullptr;
    sqlite_wrapper::Database* database = nullptr;
    std::atomic<int> trackCount { 0 };
    std::uint64_t maximumFileBytes = std::uint64_t (1) << 30;
    std::atomic<bool> copyMade { false };
    std::function<void()> thumbnailStored;

    JUCE_DECLARE_NON_COPYABLE (ITunesParser)
};

} // namespace velqa
