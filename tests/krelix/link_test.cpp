// The tablet link: handshake, time-out and refusal, pings and stop, the miss counter, one
// tablet at a time, and what a peer that is not the accepted tablet can do.

#include "KrelixFixture.h"
#include "Socket.h"

#include <csignal>

namespace krelix::test
{
namespace
{

using Link = KrelixTest;
using namespace std::chrono_literals;

const Bytes goodbye { 0xFF, 0xEE, 0xDD };

TEST_F (Link, HandshakeStoresTheIdentityAndTheHeaderIsNotDelivered)
{
    start();
    std::string nameAtAccept, idAtAccept, addressAtAccept;
    int typeAtAccept = 0;
    host.onAccept = [&]
    {
        nameAtAccept = getDeviceName() != nullptr ? getDeviceName() : "(null)";
        idAtAccept = getDeviceId() != nullptr ? getDeviceId() : "(null)";
        typeAtAccept = getDeviceType();
        addressAtAccept = getDeviceAddress() != nullptr ? getDeviceAddress() : "(null)";
    };

    EXPECT_EQ (getDeviceName(), nullptr);
    EXPECT_EQ (getDeviceId(), nullptr);
    EXPECT_EQ (getDeviceType(), -1);
    EXPECT_EQ (getDeviceAddress(), nullptr);

    FakeTablet tablet;
    connectAccepted (tablet);
    EXPECT_EQ (host.acceptCalls.load(), 1);
    EXPECT_EQ (nameAtAccept, "iPad-1");
    EXPECT_EQ (idAtAccept, tabletId);
    EXPECT_EQ (typeAtAccept, 1);
    EXPECT_EQ (addressAtAccept, "127.0.0.1") << "the tablet's own address";
    EXPECT_STREQ (getDeviceName(), "iPad-1");

    ASSERT_TRUE (tablet.send ({ 0xB2, 0x01, 0x02 }));
    ASSERT_TRUE (host.waitFor ([] (auto& m) { return ! m.empty(); }));
    EXPECT_EQ (bytesOf (host.received()), (std::vector<Bytes> { { 0xB2, 0x01, 0x02 } })) << "01 00 FF is not among them";

    disconnectKrelix();
    EXPECT_EQ (getDeviceName(), nullptr);
    EXPECT_EQ (getDeviceId(), nullptr);
    EXPECT_EQ (getDeviceAddress(), nullptr);
    EXPECT_EQ (getDeviceType(), 1) << "the type outlives the disconnection";
    EXPECT_EQ (tablet.read (3), goodbye);
    EXPECT_TRUE (host.waitForCount (host.disconnectedCalls, 1));
}

TEST_F (Link, MessagesBeforeTheHostAcceptedAreDropped)
{
    start();
    host.onAccept = [] { std::this_thread::sleep_for (100ms); };
    ASSERT_EQ (waitForIPadConnection(), 0);
    FakeTablet tablet;
    ASSERT_TRUE (tablet.connect());
    // Before the identity, and while the host is still deciding.
    ASSERT_TRUE (tablet.send ({ 0x90, 0x10, 0x7F }));
    std::this_thread::sleep_for (20ms);
    ASSERT_TRUE (tablet.handshake());
    ASSERT_TRUE (host.waitForCount (host.acceptCalls, 1));
    ASSERT_TRUE (tablet.send ({ 0x90, 0x11, 0x7F }));
    ASSERT_EQ (tablet.read (3), (Bytes { 0xFF, 0xFF, 0xFF }));
    ASSERT_TRUE (tablet.send ({ 0x90, 0x12, 0x7F }));
    ASSERT_TRUE (host.waitFor ([] (auto& m) { return ! m.empty(); }));
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (bytesOf (host.received()), (std::vector<Bytes> { { 0x90, 0x12, 0x7F } }));
}

TEST_F (Link, ATabletThatSaysNothingTimesOutAfterFiveSeconds)
{
    start();
    ASSERT_EQ (waitForIPadConnection(), 0);
    FakeTablet tablet;
    ASSERT_TRUE (tablet.connect());
    const auto connected = std::chrono::steady_clock::now();

    // Not before its time; the wait for it is ten times that, for a loaded machine.
    ASSERT_TRUE (traces.waitFor ("timed out waiting for ack, reiniting connection\n", 1, 50000ms));
    const auto waited = std::chrono::steady_clock::now() - connected;
    EXPECT_GT (waited, 4800ms);
    EXPECT_EQ (tablet.read (3), goodbye);
    ASSERT_TRUE (host.waitForCount (host.disconnectedCalls, 1));
    std::this_thread::sleep_for (200ms);
    EXPECT_EQ (host.acceptCalls.load(), 0);
    EXPECT_EQ (host.disconnectedCalls.load(), 1);
}

TEST_F (Link, ARefusedTabletIsToldGoodbye)
{
    start();
    host.accept = false;
    ASSERT_EQ (waitForIPadConnection(), 0);
    FakeTablet tablet;
    ASSERT_TRUE (tablet.connect());
    ASSERT_TRUE (tablet.handshake());
    EXPECT_EQ (tablet.read (3), goodbye);
    EXPECT_TRUE (traces.waitFor ("connection refused by user\n"));
    EXPECT_TRUE (host.waitForCount (host.disconnectedCalls, 1));
    EXPECT_EQ (waitForIPadConnection(), 0) << "the host can listen again";
}

TEST_F (Link, PingsAreAnsweredAndNotDeliveredAndStopClosesTheLink)
{
    start();
    FakeTablet tablet;
    connectAccepted (tablet);

    ASSERT_TRUE (tablet.send ({ 0xFB, 0x12, 0x34 }));
    EXPECT_EQ (tablet.read (3), (Bytes { 0xFB, 0xFB, 0xFB }));
    ASSERT_TRUE (tablet.sendUdp ({ 0xFA, 0x00, 0x00 }));
    EXPECT_EQ (tablet.read (3), (Bytes { 0xFA, 0xFA, 0xFA }));
    EXPECT_TRUE (host.received().empty());

    ASSERT_TRUE (tablet.send ({ 0xFF, 0xFF, 0xFF }));
    EXPECT_TRUE (host.waitForCount (host.closedCalls, 1));
    EXPECT_TRUE (tablet.closedByLibrary());
    EXPECT_EQ (sendMidiMessage (goodbye.data()), -1);
}

TEST_F (Link, TwentyNineShortReadsAreForgivenThirtyEndTheLink)
{
    start();
    const std::string shortRead = "msg length received from udp : 1";

    for (const bool udp : { false, true })
    {
        SCOPED_TRACE (udp ? "UDP" : "TCP");
        FakeTablet tablet;
        connectAccepted (tablet);
        host.clear();
        const int disconnections = host.disconnectedCalls.load();
        const int shortReads = traces.count (shortRead);
        auto send = [&] (const Bytes& bytes) { return udp ? tablet.sendUdp (bytes) : tablet.send (bytes); };

        // Each short read is taken on its own before the next bytes are sent.
        for (int i = 1; i <= 29; ++i)
        {
            ASSERT_TRUE (send ({ 0xB2 }));
            ASSERT_TRUE (traces.waitFor (shortRead, shortReads + i));
        }

        ASSERT_TRUE (send ({ 0xB2, 0x07, 0x01 }));
        ASSERT_TRUE (host.waitFor ([] (auto& m) { return m.size() == 1; }));

        for (int i = 1; i <= 29; ++i)
        {
            ASSERT_TRUE (send ({ 0xB2 }));
            ASSERT_TRUE (traces.waitFor (shortRead, shortReads + 29 + i));
        }

        std::this_thread::sleep_for (50ms);
        EXPECT_EQ (host.disconnectedCalls.load(), disconnections) << "the count started again after the message";
        ASSERT_TRUE (send ({ 0xB2 }));
        EXPECT_TRUE (host.waitForCount (host.disconnectedCalls, disconnections + 1));
        EXPECT_EQ (tablet.read (3), goodbye);
        ASSERT_TRUE (traces.waitFor ("disconnection thread exited\n", disconnections + 1));
        std::this_thread::sleep_for (20ms);
    }
}

TEST_F (Link, ASecondTabletIsNotAcceptedWhileOneIsConnected)
{
    start();
    FakeTablet first;
    connectAccepted (first);
    FakeTablet second;
    EXPECT_FALSE (second.connectOnce());

    ASSERT_TRUE (first.send ({ 0xB2, 0x01, 0x01 }));
    EXPECT_TRUE (host.waitFor ([] (auto& m) { return m.size() == 1; }));
    EXPECT_EQ (host.acceptCalls.load(), 1);
}

TEST_F (Link, DatagramsFromAnotherAddressAreDropped)
{
    start();
    FakeTablet tablet;
    connectAccepted (tablet);
    FakeTablet stranger ("127.0.0.1", "127.0.0.2");

    // Enough to end the link if they were counted as misses.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE (stranger.sendUdp ({ 0xB2, 0x01, 0x01 }));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE (stranger.sendUdp ({ 0xB2 }));

    ASSERT_TRUE (tablet.sendUdp ({ 0xB2, 0x02, 0x02 }));
    ASSERT_TRUE (host.waitFor ([] (auto& m) { return ! m.empty(); }));
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (bytesOf (host.received()), (std::vector<Bytes> { { 0xB2, 0x02, 0x02 } }));
    EXPECT_EQ (host.disconnectedCalls.load(), 0);
}

TEST_F (Link, BrokenIdentityBlocksDisconnectWithoutReadingPastThem)
{
    struct Case
    {
        const char* what;
        Bytes block;
    };
    const auto whole = identityBlock ("iPad-1", tabletId, 1);
    std::vector<Case> cases {
        { "L = 0", Bytes (44, 0) },
        { "L = 85", [] { Bytes b (128, 'x'); b[0] = 85; return b; }() },
        { "L = 127", [] { Bytes b (128, 'x'); b[0] = 127; return b; }() },
        { "L = -1", [] { Bytes b (128, 'x'); b[0] = 0xFF; return b; }() },
        { "shorter than L + 44", Bytes (whole.begin(), whole.end() - 1) },
        { "only the length", Bytes { 6 } },
    };
    // The program listens again from its disconnection callback: the link this block ended
    // must let go of its attempt before it tells, or the tablet could never come back.
    std::atomic<int> refused { 0 };
    host.onDisconnected = [&] { refused += waitForIPadConnection() == 0 ? 0 : 1; };
    start();
    ASSERT_EQ (waitForIPadConnection(), 0);

    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        FakeTablet tablet;
        ASSERT_TRUE (tablet.connect());
        ASSERT_TRUE (tablet.send (identityMessage (cases[i].block)));
        // Told goodbye for the block itself, not after the wait for an identity ran out (a loaded
        // machine may take its time either way, so the trace tells the two apart, not the clock).
        EXPECT_EQ (tablet.read (3), goodbye);
        ASSERT_TRUE (host.waitForCount (host.disconnectedCalls, static_cast<int> (i) + 1));
        EXPECT_EQ (traces.count ("invalid identity block, disconnecting\n"), static_cast<int> (i) + 1);
        EXPECT_EQ (traces.count ("timed out waiting for ack, reiniting connection\n"), 0);
        EXPECT_EQ (host.acceptCalls.load(), 0);
        EXPECT_EQ (getDeviceName(), nullptr);
        // The next attempt may start only when this one has ended.
        ASSERT_TRUE (traces.waitFor ("disconnection thread exited\n", static_cast<int> (i) + 1));
        EXPECT_EQ (refused.load(), 0);
    }

    // No library thread may still be inside the callback when it changes.
    stop();
    host.onDisconnected = nullptr;
}

TEST_F (Link, IdentityBlocksAtTheirBoundsKeepTheirBytes)
{
    struct Case
    {
        const char* what;
        Bytes block;
        std::string name;
        std::string id;
        int type;
    };
    const std::string longest (84, 'n');
    // Terminators that are not zero: the name still ends after L bytes and the identifier after 40.
    auto unterminated = identityBlock (longest, tabletId, -2);
    unterminated[1 + 84] = 'X';
    unterminated[42 + 84] = 'Y';
    const std::vector<Case> cases {
        { "a name of one byte", identityBlock ("A", tabletId, 3), "A", tabletId, 3 },
        { "a name of 84 bytes", identityBlock (longest, tabletId, 1), longest, tabletId, 1 },
        { "terminators that are not zero", unterminated, longest, tabletId, -2 },
        { "a zero inside the name", identityBlock (std::string ("iP\0d-1", 6), tabletId, 1), "iP", tabletId, 1 },
        { "a zero inside the identifier", identityBlock ("iPad", std::string (tabletId).replace (10, 1, 1, '\0'), 1), "iPad", tabletId.substr (0, 10), 1 },
    };
    start();

    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        std::string name, id;
        int type = 0;
        host.onAccept = [&]
        {
            name = getDeviceName() != nullptr ? getDeviceName() : "(null)";
            id = getDeviceId() != nullptr ? getDeviceId() : "(null)";
            type = getDeviceType();
        };

        ASSERT_EQ (waitForIPadConnection(), 0);
        FakeTablet tablet;
        ASSERT_TRUE (tablet.connect());
        ASSERT_TRUE (tablet.send (identityMessage (cases[i].block)));
        ASSERT_EQ (tablet.read (3), (Bytes { 0xFF, 0xFF, 0xFF }));
        EXPECT_EQ (name, cases[i].name);
        EXPECT_EQ (id, cases[i].id);
        EXPECT_EQ (type, cases[i].type);

        disconnectKrelix();
        ASSERT_TRUE (host.waitForCount (host.disconnectedCalls, static_cast<int> (i) + 1));
        ASSERT_TRUE (traces.waitFor ("disconnection thread exited\n", static_cast<int> (i) + 1));
        std::this_thread::sleep_for (20ms);
    }

    host.onAccept = nullptr;
}

TEST_F (Link, ATabletThatLeftWhileTheHostSendsDoesNotEndTheProcess)
{
    // The program ignores SIGPIPE; the library must not rely on it.
    const auto previous = std::signal (SIGPIPE, SIG_DFL);
    start();
    FakeTablet tablet;
    connectAccepted (tablet);
    tablet.closeTcp();

    int result = 0;

    for (int i = 0; i < 200 && result >= 0; ++i)
    {
        const unsigned char note[3] = { 0x90, 0x01, 0x7F };
        result = sendMidiMessage (note);
        std::this_thread::sleep_for (1ms);
    }

    EXPECT_EQ (result, -1);

    // And a write into a socket whose peer is gone, straight.
    int pair[2];
    ASSERT_EQ (::socketpair (AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ::close (pair[1]);
    const std::uint8_t bytes[3] = { 1, 2, 3 };
    EXPECT_EQ (krelix::sendAll (pair[0], bytes, sizeof (bytes), 100ms, nullptr), -1);
    ::close (pair[0]);
    std::signal (SIGPIPE, previous);
}

TEST_F (Link, ASendToATabletThatStoppedReadingGivesUpAfterTheTimeOut)
{
    krelix::testing::setSendTimeout (300ms);
    start();
    FakeTablet tablet;
    connectAccepted (tablet);
    tablet.shrinkReceiveBuffer();

    const Bytes peaks (200, 0x55);
    int result = 0;
    auto began = std::chrono::steady_clock::now();
    auto lastSend = began;

    for (int i = 0; i < 100000 && result >= 0; ++i)
    {
        lastSend = std::chrono::steady_clock::now();
        result = sendMidiSysexPeaks (peaks.data(), static_cast<int> (peaks.size()), 0);
    }

    const auto blocked = std::chrono::steady_clock::now() - lastSend;
    EXPECT_EQ (result, -1);
    // The send gives up at its 300 ms; the upper bound is ten times that, for a loaded machine.
    EXPECT_GE (blocked, 250ms);
    EXPECT_LT (blocked, 3000ms);
}

} // namespace
} // namespace krelix::test
