#include "velqa/engine/player/ui/WebCollection.h"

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
}

WebCollection::~WebCollection()
{
    if (auto* module = krelix::Module::getInstance())
        module->removeListener (this);

    collectionInput.disconnect();
    stopServer();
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
    server->start();
    followCollection();
}

void WebCollection::stopServer()
{
    if (server == nullptr)
        return;

    if (serverCollection != nullptr)
        serverCollection->removeListener (this);

    serverCollection = nullptr;
    server->dropWorkTables();
    server->stop();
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

    if (collection == serverCollection && server->getCollection() == collection.get() && collection != nullptr)
        return;

    if (serverCollection != nullptr)
        serverCollection->removeListener (this);

    serverCollection = collection;
    server->setCollection (collection.get());

    if (collection == nullptr)
    {
        server->setWorkTablesReady (false);
        return;
    }

    collection->addListener (this);
    server->buildWorkTables();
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
