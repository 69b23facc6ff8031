#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/ControlState.h"
#include "control/Modifiers.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/engine/main/EQAudioProcessor.h"
#include "velqa/ui/mixer/CrossfaderCurves.h"
#include "velqa/ui/mixer/MixerComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using velqa::CrossfaderCurves;
using velqa::MixerComponent;
using A = control::ControlAction;
using V = control::ControlValue;

TEST (CrossfaderCurves, EachCurveGivesItsGainsAndReverseSwapsTheSides)
{
    const double r = std::sqrt (0.5);
    const struct
    {
        int curve;
        double shape, position, left, right;
    } cases[] = {
        { CrossfaderCurves::constantVolume, 0.0, 0.0, 1.0, 0.0 },
        { CrossfaderCurves::constantVolume, 0.0, 1.0, 0.0, 1.0 },
        { CrossfaderCurves::constantVolume, 0.0, 0.25, 0.75, 0.25 },
        { CrossfaderCurves::constantPower, 0.0, 0.5, r, r },
        { CrossfaderCurves::mix, 0.0, 0.5, 1.0, 1.0 },
        { CrossfaderCurves::mix, 0.0, 0.75, 0.5, 1.0 },
        { CrossfaderCurves::mix, 0.0, 0.25, 1.0, 0.5 },
        { CrossfaderCurves::custom, 0.0, 0.3, 0.7, 0.3 },   // linear at shape 0
        { CrossfaderCurves::custom, 0.5, 0.75, 0.5, 1.0 },  // the Mix curve at shape 0.5
        { CrossfaderCurves::custom, 0.5, 0.2, 1.0, 0.4 },
        { CrossfaderCurves::custom, 1.0, 0.5, 1.0, 1.0 },   // full gain but at the very ends
        { CrossfaderCurves::custom, 1.0, 1.0, 0.0, 1.0 },
        { CrossfaderCurves::custom, 1.0, 0.0, 1.0, 0.0 },
    };

    for (const auto& c : cases)
        for (bool reversed : { false, true })
        {
            CrossfaderCurves curves;
            curves.setCurveIndex (c.curve);
            curves.setReversed (reversed);
            double left = -1.0, right = -1.0;
            curves.getGains (c.position, left, right, c.shape);
            EXPECT_NEAR (left, reversed ? c.right : c.left, 1e-12) << c.curve << " at " << c.position << " shape " << c.shape;
            EXPECT_NEAR (right, reversed ? c.left : c.right, 1e-12) << c.curve << " at " << c.position << " shape " << c.shape;
        }

    CrossfaderCurves none;
    double left = -1.0, right = -1.0;
    none.getGains (0.5, left, right, 0.5);
    EXPECT_EQ (left, -1.0) << "nothing selected yet: nothing written";
}

struct Published : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override { states.push_back (state); }
    std::vector<control::ControlState> states;
};

struct MixerPanel : ::testing::Test
{
    // Registered as the desk registers it: the centre publishes states of known controls only.
    MixerPanel()
    {
        centre.setHead (&panel);
        centre.registerControls (panel);
        centre.addStateChangeListener (&published);
    }
    ~MixerPanel() override
    {
        centre.removeStateChangeListener (&published);
        centre.setHead (nullptr);
    }

    bool act (std::uint8_t id, const A& action)
    {
        return panel.performAction (control::ControlCommand (control::ControlAddress (2, 1, id), action), modifiers);
    }

    V read (std::uint8_t id)
    {
        V value;
        EXPECT_TRUE (panel.getValue (control::ControlAddress (2, 1, id), value)) << int (id);
        return value;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    control::ControlCenter centre;
    control::Modifiers modifiers;
    Published published;
    velqa::DJMixerAudioProcessor mixer;
    MixerComponent panel { &mixer };
};

TEST_F (MixerPanel, DescribesItsHundredAndNineControlsByTheirNames)
{
    EXPECT_EQ (panel.getNumControls(), 109);

    const struct
    {
        int id;
        const char* name;
        const char* displayName;
        std::int32_t kind;
        std::int32_t direction;
        bool hidden;
    } rows[] = {
        { 1, "MasterVolume", "Master Volume", V::normalType, 3, false },
        { 4, "Crossfader", "Crossfader", V::normalType, 3, false },
        { 6, "CrossfaderPreset", "Crossfader Preset", V::integerType, 3, false },
        { 8, "AutoCrossFadeToLeft", "Auto Cross Fade To Left", V::triggerType, 1, false },
        { 11, "VolumeA", "Volume A", V::normalType, 3, false },
        { 15, "BassQA", "Bass Q A", V::normalType, 1, true },
        { 17, "BassKillA", "Bass Kill A", V::logicType, 3, false },
        { 29, "InputModeA", "Input Mode A", V::logicType, 3, false },
        { 34, "VolumeB", "Volume B", V::normalType, 3, false },
        { 75, "InputModeC", "Input Mode C", V::logicType, 3, true },
        { 98, "InputModeD", "Input Mode D", V::logicType, 3, true },
        { 100, "ChannelDMeter", "Channel D Meter", V::normalType, 2, false },
        { 102, "ChannelDMeterRight", "Channel D Meter Right", V::normalType, 2, false },
        { 103, "MasterClip", "Master Clip", V::logicType, 2, false },
        { 109, "DecksLayout", "Decks Layout -- Output", V::integerType, 2, false },
    };

    for (const auto& row : rows)
    {
        control::ControlDescription description;
        ASSERT_TRUE (panel.getControlDescription (row.id - 1, description)) << row.id;
        EXPECT_EQ (description.address, control::ControlAddress (2, 1, static_cast<std::uint8_t> (row.id)));
        EXPECT_EQ (description.name, row.name);
        EXPECT_EQ (description.description, row.displayName);
        EXPECT_EQ (description.valueType, row.kind) << row.name;
        EXPECT_EQ (description.direction, row.direction) << row.name;
        EXPECT_EQ (description.hidden, row.hidden) << row.name;
        EXPECT_EQ (description.group, "Mixer");
        EXPECT_EQ (panel.getControlAddress (row.name), description.address);
    }

    control::ControlDescription description;
    EXPECT_FALSE (panel.getControlDescription (109, description));
    EXPECT_FALSE (panel.describe (control::ControlAddress (2, 1, 0), description));
    EXPECT_FALSE (panel.describe (control::ControlAddress (2, 2, 1), description)) << "another instance";
    EXPECT_FALSE (panel.describe (control::ControlAddress (1, 1, 1), description)) << "another family";
    EXPECT_TRUE (panel.getControlAddress ("NoSuchControl").getSpace() == control::ControlAddress::nilSpace);
}

TEST_F (MixerPanel, ActionsMoveTheDjMixerAndPublishTheNewValue)
{
    // The crossfader through the Mix curve: full left mutes the right side.
    ASSERT_TRUE (act (MixerComponent::crossfader, A (A::setNormal, V::makeNormal (0.0))));
    float left = 0.0f, right = 0.0f;
    mixer.getCrossfaderGains (left, right);
    EXPECT_EQ (left, 1.0f);
    EXPECT_EQ (right, 0.0f);
    EXPECT_EQ (read (MixerComponent::crossfader).getDouble(), 0.0);
    ASSERT_FALSE (published.states.empty());
    EXPECT_EQ (published.states.back().getAddress(), control::ControlAddress (2, 1, MixerComponent::crossfader));

    ASSERT_TRUE (act (MixerComponent::crossfader, A (A::addNormal, V::makeNormal (0.75))));
    mixer.getCrossfaderGains (left, right);
    EXPECT_EQ (left, 0.5f);
    EXPECT_EQ (right, 1.0f);

    // Kills, assignments and the master volume.
    const auto bassKillB = MixerComponent::channelControl (2, MixerComponent::bassKillOffset);
    ASSERT_TRUE (act (bassKillB, A (A::toggleLogic)));
    EXPECT_TRUE (mixer.getEq (2)->getLowKill());
    EXPECT_TRUE (read (bassKillB).getLogic());

    const auto assignA = MixerComponent::channelControl (1, MixerComponent::crossfaderAssignOffset);
    const auto assignB = MixerComponent::channelControl (2, MixerComponent::crossfaderAssignOffset);
    ASSERT_TRUE (act (assignA, A (A::setLogic, V::makeLogic (true))));
    ASSERT_TRUE (act (assignB, A (A::setLogic, V::makeLogic (true))));
    EXPECT_EQ (mixer.getCrossfaderAssign (1), -1);
    EXPECT_EQ (mixer.getCrossfaderAssign (2), 1);
    mixer.setCrossfaderAssign (1, 1);
    EXPECT_FALSE (read (assignA).getLogic()) << "channel A on the right side is not assigned to its own";

    ASSERT_TRUE (act (MixerComponent::masterVolume, A (A::setNormal, V::makeNormal (0.25))));
    EXPECT_FLOAT_EQ (mixer.getMasterVolume(), 0.25f);

    // The Q and frequency knobs take every action and change nothing; outputs take none.
    const auto bassQA = MixerComponent::channelControl (1, 4);
    EXPECT_TRUE (act (bassQA, A (A::setNormal, V::makeNormal (0.9))));
    EXPECT_EQ (read (bassQA).getDouble(), 0.0);
    const auto published0 = published.states.size();
    EXPECT_FALSE (act (MixerComponent::channelControl (1, MixerComponent::meterOffset), A (A::setNormal, V::makeNormal (1.0))));
    EXPECT_FALSE (act (MixerComponent::masterClip, A (A::setLogic, V::makeLogic (true))));
    EXPECT_FALSE (act (0, A::getTrigger()));
    EXPECT_FALSE (act (110, A::getTrigger()));
    EXPECT_EQ (published.states.size(), published0);
}

TEST_F (MixerPanel, WithoutADjMixerNothingIsApplied)
{
    MixerComponent alone;
    EXPECT_FALSE (alone.performAction (control::ControlCommand (control::ControlAddress (2, 1, 17), A (A::toggleLogic)), modifiers));
    EXPECT_TRUE (alone.performAction (control::ControlCommand (control::ControlAddress (2, 1, 4), A (A::setNormal, V::makeNormal (0.3))), modifiers));
    EXPECT_EQ (alone.getCrossfaderPosition(), 0.3);
}

} // namespace
