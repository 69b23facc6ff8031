#include "control/ControlCenter.h"
#include "control/ControlDescription.h"
#include "control/ControlState.h"
#include "control/Controllable.h"
#include "control/ControlCommand.h"
#include "control/Modifiers.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/desk/AutoCrossFader.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using velqa::AutoCrossFader;

/** A crossfader that tells its listeners of every move, as the mixer panel does. */
struct Crossfader : vmod::Mixer
{
    double getCrossfader() const override { return position; }
    void setCrossfader (double p) override
    {
        position = p;
        notifyMixerListeners();
    }
    void sendCrossfaderToPlugins (double) override {}
    double position = 0.0;
};

class AutoCrossFade : public ::testing::Test
{
protected:
    void SetUp() override { fader.mixer.setValue (crossfader); }
    void TearDown() override { fader.mixer.setValue ({}); }

    /** Ticks the autofader's clock every 33 ms from the start for ms milliseconds. */
    void tickFor (int ms, int fromMs = 0)
    {
        for (int t = fromMs; t <= fromMs + ms; t += vmod::Autofader::tickIntervalMs)
            fader.getAutofader().tickAt (origin + juce::RelativeTime::milliseconds (t));
    }

    void startAt (double position, bool rightwards, double ms)
    {
        crossfader->position = position;
        origin = juce::Time::getCurrentTime();
        fader.start (rightwards, ms);
    }

    core::Ref<Crossfader> crossfader { new Crossfader() };
    AutoCrossFader fader;
    juce::Time origin;
};

TEST_F (AutoCrossFade, TheSweepTakesThePartOfTheFadeTimeThatRemainsAndMovesLinearly)
{
    const struct
    {
        double from;
        bool rightwards;
        int sweepMs;
    } cases[] = { { 1.0, true, 0 }, { 0.5, true, 3500 }, { 0.0, true, 7000 }, { 0.25, false, 1750 }, { 0.3, true, 4900 } };

    for (const auto& c : cases)
    {
        startAt (c.from, c.rightwards, 7000.0);
        EXPECT_EQ (fader.getAutofader().sweepTime.getValue(), c.sweepMs) << c.from;
        const double target = c.rightwards ? 1.0 : 0.0;

        // No way to go: at the end at once.
        if (c.sweepMs == 0)
        {
            EXPECT_DOUBLE_EQ (crossfader->position, target);
            EXPECT_FALSE (fader.isRunning());
            continue;
        }

        EXPECT_TRUE (fader.isRunning());

        // Within a tick of the straight line at every tick, and at the end exactly there.
        const double speed = 1.0 / 7000.0;
        const double tickSpan = speed * vmod::Autofader::tickIntervalMs;

        for (int t = 0; t <= c.sweepMs + 100; t += vmod::Autofader::tickIntervalMs)
        {
            fader.getAutofader().tickAt (origin + juce::RelativeTime::milliseconds (t));
            const double ideal = c.rightwards ? juce::jmin (1.0, c.from + speed * t) : juce::jmax (0.0, c.from - speed * t);
            EXPECT_NEAR (crossfader->position, ideal, tickSpan + 1e-6) << "from " << c.from << " at " << t << " ms";
        }

        EXPECT_DOUBLE_EQ (crossfader->position, target);
        EXPECT_FALSE (fader.isRunning()) << "finished on arrival";
    }
}

TEST_F (AutoCrossFade, AHandMoveDuringTheSweepStopsItAndLaterOutputsAreIgnored)
{
    startAt (0.0, true, 7000.0);
    tickFor (1000);
    ASSERT_GT (crossfader->position, 0.1);

    crossfader->setCrossfader (0.05); // the DJ
    EXPECT_FALSE (fader.isRunning());
    fader.getAutofader().position.setValue (0.9f);
    tickFor (3000, 1000);
    EXPECT_DOUBLE_EQ (crossfader->position, 0.05);
}

TEST_F (AutoCrossFade, ANewStartDuringASweepStartsAgainFromThePresentPosition)
{
    startAt (0.0, true, 7000.0);
    tickFor (3500);
    const double reached = crossfader->position;
    ASSERT_NEAR (reached, 0.5, 0.01);

    origin = juce::Time::getCurrentTime();
    fader.start (false, 2000.0);
    EXPECT_EQ (fader.getAutofader().sweepTime.getValue(), (int) (2000.0 * reached));
    EXPECT_FLOAT_EQ (fader.getAutofader().startPosition.getValue(), (float) reached);
    tickFor (1200);
    EXPECT_DOUBLE_EQ (crossfader->position, 0.0);
}

TEST_F (AutoCrossFade, MovesBeforeTheFirstStartAreIgnored)
{
    crossfader->setCrossfader (0.7);
    EXPECT_FALSE (fader.isRunning());
    startAt (0.7, false, 7000.0);
    EXPECT_EQ (fader.getAutofader().sweepTime.getValue(), 4900);
    tickFor (5000);
    EXPECT_DOUBLE_EQ (crossfader->position, 0.0);
}

/** The Tracker family's control 54, described as an output so that the centre publishes it. */
struct FadeTimeOutput : control::Controllable
{
    bool describe (const control::ControlAddress& address, control::ControlDescription& description) const override
    {
        if (address.getFamily() != control::ControlAddress::tracker || address.getControl() != 54)
            return false;
        description.address = address;
        description.direction = control::ControlDescription::output;
        description.valueType = control::ControlValue::integerType;
        return true;
    }
    int getNumControls() const override { return 1; }
    bool getControlDescription (int index, control::ControlDescription& description) const override
    {
        description.name = "Auto Cross Fade Time";
        return index == 0 && describe (control::ControlAddress (control::ControlAddress::tracker, 1, 54), description);
    }
    bool perform (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    bool performAction (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    control::Controllable* getNextControllable() const override { return nullptr; }
    // The centre publishes the states of controls that some device reads.
    bool getValue (const control::ControlAddress& address, control::ControlValue& value) const override
    {
        value = control::ControlValue::makeInteger (0);
        return address.getFamily() == control::ControlAddress::tracker && address.getControl() == 54;
    }
};

struct States : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override
    {
        if (state.getAddress().getFamily() == control::ControlAddress::tracker && state.getAddress().getControl() == 54)
            values.push_back (state.getValue().getInteger());
    }
    std::vector<int> values;
};

TEST (AutoCrossFadeTime, TheSettingIsPublishedAsTrackerControl54)
{
    // The settings apply changes at once on the message thread: this one.
    juce::MessageManager::getInstance();
    control::ControlCenter centre;
    FadeTimeOutput output;
    centre.setHead (&output);
    centre.registerControls (output);
    States states;
    centre.addStateChangeListener (&states);

    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider provider { 0 };
    store.registerProvider (provider);

    {
        AutoCrossFader fader (&store);
        store.setProperty (AutoCrossFader::fadeTimeSetting, settings::PropertyValue (12));
        EXPECT_EQ (states.values, (std::vector<int> { 7, 12 }));
    }

    store.setProperty (AutoCrossFader::fadeTimeSetting, settings::PropertyValue (3));
    EXPECT_EQ (states.values.size(), 2u) << "a fader gone publishes nothing";
    centre.removeStateChangeListener (&states);
    centre.setHead (nullptr);
}

// The program-wide fader is made on first use, answered until it is deleted, and made anew after.
TEST (AutoCrossFaderInstance, IsMadeOnFirstUseAndAgainAfterItsDeletion)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ASSERT_EQ (velqa::AutoCrossFader::getInstanceWithoutCreating(), nullptr);
    auto* first = velqa::AutoCrossFader::getInstance (nullptr);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (velqa::AutoCrossFader::getInstance (nullptr), first);
    EXPECT_EQ (velqa::getAutoCrossFader(), first);

    velqa::AutoCrossFader::deleteInstance();
    EXPECT_EQ (velqa::AutoCrossFader::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (velqa::getAutoCrossFader(), nullptr);
    velqa::AutoCrossFader::deleteInstance();

    auto* again = velqa::AutoCrossFader::getInstance (nullptr);
    ASSERT_NE (again, nullptr);
    delete again; // a fader that goes on its own leaves no instance behind
    EXPECT_EQ (velqa::AutoCrossFader::getInstanceWithoutCreating(), nullptr);
}

} // namespace
