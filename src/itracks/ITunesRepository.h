#pragma once

#include "itracks/ITunesLibraryReader.h"
#include "itracks/ITunesTracks.h"

#include "stuff/Repository.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace itracks
{

class ITunesRootNode;

/** Owns the library read from one iTunes library file and runs its readings: the playlist tree
    when the repository opens (and on "reload"), the tracks and playlist entries once, behind a
    progress window, the first time a list wants its rows.

    A file that cannot be read gives empty lists and one notice naming the file, the line and
    the reason (stuff::tellUser), once per reading; nothing of it is shown half. When its tree
    could not be read, the lists do not try again until the next reading of the tree. A missing file
    is no library, and says nothing. Message thread, except the reader's notifications. Not
    copyable. */
class ITunesLibraryProxy : public ITunesLibraryReaderListener
{
public:
    /** Run on the message thread after a full read has ended, then deleted. */
    class Updater
    {
    public:
        virtual ~Updater() = default;
        virtual void run() = 0;
    };

    /** Above this size the playlist tree is read behind the progress window too, so that the
        program never stops answering for seconds with no way out. */
    static constexpr std::int64_t largestTreeReadInPlace = 64 * 1024 * 1024;
    /** The same bound made smaller for tests; 0 restores it. */
    static void setLargestTreeReadInPlace (std::int64_t bytes);

    explicit ITunesLibraryProxy (const juce::String& libraryFilePath);
    ~ITunesLibraryProxy() override;

    /** Clears the library and reads the playlist tree. */
    void readPlaylistTree();

    /** The full read, once per proxy (until forgetTracks): a second call, or one while the read
        runs, returns at once and drops the updater. */
    void load (std::unique_ptr<Updater> updater);

    /** Empties the music list (telling its listeners) and lets the next load read again: after
        a reload the lists show the file as it is now, with no row twice. */
    void forgetTracks();

    std::vector<core::Ref<ITunesPlaylistModel>> getRootPlaylists (bool includeHidden) const { return library.getRootPlaylists (includeHidden); }

    ITunesLibrary& getLibrary() noexcept { return library; }
    const juce::String& getFilePath() const noexcept { return filePath; }
    bool isLoading() const noexcept { return loading; }
    bool isLoaded() const noexcept { return loaded; }

    /** The root makes a music list for each "Music" node it makes (the rows hold their node). */
    void setMusicList (const core::Ref<ITunesCollectionTracks>& list) { musicList = list; }
    ITunesCollectionTracks* getMusicList() const noexcept { return musicList.get(); }

    /** The text of the notice for a file that could not be read. */
    static juce::String describeFailure (const core::XmlStreamFailure& failure);

    /** Replaces how a reading behind the progress window is run (tests drive the window
        themselves); by default the window runs modally. */
    using WindowRunner = std::function<void (vice::ViceThreadWithProgressWindow&)>;
    static void setWindowRunner (WindowRunner runner);

    void trackRead (ITunesLibraryReader*, int, int, ITunesTrackModel*) override {}
    void playlistRead (ITunesLibraryReader*, int, int, ITunesPlaylistModel*) override {}

private:
    void tell (const core::XmlStreamFailure& failure);

    ITunesLibrary library;
    std::unique_ptr<Updater> pendingUpdater;
    const juce::String filePath;
    bool loading = false, loaded = false, running = false, unreadable = false;
    core::Ref<ITunesCollectionTracks> musicList;

    JUCE_DECLARE_NON_COPYABLE (ITunesLibraryProxy)
};

/** The window shown while a library file is read: "Loading iTunes Library.", the title or
    name of what was read last (cut to 47 characters and "..." beyond 50), the part of the file
    read, and Cancel, which stops the reading after the current track. The reading runs on the
    window's thread; what it read is handed over by the caller once the thread has ended. */
class ITunesLoadingProgressWindow : public vice::ViceThreadWithProgressWindow,
                                    public ITunesLibraryReaderListener
{
public:
    enum class Job
    {
        tracks,
        playlistTree
    };

    ITunesLoadingProgressWindow (const juce::String& libraryFilePath, ITunesLibrary& library, ITunesLibraryProxy* proxy, bool refresh,
                                 Job job = Job::tracks);

    void run() override;
    /** Stops the reading at once, wherever it is in the file. */
    void userCancelled() override;

    void trackRead (ITunesLibraryReader* reader, int index, int count, ITunesTrackModel* track) override;
    void playlistRead (ITunesLibraryReader* reader, int index, int count, ITunesPlaylistModel* playlist) override;

    /** After the thread: whether the file was read (a stopped reading counts), the tracks read
        and why a reading failed. */
    bool wasRead() const noexcept { return read; }
    bool wasCancelled() const noexcept { return cancelled; }
    bool wasFileMissing() const noexcept { return missing; }
    const std::vector<core::Ref<ITunesTrackModel>>& getTracksRead() const noexcept { return tracksRead; }
    const core::XmlStreamFailure& getFailure() const noexcept { return failure; }

    /** The text shown for a title: its first 47 characters and "..." when longer than 50. */
    static juce::String shownTitle (const juce::String& title);

private:
    void show (int index, int count, const juce::String& text);

    const juce::String filePath;
    ITunesLibrary& library;
    ITunesLibraryProxy* const proxy;
    const bool refresh;
    const Job job;
    bool read = false, missing = false;
    std::atomic<bool> cancelled { false };
    std::mutex currentLock;  // held only to reach the reader, never while reading
    ITunesLibraryReader* current = nullptr;
    std::vector<core::Ref<ITunesTrackModel>> tracksRead;
    core::XmlStreamFailure failure;
};

/** The repository of an iTunes library file, opened with the file's path as authority (an
    empty authority: the default place, ItracksSettingsProvider::getDefaultLibraryFile). Its
    tree is "Music" and "Playlists" (ITunesNodes.h); the library file is only ever read.
    Message thread. Not copyable. */
class ITunesRepository : public stuff::Repository
{
public:
    explicit ITunesRepository (const juce::String& name);
    ~ITunesRepository() override;

    using stuff::Repository::open;

    ITunesRepository* clone() const override { return new ITunesRepository (name); }

    const juce::String& getName() const noexcept { return name; }

    /** "ITunesRepository". */
    const juce::String& getClassName() const override;

    /** "/Music". */
    stuff::Path getHomePath() const override;

    /** The proxy while open, else null. */
    ITunesLibraryProxy* getProxy() const noexcept { return proxy.get(); }

protected:
    bool open (const juce::String& authority) override;
    void doClose() override;

private:
    juce::String name;
    std::unique_ptr<ITunesLibraryProxy> proxy;

    JUCE_DECLARE_NON_COPYABLE (ITunesRepository)
};

} // namespace itracks
