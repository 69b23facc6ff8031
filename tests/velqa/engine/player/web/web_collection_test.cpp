// The web collection runs the tablet remote's server while a tablet is connected. Every socket
// here is on 127.0.0.1; the port is found free by the test unless the case is the default one.

#include "support/MessageLoop.h"
#include "support/FakeKrelix.h"
#include "support/JuceShutdownAtEnd.h"
#include "velqa/engine/player/ui/WebCollection.h"

#include "lube/IdRegistry.h"
#include "sqlite_wrapper/Database.h"
#include "sqlite_wrapper/Statement.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"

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
    EXPECT_FALSE (web.getActionPerformer().isRunning()) << "without a server nothing queues deck actions";

    for (int round = 0; round < 2; ++round)
    {
        connect ("127.0.0.1");
        auto* server = web.getServer();
        ASSERT_NE (server, nullptr);
        EXPECT_TRUE (web.getActionPerformer().isRunning()) << "the tablet's loads are carried out";
        EXPECT_EQ (server->getPort(), 1077);
        EXPECT_EQ (server->getServerName(), "zindo http server");

        // The port may be held by something else on this machine: then the server exists but
        // does not run, which is the next test's case.
        if (server->isRunning())
            EXPECT_TRUE (ask (1077).startsWith ("HTTP/1.1")) << "the tablet is served";

        disconnect();
        EXPECT_EQ (web.getServer(), nullptr) << "deleted: the next connection makes a fresh one";
        EXPECT_FALSE (web.getActionPerformer().isRunning());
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
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! server->isCollectionUsable(); }, 30000));
    EXPECT_EQ (server->getCollection(), nullptr);
}

} // namespace

namespace
{

// A collection file of the tests' own and an iTunes library of two tracks, in a private folder.
struct WebItunesCopy : WebCollecting
{
    WebItunesCopy()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        folder.createDirectory();
        {
            tracks_db::CollectionDatabase database (folder.getChildFile ("main.zindodb"));
            bool firstRun = false;
            EXPECT_TRUE (database.openCollection (firstRun));
        }
        collection = tracks_db::Collection::create (folder.getChildFile ("main.zindodb"));
        programCollection.setValue (collection);
        library.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>Tracks</key><dict>
<key>1</key><dict><key>Track ID</key><integer>1</integer><key>Name</key><string>One</string>
<key>Location</key><string>file://localhost/home/u/one.mp3</string></dict>
<key>2</key><dict><key>Track ID</key><integer>2</integer><key>Name</key><string>Two</string>
<key>Location</key><string>file://localhost/home/u/two.mp3</string></dict>
</dict><key>Playlists</key><array/></dict></plist>
)");
    }

    ~WebItunesCopy() override
    {
        programCollection.setValue (nullptr);
        collection = nullptr;
        folder.deleteRecursively();
    }

    void prepare (velqa::WebCollection& web)
    {
        web.setServerPort (freeLoopbackPort());
        web.setServerBindAddress ("127.0.0.1");
        web.setDataFolder (folder.getChildFile ("data"));
        web.setItunesLibraryFile (library.getFullPathName());
        ASSERT_TRUE (web.collectionInput.connectTo (programCollection, true));
    }

    juce::StringArray copiedNames()
    {
        sqlite_wrapper::Database copy (folder.getChildFile ("data").getChildFile ("iTunesKRELIX.db"));
        juce::StringArray names;
        if (! copy.open())
            return names;
        sqlite_wrapper::Statement select (copy, "SELECT name FROM Music ORDER BY id");
        if (copy.prepare (select))
            while (select.step() && select.hasRow())
                names.add (select.getText());
        return names;
    }

    juce::File folder = juce::File::createTempFile ("web-itunes");
    juce::File library = folder.getChildFile ("iTunes Library.xml");
    pipes::RefConnectionPort<core::Ref<tracks_db::Collection>> programCollection;
    core::Ref<tracks_db::Collection> collection;
};

TEST_F (WebItunesCopy, TheCopyIsMadeOncePerRunAndMadeAgainByTheNextRun)
{
    ASSERT_NE (collection, nullptr);
    const auto copy = folder.getChildFile ("data").getChildFile ("iTunesKRELIX.db");
    testing::internal::CaptureStdout();
    {
        velqa::WebCollection web;
        prepare (web);
        connect ("127.0.0.1");
        ASSERT_NE (web.getServer(), nullptr);
        ASSERT_TRUE (web.waitForItunes (20000));
        EXPECT_TRUE (web.getServer()->isItunesReady());
        EXPECT_TRUE (web.doesItunesCopyExist());
        EXPECT_TRUE (web.isItunesArtworkDone());
        EXPECT_EQ (web.getItunesTrackCount(), 2);
        const auto made = copy.getLastModificationTime();

        // The tablet connects again in the same run: the copy is used as it is.
        disconnect();
        juce::Thread::sleep (20);
        connect ("127.0.0.1");
        ASSERT_NE (web.getServer(), nullptr);
        EXPECT_TRUE (web.getServer()->isItunesReady()) << "ready at once";
        ASSERT_TRUE (web.waitForItunes (20000));
        EXPECT_EQ (copy.getLastModificationTime(), made);
        disconnect();
    }
    // The next run of the program makes it again from the file.
    library.replaceWithText (library.loadFileAsString().replace ("<string>Two</string>", "<string>Two again</string>"));
    {
        velqa::WebCollection web;
        prepare (web);
        connect ("127.0.0.1");
        ASSERT_TRUE (web.waitForItunes (20000));
        disconnect();
    }
    const auto out = testing::internal::GetCapturedStdout();
    int parses = 0;
    for (auto at = out.find ("Parsing iTunes tracks : ended !"); at != std::string::npos; at = out.find ("Parsing iTunes tracks : ended !", at + 1))
        ++parses;
    EXPECT_EQ (parses, 2) << out;
    EXPECT_EQ (copiedNames(), juce::StringArray ({ "One", "Two again" })) << "no row twice";
}

} // namespace
