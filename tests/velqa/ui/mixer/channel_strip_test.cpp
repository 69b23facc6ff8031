#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "maquillage/DataSourceRegistry.h"
#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/engine/main/Recorder.h"
#include "velqa/ui/mixer/ChannelStrip.h"
#include "velqa/ui/mixer/DefaultMixerSkin.h"
#include "velqa/ui/mixer/MixerComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <gtest/gtest.h>

namespace
{

using velqa::ChannelStrip;

struct Published : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override { states.push_back (state); }

    std::vector<std::pair<int, double>> controls() const
    {
        std::vector<std::pair<int, double>> result;
        for (const auto& s : states)
            result.emplace_back (s.getAddress().getControl(), s.getValue().getDouble());
        return result;
    }

    std::vector<control::ControlState> states;
};

std::array<int, 2> playerInputs (int k) { return { 2 + 4 * k, 3 + 4 * k }; }
std::array<int, 2> lineInputs (int k) { return { 4 + 4 * k, 5 + 4 * k }; }

struct Strips : ::testing::Test
{
    Strips()
    {
        centre.setHead (&panel);
        centre.registerControls (panel);
        centre.addStateChangeListener (&published);
        for (auto* uri : { "data://velqa/channelA", "data://velqa/channelB" })
        {
            auto* source = maquillage::DataSourceRegistry::getInstance()->getDataSource (uri);
            if (source->getNumItems() == 0)
                for (auto* item : { "Player", "Line", "Third" })
                {
                    juce::PropertySet set;
                    set.setValue ("title", item);
                    source->addItem (set);
                }
        }
    }
    ~Strips() override
    {
        centre.removeStateChangeListener (&published);
        centre.setHead (nullptr);
    }

    /** Lets the engine's change messages arrive. */
    void settle() { zindo::test::runMessageLoopFor (60); }

    juce::ScopedJuceInitialiser_GUI gui;
    control::ControlCenter centre;
    Published published;
    velqa::DJMixerAudioProcessor mixer;
    // The panel only describes the controls here: its own strips sit on an engine of their own,
    // not on the one the test's strips use.
    velqa::DJMixerAudioProcessor panelMixer;
    velqa::DefaultMixerSkin skin;
    velqa::MixerComponent panel { &panelMixer, 1, skin };
};

TEST_F (Strips, ControlIdsOfTheFourChannels)
{
    const struct
    {
        int slot, id;
    } channelA[] = {
        { ChannelStrip::volumeSlot, 11 },     { ChannelStrip::gainSlot, 12 },       { ChannelStrip::muteSlot, 13 },
        { ChannelStrip::bassGainSlot, 14 },   { ChannelStrip::bassKillSlot, 17 },   { ChannelStrip::midGainSlot, 18 },
        { ChannelStrip::midKillSlot, 21 },    { ChannelStrip::trebleGainSlot, 22 }, { ChannelStrip::trebleKillSlot, 25 },
        { ChannelStrip::filterSlot, 26 },     { ChannelStrip::filterOnOffSlot, 27 }, { ChannelStrip::cueMonitorSlot, 28 },
        { ChannelStrip::inputModeSlot, 29 },
    };
    for (int k = 0; k < 4; ++k)
    {
        ChannelStrip strip (mixer, playerInputs (k), lineInputs (k), k + 1, juce::String::charToString ((juce::juce_wchar) ('A' + k)));
        for (const auto& c : channelA)
        {
            const auto address = strip.getControlAddress (c.slot);
            EXPECT_EQ (address.getControl(), c.id + 23 * k) << "channel " << k << " slot " << c.slot;
            EXPECT_EQ (address.getFamily(), 2);
            EXPECT_EQ (address.getInstance(), 1);
        }
        EXPECT_EQ (strip.getDataSource() != nullptr, k < 2) << "only A and B have a data source";
    }
}

TEST_F (Strips, ANewStripStartsInPlayerModeWithTheFilterOff)
{
    mixer.setInputMode (1, 3);
    mixer.setFilter (0.9, 3);
    mixer.setFilterOn (true, 3);
    ChannelStrip strip (mixer, playerInputs (2), lineInputs (2), 3, "C");
    EXPECT_EQ (mixer.getInputMode (3), 0);
    EXPECT_FALSE (mixer.isFilterOn (3));
    EXPECT_EQ (mixer.getChannelSelector (3)->getInputMap(), (std::vector<int> { 10, 11 }));
}

TEST_F (Strips, AWidgetChangeIsPublishedOnlyThroughTheEnginesChangeMessage)
{
    ChannelStrip strip (mixer, playerInputs (0), lineInputs (0), 1, "A");
    juce::ToggleButton mute, bassKill;
    juce::Slider volume;
    volume.setRange (0.0, 1.0);
    mute.setClickingTogglesState (true);
    strip.setButton (&mute, ChannelStrip::muteSlot);
    strip.setButton (&bassKill, ChannelStrip::bassKillSlot);
    strip.setSlider (&volume, ChannelStrip::volumeSlot);
    settle();
    published.states.clear();

    mute.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (published.states.empty()) << "not by the widget itself";
    settle();
    ASSERT_EQ (published.controls(), (std::vector<std::pair<int, double>> { { 13, 1.0 } }));
    EXPECT_TRUE (mixer.getMuting (1)->isMuted());

    // The engine value does not change: no change message, nothing published.
    published.states.clear();
    mute.setToggleState (false, juce::dontSendNotification);
    mute.setToggleState (true, juce::sendNotificationSync);
    settle();
    EXPECT_TRUE (published.states.empty());

    // A change by another road shows on the widget without a click coming back.
    mixer.setBassKill (true, 1);
    settle();
    EXPECT_TRUE (bassKill.getToggleState());
    EXPECT_TRUE (mixer.getEq (1)->getLowKill());

    volume.setValue (0.25, juce::sendNotificationSync);
    settle();
    EXPECT_FLOAT_EQ (mixer.getChannelFader (1)->getLevel (false), 0.25f);
    mixer.setChannelVolume (0.625f, 1);
    settle();
    EXPECT_DOUBLE_EQ (volume.getValue(), 0.625);

    juce::ToggleButton cue, filterOn;
    strip.setButton (&cue, ChannelStrip::cueMonitorSlot);
    strip.setButton (&filterOn, ChannelStrip::filterOnOffSlot);
    cue.setToggleState (true, juce::sendNotificationSync);
    settle();
    EXPECT_TRUE (mixer.getCueing (1)->isEnabled());
    mixer.setFilter (0.9, 1);
    mixer.setFilterOn (true, 1);
    settle();
    EXPECT_TRUE (filterOn.getToggleState()) << "the filter's tweak notification";

    // A replaced widget is no longer heard.
    juce::ToggleButton otherMute;
    juce::Slider otherVolume;
    strip.setButton (&otherMute, ChannelStrip::muteSlot);
    strip.setSlider (&otherVolume, ChannelStrip::volumeSlot);
    mute.setToggleState (false, juce::sendNotificationSync);
    volume.setValue (0.0, juce::sendNotificationSync);
    settle();
    EXPECT_TRUE (mixer.getMuting (1)->isMuted());
    EXPECT_FLOAT_EQ (mixer.getChannelFader (1)->getLevel (false), 0.625f);
    strip.detachWidgets();
}

TEST_F (Strips, ARefreshThatFindsTheWidgetRightLeavesItAlone)
{
    ChannelStrip strip (mixer, playerInputs (1), lineInputs (1), 2, "B");
    // Every write of the slider's value, notified or not, reaches the listeners of its value.
    struct Writes : juce::Value::Listener
    {
        void valueChanged (juce::Value&) override { ++count; }
        int count = 0;
    } writes;
    juce::Slider gain;
    gain.setRange (0.0, 1.0);
    juce::Value watched;
    watched.referTo (gain.getValueObject());
    watched.addListener (&writes);
    strip.setSlider (&gain, ChannelStrip::gainSlot);
    strip.refreshAll();
    settle();
    const int count = writes.count;
    const double shown = gain.getValue();
    strip.refreshAll();
    settle();
    EXPECT_EQ (writes.count, count) << "already right: not touched";
    EXPECT_EQ (gain.getValue(), shown);

    mixer.setChannelGain (0.8f, 2);
    settle();
    EXPECT_NEAR (gain.getValue(), 0.8, 1e-6);
    EXPECT_GT (writes.count, count);
    watched.removeListener (&writes);
    strip.detachWidgets();
}

TEST_F (Strips, TheInputModeFollowsItsDataSourceAndTheButtonTellsTheRecorder)
{
    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider provider (0);
    store.registerProvider (provider);
    const auto folder = juce::File::createTempFile ("strip-recorder");
    folder.createDirectory();
    auto* recorder = velqa::Recorder::createInstance (store, folder);
    ASSERT_NE (recorder, nullptr);

    {
        ChannelStrip strip (mixer, playerInputs (0), lineInputs (0), 1, "A");
        auto* source = strip.getDataSource();
        ASSERT_NE (source, nullptr);

        source->setSelected (1, true);
        settle();
        EXPECT_EQ (mixer.getInputMode (1), 1) << "item 1: line";
        EXPECT_FALSE (recorder->isChannelExternal ("A")) << "the recorder is not told on this road";

        source->setSelected (2, true);
        settle();
        EXPECT_EQ (mixer.getInputMode (1), 1) << "item 2 changes nothing";

        juce::ToggleButton inputMode;
        strip.setButton (&inputMode, ChannelStrip::inputModeSlot);
        inputMode.setToggleState (true, juce::dontSendNotification);
        inputMode.setToggleState (false, juce::sendNotificationSync);
        settle();
        EXPECT_EQ (mixer.getInputMode (1), 0);
        inputMode.setToggleState (true, juce::sendNotificationSync);
        settle();
        EXPECT_EQ (mixer.getInputMode (1), 1);
        EXPECT_TRUE (recorder->isChannelExternal ("A")) << "told with the channel name";
        EXPECT_EQ (source->getFirstSelectedIndex(), 1);
        mixer.setInputMode (0, 1);
        settle();
        EXPECT_EQ (source->getFirstSelectedIndex(), 0) << "player mode selects item 0";
        strip.detachWidgets();
    }

    velqa::Recorder::deleteInstance();
    folder.deleteRecursively();
}

TEST_F (Strips, ChannelsCAndDPublishTheirInputModeWithoutADataSource)
{
    ChannelStrip c (mixer, playerInputs (2), lineInputs (2), 3, "C");
    ChannelStrip d (mixer, playerInputs (3), lineInputs (3), 4, "D");
    juce::ToggleButton shown;
    d.setButton (&shown, ChannelStrip::inputModeSlot);
    settle();
    published.states.clear();
    mixer.setInputMode (1, 3);
    mixer.setInputMode (1, 4);
    settle();
    std::vector<juce::String> names;
    for (const auto& s : published.states)
        names.push_back (panel.getControlAddress ("InputModeC") == s.getAddress() ? "InputModeC"
                         : panel.getControlAddress ("InputModeD") == s.getAddress() ? "InputModeD"
                                                                                    : "other");
    EXPECT_EQ (names, (std::vector<juce::String> { "InputModeC", "InputModeD" }));
    EXPECT_TRUE (shown.getToggleState());
    d.detachWidgets();
}

TEST_F (Strips, ButtonsOffPublishesFalseForTheSevenButtonsInOrder)
{
    ChannelStrip strip (mixer, playerInputs (0), lineInputs (0), 1, "A");
    mixer.getMuting (1)->setMuted (true);
    settle();
    published.states.clear();
    strip.publishButtonsOff();
    EXPECT_EQ (published.controls(),
               (std::vector<std::pair<int, double>> { { 13, 0.0 }, { 17, 0.0 }, { 21, 0.0 }, { 25, 0.0 }, { 27, 0.0 }, { 28, 0.0 }, { 29, 0.0 } }));
}

} // namespace
