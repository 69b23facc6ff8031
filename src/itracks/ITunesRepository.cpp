#include "itracks/ITunesRepository.h"

#include "itracks/ITunesNodes.h"
#include "itracks/ItracksSettingsProvider.h"

#include "stuff/Questions.h"

namespace itracks
{

namespace
{
std::atomic<std::int64_t> treeBound { 0 };

ITunesLibraryProxy::WindowRunner& windowRunner()
{
    static ITunesLibraryProxy::WindowRunner runner;
    return runner;
}

void runWindow (vice::ViceThreadWithProgressWindow& window)
{
    if (windowRunner())
        windowRunner() (window);
    else
        window.runThread (5);

    // The thread may still be ending after a cancel: wait for it, without a time limit.
    window.stopThread (-1);
}
} // namespace

//==============================================================================
ITunesLibraryProxy::ITunesLibraryProxy (const juce::String& path) : filePath (path) {}

ITunesLibraryProxy::~ITunesLibraryProxy() = default;

void ITunesLibraryProxy::setWindowRunner (WindowRunner runner) { windowRunner() = std::move (runner); }

void ITunesLibraryProxy::setLargestTreeReadInPlace (std::int64_t bytes) { treeBound = bytes; }

juce::String ITunesLibraryProxy::describeFailure (const core::XmlStreamFailure& failure)
{
    auto text = juce::translate ("The iTunes library \"FILE\" could not be read").replace ("FILE", failure.file);
    if (failure.line > 0)
        text << ": " << juce::translate ("line") << " " << juce::String (failure.line);
    return text + ": " + failure.reason + ".";
}

void ITunesLibraryProxy::tell (const core::XmlStreamFailure& failure)
{
    stuff::tellUser ({ juce::translate ("iTunes"), describeFailure (failure) });
}

void ITunesLibraryProxy::readPlaylistTree()
{
    library.clear();
    unreadable = false;
    const juce::File file (filePath);

    if (! juce::File::isAbsolutePath (filePath) || ! file.existsAsFile())
        return;

    const auto bound = treeBound.load();

    if (file.getSize() > (bound > 0 ? bound : largestTreeReadInPlace))
    {
        ITunesLoadingProgressWindow window (filePath, library, nullptr, true, ITunesLoadingProgressWindow::Job::playlistTree);
        runWindow (window);

        // Half a tree would look like the library: a cancelled reading shows none.
        if (window.wasCancelled())
            library.clear();
        else if (! window.wasRead() && ! window.wasFileMissing())
        {
            library.clear();
            unreadable = true;
            tell (window.getFailure());
        }
        return;
    }

    ITunesLibraryRapidXmlReader reader (library);

    if (! reader.open (file) || ! reader.readPlaylists())
    {
        library.clear();
        unreadable = true;
        tell (reader.getFailure());
    }
}

void ITunesLibraryProxy::load (std::unique_ptr<Updater> updater)
{
    if (loading)
        return;

    pendingUpdater = std::move (updater);
    loading = loaded = true;

    // A file whose tree could not be read was told of once; its lists stay empty until it is
    // read again ("reload").
    if (unreadable)
    {
        if (auto done = std::move (pendingUpdater))
            done->run();
        return;
    }

    ITunesLoadingProgressWindow window (filePath, library, this, true);
    running = true;
    runWindow (window);
    running = false;

    // The rows go into the music list only now, on the message thread, when nobody reads the
    // library any more: no view ever sees the list change while it paints.
    if (window.wasRead() && musicList != nullptr)
        musicList->takeTracks (window.getTracksRead());
    else if (! window.wasRead() && ! window.wasFileMissing())
        tell (window.getFailure());

    if (musicList != nullptr)
        musicList->notifyRowsChanged();

    if (auto done = std::move (pendingUpdater))
        done->run();
}

void ITunesLibraryProxy::forgetTracks()
{
    if (running)
        return;

    if (musicList != nullptr)
    {
        musicList->clear();
        musicList->notifyRowsChanged();
    }

    // Playlist models read afresh have no entries yet: the next opening reads them.
    loading = loaded = false;
}

//==============================================================================
ITunesLoadingProgressWindow::ITunesLoadingProgressWindow (const juce::String& path, ITunesLibrary& l, ITunesLibraryProxy* p, bool r, Job j)
    : vice::ViceThreadWithProgressWindow (juce::translate ("Loading iTunes Library."), true, -1),
      filePath (path),
      library (l),
      proxy (p),
      refresh (r),
      job (j)
{
}

juce::String ITunesLoadingProgressWindow::shownTitle (const juce::String& title)
{
    return title.length() > 50 ? title.substring (0, 47) + "..." : title;
}

void ITunesLoadingProgressWindow::show (int index, int count, const juce::String& text)
{
    setProgress (count > 0 ? static_cast<double> (index) / static_cast<double> (count) : 0.0);
    setStatusMessage (shownTitle (text));

    if (refresh)
        refreshWindow();
}

void ITunesLoadingProgressWindow::trackRead (ITunesLibraryReader* reader, int index, int count, ITunesTrackModel* track)
{
    if (threadShouldExit())
        reader->stop();

    show (index, count, track->title);
}

void ITunesLoadingProgressWindow::playlistRead (ITunesLibraryReader* reader, int index, int count, ITunesPlaylistModel* playlist)
{
    if (threadShouldExit())
    {
        reader->stop();
        return;
    }

    if (playlist != nullptr)
        show (index, count, playlist->name);
}

void ITunesLoadingProgressWindow::userCancelled()
{
    cancelled = true;
    const std::lock_guard<std::mutex> guard (currentLock);
    if (current != nullptr)
        current->stop();
}

void ITunesLoadingProgressWindow::run()
{
    setStatusMessage (juce::translate ("Preparing") + "...");
    if (refresh)
        refreshWindow();

    const juce::File file (filePath);

    if (! juce::File::isAbsolutePath (filePath) || ! file.existsAsFile())
    {
        missing = true;
        finishNow();
        return;
    }

    ITunesLibraryRapidXmlReader reader (library);
    reader.addListener (this);
    if (proxy != nullptr)
        reader.addListener (proxy);

    if (! reader.open (file))
    {
        failure = reader.getFailure();
        finishNow();
        return;
    }

    if (threadShouldExit())
    {
        // Cancelled before a byte was read: nothing, and not a failure.
        read = true;
        return;
    }

    {
        const std::lock_guard<std::mutex> guard (currentLock);
        current = &reader;
    }
    if (threadShouldExit())
        reader.stop();
    read = job == Job::tracks ? reader.readTracks() : reader.readPlaylists();
    {
        const std::lock_guard<std::mutex> guard (currentLock);
        current = nullptr;
    }

    if (read)
        tracksRead = reader.getTracksRead();
    else
        failure = reader.getFailure();

    setProgress (1.0);
    finishNow();
}

//==============================================================================
ITunesRepository::ITunesRepository (const juce::String& repositoryName) : name (repositoryName) {}

ITunesRepository::~ITunesRepository() = default;

const juce::String& ITunesRepository::getClassName() const
{
    static const juce::String className ("ITunesRepository");
    return className;
}

stuff::Path ITunesRepository::getHomePath() const { return stuff::Path ("/Music"); }

bool ITunesRepository::open (const juce::String& authority)
{
    const auto path = authority.isNotEmpty() ? authority : itracks_settings::ItracksSettingsProvider::getDefaultLibraryFile().getFullPathName();
    proxy = std::make_unique<ITunesLibraryProxy> (path);

    const core::Ref<stuff::Node> root (new ITunesRootNode (this, name, proxy.get()));
    setRootNode (root);

    // Asking for "Music" makes both children, with the music list, and reads the playlist tree.
    root->getChild ("Music");
    return true;
}

void ITunesRepository::doClose()
{
    setRootNode (nullptr);
    proxy.reset();
}

} // namespace itracks
