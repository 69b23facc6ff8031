#include "EngineSettings.h"
#include "FakeControlMedia.h"

#include "control/ControlCenter.h"
#include "control/Controllable.h"
#include "control/ControlDescription.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/ui/player/PhaseMeterDisplay.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <cmath>

using velqa::ConcreteControlMediaManager;
using zindo::test::FakeControlMedia;

namespace
{

// The meters run on the vector back end, initialised once as the program does.
struct VspEnvironment : ::testing::Environment
{
    void SetUp() override { vsp::initialise(); }
};

[[maybe_unused]] auto* const vectorBackEnd = ::testing::AddGlobalTestEnvironment (new VspEnvironment());

enum : unsigned int
{
    inputRoutingMode = 0xff020001,
    controlDeckLeft = 0xff020030,
    controlDeckRight = 0xff020031,
    controlMediaLeft = 0xff020032,
    inputGainLeft = 0xff020037,
    thresholdLeft = 0xff020039,
    balanceLeft = 0xff02003b,
    leftA = 0xff020045,
    leftB = 0xff020046,
    rightA = 0xff020047,
    rightB = 0xff020048,
    rpmLeft = 0xff020078
};

/** The collection's "Tracks Rack" as the control centre reaches it: it records what reaches
    its browse and load controls. */
class TracksRack : public control::Controllable
{
public:
    struct Action { int control; int kind; int operand; };
    std::vector<Action> actions;

    int getNumControls() const override { return 0; }
    bool getControlDescription (int, control::ControlDescription&) const override { return false; }

    using control::Controllable::perform;
    bool perform (const control::ControlCommand& command, const control::Modifiers&) override
    {
        const auto& address = command.getAddress();

        if (address.getFamily() != control::ControlAddress::tracker || address.getInstance() != 1)
            return false;

        const int number = address.getControl();

        if (number != 1 && number != 15 && number != 16)
            return false;

        const auto& action = command.getAction();
        const auto operand = action.getOperand();
        actions.push_back ({ number, action.getKind(), action.getKind() == control::ControlAction::addInteger ? operand.getInteger() : 0 });
        return true;
    }

    bool performAction (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    control::Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const control::ControlAddress&, control::ControlDescription&) const override { return false; }
    bool getValue (const control::ControlAddress&, control::ControlValue&) const override { return false; }
};

struct RecordingDisplay : velqa::TimecodePositionDisplay
{
    int attached = 0, running = -1, reports = 0;
    velqa::TimecodeDisplayReport last;

    void setAttached (int value) override { attached = value; }
    void setReport (const velqa::TimecodeDisplayReport& report) noexcept override { last = report; ++reports; }
    void setRunning (int value) override { running = value; }
};

struct RecordingSpeed : velqa::TimecodeSpeedListener
{
    double speed = 0.0;
    void timecodeSpeedChanged (double value) noexcept override { speed = value; }
};

/** A manager over a settings store of its own, fake decoders, a device with `inputs` inputs
    and players whose idleness the test sets. */
struct Timecode : ::testing::Test
{
    Timecode()
    {
        centre.setHead (&rack);
    }

    ~Timecode() override { centre.setHead (nullptr); }

    ConcreteControlMediaManager& manager()
    {
        if (instance == nullptr)
        {
            ConcreteControlMediaManager::Services services;
            services.createDecoder = [this] (int kind) { return std::make_unique<FakeControlMedia> (kind, decoders); };
            services.isPlayerIdle = [this] (int player) { return idle[static_cast<size_t> (player)]; };
            services.availableInputs = [this] { return inputs; };
            instance = std::make_unique<ConcreteControlMediaManager> (settings.store, services);
        }

        return *instance;
    }

    FakeControlMedia& decoder (int side)
    {
        // The newest live decoder of the side's kind.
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

    void poll() { manager().timerCallback (ConcreteControlMediaManager::pollTimer); }

    juce::ScopedJuceInitialiser_GUI gui;
    zindo::test::EngineStore settings;
    control::ControlCenter centre;
    TracksRack rack;
    std::array<bool, 2> idle { true, true };
    int inputs = 4;
    velqa::TimecodeFrames frames;
    juce::AudioBuffer<float> input { 2, 128 };
    std::vector<FakeControlMedia*> decoders;
    std::unique_ptr<ConcreteControlMediaManager> instance;
};

} // namespace

TEST_F (Timecode, AnAssignmentNeedingMoreInputsThanTheDeviceHasIsTurnedBackOff)
{
    inputs = 4;
    settings.set (inputRoutingMode, 3);
    manager();

    settings.set (leftA, true);
    EXPECT_FALSE (settings.getBool (leftA));

    settings.set (inputRoutingMode, 2);
    settings.set (leftA, true);
    EXPECT_TRUE (settings.getBool (leftA));
    settings.set (leftB, true);
    EXPECT_TRUE (settings.getBool (leftB));
    EXPECT_FALSE (settings.getBool (leftA)) << "a side drives one player";

    settings.set (rightA, true);
    EXPECT_FALSE (settings.getBool (rightA));
    settings.set (rightB, true);
    EXPECT_FALSE (settings.getBool (rightB));
}

TEST_F (Timecode, TakingPlayerAFromTheRightSideMovesItToAnIdlePlayerB)
{
    inputs = 6;
    settings.set (controlDeckLeft, true);
    settings.set (controlDeckRight, true);
    manager();

    settings.set (rightA, true);
    EXPECT_EQ (manager().getSideMode (1), 0);

    settings.set (leftA, true);
    EXPECT_FALSE (settings.getBool (rightA));
    EXPECT_TRUE (settings.getBool (rightB));
    EXPECT_EQ (manager().getSideMode (0), 0);
    EXPECT_EQ (manager().getSideMode (1), 1);
    EXPECT_FALSE (manager().areSidesSwapped());

    // Player A is busy: taking B from the right leaves the right side without a player.
    idle = { false, true };
    settings.set (leftB, true);
    EXPECT_FALSE (settings.getBool (rightB));
    EXPECT_FALSE (settings.getBool (rightA));
    EXPECT_EQ (manager().getSideMode (1), 3);
    EXPECT_TRUE (manager().areSidesSwapped());
}

TEST_F (Timecode, AssignmentsStoredBeforeTheRoutingModeAreHandledWhenItIsReported)
{
    inputs = 2;
    settings.set (controlDeckRight, true);
    settings.set (rightA, true);   // needs 4 inputs under routing mode 0
    manager();
    EXPECT_FALSE (settings.getBool (rightA));
}

TEST_F (Timecode, BrowseFramesStepTheTrackListAtTheirRate)
{
    inputs = 4;
    settings.set (controlDeckLeft, true);
    settings.set (leftA, true);
    auto& m = manager();
    ASSERT_TRUE (m.hasDecoder (0));

    decoder (0).nextFrames = { { 1, 0.0 }, { 5, 2.0 }, { 1, 1.0 } };   // browse from the second frame on: 3
    decode (0, 4);
    poll();
    EXPECT_TRUE (m.isTimerRunning (0));
    m.timerCallback (0);
    EXPECT_EQ (m.getBrowseRate(), 3);
    EXPECT_EQ (m.getTimerInterval (0), 50);
    ASSERT_EQ (rack.actions.size(), 1u);
    EXPECT_EQ (rack.actions[0].control, 1);
    EXPECT_EQ (rack.actions[0].operand, 1);

    m.timerCallback (0);   // nothing new reported: no step
    EXPECT_EQ (rack.actions.size(), 1u);

    decoder (0).nextFrames = { { 5, -1.0 } };
    decode (0, 2);
    m.timerCallback (0);
    EXPECT_EQ (m.getBrowseRate(), -1);
    EXPECT_EQ (m.getTimerInterval (0), 150);
    ASSERT_EQ (rack.actions.size(), 2u);
    EXPECT_EQ (rack.actions[1].operand, -1);

    // A tick whose reports hold a load: no step, rate and timer as they were.
    decoder (0).nextFrames = { { 5, 4.0 }, { 6, 0.0 } };
    decode (0);
    decoder (0).nextFrames = { { 5, 4.0 } };
    decode (0);
    m.timerCallback (0);
    EXPECT_EQ (m.getBrowseRate(), -1);
    EXPECT_EQ (m.getTimerInterval (0), 150);
    EXPECT_EQ (rack.actions.size(), 2u);

    // The load reaches the player the side drives.
    poll();
    ASSERT_EQ (rack.actions.size(), 3u);
    EXPECT_EQ (rack.actions[2].control, 15);
    EXPECT_EQ (rack.actions[2].kind, control::ControlAction::trigger);

    decoder (0).nextFrames = {};
    decode (0);
    poll();
    EXPECT_FALSE (m.isTimerRunning (0)) << "a block without browsing stops the timer";
}

TEST_F (Timecode, ChangingTheMediaReplacesTheDecoderAndReappliesTheCalibration)
{
    settings.set (inputGainLeft, 6);
    settings.set (controlDeckLeft, true);
    auto& m = manager();
    ASSERT_EQ (m.getMediaKind (0), 0);
    EXPECT_EQ (m.getSideGain (0, true), 6.0);
    auto* vinyl = &decoder (0);
    m.startCalibration (0);
    EXPECT_TRUE (vinyl->isGainCalibrationRequested());
    EXPECT_TRUE (m.isCalibrating (0));

    settings.set (controlMediaLeft, 1);
    EXPECT_EQ (m.getMediaKind (0), 1);
    EXPECT_EQ (decoders.size(), 1u) << "the vinyl decoder is gone";
    EXPECT_EQ (decoder (0).prepares, 1);
    EXPECT_EQ (m.getSideGain (0, true), 6.0);
    EXPECT_NEAR (m.getSideGain (0, false), std::pow (10.0, 6.0 / 20.0), 1.0e-9);
    EXPECT_FALSE (m.isCalibrating (0));

    settings.set (controlMediaLeft, 9);   // no such media: no decoder
    EXPECT_FALSE (m.hasDecoder (0));
    settings.set (controlDeckLeft, false);
    EXPECT_EQ (m.getMediaKind (0), 4);
}

TEST_F (Timecode, CalibrationIsStoredInTheSettings)
{
    settings.set (controlDeckLeft, true);
    auto& m = manager();
    m.setSideGain (0, 2.0, false);
    decoder (0).setThreshold (0.01);
    decoder (0).setBalance (0.25f);
    m.storeCalibration (0);
    poll();

    EXPECT_EQ (settings.getInt (inputGainLeft), 6);   // 20 log10 2 = 6.02, truncated
    EXPECT_EQ (settings.getInt (thresholdLeft), -40);
    EXPECT_DOUBLE_EQ (settings.getDouble (balanceLeft), 0.25);

    // No logarithm of zero: the lowest gain and a very low threshold.
    m.setSideGain (0, 0.0, false);
    EXPECT_EQ (m.getSideGain (0, true), -100.0);
    decoder (0).setThreshold (0.0);
    m.storeCalibration (0);
    poll();
    EXPECT_EQ (settings.getInt (thresholdLeft), -200);
    m.setSideGain (0, 80.0, true);
    EXPECT_EQ (m.getSideGain (0, true), 60.0) << "the gain stops at 1000";
}

TEST_F (Timecode, ASideWithoutDecoderAnswersNeutralValues)
{
    auto& m = manager();
    EXPECT_FALSE (m.hasDecoder (0));
    EXPECT_EQ (m.getSideGain (0, true), 0.0);
    EXPECT_EQ (m.getSideGain (1, false), 1.0);
    EXPECT_EQ (m.getGainCorrection (0, true), 0.0);
    EXPECT_EQ (m.getGainCorrection (0, false), 1.0);
    EXPECT_EQ (m.getMediaKind (0), 4);
    EXPECT_EQ (m.getSideMode (0), 3);
    EXPECT_EQ (m.getSideMode (7), 3);
    EXPECT_EQ (m.getCalibrationText (0), "");

    const auto& state = m.getSideState (0);
    double middle = 0.0;
    std::memcpy (&middle, state.bytes.data() + 16, sizeof (middle));
    EXPECT_EQ (middle, 1.0);

    for (int i = 0; i < velqa::TimecodeState::size; ++i)
    {
        const bool inTheDouble = i >= 16 && i < 24;
        ASSERT_TRUE (inTheDouble || state.bytes[static_cast<size_t> (i)] == 0) << i;
    }

    decode (0);
    EXPECT_TRUE (frames.isEmpty());
    EXPECT_FALSE (frames.active);
}

TEST_F (Timecode, DecodedBlocksReachTheDisplayTheSpeedListenerAndTheSettings)
{
    inputs = 4;
    settings.set (controlDeckLeft, true);
    settings.set (leftA, true);
    auto& m = manager();
    RecordingDisplay display;
    RecordingSpeed speed;
    m.setPositionDisplay (&display, 0);
    m.setSpeedListener (&speed, 0);
    EXPECT_EQ (display.attached, 1);
    m.prepareSides (48000.0, 256);
    EXPECT_EQ (display.running, 1);

    auto& fake = decoder (0);
    fake.speed = -0.5;
    fake.position = 2250.0;   // a turn and a quarter
    fake.length = 9000.0;
    fake.setRpm (45);
    fake.calibrationFinished = true;
    fake.diagnostics = "Gain +3 dB";
    fake.nextFrames = { { 4, 7.0 }, { 2, 0.0 } };
    m.startCalibration (0);
    decode (0);

    EXPECT_TRUE (frames.active);
    EXPECT_EQ (frames.size(), 2);
    EXPECT_EQ (speed.speed, -0.5);
    EXPECT_NEAR (display.last.angle, 90.0f, 1.0e-3f);
    EXPECT_NEAR (display.last.progress, 0.75f, 1.0e-6f);
    EXPECT_TRUE (display.last.browsing);
    EXPECT_EQ (display.last.browseAmount, 0.0);
    EXPECT_TRUE (display.last.end);
    EXPECT_TRUE (m.hasGainCorrection (0));
    EXPECT_FALSE (m.isCalibrating (0));
    EXPECT_EQ (m.getCalibrationText (0), "Gain +3 dB");

    poll();
    EXPECT_EQ (settings.getInt (rpmLeft), 45);

    fake.calibrationFinished = false;
    fake.nextFrames = {};
    decode (0);
    EXPECT_FALSE (m.hasGainCorrection (0));

    m.setSideLeadIn (1200.0, 0);
    EXPECT_EQ (fake.getLeadIn(), 5000.0);
    m.setSideLeadIn (8000.0, 0);
    EXPECT_EQ (fake.getLeadIn(), 8000.0);

    m.setDeckPositionForSide (1234.0, 0);
    EXPECT_TRUE (fake.isDeckPositionKnown());
    velqa::TimecodeState block;
    block.bytes[3] = 7;
    m.restoreSideState (block, 0);
    EXPECT_TRUE (fake.isStateRestored());
    EXPECT_EQ (m.getSideState (0), block);

    m.releaseSides();
    EXPECT_EQ (display.running, 0);
    EXPECT_EQ (display.last, velqa::TimecodeDisplayReport {});
    m.setPositionDisplay (nullptr, 0);
    m.setSpeedListener (nullptr, 0);
}

TEST_F (Timecode, EachSidesSwitchAndCalibrationReachOnlyItsOwnDecoder)
{
    settings.set (0xff02003cu, 0.3);      // LR Balance Right
    settings.set (0xff020042u, true);     // Phase-Inverted Right
    auto& m = manager();

    settings.set (controlDeckRight, true);
    EXPECT_FALSE (m.hasDecoder (0));
    ASSERT_TRUE (m.hasDecoder (1));
    auto& right = decoder (1);
    EXPECT_FLOAT_EQ (right.getBalance(), 0.3f);
    EXPECT_TRUE (right.isPhaseInverted());
    EXPECT_FALSE (right.isLrInverted());

    settings.set (0xff020040u, true);     // L/R-Inverted Right
    EXPECT_TRUE (right.isLrInverted());

    m.setSideDeckMode (1, 1, 1);
    EXPECT_EQ (right.getRelativeMode(), 1);
    EXPECT_EQ (right.getDeckEnabled(), 1);

    settings.set (0xff020040u, false);
    right.setLrInverted (true);
    m.storeCalibration (1);
    poll();
    EXPECT_TRUE (settings.getBool (0xff020040u));
    EXPECT_TRUE (settings.getBool (0xff020042u));

    settings.set (controlDeckRight, false);
    EXPECT_FALSE (m.hasDecoder (1));
    EXPECT_TRUE (decoders.empty());
}

TEST_F (Timecode, TheRealMediaDriveTheDeckPanel)
{
    inputs = 4;
    settings.set (controlDeckLeft, true);
    settings.set (leftA, true);
    settings.set (controlMediaLeft, 0);
    ConcreteControlMediaManager::Services services;   // no decoder maker: the real media
    services.isPlayerIdle = [] (int) { return true; };
    services.availableInputs = [] { return 4; };
    ConcreteControlMediaManager m (settings.store, services);
    ASSERT_TRUE (m.hasDecoder (0));
    EXPECT_EQ (m.getMediaKind (0), 0);

    RecordingDisplay display;
    m.setPositionDisplay (&display, 0);
    velqa::PhaseMeterDisplay scope (juce::Colours::lime, 2);
    scope.setVisible (true);
    m.addPhaseMeterDisplay (&scope, 0);
    m.prepareSides (44100.0, 4096);
    EXPECT_EQ (display.running, 1);

    // Generated vinyl three seconds before the end.
    velqa::signals::VinylSignal signal (44100.0, velqa::signals::Motion::constant (1.0, 2.0), {}, 657000.0);
    juce::AudioBuffer<float> block (2, 4096);
    for (int i = 0; i < 20; ++i)
    {
        signal.render (block.getWritePointer (0), block.getWritePointer (1), 4096);
        m.decodeSide (frames, 0, block);
        EXPECT_EQ (frames.size(), 2);
    }
    EXPECT_TRUE (display.last.end);
    EXPECT_FALSE (display.last.browsing);
    EXPECT_GT (scope.getStoredFrames(), 0);   // the scope hears the side's input
    m.removePhaseMeterDisplay (&scope, 0);
    scope.clearSamples();
    m.decodeSide (frames, 0, block);
    EXPECT_EQ (scope.getStoredFrames(), 0);
    const double position = (1.0 - display.last.progress) * 660000.0;
    EXPECT_GT (position, 650000.0);
    EXPECT_NEAR (display.last.angle, std::fmod (position, 1800.0) * 360.0 / 1800.0, 0.5);

    m.releaseSides();
    EXPECT_EQ (display.running, 0);
    EXPECT_EQ (display.last, velqa::TimecodeDisplayReport {});
    m.setPositionDisplay (nullptr, 0);
}

// The deck panel's state of one block, from the block's records (state, step) and the last
// record's position, over a medium of 9000 ms.
TEST_F (Timecode, TheDeckPanelStateOfABlock)
{
    struct Case
    {
        const char* name;
        std::vector<velqa::TimecodeFrame> records;
        double position;
        float angle, remaining;
        bool off;
        double step;
        bool endWarning;
    };
    const Case cases[] {
        { "playing", { { 0, 0.0 }, { 0, 0.0 } }, 2250.0, 90.0f, 0.75f, false, 0.0, false },
        { "last record near the end", { { 0, 0.0 }, { 2, 3.0 } }, 8000.0, 160.0f, 1.0f / 9.0f, false, 0.0, true },
        { "near the end, then playing", { { 2, 0.0 }, { 0, 0.0 } }, 900.0, 180.0f, 0.9f, false, 0.0, false },
        { "steps from the first stopped record on", { { 3, 9.0 }, { 5, 3.0 }, { 0, 1.0 } }, 0.0, 0.0f, 1.0f, true, 4.0, false },
        { "plainly off: no step, end warning", { { 5, 2.0 }, { 4, 7.0 } }, 1800.0, 0.0f, 0.8f, true, 0.0, true },
        { "a position before the start turns forward", { { 0, 0.0 } }, -450.0, 270.0f, 1.0f, false, 0.0, false },
        { "beyond the length", { { 0, 0.0 } }, 12600.0, 0.0f, 0.0f, false, 0.0, false },
    };

    settings.set (controlDeckLeft, true);
    settings.set (leftA, true);
    auto& m = manager();
    RecordingDisplay display;
    m.setPositionDisplay (&display, 0);
    m.prepareSides (44100.0, 128);
    auto& fake = decoder (0);
    fake.length = 9000.0;
    for (const auto& c : cases)
    {
        fake.nextFrames = c.records;
        fake.position = c.position;
        frames.clear();
        decode (0);
        EXPECT_NEAR (display.last.angle, c.angle, 1.0e-3f) << c.name;
        EXPECT_NEAR (display.last.progress, c.remaining, 1.0e-6f) << c.name;
        EXPECT_EQ (display.last.browsing, c.off) << c.name;
        EXPECT_EQ (display.last.browseAmount, c.step) << c.name;
        EXPECT_EQ (display.last.end, c.endWarning) << c.name;
    }
    m.releaseSides();
    m.setPositionDisplay (nullptr, 0);
}
