// Announcement, start-up and teardown of the tablet-remote library.

#include "KrelixFixture.h"

#include <thread>
#include <dlfcn.h>
#include <fstream>

namespace krelix::test
{
namespace
{

/** The recording stand-in of libdns_sd.so.1, as the library will find it. */
struct FakeDnsSd
{
    void* handle = ::dlopen ("libdns_sd.so.1", RTLD_NOW);
    std::string log() const
    {
        auto* function = reinterpret_cast<const char* (*) ()> (::dlsym (handle, "fakeDnsSdLog"));
        return function != nullptr ? function() : "(not the recording library)";
    }

    void clear() const
    {
        if (auto* function = reinterpret_cast<void (*)()> (::dlsym (handle, "fakeDnsSdClear")))
            function();
    }
};

int threadCount();

/** The count once it has settled on `expected`: a joined thread may still be listed for a
    moment while the kernel finishes its exit. */
int threadCountSettling (int expected)
{
    int count = threadCount();

    for (int i = 0; i < 100 && count != expected; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        count = threadCount();
    }

    return count;
}

int threadCount()
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("Threads:", 0) == 0)
            return std::stoi (line.substr (8));

    return -1;
}

using Lifecycle = KrelixTest;

TEST_F (Lifecycle, RegistersBothServicesOnceAndDeallocatesThemOnDelete)
{
    FakeDnsSd dnsSd;
    ASSERT_NE (dnsSd.handle, nullptr) << ::dlerror();
    dnsSd.clear();
    start();

    ASSERT_EQ (waitForIPadConnection(), 0);
    EXPECT_EQ (waitForIPadConnection(), -1) << "a second attempt while one runs";
    EXPECT_EQ (traces.count ("advertised Bonjour result : 0 \n"), 1);
    EXPECT_TRUE (traces.waitFor ("Name now registered and active\n", 2)) << "the reply thread reads both replies";

    const std::string registered =
        "register flags=0 interface=0 name=(null) type=\"_KRELIX._tcp\" domain=\"local\" host=(null) port=9014 txtLen=0 txt=(null) callback=set context=(null)\n"
        "register flags=0 interface=0 name=(null) type=\"_KRELIX._udp\" domain=\"local\" host=(null) port=9010 txtLen=0 txt=(null) callback=set context=(null)\n";
    EXPECT_EQ (dnsSd.log().substr (0, registered.size()), registered);

    stop();
    const auto log = dnsSd.log();
    EXPECT_NE (log.find ("deallocate type=_KRELIX._tcp\n"), std::string::npos) << log;
    EXPECT_NE (log.find ("deallocate type=_KRELIX._udp\n"), std::string::npos) << log;
    EXPECT_EQ (std::count (log.begin(), log.end(), '\n'), 6) << "two registrations, two replies, two deallocations:\n" << log;
}

TEST_F (Lifecycle, RegistrationsOutliveADisconnection)
{
    FakeDnsSd dnsSd;
    dnsSd.clear();
    start();
    FakeTablet tablet;
    connectAccepted (tablet);
    disconnectKrelix();
    ASSERT_TRUE (host.waitForCount (host.disconnectedCalls, 1));
    ASSERT_TRUE (traces.waitFor ("advertised Bonjour result : 0 \n"));

    ASSERT_EQ (waitForIPadConnection(), 0);
    EXPECT_EQ (traces.count ("advertised Bonjour result : 0 \n"), 2) << "nothing is left to register: result 0";
    const auto log = dnsSd.log();
    const auto udp = log.find ("type=\"_KRELIX._udp\"");
    ASSERT_NE (udp, std::string::npos) << log;
    EXPECT_EQ (log.find ("register", udp), std::string::npos) << "each service is registered once:\n" << log;
}

TEST_F (Lifecycle, WithoutTheBonjourLibraryTheTabletStillConnects)
{
    krelix::testing::setBonjourLibrary ("libdns_sd-not-installed.so.1");
    start();
    FakeTablet tablet;
    connectAccepted (tablet);
    EXPECT_EQ (traces.count ("advertised Bonjour result : -65537 \n"), 1);
    krelix::testing::setBonjourLibrary ("libdns_sd.so.1");
}

TEST_F (Lifecycle, TheSharedLibraryHasEveryExportTheHostBindsAndUnloads)
{
    void* library = ::dlopen (KRELIX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (library, nullptr) << ::dlerror();

    for (const char* name : krelix::requiredExports)
        EXPECT_NE (::dlsym (library, name), nullptr) << name;

    EXPECT_NE (::dlsym (library, "sendAudio"), nullptr);
    EXPECT_EQ (::dlsym (library, "_ZN6krelix12KrelixRemote3getEv"), nullptr) << "only the exports are visible";

    // The program binds and unbinds it as the user switches the remote on and off.
    reinterpret_cast<krelix::InitKrelixFunction> (::dlsym (library, "initKrelix"))();
    reinterpret_cast<krelix::DeleteKrelixFunction> (::dlsym (library, "deleteKrelix"))();
    ::dlclose (library);
    EXPECT_EQ (::dlopen (KRELIX_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "dlclose unloads the library";
}

TEST_F (Lifecycle, DeleteRightAfterDisconnectOrWhileListeningLeavesNoThread)
{
    // A sanitizer's run-time starts a thread of its own at the first thread the process makes;
    // one made and joined first keeps it out of the count.
    std::thread ([] {}).join();
    const int before = threadCount();

    for (const bool connectFirst : { true, false })
    {
        SCOPED_TRACE (connectFirst ? "after a connection" : "while listening");
        start();
        FakeTablet tablet;

        if (connectFirst)
        {
            connectAccepted (tablet);
            disconnectKrelix();
        }
        else
        {
            ASSERT_EQ (waitForIPadConnection(), 0);
        }

        // A thread left waiting would hold the delete up for good (the test's timeout shows it);
        // how long the delete takes is the krelix benchmark's to measure.
        setKrelixCallbacks (nullptr);
        deleteKrelix();
        EXPECT_EQ (threadCountSettling (before), before);
        stop();
    }
}

TEST_F (Lifecycle, ListeningAgainFromTheDisconnectedCallbackIsSafe)
{
    // The program listens again from its disconnection callback, on the library's thread.
    std::atomic<int> restarts { 0 };
    host.onDisconnected = [&] { restarts += waitForIPadConnection() == 0 ? 1 : 0; };
    start();

    for (int round = 1; round <= 3; ++round)
    {
        FakeTablet tablet;
        if (round == 1)
        {
            ASSERT_EQ (waitForIPadConnection(), 0);
        }

        ASSERT_TRUE (tablet.connect());
        ASSERT_TRUE (tablet.handshake());
        ASSERT_EQ (tablet.read (3), (Bytes { 0xFF, 0xFF, 0xFF }));
        disconnectKrelix();
        ASSERT_TRUE (host.waitForCount (host.disconnectedCalls, round));
    }

    EXPECT_EQ (restarts.load(), 3);
    // No library thread may still be inside the callback when it changes.
    stop();
    host.onDisconnected = nullptr;
}

// A tablet may hang up at any step of its introduction; the host listens again from its
// disconnection callback, as the program does, and the next tablet gets in. While the host is
// still deciding on the first one (the user answers "Allow" late), the next listening waits for
// that answer and then starts by itself.
TEST_F (Lifecycle, ATabletThatHangsUpAtAnyStepLetsTheNextOneIn)
{
    enum class Step { beforeIdentity, duringTheDecision, afterTheConfirmation };

    for (const auto step : { Step::beforeIdentity, Step::duringTheDecision, Step::afterTheConfirmation })
    {
        SCOPED_TRACE (static_cast<int> (step));
        std::atomic<int> listened { 0 };
        host.onDisconnected = [&] { listened += waitForIPadConnection() == 0 ? 1 : 0; };
        // The user answers once the first tablet has gone (a bounded wait: a stuck run only).
        host.onAccept = [&]
        {
            if (step == Step::duringTheDecision && host.acceptCalls.load() == 1)
                for (int i = 0; i < 2000 && host.disconnectedCalls.load() == 0; ++i)
                    std::this_thread::sleep_for (std::chrono::milliseconds (10));
        };
        host.disconnectedCalls = 0;
        host.acceptCalls = 0;
        start();
        ASSERT_EQ (waitForIPadConnection(), 0);

        {
            FakeTablet first;
            ASSERT_TRUE (first.connect());

            if (step != Step::beforeIdentity)
            {
                ASSERT_TRUE (first.handshake());
            }

            if (step == Step::duringTheDecision)
            {
                ASSERT_TRUE (host.waitForCount (host.acceptCalls, 1));
            }

            if (step == Step::afterTheConfirmation)
            {
                ASSERT_EQ (first.read (3), (Bytes { 0xFF, 0xFF, 0xFF }));
            }

            first.closeTcp();
        }

        ASSERT_TRUE (host.waitForCount (host.disconnectedCalls, 1)) << "the hang-up was not reported";
        EXPECT_EQ (listened.load(), 1) << "listening again was refused";

        FakeTablet next;
        ASSERT_TRUE (next.connect (std::chrono::milliseconds (20000))) << "port 9014 stayed closed";
        ASSERT_TRUE (next.handshake ("iPad-2"));
        EXPECT_EQ (next.read (3), (Bytes { 0xFF, 0xFF, 0xFF })) << "the next tablet was not taken";
        EXPECT_EQ (host.acceptCalls.load(), step == Step::beforeIdentity ? 1 : 2);

        stop();
        host.onDisconnected = nullptr;
        host.onAccept = nullptr;
    }
}

} // namespace
} // namespace krelix::test
