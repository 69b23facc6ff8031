#pragma once

#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "stuff/RowsFilters.h"
#include "tracks-db/Collection.h"
#include "velqa/krelix/Module.h"
#include "velqa/krelix/web/ITunesParser.h"
#include "velqa/krelix/web/KrelixActionPerformer.h"
#include "velqa/krelix/web/VelqaHttpServer.h"

#include <atomic>
#include <functional>
#include <memory>

namespace velqa
{

/** The program side of the tablet remote's collection browsing: runs the tablet remote's web
    server while a tablet is connected, keeps it on the open collection, and offers the rows the
    tablet asks to preview (previewRows, which the tool dock's second rows port follows).

    The server answers only the connected tablet's address; other connections are closed. Its
    port is 1077 unless a test gives another. Message thread only. Not copyable. */
class WebCollection : public krelix::ModuleListener,
                      public tracks_db::CollectionListener,
                      public pipes::PortHolder,
                      public WebCollectionLink,
                      public KrelixActionOwner
{
public:
    static constexpr int defaultPort = 1077;

    /** collectionPort: the program-wide collection port collectionInput follows (none: the
        owner sets or connects it). */
    explicit WebCollection (pipes::ConnectionPortBase* collectionPort = nullptr);
    ~WebCollection() override;

    juce::String getName() const override { return "KRELIX"; }

    pipes::Input<stuff::RowsPort> previewRows;
    pipes::Input<pipes::RefConnectionPort<core::Ref<tracks_db::Collection>>> collectionInput;

    /** Null while no tablet is connected. */
    VelqaHttpServer* getServer() const noexcept { return server.get(); }

    /** For tests: the port and local address the next server listens on. */
    void setServerPort (int newPort) noexcept { port = newPort; }
    void setServerBindAddress (const juce::String& address) { bindAddress = address; }

    /** A tablet was accepted: the server starts, serving only the tablet's address (nobody
        when the library did not report it). */
    void connected() override;
    void disconnected() override;

    /** The folder of the iTunes work copy (the program's data folder); set before a tablet
        connects. */
    void setDataFolder (const juce::File& folder) { dataFolder = folder; }
    /** The iTunes library file to copy; empty: the one the iTunes library setting names. */
    void setItunesLibraryFile (const juce::String& path) { itunesLibraryFile = path; }
    /** The copy's size bound (tests). */
    void setItunesMaximumFileBytes (std::uint64_t bytes) noexcept { itunesMaximumBytes = bytes; }

    // The iTunes work copy: made at most once per run, reused by every later server.
    void parseItunesLibrary() override;
    void startItunesArtworkPass() override;
    void setItunesTrackCount (int count) override { itunesTrackCount = count; }
    void setItunesCopyExists (bool exists) override { itunesCopyExists = exists; }
    void setItunesArtworkDone (bool done) override { itunesArtworkDone = done; }
    bool isItunesArtworkDone() const override { return itunesArtworkDone.load(); }
    int getItunesTrackCount() const noexcept { return itunesTrackCount.load(); }
    bool doesItunesCopyExist() const noexcept { return itunesCopyExists.load(); }
    /** The copy's database, made on the first parse. */
    sqlite_wrapper::Database* getItunesDatabase() const noexcept { return itunesDatabase.get(); }
    /** The thread of the last parse or artwork pass (null: none). */
    ITunesParser* getItunesParser() const noexcept { return itunesParse != nullptr ? itunesParse.get() : itunesArtwork.get(); }
    /** Waits for the parse and the artwork pass (tests). */
    bool waitForItunes (int timeoutMs);

    // The tablet's deck actions, which the action performer carries out every 500 ms.
    std::vector<KrelixLoadAction>& swapActionQueues() override;
    void setPreviewRows (const core::Ref<stuff::Rows>& rows) override { previewRows.setValue (rows); }
    KrelixActionPerformer& getActionPerformer() noexcept { return *actionPerformer; }

    void collectionClosing (tracks_db::Collection*) override;
    void collectionClosed (tracks_db::Collection*) override;

protected:
    void portsChanged() override;

private:
    void startServer (const juce::String& tabletAddress);
    void stopServer();
    void followCollection();

    void stopItunesThreads();
    juce::File getCopyFile() const;

    juce::File dataFolder;
    juce::String itunesLibraryFile;
    std::uint64_t itunesMaximumBytes = std::uint64_t (1) << 30;
    std::unique_ptr<sqlite_wrapper::Database> itunesDatabase;
    std::unique_ptr<ITunesParser> itunesParse, itunesArtwork;
    std::atomic<int> itunesTrackCount { 0 };
    std::atomic<bool> itunesCopyExists { false }, itunesArtworkDone { false };

    std::unique_ptr<VelqaHttpServer> server;
    std::vector<KrelixLoadAction> noActions;
    std::unique_ptr<KrelixActionPerformer> actionPerformer;
    core::Ref<tracks_db::Collection> serverCollection;
    int port = defaultPort;
    juce::String bindAddress;

    JUCE_DECLARE_NON_COPYABLE (WebCollection)
};

} // namespace velqa
