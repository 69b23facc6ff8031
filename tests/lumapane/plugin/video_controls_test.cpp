#include "VideoPluginSettingsFixture.h"

#include "control/ControlCenter.h"
#include "control/ControlDescription.h"
#include "support/MessageLoop.h"
#include "support/TestAliases.h"

#include <gtest/gtest.h>

namespace
{
using namespace lumapane_plugin_test;

class VideoControlsTest : public VideoPluginSettingsFixture
{
};

/** The other family's control that the load triggers reach. */
class Tracker : public control::Controlled
{
public:
    Tracker()
    {
        setOwnerInfo (3, 1, "Tracker");
        addControl (7, "LoadAudioInPlayerA", "Load Audio In Player A",
                    new control::TriggerMethodInputControl<Tracker> (*this, &Tracker::load));
    }

    void load() { ++loads; }
    int loads = 0;
};

juce::String kindName (const control::ControlDescription& d)
{
    using V = control::ControlValue;
    const bool in = (d.direction & control::ControlDescription::input) != 0;
    const bool out = d.isOutput();

    switch (d.valueType)
    {
        case V::triggerType: return "Trigger";
        case V::integerType: return "Integer";
        case V::normalType: return "Normal";
        case V::logicType: return in && out ? "Logic" : "Logic output";
        case V::stringType: return in && out ? "String" : (out ? "String output" : "String input");
        default: return "?";
    }
}
} // namespace

TEST_F (VideoControlsTest, RegistrationFollowsTheGoldenTableAndForgetsEveryNormalControl)
{
    EXPECT_FALSE (shell.controlsReady);
    plugin.registerControls (9);

    juce::StringArray rows;
    juce::Array<int> normals;

    for (int i = 0; i < plugin.getNumControls(); ++i)
    {
        control::ControlDescription d;
        ASSERT_TRUE (plugin.getControlDescription (i, d));
        EXPECT_EQ (d.address.getFamily(), 9);
        EXPECT_EQ (d.address.getInstance(), 1);
        EXPECT_EQ (d.category, "Video");
        rows.add (juce::String (d.address.getControl()) + "|" + d.name + "|" + d.description + "|" + kindName (d) + "|"
                  + (d.hidden ? "1" : "0"));

        if (d.valueType == control::ControlValue::normalType)
            normals.add (d.address.getControl());
    }

    juce::StringArray golden;
    golden.addLines (juce::File (VIDEO_CONTROLS_GOLDEN).loadFileAsString().trimEnd());
    EXPECT_EQ (rows.size(), 88);
    EXPECT_EQ (rows, golden);

    EXPECT_EQ (shell.forgotten, normals);
    EXPECT_EQ (normals.size(), 24);
    EXPECT_FALSE (shell.readyWhenForgetting);
    EXPECT_TRUE (shell.controlsReady);

    std::uint8_t family = 0, instance = 0;
    juce::String owner;
    plugin.getOwnerInfo (family, instance, owner);
    EXPECT_EQ (family, 9);
    EXPECT_EQ (instance, 1);
    EXPECT_EQ (owner, "Video");

    // String values carry the plug-in's memory director.
    control::ControlValue value;
    ASSERT_TRUE (plugin.getValue (control::ControlAddress (9, 1, 0, 51), value));
    EXPECT_TRUE (value.hasMemoryDirector());
    ASSERT_TRUE (plugin.getValue (control::ControlAddress (9, 1, 0, 3), value));
    EXPECT_FALSE (value.hasMemoryDirector());
}

TEST_F (VideoControlsTest, TransitionTypeWrapsBelowOneAndReadsMinusOneWithoutCore)
{
    ASSERT_NE (core, nullptr);
    juce::StringArray twelve;

    for (int i = 0; i < 12; ++i)
        twelve.add ("brelvox_transition_" + juce::String (i) + "/");

    core->getRegistrar().setItems (video::DataSourceRegistrar::transitions, twelve);
    core->messages.clear();
    plugin.integerSetter<1> (0);
    ASSERT_FALSE (core->messages.empty());
    EXPECT_EQ (core->messages.front().getKind(), ControlMessage::Transition);
    EXPECT_EQ ((int) core->messages.front().getArgument (1), 11);
    EXPECT_EQ (shell.published, juce::StringArray ("1=12"));

    TestPlugin unbound { core };
    EXPECT_EQ (unbound.integerGetter<1>(), -1);
}

TEST_F (VideoControlsTest, AudioVideoSwitchesAndTheVideobarPosition)
{
    struct Case
    {
        int value;
        const char* written;
    };

    for (const auto& c : { Case { 0, "2005=3" }, Case { 4, "2005=1" }, Case { 2, "2005=2" }, Case { -2, "2005=1" },
                           Case { -3, nullptr } })
    {
        shell.writes.clear();
        plugin.integerSetter<12> (c.value);
        EXPECT_EQ (shell.writes, c.written != nullptr ? juce::StringArray (c.written) : juce::StringArray()) << c.value;
    }

    EXPECT_EQ (plugin.integerGetter<12>(), 1);
    EXPECT_EQ (plugin.integerGetter<13>(), 3);

    // The mixer's switch splits the crossfaders for any mode but both.
    shell.writes.clear();
    shell.published.clear();
    plugin.integerSetter<14> (4);
    EXPECT_EQ (shell.writes, juce::StringArray ("200b=true"));
    EXPECT_EQ (shell.published, juce::StringArray ({ "17=true", "14=1" }));

    shell.writes.clear();
    plugin.integerSetter<19> (-3);
    EXPECT_EQ (shell.writes, juce::StringArray ("2001=ffffffff"));
    EXPECT_EQ (plugin.integerGetter<19>(), -1);
    plugin.integerSetter<19> (3);
    EXPECT_EQ (plugin.integerGetter<19>(), 1);
}

TEST_F (VideoControlsTest, PlacementGridCells)
{
    plugin.integerSetter<63> (-1);
    EXPECT_EQ (plugin.integerGetter<62>(), 18);
    EXPECT_EQ (plugin.integerGetter<63>(), 8);
    plugin.integerSetter<63> (9);
    EXPECT_EQ (plugin.integerGetter<62>(), 9);
    EXPECT_EQ (plugin.integerGetter<63>(), 0);

    for (int cell = 0; cell < 9; ++cell)
        EXPECT_EQ (VideoPluginInterface::placementCell (VideoPluginInterface::placementFlags (cell)), cell);

    EXPECT_EQ (VideoPluginInterface::placementCell (5), 0);
    EXPECT_EQ (VideoPluginInterface::placementCell (-1 & 0), 0);
}

TEST_F (VideoControlsTest, FadersDisplaysTitlesAndLoadTriggers)
{
    // An unchanged video volume still unlinks the faders, and publishes nothing.
    plugin.normalSetter<32> (1.0);
    EXPECT_EQ (shell.writes, juce::StringArray ("200c=false"));
    EXPECT_FALSE (plugin.areVolumeFadersLinked());
    EXPECT_TRUE (shell.published.isEmpty());

    EXPECT_EQ (plugin.stringGetter<81>(), "");
    EXPECT_EQ (plugin.integerGetter<41>(), -1);

    change (0x200E, true);
    plugin.logicSetter<15> (true);
    change (0x200E, false);
    plugin.logicSetter<15> (true);
    plugin.logicSetter<15> (false);
    EXPECT_EQ (shell.scripts,
               juce::StringArray ({ "var isOneScreenFullscreenEnabled = true;",
                                    "setFullscreenOrHidden('videoMasterWindow', true, 4);",
                                    "var isOneScreenFullscreenEnabled = true;",
                                    "setFullscreenOrHidden('videoMasterWindow', true, 3);",
                                    "setFullscreenOrHidden('videoMasterWindow', false, 3);" }));

    // The colour controls edit the kept colour text.
    plugin.normalSetter<54> (0.0);
    EXPECT_EQ (plugin.stringGetter<51>(), "ff000000");

    zindo::test::TestAliases aliases;
    Tracker tracker;
    control::ControlCenter centre;
    centre.setHead (&tracker);
    aliases.registerAlias ("fam(Tracker).LoadAudioInPlayerA", control::ControlAddress (3, 1, 0, 7));
    plugin.setAliasTranslator (&aliases);
    plugin.setControlCenter (&centre);
    plugin.triggerMethod<4>();
    EXPECT_EQ (tracker.loads, 1);
    EXPECT_EQ (plugin.getChangedDeckMedia(), juce::Array<int> ({ 1 }));
    plugin.setControlCenter (nullptr);
    plugin.setAliasTranslator (nullptr);
}

TEST_F (VideoControlsTest, FontFamilyIndexWrapsIntoTheFontListAndReloadsGiveTheKeptFileBack)
{
    auto* fonts = core->getRegistrar().getList (video::DataSourceRegistrar::fontFamily);
    ASSERT_NE (fonts, nullptr);
    const auto count = fonts->getNumItems();
    ASSERT_GT (count, 1) << "the machine lists typefaces";

    // The value is taken modulo the entry count, made non-negative; the choice reaches the text titler.
    for (const auto& [value, expected] : std::vector<std::pair<int, int>> { { 1, 1 }, { -1, count - 1 }, { count, 0 }, { -count - 2, count - 2 } })
    {
        core->messages.clear();
        plugin.integerSetter<49> (value);
        EXPECT_EQ (plugin.integerGetter<49>(), expected) << value;
        zindo::test::runMessageLoopFor (20);
        juce::StringArray families;
        for (const auto& message : core->messages)
            if (message.getKind() == video::ControlMessage::TextTitlerFontFamily)
                families.add (message.getArgument (1).toString());
        EXPECT_EQ (families, juce::StringArray (fonts->getItemText (expected))) << value;
    }

    // Deck A shows a camera; its reload drops the camera for the kept file and leaves deck B alone.
    auto& deckA = plugin.getChannelRecord (0);
    deckA = { "/videos/a.mp4", "v4l2:///dev/video0", "USB Camera", 7, false, true };
    plugin.getChannelRecord (1).deviceLoaded = true;
    plugin.triggerMethod<73>();
    EXPECT_FALSE (deckA.deviceLoaded);
    EXPECT_EQ (deckA.mediaPath, "/videos/a.mp4");
    EXPECT_EQ (deckA.trackId, 7);
    EXPECT_TRUE (plugin.getChannelRecord (1).deviceLoaded);
    plugin.triggerMethod<74>();
    EXPECT_FALSE (plugin.getChannelRecord (1).deviceLoaded);
}
