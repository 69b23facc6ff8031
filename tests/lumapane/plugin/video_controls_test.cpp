#include "VideoPluginInterface.h"

#include "InterfaceOperations.h"
#include "support/GuiTest.h"

#include "pluginsdk/PluginShell.h"
#include "settings/SettingDescriptor.h"
#include "velqa/core/plugin/PluginSettingsManager.h"
#include "video/ControlMessage.h"
#include "control/ControlCenter.h"
#include "control/ControlDescription.h"
#include "support/TestAliases.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using lumapanecore::VideoPluginInterface;
using video::ControlMessage;

template <typename Result>
Result defaultAnswer()
{
    if constexpr (std::is_reference_v<Result>)
    {
        static std::remove_reference_t<Result> kept {};
        return kept;
    }
    else if constexpr (! std::is_void_v<Result>)
    {
        return Result {};
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class BaseShell : public pluginsdk::PluginShell
{
public:
#define SHELL_DEFAULT(result, name, parameters) \
    result name parameters override { return defaultAnswer<result>(); }
    ZINDO_PLUGIN_SHELL_OPERATIONS (SHELL_DEFAULT)
#undef SHELL_DEFAULT
};
#pragma GCC diagnostic pop

/** A shell over a real plug-in settings manager: the settings writes land in the manager (and
    are logged), scripts and publications are logged. Translated texts come back in brackets. */
class SettingsShell : public BaseShell
{
public:
    juce::String* makeString (juce::String* result, pluginsdk::ByteText text, bool translate) override
    {
        *result = translate ? "[" + juce::String::fromUTF8 (text) + "]" : juce::String::fromUTF8 (text);
        return result;
    }

    void setSettingBool (int id, bool value) override
    {
        writes.add (juce::String::toHexString (id) + "=" + (value ? "true" : "false"));
        manager.setProperty (id, settings::PropertyValue (value));
    }

    void setSettingInteger (int id, int value) override
    {
        writes.add (juce::String::toHexString (id) + "=" + juce::String::toHexString (value));
        manager.setProperty (id, settings::PropertyValue (value));
    }

    void setSettingString (int id, juce::String value) override
    {
        writes.add (juce::String::toHexString (id) + "=" + value);
        manager.setProperty (id, settings::PropertyValue (value));
    }

    pluginsdk::ByteText runScript (pluginsdk::ByteText script, juce::String*) override
    {
        scripts.add (script);
        return "";
    }

    void publishControlInteger (std::uint8_t, std::uint8_t, int control, int value) override
    {
        published.add (juce::String (control) + "=" + juce::String (value));
    }

    void publishControlNormal (std::uint8_t, std::uint8_t, int control, double value) override
    {
        published.add (juce::String (control) + "=" + juce::String (value));
    }

    void refreshModuleConnections() override { ++connectionRefreshes; }

    void publishControlLogic (std::uint8_t, std::uint8_t, int control, bool value) override
    {
        published.add (juce::String (control) + "=" + (value ? "true" : "false"));
    }

    void publishControlString (std::uint8_t, std::uint8_t, int control, pluginsdk::ByteText value) override
    {
        published.add (juce::String (control) + "=" + juce::String::fromUTF8 (value));
    }

    void unregisterControl (control::ControlAddress address) override
    {
        forgotten.add ((int) address.getControl());
        readyWhenForgetting = readyWhenForgetting || controlsReady;
    }

    juce::Array<int> forgotten;
    bool readyWhenForgetting = false;
    void setVideoLayout (bool force) override { layouts.add (force ? "forced" : "plain"); }

    velqa::PluginSettingsManager manager;
    juce::StringArray writes, scripts, published, layouts;
    int connectionRefreshes = 0;
};

/** A core that keeps the control messages posted to it and whose render thread only waits to
    be stopped. */
class RecordingCore : public video::Core
{
public:
    void postMessage (const ControlMessage& message) override { messages.push_back (message); }

    bool setWindowHandles (vice::NativeWindowHandle, vice::NativeWindowHandle, vice::NativeWindowHandle,
                           vice::NativeWindowHandle, vice::NativeWindowHandle, vice::NativeWindowHandle) override
    {
        return true;
    }

    std::vector<ControlMessage> messages;

private:
    void run() override
    {
        while (! threadShouldExit())
            wait (50);
    }
};

/** The plug-in with a scripted camera list and catalogues that log what reaches them. */
class TestPlugin : public VideoPluginInterface
{
public:
    explicit TestPlugin (RecordingCore*& made)
        : VideoPluginInterface ([&made]
                                {
                                    auto core = std::make_unique<RecordingCore>();
                                    made = core.get();
                                    return core;
                                })
    {
    }

    juce::StringArray cameras { "Player", "USB Camera" };
    juce::StringArray catalogueCalls;
    juce::String selection;

protected:
    juce::StringArray getCaptureDeviceNames() override { return cameras; }

    void reloadCatalogue (Catalogue which) override { catalogueCalls.add ("reload " + juce::String ((int) which)); }

    void applyCatalogue (Catalogue which, const juce::String& document) override
    {
        catalogueCalls.add ("apply " + juce::String ((int) which) + " " + document);
    }

    juce::String getCatalogueSelectionText (Catalogue) override { return selection; }
};

class VideoControlsTest : public zindo::test::GuiTest
{
protected:
    VideoControlsTest()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        plugin.setPluginShell (&shell);

        // The host declares what the plug-in declares with a plain default.
        juce::Array<int> ids;
        plugin.getSettingIds (&ids);

        for (const auto id : ids)
        {
            juce::String name, description, group;
            juce::var value;
            plugin.declareSettings (id, &name, &value, &description, &group);
            settings::SettingDescriptor descriptor (id);

            if (value.isBool())
                descriptor.declareSimple (name, settings::PropertyValue ((bool) value));
            else if (value.isInt())
                descriptor.declareSimple (name, settings::PropertyValue ((int) value));
            else
                descriptor.declareSimple (name, settings::PropertyValue (juce::String()));

            shell.manager.addDescriptor (descriptor);
        }

        plugin.setPluginSettingsManager (&shell.manager);
        shell.writes.clear();
    }

    /** Stores the value as the host would and reports the change. */
    template <typename Value>
    void change (int id, Value value)
    {
        shell.manager.setProperty (id, settings::PropertyValue (value));
        plugin.settingChanged (&shell.manager, id);
    }

    SettingsShell shell;
    RecordingCore* core = nullptr;
    TestPlugin plugin { core };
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
