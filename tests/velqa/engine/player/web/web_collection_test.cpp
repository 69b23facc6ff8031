// The web collection runs the tablet remote's server while a tablet is connected. Every socket
// here is on 127.0.0.1; the port is found free by the test unless the case is the default one.

#include "support/MessageLoop.h"
#include "support/FakeKrelix.h"
#include "velqa/engine/player/ui/WebCollection.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

/** A port nobody listens on now: bound once on loopback, then released. */
int freeLoopbackPort()
{
    juce::StreamingSocket probe;
    if (! probe.createListener (0, "127.0.0.1"))
        return 0;
    return probe.getBoundPort();
}

/** Sends a request from loopback and answers the reply ("" when the server closed at once). */
juce::String ask (int port)
{
    juce::StreamingSocket client;
    if (! client.connect ("127.0.0.1", port, 1000))
        return "<no connection>";
    const char request[] = "GET / HTTP/1.1\r\nHost: tablet\r\n\r\n";
    client.write (request, static_cast<int> (sizeof (request) - 1));
    juce::MemoryBlock reply;
    char buffer[512];
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (client.waitUntilReady (true, 50) != 1)
            continue;
        const int read = client.read (buffer, sizeof (buffer), false);
        if (read <= 0)
            break;
        reply.append (buffer, static_cast<size_t> (read));
    }
    return reply.toString();
}

struct WebCollecting : ::testing::Test
{
    WebCollecting()
    {
        juce::MessageManager::getInstance();
        module = krelix::Module::getInstance();
    }

    // As the program does at its end: the module's sending thread stops with it. The next
    // case makes a module of its own.
    ~WebCollecting() override
    {
        tablet.reset();
        krelix::Module::resetInstanceForTesting();
    }

    /** A tablet at the address is accepted (through the fake library). */
    void connect (const char* address) { tablet = std::make_unique<zindo::test::TabletSession> (*module, false, address); }
    void disconnect() { tablet.reset(); }

    krelix::Module* module = nullptr;
    std::unique_ptr<zindo::test::TabletSession> tablet;
};

TEST_F (WebCollecting, EachConnectionOfTheTabletMakesAFreshServerOnPort1077)
{
    velqa::WebCollection web;
    web.setServerBindAddress ("127.0.0.1");
    EXPECT_EQ (web.getServer(), nullptr);

    for (int round = 0; round < 2; ++round)
    {
        connect ("127.0.0.1");
        auto* server = web.getServer();
        ASSERT_NE (server, nullptr);
        EXPECT_EQ (server->getPort(), 1077);
        EXPECT_EQ (server->getServerName(), "zindo http server");

        // The port may be held by something else on this machine: then the server exists but
        // does not run, which is the next test's case.
        if (server->isRunning())
            EXPECT_TRUE (ask (1077).startsWith ("HTTP/1.1")) << "the tablet is served";

        disconnect();
        EXPECT_EQ (web.getServer(), nullptr) << "deleted: the next connection makes a fresh one";
    }
}

TEST_F (WebCollecting, WhenThePortIsTakenTheServerExistsButDoesNotRun)
{
    const int port = freeLoopbackPort();
    ASSERT_GT (port, 0);
    juce::StreamingSocket holder;
    ASSERT_TRUE (holder.createListener (port, "127.0.0.1"));

    velqa::WebCollection web;
    web.setServerPort (port);
    web.setServerBindAddress ("127.0.0.1");
    connect ("127.0.0.1");
    ASSERT_NE (web.getServer(), nullptr);
    EXPECT_FALSE (web.getServer()->isRunning());

    disconnect();
    EXPECT_EQ (web.getServer(), nullptr) << "deleted at the disconnect";
}

TEST_F (WebCollecting, OnlyTheConnectedTabletsAddressIsServed)
{
    const int port = freeLoopbackPort();
    ASSERT_GT (port, 0);
    velqa::WebCollection web;
    web.setServerPort (port);
    web.setServerBindAddress ("127.0.0.1");

    // A tablet elsewhere on the network: a loopback peer is not it and is closed unread.
    connect ("192.0.2.7");
    ASSERT_NE (web.getServer(), nullptr);
    ASSERT_TRUE (web.getServer()->isRunning());
    EXPECT_EQ (ask (port), "");
    EXPECT_EQ (web.getServer()->getRefusedConnections(), 1);
    disconnect();

    connect ("127.0.0.1");
    ASSERT_TRUE (web.getServer()->isRunning());
    EXPECT_TRUE (ask (port).startsWith ("HTTP/1.1 202 OK"));
    EXPECT_EQ (web.getServer()->getRefusedConnections(), 0);
}

TEST_F (WebCollecting, TheServerFollowsTheCollectionAndNoneMakesItsConnectionUnusable)
{
    const int port = freeLoopbackPort();
    velqa::WebCollection web;
    web.setServerPort (port);
    web.setServerBindAddress ("127.0.0.1");
    pipes::RefConnectionPort<core::Ref<tracks_db::Collection>> programCollection;
    ASSERT_TRUE (web.collectionInput.connectTo (programCollection, true));

    connect ("127.0.0.1");
    auto* server = web.getServer();
    ASSERT_NE (server, nullptr);
    EXPECT_FALSE (server->isCollectionUsable()) << "no collection open";

    // The collection is closed: the port drops it and no statement may run.
    programCollection.setValue (nullptr);
    programCollection.notifyChanged();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! server->isCollectionUsable(); }, 1000));
    EXPECT_EQ (server->getCollection(), nullptr);
}

} // namespace
