// Deck information frames, byte for byte as the tablet reads them.

#include "DeckFrames.h"
#include "KrelixFixture.h"

#include <functional>

namespace krelix::test
{
namespace
{

using Frames = KrelixTest;
using namespace std::chrono_literals;

struct FrameCase
{
    const char* what;
    std::function<int()> send;
    Bytes expected;
};

std::vector<FrameCase> frameCases()
{
    static const unsigned char peakBytes[6] = { 0x00, 0x7F, 0x80, 0xFF, 0x10, 0x01 };
    return {
        { "tempo 128.5, deck 1", [] { return sendMidiSysexBpm (128.5f, 1); }, { 0xF0, 0x07, 0x01, 0x01, 0x00, 0x00, 0x80, 0x32, 0x7F } },
        { "tempo -174.27 drops the sign", [] { return sendMidiSysexBpm (-174.27f, 0); }, { 0xF0, 0x07, 0x00, 0x01, 0x00, 0x00, 0xAE, 0x1B, 0x7F } },
        { "pitch -3.25, deck 0", [] { return sendMidiSysexPitch (-3.25f, 0); }, { 0xF0, 0x06, 0x00, 0x0D, 0x03, 0xFD, 0x19, 0x7F } },
        { "pitch 0", [] { return sendMidiSysexPitch (0.0f, 0); }, { 0xF0, 0x06, 0x00, 0x0D, 0x03, 0x00, 0x00, 0x7F } },
        { "pitch 8", [] { return sendMidiSysexPitch (8.0f, 1); }, { 0xF0, 0x06, 0x01, 0x0D, 0x03, 0x08, 0x00, 0x7F } },
        { "total time 185.75 s", [] { return sendMidiSysexTotalTime (185.75f, 0); }, { 0xF0, 0x08, 0x00, 0x02, 0x01, 0x00, 0x03, 0x05, 0x4B, 0x7F } },
        { "total time 7800 s", [] { return sendMidiSysexTotalTime (7800.0f, 0); }, { 0xF0, 0x08, 0x00, 0x02, 0x01, 0x01, 0x82, 0x00, 0x00, 0x7F } },
        { "total time below 0 is 0", [] { return sendMidiSysexTotalTime (-3.5f, 0); }, { 0xF0, 0x08, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x7F } },
        { "elapsed time -1.5 s", [] { return sendMidiSysexElapsedTime (-1.5f, 0); }, { 0xF0, 0x08, 0x00, 0x0B, 0x01, 0x00, 0x00, 0xFF, 0xCE, 0x7F } },
        { "elapsed time 61.25 s", [] { return sendMidiSysexElapsedTime (61.25f, 1); }, { 0xF0, 0x08, 0x01, 0x0B, 0x01, 0x00, 0x01, 0x01, 0x19, 0x7F } },
        { "locator time, index 2, -666 s", [] { return sendMidiSysexLocatorTime (-666.0f, 2, 1); }, { 0xF0, 0x08, 0x01, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x7F } },
        { "locator time, index -1, 75.5 s", [] { return sendMidiSysexLocatorTime (75.5f, -1, 0); }, { 0xF0, 0x08, 0x00, 0x0F, 0x01, 0x00, 0x01, 0x0F, 0x32, 0x7F } },
        { "locator time, index -2", [] { return sendMidiSysexLocatorTime (1.0f, -2, 0); }, { 0xF0, 0x08, 0x00, 0x11, 0x01, 0x00, 0x00, 0x01, 0x00, 0x7F } },
        { "locator length, index 4", [] { return sendMidiSysexLocatorLength (2.5f, 4, 0); }, { 0xF0, 0x08, 0x00, 0x16, 0x01, 0x00, 0x00, 0x02, 0x32, 0x7F } },
        { "title ABC, deck 1", [] { return sendMidiSysexTitle ("ABC", 1); }, { 0xF0, 0x07, 0x01, 0x00, 0x02, 0x41, 0x42, 0x43, 0x7F } },
        { "effect ABC, index 2", [] { return sendMidiSysexFx ("ABC", 2, 1); }, { 0xF0, 0x08, 0x01, 0x18, 0x05, 0x41, 0x42, 0x43, 0x02, 0x7F } },
        { "peaks as given", [] { return sendMidiSysexPeaks (peakBytes, 6, 0); }, { 0xF0, 0x0A, 0x00, 0x0E, 0x04, 0x00, 0x7F, 0x80, 0xFF, 0x10, 0x01, 0x7F } },
        { "no peaks", [] { return sendMidiSysexPeaks (nullptr, 0, 1); }, { 0xF0, 0x04, 0x01, 0x0E, 0x04, 0x7F } },
        { "a message", [] { const unsigned char m[3] = { 0xB0, 0x22, 0x41 }; return sendMidiMessage (m); }, { 0xB0, 0x22, 0x41 } },
    };
}

TEST_F (Frames, EachExportSendsItsFrameByteForByte)
{
    start();
    FakeTablet tablet;
    connectAccepted (tablet);

    for (const auto& frame : frameCases())
    {
        SCOPED_TRACE (frame.what);
        EXPECT_EQ (frame.send(), static_cast<int> (frame.expected.size()));
        EXPECT_EQ (tablet.read (frame.expected.size()), frame.expected);
    }
}

TEST_F (Frames, WithoutAConnectionEveryExportSendsNothing)
{
    for (const bool initialised : { false, true })
    {
        SCOPED_TRACE (initialised ? "initialised, not connected" : "not initialised");

        if (initialised)
            start();

        for (const auto& frame : frameCases())
            EXPECT_EQ (frame.send(), -1) << frame.what;

        EXPECT_EQ (sendAudio (1, 2), 0);
    }
}

TEST_F (Frames, LocatorTypesFollowTheIndex)
{
    const Bytes times { 0x11, 0x0F, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08 };
    const Bytes lengths { 0x0A, 0x10, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17 };

    for (int index = -2; index <= 5; ++index)
    {
        EXPECT_EQ (frames::locatorTime (1.0f, index, 0)[3], times[static_cast<std::size_t> (index + 2)]) << index;
        EXPECT_EQ (frames::locatorLength (1.0f, index, 0)[3], lengths[static_cast<std::size_t> (index + 2)]) << index;
    }
}

TEST_F (Frames, LongTextsAreCutAtACharacterBoundaryAndTheCountNeverWraps)
{
    struct Case
    {
        std::string text;
        std::size_t expectedBytes;
    };
    // 250 ASCII bytes then "é" (C3 A9): the title has room for 251, so the é does not fit.
    const std::string ascii250 (250, 'a');
    const std::vector<Case> titles {
        { std::string (300, 'a'), 251 },
        { ascii250 + "\xC3\xA9", 250 },
        { ascii250 + "b\xC3\xA9", 251 },
        { std::string (83, 'a') + std::string (60, '\0'), 83 },
        { std::string (300, '\x80'), 0 },
    };

    for (const auto& title : titles)
    {
        const auto frame = frames::title (title.text.c_str(), 0);
        ASSERT_EQ (frame.size(), title.expectedBytes + 6);
        EXPECT_EQ (frame[1], frame.size() - 2);
        EXPECT_EQ (frame.back(), 0x7F);
    }

    const auto effect = frames::effect ((std::string (249, 'a') + "\xE2\x82\xAC").c_str(), 3, 0);
    ASSERT_EQ (effect.size(), 249u + 7);
    EXPECT_EQ (effect[effect.size() - 2], 3) << "the effect index follows the cut name";

    EXPECT_TRUE (frames::peaks (Bytes (252, 1).data(), 252, 0).empty()) << "252 peaks do not fit a frame";
    EXPECT_EQ (frames::peaks (Bytes (251, 1).data(), 251, 0)[1], 255);
}

TEST_F (Frames, FramesFromSeveralThreadsNeverInterleave)
{
    start();
    FakeTablet tablet;
    connectAccepted (tablet);
    constexpr int perThread = 300;
    std::vector<std::thread> senders;

    for (int t = 0; t < 4; ++t)
    {
        senders.emplace_back ([t]
        {
            const Bytes peaks (220, static_cast<std::uint8_t> (t + 1));

            for (int i = 0; i < perThread; ++i)
                sendMidiSysexPeaks (peaks.data(), static_cast<int> (peaks.size()), t);
        });
    }

    int frames = 0;

    for (; frames < 4 * perThread; ++frames)
    {
        const auto frame = tablet.read (226);
        ASSERT_EQ (frame.size(), 226u);
        ASSERT_EQ (frame[0], 0xF0);
        ASSERT_EQ (frame[225], 0x7F);
        const auto deck = frame[2];
        ASSERT_TRUE (std::all_of (frame.begin() + 5, frame.end() - 1, [deck] (auto b) { return b == deck + 1; }))
            << "frame " << frames << " holds bytes of another";
    }

    for (auto& sender : senders)
        sender.join();

    EXPECT_EQ (frames, 4 * perThread);
}

} // namespace
} // namespace krelix::test
