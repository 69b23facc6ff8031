// The control media manager's turntable views: each side's view shown, told the prepare and
// release and handed every decoded state on the audio thread, and let go under the decoding's
// lock, so that a view unregistered while blocks run is never reached again.

#include "EngineSettings.h"
#include "../timecode/FakeControlMedia.h"

#include "velqa/engine/main/ControlMediaManager.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

using velqa::ConcreteControlMediaManager;
using zindo::test::FakeControlMedia;

namespace
{

struct VspEnvironment : ::testing::Environment
{
    void SetUp() override { vsp::initialise(); }
};

[[maybe_unused]] auto* const vectorBackEnd = ::testing::AddGlobalTestEnvironment (new VspEnvironment());

enum Key : int
{
    controlDeckLeft = static_cast<int> (0xff020030),
    leftA = static_cast<int> (0xff020045)
};

/** A manager over a settings store of its own and fake decoders, with the left side on. */
struct TurntableFeed : ::testing::Test
{
    ConcreteControlMediaManager& manager()
    {
        if (instance == nullptr)
        {
            ConcreteControlMediaManager::Services services;
            services.createDecoder = [this] (int kind) { return std::make_unique<FakeControlMedia> (kind, decoders); };
            services.isPlayerIdle = [] (int) { return true; };
            services.availableInputs = [] { return 4; };
            services.perform = [] (const control::ControlCommand&) { return true; };
            instance = std::make_unique<ConcreteControlMediaManager> (settings.store, services);
        }

        return *instance;
    }

    FakeControlMedia& decoder (int side)
    {
        FakeControlMedia* found = nullptr;

        for (auto* d : decoders)
            if (d->getKind() == manager().getMediaKind (side))
                found = d;

        EXPECT_NE (found, nullptr);
        return *found;
    }

    void decode (int side, int blocks = 1)
    {
        for (int i = 0; i < blocks; ++i)
            manager().decodeSide (frames, side, input);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    zindo::test::EngineStore settings;
    velqa::TimecodeFrames frames;
    juce::AudioBuffer<float> input { 2, 128 };
    std::vector<FakeControlMedia*> decoders;
    std::unique_ptr<ConcreteControlMediaManager> instance;
};

} // namespace

namespace
{
/** A turntable that notes what reaches it, and whether anything reaches it after its owner
    let it go. */
struct RecordingTurntable : velqa::TurntableTimecodeView
{
    void setTimecodeState (const velqa::TurntableTimecodeState& state) noexcept override
    {
        if (gone.load())
            touchedAfterGoing = true;
        last = state;
        states.fetch_add (1);
    }
    void setRunning (int value) override { running = value; }
    void showTurntable() override { shown = true; }

    velqa::TurntableTimecodeState last;
    std::atomic<int> states { 0 };
    std::atomic<bool> gone { false }, touchedAfterGoing { false };
    int running = -1;
    bool shown = false;
};
} // namespace

TEST_F (TurntableFeed, TheSidesTurntableShowsTheDecodedStateAndHearsPrepareAndRelease)
{
    settings.set (controlDeckLeft, true);
    settings.set (leftA, true);
    auto& m = manager();
    RecordingTurntable left, other;
    m.registerTurntableView (&left, 0);
    EXPECT_TRUE (left.shown);
    EXPECT_EQ (m.getTurntableView (0), &left);
    EXPECT_EQ (m.getTurntableView (1), nullptr);
    m.prepareSides (48000.0, 256);
    EXPECT_EQ (left.running, 1);

    // The deck panel's state: a turn and a quarter forward; a quarter turn before the start
    // is three quarters of a turn; off the medium with its leaving step.
    auto& fake = decoder (0);
    fake.speed = 1.5;
    fake.length = 9000.0;
    struct Case { double position; std::vector<velqa::TimecodeFrame> records; float angle, remaining; bool off; float step; bool end; };
    for (const auto& c : { Case { 2250.0, {}, 90.0f, 0.75f, false, 0.0f, false },
                           Case { -450.0, {}, 270.0f, 1.0f, false, 0.0f, false },
                           Case { 900.0, { { 0, 0.0 }, { 5, 2.5 } }, 180.0f, 0.9f, true, 2.5f, false } })
    {
        fake.position = c.position;
        fake.nextFrames = c.records;
        decode (0);
        EXPECT_NEAR (left.last.angle, c.angle, 1.0e-3f) << c.position;
        EXPECT_NEAR (left.last.remaining, c.remaining, 1.0e-6f) << c.position;
        EXPECT_EQ (left.last.firstFlag, c.off) << c.position;
        EXPECT_FLOAT_EQ (left.last.thirdValue, c.step) << c.position;
        EXPECT_EQ (left.last.secondFlag, c.end) << c.position;
    }

    const int before = left.states.load();
    decode (1);
    EXPECT_EQ (left.states.load(), before) << "the other side's decoding leaves this turntable alone";

    m.releaseSides();
    EXPECT_EQ (left.running, 0);
    EXPECT_EQ (left.last, velqa::TurntableTimecodeState {});

    // Unregistering another view changes nothing; unregistering this one ends the calls.
    m.unregisterTurntableView (&other);
    EXPECT_EQ (m.getTurntableView (0), &left);
    m.unregisterTurntableView (&left);
    EXPECT_EQ (m.getTurntableView (0), nullptr);
    const int after = left.states.load();
    decode (0, 3);
    EXPECT_EQ (left.states.load(), after);
}

TEST_F (TurntableFeed, ATurntableUnregisteredWhileTheAudioThreadDecodesIsNeverReachedAgain)
{
    settings.set (controlDeckLeft, true);
    settings.set (leftA, true);
    auto& m = manager();
    decoder (0).length = 9000.0;

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        velqa::TimecodeFrames ownFrames;
        juce::AudioBuffer<float> ownInput (2, 128);
        ownInput.clear();
        while (! stop.load())
        {
            m.decodeSide (ownFrames, 0, ownInput);
            blocks.fetch_add (1);
        }
    });

    // Views made, registered, reached, unregistered and deleted over and over while blocks run.
    bool anyReached = false;
    for (int round = 0; round < 200; ++round)
    {
        auto view = std::make_unique<RecordingTurntable>();
        m.registerTurntableView (view.get(), 0);
        const int start = blocks.load();
        for (int wait = 0; wait < 100000 && blocks.load() < start + 2; ++wait)
            std::this_thread::yield();
        m.unregisterTurntableView (view.get());
        view->gone = true;
        anyReached = anyReached || view->states.load() > 0;
        const int unregisteredAt = blocks.load();
        for (int wait = 0; wait < 100000 && blocks.load() < unregisteredAt + 2; ++wait)
            std::this_thread::yield();
        ASSERT_FALSE (view->touchedAfterGoing.load()) << round;
        view.reset();
    }

    stop = true;
    audio.join();
    EXPECT_TRUE (anyReached);
}
