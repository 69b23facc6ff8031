#pragma once

#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "stuff/RowsFilters.h"
#include "tracks-db/Collection.h"
#include "velqa/krelix/HttpServer.h"
#include "velqa/krelix/Module.h"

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
                      public pipes::PortHolder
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

    void collectionClosing (tracks_db::Collection*) override;
    void collectionClosed (tracks_db::Collection*) override;

protected:
    void portsChanged() override;

private:
    void startServer (const juce::String& tabletAddress);
    void stopServer();
    void followCollection();

    std::unique_ptr<VelqaHttpServer> server;
    core::Ref<tracks_db::Collection> serverCollection;
    int port = defaultPort;
    juce::String bindAddress;

    JUCE_DECLARE_NON_COPYABLE (WebCollection)
};

} // namespace velqa
