// Jog touch emulation: what the host receives for the tablet's touch and speed messages.

#include "KrelixFixture.h"

namespace krelix::test
{
namespace
{

using Jog = KrelixTest;
using namespace std::chrono_literals;

const Bytes touchA { 0x90, 0x16, 0x7F };
const Bytes releaseA { 0x90, 0x16, 0x00 };
const Bytes restA { 0xB0, 0x16, 0x40 };

std::size_t countOf (const std::vector<Bytes>& messages, const Bytes& message)
{
    return static_cast<std::size_t> (std::count (messages.begin(), messages.end(), message));
}

/** The move messages keep a 20 ms period: from the first to the last they span one period
    per tick, within one period (a loaded machine delays a tick, and the next comes early, so
    single gaps say little). */
void expectTwentyMillisecondTicks (const std::vector<RecordingHost::Message>& messages)
{
    std::vector<RecordingHost::Clock::time_point> ticks;

    for (const auto& message : messages)
        if (message.bytes[0] == 0xB0)
            ticks.push_back (message.time);

    ASSERT_GE (ticks.size(), 4u);
    const auto span = std::chrono::duration<double, std::milli> (ticks.back() - ticks.front()).count();
    EXPECT_NEAR (span, 20.0 * static_cast<double> (ticks.size() - 1), 20.0) << ticks.size() << " ticks";
}

TEST_F (Jog, AResolvedTouchEndsFiveTicksAfterTheRelease)
{
    start();
    FakeTablet tablet;
    connectAccepted (tablet);

    // The second touch starts its countdown afresh.
    for (const int touch : { 1, 2 })
    {
        SCOPED_TRACE (touch);
        host.clear();
        ASSERT_TRUE (tablet.send (touchA));
        ASSERT_TRUE (host.waitFor ([] (auto& m) { return m.size() >= 4; }));
        // Right after a tick, so that the release is not raced by the next one.
        const auto ticksBefore = host.received().size();
        ASSERT_TRUE (host.waitFor ([&] (auto& m) { return m.size() > ticksBefore; }));
        const auto releasedAt = RecordingHost::Clock::now();
        ASSERT_TRUE (tablet.send (releaseA));
        ASSERT_TRUE (host.waitFor ([] (auto& m) { return ! m.empty() && m.back().bytes[0] == 0x90; }, 1000ms));
        std::this_thread::sleep_for (100ms);

        const auto messages = host.received();
        const auto bytes = bytesOf (messages);
        ASSERT_GE (bytes.size(), 8u);
        EXPECT_EQ (bytes.front(), touchA);
        EXPECT_EQ (bytes.back(), releaseA);
        EXPECT_EQ (countOf (bytes, restA), bytes.size() - 2) << "only resting moves between touch and release";

        std::size_t afterRelease = 0;

        for (const auto& message : messages)
            afterRelease += message.time > releasedAt && message.bytes[0] == 0xB0 ? 1 : 0;

        // Five ticks once the release is taken; a loaded machine may let the tick due right
        // after the send come before the library has read the release.
        EXPECT_GE (afterRelease, 5u);
        EXPECT_LE (afterRelease, 6u);
        EXPECT_EQ (countOf (bytes, releaseA), 1u) << "the tablet's own release is not passed on";
        expectTwentyMillisecondTicks (messages);
    }
}

TEST_F (Jog, AWheelStillTurningIsReleasedAtOnceAndStopsFiveTicksAfterResting)
{
    start();
    FakeTablet tablet;
    connectAccepted (tablet);
    const Bytes turning { 0xB0, 0x16, 0x45 };

    ASSERT_TRUE (tablet.send (touchA));
    // The touch starts from rest: the speed may follow only once the touch is in.
    ASSERT_TRUE (host.waitFor ([] (auto& m) { return ! m.empty(); }));
    ASSERT_TRUE (tablet.sendUdp (turning));
    ASSERT_TRUE (host.waitFor ([&] (auto& m) { return ! m.empty() && Bytes (m.back().bytes.begin(), m.back().bytes.end()) == turning; }));
    ASSERT_TRUE (tablet.send (releaseA));
    ASSERT_TRUE (host.waitFor ([] (auto& m) { return ! m.empty() && m.back().bytes[0] == 0x90 && m.size() > 1; }));
    const auto releasedAfter = host.received().size();
    // The wheel keeps turning at its last speed...
    ASSERT_TRUE (host.waitFor ([&] (auto& m) { return m.size() >= releasedAfter + 5; }));
    ASSERT_TRUE (tablet.sendUdp (restA));
    ASSERT_TRUE (host.waitFor ([] (auto& m) {
        const auto released = std::find_if (m.begin(), m.end(), [] (auto& x) { return Bytes (x.bytes.begin(), x.bytes.end()) == releaseA; });
        return std::count_if (released, m.end(), [] (auto& x) { return Bytes (x.bytes.begin(), x.bytes.end()) == restA; }) >= 5;
    }));
    std::this_thread::sleep_for (150ms);

    const auto bytes = bytesOf (host.received());
    const auto release = std::find (bytes.begin(), bytes.end(), releaseA);
    ASSERT_NE (release, bytes.end());
    EXPECT_EQ (*(release - 1), turning) << "the release follows the next tick's move";
    EXPECT_EQ (countOf (bytes, releaseA), 1u) << "no second release when the timer stops";
    // Rests before the turning speed came are the touch starting from rest (a loaded machine
    // may tick more than once before the speed is read); after the release, five.
    EXPECT_EQ (std::count (release, bytes.end(), restA), 5);
    EXPECT_EQ (bytes.back(), restA);
    EXPECT_TRUE (std::all_of (release + 1, bytes.end() - 5, [&] (auto& b) { return b == turning; }));
}

TEST_F (Jog, SpeedsWhileStoppedReachNobodyAndATouchStartsFromRest)
{
    start();
    FakeTablet tablet;
    connectAccepted (tablet);

    ASSERT_TRUE (tablet.sendUdp ({ 0xB0, 0x16, 0x50 }));
    ASSERT_TRUE (tablet.sendUdp ({ 0xB1, 0x16, 0x30 }));
    std::this_thread::sleep_for (100ms);
    EXPECT_TRUE (host.received().empty());

    ASSERT_TRUE (tablet.send (touchA));
    ASSERT_TRUE (host.waitFor ([] (auto& m) { return m.size() >= 3; }));
    const auto bytes = bytesOf (host.received());
    EXPECT_EQ (bytes[0], touchA);
    EXPECT_EQ (bytes[1], restA);
}

TEST_F (Jog, DeckBHasItsOwnTimer)
{
    start();
    FakeTablet tablet;
    connectAccepted (tablet);

    ASSERT_TRUE (tablet.send ({ 0x91, 0x16, 0x7F }));
    ASSERT_TRUE (host.waitFor ([] (auto& m) { return m.size() >= 3; }));
    ASSERT_TRUE (tablet.send ({ 0x91, 0x16, 0x00 }));
    ASSERT_TRUE (host.waitFor ([] (auto& m) { return m.back().bytes[0] == 0x91 && m.size() > 1; }));
    const auto bytes = bytesOf (host.received());
    EXPECT_EQ (bytes.back(), (Bytes { 0x91, 0x16, 0x00 }));
    EXPECT_EQ (countOf (bytes, { 0xB1, 0x16, 0x40 }), bytes.size() - 2);
}

TEST_F (Jog, WithoutCallbacksNothingIsDelivered)
{
    start();
    FakeTablet tablet;
    connectAccepted (tablet);
    setKrelixCallbacks (nullptr);

    ASSERT_TRUE (tablet.send (touchA));
    ASSERT_TRUE (tablet.sendUdp ({ 0xB0, 0x16, 0x45 }));
    ASSERT_TRUE (tablet.sendUdp ({ 0xB2, 0x01, 0x01 }));
    std::this_thread::sleep_for (100ms);
    EXPECT_TRUE (host.received().empty());

    // The library asks for the callbacks at each delivery, not once.
    setKrelixCallbacks (&host);
    EXPECT_TRUE (host.waitFor ([] (auto& m) { return ! m.empty(); }));
}

TEST_F (Jog, ALinkLostWhileTouchedReleasesTheWheel)
{
    start();
    FakeTablet tablet;
    connectAccepted (tablet);
    ASSERT_TRUE (tablet.send (touchA));
    ASSERT_TRUE (host.waitFor ([] (auto& m) { return m.size() >= 3; }));

    disconnectKrelix();
    ASSERT_TRUE (host.waitForCount (host.disconnectedCalls, 1));
    const auto count = host.received().size();
    std::this_thread::sleep_for (100ms);
    const auto bytes = bytesOf (host.received());
    EXPECT_EQ (bytes.size(), count) << "no ticks after the disconnection";
    EXPECT_EQ (bytes.back(), releaseA);
}

} // namespace
} // namespace krelix::test
