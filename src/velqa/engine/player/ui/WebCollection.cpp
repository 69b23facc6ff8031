#include "velqa/engine/player/ui/WebCollection.h"

#include "sqlite_wrapper/Database.h"
#include "tracks-db/RepositorySchemes.h"

#include <iostream>

namespace velqa
{

WebCollection::WebCollection (pipes::ConnectionPortBase* collectionPort)
{
    addPort (previewRows);
    addPort (collectionInput);

    if (auto* module = krelix::Module::getInstance())
        module->addListener (this);

    if (collectionPort != nullptr)
        collectionInput.connectTo (*collectionPort, true);

    // Only a server queues actions: the turns run while there is one.
    actionPerformer = std::make_unique<KrelixActionPerformer> (*this);
    actionPerformer->setRunning (server != nullptr);
}

WebCollection::~WebCollection()
{
    actionPerformer.reset();
    if (auto* module = krelix::Module::getInstance())
        module->removeListener (this);

    collectionInput.disconnect();
    stopServer();
    stopItunesThreads();
    removePort (previewRows);
    removePort (collectionInput);
}

void WebCollection::connected()
{
    auto* module = krelix::Module::getInstanceIfExists();
    startServer (module != nullptr ? module->getTabletAddress() : juce::String());
}

void WebCollection::disconnected()
{
    stopServer();
}

void WebCollection::startServer (const juce::String& tabletAddress)
{
    stopServer();
    server = std::make_unique<VelqaHttpServer>();
    server->setServerName ("zindo http server");
    server->setPort (port);
    server->setBindAddress (bindAddress);
    // Anyone else on the network could browse the collection and queue deck loads.
    server->setAllowedPeer (tabletAddress);
    server->setWebCollection (this);
    server->start();
    followCollection();

    if (actionPerformer != nullptr)
        actionPerformer->setRunning (true);
}

void WebCollection::stopServer()
{
    if (server == nullptr)
        return;

    if (actionPerformer != nullptr)
        actionPerformer->setRunning (false);

    if (serverCollection != nullptr)
        serverCollection->removeListener (this);

    serverCollection = nullptr;
    server->stop();
    // The copy's threads tell the server about the copy: they end before it goes.
    stopItunesThreads();
    server->dropWorkTables();
    if (itunesCopyExists && server->isItunesReady())
        server->dropItunesWorkTables();
    server.reset();
}

void WebCollection::portsChanged()
{
    if (hasChanged (&collectionInput) && server != nullptr)
        followCollection();
}

void WebCollection::followCollection()
{
    const auto collection = collectionInput.getValue();

    if (collection == serverCollection && server->getCollection() == collection && collection != nullptr)
        return;

    if (serverCollection != nullptr)
        serverCollection->removeListener (this);

    serverCollection = collection;
    server->setCollection (collection);

    if (collection == nullptr)
    {
        server->setCollectionUsable (false);
        return;
    }

    collection->addListener (this);
    server->openCollection();
}

std::vector<KrelixLoadAction>& WebCollection::swapActionQueues()
{
    if (server == nullptr)
    {
        noActions.clear();
        return noActions;
    }
    return server->swapActionQueues();
}

juce::File WebCollection::getCopyFile() const
{
    return dataFolder.getChildFile (ITunesParser::copyFileName);
}

void WebCollection::parseItunesLibrary()
{
    if (server == nullptr)
        return;

    if (itunesDatabase == nullptr)
        itunesDatabase = std::make_unique<sqlite_wrapper::Database> (getCopyFile());

    // Made in this run already: the copy is used again as it is.
    if (itunesCopyExists)
    {
        if (! itunesDatabase->isOpen())
            itunesDatabase->open();
        server->iTunesDatabaseReady (itunesDatabase.get(), -1);
        return;
    }

    if (itunesParse != nullptr && itunesParse->isThreadRunning())
        return;

    itunesParse = std::make_unique<ITunesParser>();
    itunesParse->setLibraryFile (itunesLibraryFile.isNotEmpty() ? itunesLibraryFile : tracks_db::getITunesLibraryPath());
    itunesParse->setDatabaseFile (getCopyFile().getFullPathName());
    itunesParse->setDatabase (itunesDatabase.get());
    itunesParse->setServer (server.get());
    itunesParse->setMaximumFileBytes (itunesMaximumBytes);
    server->setItunesParsing (true);
    itunesParse->startThread (juce::Thread::Priority::low);
}

void WebCollection::startItunesArtworkPass()
{
    if (server == nullptr || ! itunesCopyExists || itunesArtworkDone || itunesDatabase == nullptr)
        return;
    if ((itunesParse != nullptr && itunesParse->isThreadRunning()) || (itunesArtwork != nullptr && itunesArtwork->isThreadRunning()))
        return;

    itunesArtwork = std::make_unique<ITunesParser>();
    itunesArtwork->setArtworkPassOnly (true);
    itunesArtwork->setDatabase (itunesDatabase.get());
    itunesArtwork->setServer (server.get());
    itunesArtwork->setTrackCount (itunesTrackCount);
    itunesArtwork->startThread (juce::Thread::Priority::low);
}

void WebCollection::stopItunesThreads()
{
    itunesParse.reset();
    itunesArtwork.reset();
}

bool WebCollection::waitForItunes (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    for (auto* thread : { itunesParse.get(), itunesArtwork.get() })
        if (thread != nullptr
            && ! thread->waitForThreadToExit (juce::jmax (1, (int) end - (int) juce::Time::getMillisecondCounter())))
            return false;
    return true;
}

void WebCollection::collectionClosing (tracks_db::Collection*)
{
    std::cout << "\n CollectionWillBeClosed\n" << std::flush;
}

void WebCollection::collectionClosed (tracks_db::Collection*)
{
    std::cout << "\n CollectionClosed\n" << std::flush;
}

} // namespace velqa
