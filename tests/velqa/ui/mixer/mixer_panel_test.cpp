#include "MixerPanelFixture.h"

#include "maquillage/DataSourceRegistry.h"
#include "velqa/engine/main/EQAudioProcessor.h"
#include "velqa/ui/desk/AutoCrossFader.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/mixer/CrossfaderCurves.h"
#include "velqa/ui/mixer/MeterScale.h"
#include "velqa/ui/widgets/VelqaButton.h"
#include "velqa/ui/widgets/VelqaSlider.h"
#include "vmod/AutoPlayController.h"
#include "vmod/Player.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using velqa::CrossfaderCurves;
using velqa::MixerComponent;
using A = control::ControlAction;
using V = control::ControlValue;
using Key = velqa::BrelvoxSettingsProvider::Key;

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

    // Nothing selected yet (index 4), or an index nobody clamped: unity on both sides.
    for (int index : { CrossfaderCurves::numCurves, -1, 99 })
    {
        CrossfaderCurves none;
        if (index != CrossfaderCurves::numCurves)
            none.setCurveIndex (index);
        double left = -1.0, right = -1.0;
        none.getGains (0.25, left, right, 0.5);
        EXPECT_EQ (left, 1.0) << index;
        EXPECT_EQ (right, 1.0) << index;
    }
}

TEST (CrossfaderCurves, CustomIsConstantVolumeAtShapeZeroAndMixAtShapeHalfEverywhere)
{
    CrossfaderCurves custom, reference;
    custom.setCurveIndex (CrossfaderCurves::custom);
    for (const auto& [shape, curve] : { std::pair { 0.0, (int) CrossfaderCurves::constantVolume }, std::pair { 0.5, (int) CrossfaderCurves::mix } })
    {
        reference.setCurveIndex (curve);
        for (int step = 0; step <= 100; ++step)
        {
            const double x = step / 100.0;
            double l1 = 0, r1 = 0, l2 = 0, r2 = 0;
            custom.getGains (x, l1, r1, shape);
            reference.getGains (x, l2, r2, 0.0);
            EXPECT_NEAR (l1, l2, 1e-12) << shape << " at " << x;
            EXPECT_NEAR (r1, r2, 1e-12) << shape << " at " << x;
        }
    }
}

//==================================================================================================
using MixerPanel = zindo::test::MixerPanelTest;

/** The engine plays a tone on the channel's deck input (1 to 4; 0 for none) for a quarter of a
    second, so that its meters and the master's move. */
void playTone (velqa::DJMixerAudioProcessor& mixer, int channel, float amplitude)
{
    constexpr int block = 512;
    mixer.prepareToPlay (44100.0, block);
    juce::AudioBuffer<float> buffer (velqa::DJMixerAudioProcessor::inputChannelCount, block);
    juce::MidiBuffer midi;

    for (int n = 0; n < 22; ++n)
    {
        buffer.clear();
        if (channel > 0)
            for (int side = 0; side < 2; ++side)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (2 + 4 * (channel - 1) + side, i,
                                      amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 441.0 * (n * block + i) / 44100.0));
        mixer.processBlock (buffer, midi);
    }
}

TEST_F (MixerPanel, DescribesItsHundredAndNineControlsInTableOrder)
{
    EXPECT_EQ (panel->getNumControls(), 109);

    for (int index = 0; index < 109; ++index)
    {
        control::ControlDescription description;
        ASSERT_TRUE (panel->getControlDescription (index, description)) << index;
        EXPECT_EQ (description.address, address (index + 1));
        EXPECT_EQ (description.family, 2);
        EXPECT_EQ (description.group, "Mixer");
        EXPECT_EQ (description.category, "Mixer") << "the owner's name";
        EXPECT_FALSE (description.name.isEmpty());
        EXPECT_EQ (panel->getControlAddress (description.name), description.address) << description.name;
    }

    const struct
    {
        int id;
        const char* name;
        const char* displayName;
        std::int32_t kind;
        std::int32_t direction;
    } rows[] = {
        { 1, "MasterVolume", "Master Volume", V::normalType, 3 },
        { 3, "CueMix", "Cue / Mix", V::normalType, 3 },
        { 6, "CrossfaderPreset", "Crossfader Preset", V::integerType, 3 },
        { 7, "CrossfaderReverse", "Crossfader Reverse", V::logicType, 3 },
        { 8, "AutoCrossFadeToLeft", "Auto Cross Fade To Left", V::triggerType, 1 },
        { 10, "OutputLimiter", "Output Limiter", V::logicType, 3 },
        { 11, "VolumeA", "Volume A", V::normalType, 3 },
        { 16, "BassFreqA", "Bass Freq. A", V::normalType, 1 },
        { 18, "MidGainA", "Mid. Gain A", V::normalType, 3 },
        { 27, "FilterOnOffA", "Filter ON/OFF A", V::logicType, 3 },
        { 30, "CrossfaderAssignA", "Crossfader Assign A", V::logicType, 3 },
        { 31, "ChannelAMeter", "Channel A Meter", V::normalType, 2 },
        { 80, "VolumeD", "Volume D", V::normalType, 3 },
        { 102, "ChannelDMeterRight", "Channel D Meter Right", V::normalType, 2 },
        { 103, "MasterClip", "Master Clip", V::logicType, 2 },
        { 108, "MasterMeterRight", "Master Meter Right", V::normalType, 2 },
        { 109, "DecksLayout", "Decks Layout -- Output", V::integerType, 2 },
    };

    for (const auto& row : rows)
    {
        control::ControlDescription description;
        ASSERT_TRUE (panel->describe (address (row.id), description)) << row.id;
        EXPECT_EQ (description.name, row.name);
        EXPECT_EQ (description.description, row.displayName);
        EXPECT_EQ (description.valueType, row.kind) << row.name;
        EXPECT_EQ (description.direction, row.direction) << row.name;
    }

    // Unknown ids are refused, with the address and the group filled all the same.
    for (int id : { 0, 110 })
    {
        control::ControlDescription description;
        EXPECT_FALSE (panel->describe (address (id), description)) << id;
        EXPECT_EQ (description.address, address (id));
        EXPECT_EQ (description.family, 2);
        EXPECT_EQ (description.group, "Mixer");
        V value;
        EXPECT_FALSE (panel->getValue (address (id), value)) << id;
    }

    control::ControlDescription description;
    EXPECT_FALSE (panel->getControlDescription (109, description));
    EXPECT_FALSE (panel->describe (control::ControlAddress (2, 2, 1), description)) << "another instance";
    EXPECT_FALSE (panel->describe (control::ControlAddress (1, 1, 1), description)) << "another family";

    // Outputs take no action and change nothing.
    settle();
    published.states.clear();
    for (int id : { 31, 56, 102, 103, 106, 109, 0, 110 })
        EXPECT_FALSE (act (id, A (A::setNormal, V::makeNormal (1.0)))) << id;
    EXPECT_FALSE (act (103, A (A::setLogic, V::makeLogic (true))));
    EXPECT_TRUE (published.states.empty());
}

TEST_F (MixerPanel, HidesTheHeadphoneControlsWithoutAMonitorOutputAndTheUnusedKnobsAlways)
{
    const auto hidden = [this] (int id)
    {
        control::ControlDescription description;
        EXPECT_TRUE (panel->describe (address (id), description)) << id;
        return description.hidden;
    };

    const int headphoneControls[] = { 2, 3, 28, 51, 74, 97 };
    for (int outputs : { 1, 0, 2, 5 })
    {
        stereoOutputs = outputs;
        for (int id : headphoneControls)
            EXPECT_EQ (hidden (id), outputs <= 1) << id << " with " << outputs << " outputs";
        EXPECT_FALSE (hidden (1));
        EXPECT_FALSE (hidden (4));
    }

    // The input switch exists on A and B only.
    EXPECT_FALSE (hidden (29));
    EXPECT_FALSE (hidden (52));
    EXPECT_TRUE (hidden (75));
    EXPECT_TRUE (hidden (98));

    // Q and frequency knobs: hidden, always 0, every action taken and nothing moved.
    settle();
    const float bass = (float) mixer.getEq (1)->getLowValue();
    published.states.clear();
    for (int channel = 1; channel <= 4; ++channel)
        for (int offset : { 4, 5, 8, 9, 12, 13 })
        {
            const int id = MixerComponent::channelControl (channel, offset);
            EXPECT_TRUE (hidden (id)) << id;
            EXPECT_EQ (read (id).getDouble(), 0.0) << id;
            EXPECT_TRUE (act (id, A (A::setNormal, V::makeNormal (0.9)))) << id;
            EXPECT_TRUE (act (id, A (A::addNormal, V::makeNormal (0.2)))) << id;
            EXPECT_EQ (read (id).getDouble(), 0.0) << id;
        }
    settle();
    EXPECT_TRUE (published.states.empty());
    EXPECT_EQ ((float) mixer.getEq (1)->getLowValue(), bass);
}

TEST_F (MixerPanel, CrossfaderPresetStepsRoundThroughTheSettingAndTheListenerPublishesIt)
{
    ASSERT_EQ (store.getProperty (Key::crossfaderPreset).getInt(), 3);
    ASSERT_EQ (read (6).getInteger(), 3);

    published.states.clear();
    ASSERT_TRUE (act (6, A (A::addInteger, V::makeInteger (1))));
    EXPECT_EQ (store.getProperty (Key::crossfaderPreset).getInt(), 0);
    EXPECT_EQ (panel->getCrossfaderCurves().getCurveIndex(), 0);
    ASSERT_EQ (published.count (6), 1);
    EXPECT_EQ (published.valuesOf (6)[0].getInteger(), 0);

    ASSERT_TRUE (act (6, A (A::addInteger, V::makeInteger (-1))));
    EXPECT_EQ (store.getProperty (Key::crossfaderPreset).getInt(), 3);

    for (const auto& [set, stored] : { std::pair { 4, 0 }, std::pair { -1, 3 }, std::pair { 2, 2 }, std::pair { 9, 1 } })
    {
        ASSERT_TRUE (act (6, A (A::setInteger, V::makeInteger (set))));
        EXPECT_EQ (store.getProperty (Key::crossfaderPreset).getInt(), stored) << set;
    }

    // The preferences take the same road: the setting alone publishes the state.
    published.states.clear();
    store.setProperty (Key::crossfaderPreset, settings::PropertyValue (2));
    ASSERT_EQ (published.count (6), 1);
    EXPECT_EQ (published.valuesOf (6)[0].getInteger(), 2);

    // An out-of-range value from the settings file is clamped.
    store.setProperty (Key::crossfaderPreset, settings::PropertyValue (17));
    EXPECT_EQ (panel->getCrossfaderCurves().getCurveIndex(), 3);
    store.setProperty (Key::crossfaderPreset, settings::PropertyValue (-5));
    EXPECT_EQ (panel->getCrossfaderCurves().getCurveIndex(), 0);
}

TEST_F (MixerPanel, ACurveValueSelectsTheCustomCurveAndReappliesTheCrossfaderWhereItStands)
{
    ASSERT_TRUE (act (4, A (A::setNormal, V::makeNormal (0.3))));

    struct Order : settings::SettingsListener
    {
        void settingChanged (settings::SettingsManager*, int key) override { keys.push_back (key); }
        std::vector<int> keys;
    } order;
    store.addListener (&order);

    ASSERT_TRUE (act (5, A (A::setNormal, V::makeNormal (0.2))));
    store.removeListener (&order);

    std::vector<int> curveKeys;
    for (int key : order.keys)
        if (key == Key::crossfaderPreset || key == Key::crossfaderCurve)
            curveKeys.push_back (key);
    EXPECT_EQ (curveKeys, (std::vector<int> { Key::crossfaderPreset, Key::crossfaderCurve }));
    EXPECT_EQ (store.getProperty (Key::crossfaderPreset).getInt(), 0);
    EXPECT_DOUBLE_EQ (store.getProperty (Key::crossfaderCurve).getDouble(), 0.2);
    EXPECT_DOUBLE_EQ (read (5).getDouble(), 0.2);

    CrossfaderCurves expected;
    expected.setCurveIndex (CrossfaderCurves::custom);
    double left = 0.0, right = 0.0;
    expected.getGains (0.3, left, right, 0.2);
    float engineLeft = 0.0f, engineRight = 0.0f;
    crossfaderGains (engineLeft, engineRight);
    EXPECT_FLOAT_EQ (engineLeft, (float) left);
    EXPECT_FLOAT_EQ (engineRight, (float) right);
    EXPECT_DOUBLE_EQ (panel->getCrossfader(), 0.3) << "the crossfader stays where it was";

    // Reversed, the sides swap at the same position; out-of-range shapes are clamped.
    store.setProperty (Key::crossfaderReverse, settings::PropertyValue (true));
    crossfaderGains (engineLeft, engineRight);
    EXPECT_FLOAT_EQ (engineLeft, (float) right);
    EXPECT_TRUE (read (7).getLogic());
    store.setProperty (Key::crossfaderCurve, settings::PropertyValue (3.5));
    EXPECT_EQ (panel->getCurveShape(), 1.0);
}

TEST_F (MixerPanel, CrossfaderAssignmentsGoBothWaysWithTheSidesSetting)
{
    const int assignA = MixerComponent::channelControl (1, MixerComponent::crossfaderAssignOffset);
    const int assignB = MixerComponent::channelControl (2, MixerComponent::crossfaderAssignOffset);

    store.setProperty (Key::crossfaderSides, settings::PropertyValue (0));
    for (int channel = 1; channel <= 4; ++channel)
        EXPECT_EQ (mixer.getCrossfaderAssign (channel), 0) << channel;

    ASSERT_TRUE (act (assignA, A (A::setLogic, V::makeLogic (true))));
    ASSERT_TRUE (act (assignB, A (A::setLogic, V::makeLogic (true))));
    EXPECT_EQ (mixer.getCrossfaderAssign (1), -1);
    EXPECT_EQ (mixer.getCrossfaderAssign (2), 1);
    settle();
    EXPECT_EQ (store.getProperty (Key::crossfaderSides).getInt(), 3) << "the engine's change writes the sides back";

    mixer.setCrossfaderAssign (1, 1);
    EXPECT_FALSE (read (assignA).getLogic()) << "channel A on the right side is not assigned to its own";
    ASSERT_TRUE (act (assignB, A (A::setLogic, V::makeLogic (false))));
    EXPECT_EQ (mixer.getCrossfaderAssign (2), 0);

    // The settings file may hold anything: each channel reads its own bit only.
    const struct
    {
        int sides;
        std::array<int, 4> expected;
    } cases[] = {
        { 15, { -1, 1, -1, 1 } }, { 0, { 0, 0, 0, 0 } }, { 5, { -1, 0, -1, 0 } },
        { 10, { 0, 1, 0, 1 } },   { -1, { -1, 1, -1, 1 } }, { 16, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        store.setProperty (Key::crossfaderSides, settings::PropertyValue (c.sides));
        for (int channel = 1; channel <= 4; ++channel)
            EXPECT_EQ (mixer.getCrossfaderAssign (channel), c.expected[(size_t) channel - 1]) << c.sides << " channel " << channel;
        settle();
    }

    for (int sides : { 6, 12, 9 })
    {
        published.states.clear();
        store.setProperty (Key::crossfaderSides, settings::PropertyValue (sides));
        settle();
        EXPECT_EQ (store.getProperty (Key::crossfaderSides).getInt(), sides) << "written back as the engine has it";
        for (int channel = 1; channel <= 4; ++channel)
        {
            const auto values = published.valuesOf (MixerComponent::channelControl (channel, MixerComponent::crossfaderAssignOffset));
            ASSERT_EQ (values.size(), 1u) << sides << " channel " << channel;
            EXPECT_EQ (values.back().getLogic(), (sides & (1 << (channel - 1))) != 0) << sides << " channel " << channel;
        }
    }
}

TEST_F (MixerPanel, TheAutomaticFadeTriggersStartTheDesksCrossfaderUnlessAutomaticPlaybackRuns)
{
    velqa::AutoCrossFader fader;
    velqa::getSessionState().autoCrossFader = &fader;

    V value;
    EXPECT_FALSE (panel->getValue (address (8), value));
    EXPECT_FALSE (panel->getValue (address (9), value));

    ASSERT_TRUE (act (8, A::getTrigger()));
    EXPECT_EQ (fader.getLastDirection(), velqa::AutoCrossFader::towardsLeft);
    EXPECT_EQ (fader.getLastFullTravelMs(), 7000);

    store.setProperty (Key::autoCrossFadeTime, settings::PropertyValue (3));
    ASSERT_TRUE (act (9, A::getTrigger()));
    EXPECT_EQ (fader.getLastDirection(), velqa::AutoCrossFader::towardsRight);
    EXPECT_EQ (fader.getLastFullTravelMs(), 3000);

    // While the automatic playback runs it owns the crossfader: handled, and nothing moves.
    auto& autoPlay = *vmod::AutoPlayController::getInstance();
    autoPlay.setActiveForTesting (true);
    ASSERT_TRUE (act (4, A (A::setNormal, V::makeNormal (0.5))));
    float left = 0.0f, right = 0.0f;
    crossfaderGains (left, right);
    const auto position = panel->getCrossfader();
    published.states.clear();

    EXPECT_TRUE (act (4, A (A::setNormal, V::makeNormal (0.0))));
    EXPECT_TRUE (act (8, A::getTrigger()));
    EXPECT_TRUE (act (9, A::getTrigger()));
    autoPlay.setActiveForTesting (false);

    float afterLeft = 0.0f, afterRight = 0.0f;
    crossfaderGains (afterLeft, afterRight);
    EXPECT_EQ (afterLeft, left);
    EXPECT_EQ (afterRight, right);
    EXPECT_EQ (panel->getCrossfader(), position);
    EXPECT_EQ (fader.getLastFullTravelMs(), 3000) << "no fade started";
    EXPECT_TRUE (published.states.empty());

    velqa::getSessionState().autoCrossFader = nullptr;
}

TEST_F (MixerPanel, TheAutomaticCrossfaderTakesThePartOfAFullTravelThatRemains)
{
    struct Crossfader : vmod::Mixer
    {
        double getCrossfader() const override { return position; }
        void setCrossfader (double p) override { position = p; }
        void sendCrossfaderToPlugins (double) override {}
        double position = 0.25;
    };

    velqa::AutoCrossFader fader;
    core::Ref<vmod::Mixer> crossfader (new Crossfader());
    fader.mixer.setValue (crossfader);

    fader.start (false, 8000.0);
    EXPECT_EQ (fader.getAutofader().sweepTime.getValue(), 2000) << "a quarter of the way to the left";
    EXPECT_TRUE (fader.isMoving());

    const auto start = juce::Time::getCurrentTime();
    fader.getAutofader().tickAt (start + juce::RelativeTime::milliseconds (1000));
    EXPECT_NEAR (crossfader->getCrossfader(), 0.125, 0.02);
    fader.getAutofader().tickAt (start + juce::RelativeTime::milliseconds (2500));
    EXPECT_EQ (crossfader->getCrossfader(), 0.0);
    EXPECT_FALSE (fader.isMoving());

    fader.start (true, 8000.0);
    EXPECT_EQ (fader.getAutofader().sweepTime.getValue(), 8000) << "the whole way to the right";
    fader.stop();
    EXPECT_FALSE (fader.isMoving());
    fader.mixer.setValue ({});
}

TEST_F (MixerPanel, PublishesOnlyTheMetersThatChangedAndNothingWhileItIsBuilt)
{
    settle();
    published.states.clear();
    panel->refreshMeters();
    EXPECT_TRUE (published.states.empty()) << "nothing changed";

    // A tone on channel B moves B's meters and the master's, and nothing else.
    playTone (mixer, 2, 0.5f);
    panel->refreshMeters();
    EXPECT_EQ (published.ids(), (std::vector<int> { 106, 107, 108, 54, 55, 56 }));
    for (const auto& state : published.states)
        EXPECT_GT (state.getValue().getDouble(), 0.5) << int (state.getAddress().getControl());
    EXPECT_FLOAT_EQ ((float) read (55).getDouble(), velqa::gainToMeterPosition (mixer.getMeterLevel (2, 0)));

    published.states.clear();
    panel->refreshMeters();
    EXPECT_TRUE (published.states.empty()) << "the same levels again";

    // A full-scale square clips the master: the clip lights come first.
    mixer.setMasterVolume (2.0f);
    playTone (mixer, 1, 8.0f);
    published.states.clear();
    panel->refreshMeters();
    const auto ids = published.ids();
    ASSERT_GE (ids.size(), 3u);
    EXPECT_EQ (std::vector<int> (ids.begin(), ids.begin() + 3), (std::vector<int> { 103, 104, 105 }));
    EXPECT_TRUE (read (103).getLogic());

    // A second panel built meanwhile publishes nothing while it is constructed, although the
    // settings are replayed to it and its engine moves.
    velqa::DJMixerAudioProcessor otherMixer;
    published.states.clear();
    {
        MixerComponent other (&otherMixer, 1, skin, &store);
        EXPECT_TRUE (published.states.empty()) << ::testing::PrintToString (published.ids());
    }
}

TEST_F (MixerPanel, ResettingTheOutputsPublishesZerosButKeepsWhatWasPublished)
{
    playTone (mixer, 1, 0.5f);
    panel->refreshMeters();
    settle();
    published.states.clear();

    panel->resetOutputs();
    EXPECT_EQ (published.ids(), (std::vector<int> { 13, 17, 21, 25, 27, 28, 29, 36, 40, 44, 48, 50, 51, 52, 103, 104, 105, 106,
                                                    107, 108, 31, 32, 33, 54, 55, 56 }));
    for (const auto& state : published.states)
        EXPECT_EQ (state.getValue().getDouble(), 0.0) << int (state.getAddress().getControl());

    EXPECT_GT (read (31).getDouble(), 0.5) << "the kept value stays";
    published.states.clear();
    panel->refreshMeters();
    EXPECT_TRUE (published.states.empty()) << "an unchanged meter is not published again after a reset";

    // After the skin is built every kept value is published once.
    published.states.clear();
    panel->initialiseAfterLayout();
    const auto ids = published.ids();
    const std::vector<int> kept { 103, 104, 105, 106, 107, 108, 31, 32, 33, 54, 55, 56, 77, 78, 79, 100, 101, 102 };
    ASSERT_GE (ids.size(), kept.size());
    EXPECT_EQ (std::vector<int> (ids.end() - (long) kept.size(), ids.end()), kept);
}

TEST_F (MixerPanel, TheCrossfaderFromTheControlCentreMovesTheSliderSilentlyAndIsAppliedOnce)
{
    auto* slider = panel->getSlider (MixerComponent::crossfaderWidget);
    ASSERT_NE (slider, nullptr);

    struct Heard : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { ++count; }
        int count = 0;
    } heard;
    slider->addListener (&heard);

    published.states.clear();
    ASSERT_TRUE (perform (4, A (A::setNormal, V::makeNormal (0.2))));
    EXPECT_DOUBLE_EQ (slider->getValue(), 0.2);
    EXPECT_EQ (heard.count, 0);
    EXPECT_EQ (published.count (4), 1);
    float left = 0.0f, right = 0.0f;
    crossfaderGains (left, right);
    EXPECT_FLOAT_EQ (left, 1.0f);
    EXPECT_FLOAT_EQ (right, 0.4f) << "the Mix curve";

    // The user's drag takes the control's road: applied once too.
    published.states.clear();
    slider->setValue (0.9, juce::sendNotificationSync);
    EXPECT_EQ (published.count (4), 1);
    crossfaderGains (left, right);
    EXPECT_FLOAT_EQ (left, 0.2f);
    EXPECT_FLOAT_EQ (right, 1.0f);
    slider->removeListener (&heard);

    // The automatic crossfader's road: the slider moves and the mixer's listeners hear it.
    struct Listener : vmod::MixerListener
    {
        void mixerChanged (vmod::Mixer* m) override { positions.push_back (m->getCrossfader()); }
        std::vector<double> positions;
    } listener;
    panel->addMixerListener (&listener);
    panel->setCrossfader (0.75);
    panel->removeMixerListener (&listener);
    EXPECT_EQ (listener.positions, (std::vector<double> { 0.75 }));
    EXPECT_DOUBLE_EQ (read (4).getDouble(), 0.75);
}

TEST_F (MixerPanel, ReadsTheVolumesFromTheEngineAndTheLimiterFromItsSetting)
{
    mixer.setMasterVolume (0.3f);
    mixer.setMonitorVolume (0.6f);
    EXPECT_FLOAT_EQ ((float) read (1).getDouble(), 0.3f);
    EXPECT_FLOAT_EQ ((float) read (2).getDouble(), 0.6f);

    EXPECT_TRUE (read (10).getLogic()) << "the limiter is on at first";
    published.states.clear();
    ASSERT_TRUE (act (10, A (A::toggleLogic)));
    EXPECT_FALSE (store.getProperty (Key::limiterEnabled).getBool());
    EXPECT_FALSE (read (10).getLogic());
    ASSERT_EQ (published.count (10), 1) << "published by the setting's listener";
    EXPECT_FALSE (published.valuesOf (10)[0].getLogic());

    // Reverse goes the same road.
    ASSERT_TRUE (act (7, A (A::setLogic, V::makeLogic (true))));
    EXPECT_TRUE (store.getProperty (Key::crossfaderReverse).getBool());
    EXPECT_EQ (published.count (7), 1);
}

TEST_F (MixerPanel, TheMasterSectionKnobsDriveTheEngineAndFollowIt)
{
    auto* master = panel->getSlider (MixerComponent::masterVolumeWidget);
    ASSERT_NE (master, nullptr);

    settle();
    published.states.clear();
    master->setValue (0.4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (mixer.getMasterVolume(), 0.4f);
    settle();
    EXPECT_EQ ((float) store.getProperty (Key::masterVolume).getDouble(), 0.4f);
    ASSERT_EQ (published.count (1), 1);
    EXPECT_FLOAT_EQ ((float) published.valuesOf (1)[0].getDouble(), 0.4f);

    // The engine moved by another road: the knob and the setting follow.
    mixer.setMonitorVolume (0.3f);
    settle();
    EXPECT_FLOAT_EQ ((float) panel->getSlider (MixerComponent::monitorVolumeWidget)->getValue(), 0.3f);
    EXPECT_EQ ((float) store.getProperty (Key::cueVolume).getDouble(), 0.3f);

    // Cue mix: constant power, the cue side first.
    ASSERT_TRUE (act (3, A (A::setNormal, V::makeNormal (0.25))));
    float cue = 0.0f, mix = 0.0f;
    mixer.getCueMix (cue, mix);
    EXPECT_FLOAT_EQ (cue, (float) std::sqrt (0.75));
    EXPECT_FLOAT_EQ (mix, (float) std::sqrt (0.25));
    EXPECT_DOUBLE_EQ (panel->getSlider (MixerComponent::cueMixWidget)->getValue(), 0.25);
    settle();
    EXPECT_DOUBLE_EQ (store.getProperty (Key::cueMix).getDouble(), 0.25);

    // The monitor knob's double-click goes back to the engine's volume when the panel was built.
    dropPanel();
    mixer.setMonitorVolume (0.7f);
    makePanel();
    auto* monitor = panel->getSlider (MixerComponent::monitorVolumeWidget);
    monitor->setValue (0.2, juce::sendNotificationSync);
    ASSERT_FLOAT_EQ (mixer.getMonitorVolume(), 0.2f);
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent click (source, { 5.0f, 5.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, monitor, monitor, now,
                                  { 5.0f, 5.0f }, now, 2, false);
    monitor->mouseDoubleClick (click);
    EXPECT_FLOAT_EQ ((float) monitor->getValue(), 0.7f);
    EXPECT_FLOAT_EQ (mixer.getMonitorVolume(), 0.7f);
    EXPECT_DOUBLE_EQ (panel->getSlider (MixerComponent::masterVolumeWidget)->getDoubleClickReturnValue(), 1.0);
}

TEST_F (MixerPanel, EqualiserKnobsAndControlsShowTheKnobPositionNotTheBandsGain)
{
    settle();
    for (int preset : { 0, 1 })
    {
        mixer.setEqPreset (preset);
        for (const auto& [offset, widget] : { std::pair { (int) MixerComponent::bassGainOffset, MixerComponent::bassKnobWidget },
                                              std::pair { (int) MixerComponent::midGainOffset, MixerComponent::midKnobWidget },
                                              std::pair { (int) MixerComponent::trebleGainOffset, MixerComponent::trebleKnobWidget } })
        {
            auto* knob = dynamic_cast<velqa::VelqaSlider*> (panel->getChannelWidget (0, widget));
            const int id = MixerComponent::channelControl (1, offset);

            for (double position : { 0.0, 0.25, 0.5, 0.8, 1.0 })
            {
                knob->setValue (position, juce::sendNotificationSync);
                settle();
                EXPECT_NEAR (knob->getValue(), position, 1e-3) << "preset " << preset << " offset " << offset;
                EXPECT_NEAR (read (id).getDouble(), position, 1e-3) << "preset " << preset << " offset " << offset;
            }

            ASSERT_TRUE (act (id, A (A::setNormal, V::makeNormal (0.3))));
            settle();
            EXPECT_NEAR (knob->getValue(), 0.3, 1e-3);
            EXPECT_NEAR (published.valuesOf (id).back().getDouble(), 0.3, 1e-3);
        }
    }
}

TEST_F (MixerPanel, ControllerTakeOverValuesMarkTheirWidgets)
{
    auto* bassC = dynamic_cast<velqa::VelqaSlider*> (panel->getChannelWidget (2, MixerComponent::bassKnobWidget));
    auto* crossfader = panel->getSlider (MixerComponent::crossfaderWidget);
    ASSERT_NE (bassC, nullptr);

    // Through the control centre: a controller far from the knob's value is held, and its
    // position shows on the knob.
    centre.resumeTakeOver();
    const int bassGainC = MixerComponent::channelControl (3, MixerComponent::bassGainOffset);
    ASSERT_EQ (bassGainC, 60);
    ASSERT_TRUE (act (bassGainC, A (A::setNormalTakeOver, V::makeNormal (0.0), 3)));
    ASSERT_TRUE (act (bassGainC, A (A::setNormalTakeOver, V::makeNormal (0.1), 3)));
    settle();
    EXPECT_NEAR (bassC->getMarkerValue(), 0.1, 1e-9);
    EXPECT_DOUBLE_EQ (bassC->getValue(), 0.5);

    panel->takeOverStateChanged (address (4), V::makeNormal (0.8), V::makeNormal (0.5));
    EXPECT_DOUBLE_EQ (crossfader->getMarkerValue(), 0.8);

    // A value that moves by the engine's road takes the marker along: no stale mark is left.
    auto* faderB = dynamic_cast<velqa::VelqaSlider*> (panel->getChannelWidget (1, MixerComponent::faderWidget));
    mixer.setChannelVolume (0.625f, 2);
    settle();
    EXPECT_DOUBLE_EQ (faderB->getValue(), 0.625);
    EXPECT_DOUBLE_EQ (faderB->getMarkerValue(), 0.625);

    // Controls without a widget, and addresses of others, change nothing.
    std::vector<double> markers;
    const auto allMarkers = [&]
    {
        std::vector<double> all;
        for (auto w : { MixerComponent::crossfaderWidget, MixerComponent::masterVolumeWidget, MixerComponent::monitorVolumeWidget,
                        MixerComponent::cueMixWidget })
            all.push_back (panel->getSlider (w)->getMarkerValue());
        for (int channel = 0; channel < 4; ++channel)
            for (auto w : { MixerComponent::faderWidget, MixerComponent::gainKnobWidget, MixerComponent::filterKnobWidget,
                            MixerComponent::bassKnobWidget, MixerComponent::midKnobWidget, MixerComponent::trebleKnobWidget })
                all.push_back (dynamic_cast<velqa::VelqaSlider*> (panel->getChannelWidget (channel, w))->getMarkerValue());
        return all;
    };
    markers = allMarkers();
    for (const auto& other : { address (13), address (5), address (31), control::ControlAddress (2, 2, 4), control::ControlAddress (1, 1, 4) })
        panel->takeOverStateChanged (other, V::makeNormal (0.33), V::makeNormal (0.5));
    EXPECT_EQ (allMarkers(), markers);

    // Each take-over offset reaches its widget.
    const struct
    {
        int offset;
        MixerComponent::ChannelWidget widget;
    } offsets[] = { { 0, MixerComponent::faderWidget },    { 1, MixerComponent::gainKnobWidget },    { 3, MixerComponent::bassKnobWidget },
                    { 7, MixerComponent::midKnobWidget }, { 11, MixerComponent::trebleKnobWidget }, { 15, MixerComponent::filterKnobWidget } };
    for (const auto& o : offsets)
    {
        panel->takeOverStateChanged (address (MixerComponent::channelControl (2, o.offset)), V::makeNormal (0.25), V::makeNormal (0.5));
        EXPECT_DOUBLE_EQ (dynamic_cast<velqa::VelqaSlider*> (panel->getChannelWidget (1, o.widget))->getMarkerValue(), 0.25) << o.offset;
    }
}

TEST_F (MixerPanel, DecksLayoutFollowsTheDeckModeAndTheLayoutSource)
{
    auto* source = maquillage::DataSourceRegistry::getInstance()->getDataSource ("data://velqa/decksLayout");
    ASSERT_NE (source, nullptr);
    if (source->getNumItems() == 0)
        for (auto* item : { "2 Players + 2 Samplers", "3 Players + 1 Sampler (C)", "3 Players + 1 Sampler (D)", "4 Players" })
        {
            juce::PropertySet set;
            set.setValue ("title", item);
            source->addItem (set);
        }

    source->setSelected (2, true);
    EXPECT_EQ (MixerComponent::getDecksLayout(), 0) << "two decks";
    store.setProperty (vmod::VModSettingsProvider::deckMode, settings::PropertyValue (1));
    EXPECT_EQ (MixerComponent::getDecksLayout(), 3);
    EXPECT_EQ (read (109).getInteger(), 3);
    source->setSelected (2, false);
    EXPECT_EQ (MixerComponent::getDecksLayout(), 0) << "nothing selected";
    store.setProperty (vmod::VModSettingsProvider::deckMode, settings::PropertyValue (0));
}

TEST_F (MixerPanel, BuildingAndDestroyingAHundredPanelsLeavesNoListenerBehind)
{
    dropPanel();
    ASSERT_NE (maquillage::LayoutManager::getInstance(), nullptr);

    const auto before = countListeners();

    for (int round = 0; round < 100; ++round)
    {
        MixerComponent built (&mixer, 1, skin, &store);
        EXPECT_EQ (store.getNumListeners(), before.settings + 1);
        EXPECT_EQ (centre.getNumTakeOverListeners(), before.takeOver + 1);
    }

    EXPECT_TRUE (countListeners() == before);

    // No meter of a gone panel is fed, and no change message reaches one.
    playTone (mixer, 1, 0.5f);
    mixer.setMasterVolume (0.5f);
    settle();
    makePanel();
}

} // namespace
