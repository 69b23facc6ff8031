#include "velqa/core/plugin/host/PluginShellHost.h"

#include "control/Control.h"
#include "control/Modifiers.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "support/QuietPlugin.h"
#include "velqa/core/audio/DeviceMapper.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "settings/VideoPropertyEditors.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "task/Task.h"
#include "task/TaskListener.h"
#include "velqa/core/audio/MiniFxFactory.h"
#include "velqa/engine/main/ChannelFaderWithVuMeterAudioProcessor.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/engine/sampler/MiniFx.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
/** One setting as the plug-in declares it. */
struct Declaration
{
    juce::String name;
    juce::var value;
    juce::String description;
    juce::String group;
    juce::StringArray choices; // an integer with choices
    int minimum = 0, maximum = 0;
};

/** A plug-in object that declares the settings it is given and writes down what the host tells
    it of its settings, faders, effect units and windows. */
class RecordingPlugin : public zindo::test::QuietPlugin
{
public:
    ~RecordingPlugin() override
    {
        if (onDestroyed)
            onDestroyed (*this);
    }


    int getSettingCount() override { return (int) declarations.size(); }
    void getSettingIds (juce::Array<int>* ids) override
    {
        for (const auto& entry : declarations)
            ids->add (entry.first);
    }
    void declareSettings (int id, juce::String* name, juce::var* value, juce::String* description, juce::String* group) override
    {
        const auto& d = declarations.at (id);
        *name = d.name;
        *value = d.value;
        *description = d.description;
        *group = d.group;
    }
    bool hasSettingChoices (int id) override { return ! declarations.at (id).choices.isEmpty(); }
    const juce::StringArray& getSettingChoices (int id) override { return declarations.at (id).choices; }
    void getSettingRange (int id, int* minimum, int* maximum) override
    {
        *minimum = declarations.at (id).minimum;
        *maximum = declarations.at (id).maximum;
    }
    void setPluginSettingsManager (velqa::PluginSettingsManager* manager) override { settingsManager = manager; }
    void settingChanged (settings::SettingsManager* manager, int id) override
    {
        told.add ("setting " + juce::String::toHexString (id) + (manager == settingsManager ? " plug-in" : " other"));
    }

    void crossfaderChanged (float position) override { told.add ("crossfader " + juce::String (position, 2)); }
    void channelFaderChanged (int channel, float level) override
    {
        told.add ("fader " + juce::String (channel) + " " + juce::String (level, 2));
    }
    void miniFxChanged (int unit, int effect, bool on, double first, double second) override
    {
        told.add ("fx " + juce::String (unit) + " " + juce::String (effect) + (on ? " on " : " off ") + juce::String (first, 2)
                  + " " + juce::String (second, 2));
    }
    void mainWindowActivated() override { told.add ("activated"); }
    void analyse (juce::String, pluginsdk::AnalysisProgress* task, std::intptr_t, float progress) override
    {
        if (task != nullptr)
            task->setProgress (progress, true);
    }

    void giveControl()
    {
        setOwnerInfo (9, 2, "Video");
        addControl (5, "VideoFader", "Video Fader", new control::TriggerMethodInputControl<RecordingPlugin> (*this, &RecordingPlugin::fire));
    }
    void fire() { told.add ("fired"); }

    std::map<int, Declaration> declarations;
    velqa::PluginSettingsManager* settingsManager = nullptr;
    juce::StringArray told;
    std::function<void (RecordingPlugin&)> onDestroyed;
};

class HostObjectTest : public zindo::test::GuiTest
{
protected:
    RecordingPlugin* plugin = new RecordingPlugin();
};

juce::var custom (const juce::var& value, int kind)
{
    return new pluginsdk::CustomSettingComponentDescription (value, kind);
}
} // namespace

TEST_F (HostObjectTest, EachDeclarationGivesTheEditorOfItsKindOrNothing)
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n\"Fit\" = \"Einpassen\"\n", false));

    enum Expect
    {
        none,
        boolEditor,
        listEditor,
        intEditor,
        camera,
        masks,
        correspondences,
        transform,
        hidden
    };
    struct Case
    {
        int id;
        Declaration declaration;
        Expect expect;
    };
    const Case cases[] = {
        { 0x2000, { "Mirror", true, "Mirror the output", "Output" }, boolEditor },
        { 0x2001, { "Ratio Mode", 1, "How pictures fit", "Output", { "Fit", "Fill" } }, listEditor },
        { 0x2002, { "Layers", 3, "", "Mixer", {}, 1, 8 }, intEditor },
        { 0x2003, { "Camera", custom (2, 0), "", "Devices" }, camera },
        { 0x2004, { "Masks", custom ("a;b", 1), "", "Devices" }, masks },
        { 0x2005, { "Pairs", custom ("1=2", 2), "", "Devices" }, correspondences },
        { 0x2006, { "Plane", custom ("0 0 1 1", 3), "", "Devices" }, transform },
        { 0x2007, { "Unknown Kind", custom (1, 4), "", "Devices" }, none },
        { 0x2008, { "Window State", false, "hidden", "Output" }, hidden },
        { 0x2009, { "Kept Choice", 2, "hidden", "Output", { "A", "B" } }, hidden },
        { 0x200a, { "", true, "nameless", "Output" }, none },
        { 0x200b, { "Speed", 0.5, "a real number", "Output" }, none },
        { 0x200c, { "Label", juce::String ("text"), "a bare text", "Output" }, none },
    };
    for (const auto& c : cases)
        plugin->declarations[c.id] = c.declaration;

    velqa::PluginShellHost host (plugin, nullptr);
    EXPECT_EQ (host.getNumProperties(), (int) std::size (cases));
    host.declarePluginSettings();
    auto& manager = host.getSettingsManager();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.declaration.name + " " + juce::String::toHexString (c.id));
        if (c.expect == none)
        {
            EXPECT_FALSE (manager.hasProperty (c.id));
            continue;
        }

        ASSERT_TRUE (manager.hasProperty (c.id));
        const auto& d = manager.getDescriptor (c.id);
        EXPECT_EQ (d.getName(), c.declaration.name);

        if (c.expect == hidden)
        {
            EXPECT_TRUE (d.isInternal());
            EXPECT_NE (dynamic_cast<settings::DefaultPropertyEditor*> (d.getEditor()), nullptr);
            EXPECT_TRUE (d.getDefaultValue().isInt() || d.getDefaultValue().isBool());
            continue;
        }

        EXPECT_FALSE (d.isInternal());
        EXPECT_EQ (d.getTooltip(), c.declaration.description);
        EXPECT_EQ (d.getGroup(), "Video");
        EXPECT_EQ (d.getSubgroup(), c.declaration.group);
        // The video editors give their rows heights of their own.
        const int height = c.expect == camera ? 320 : c.expect == transform ? 300
                         : c.expect == masks || c.expect == correspondences ? 380 : 20;
        EXPECT_EQ (d.getEditorHeight(), height);

        auto* editor = d.getEditor();
        switch (c.expect)
        {
            case boolEditor:
                EXPECT_NE (dynamic_cast<settings::BoolPropertyEditor*> (editor), nullptr);
                EXPECT_TRUE (d.getDefaultValue().isBool() && d.getDefaultValue().getBool());
                break;
            case listEditor:
            {
                auto* list = dynamic_cast<settings::ListPropertyEditor*> (editor);
                ASSERT_NE (list, nullptr);
                EXPECT_EQ (list->getItems().joinIntoString ("|"), "Einpassen|Fill");
                EXPECT_EQ (d.getDefaultValue().getInt(), 1);
                break;
            }
            case intEditor:
            {
                auto* slider = dynamic_cast<settings::IntPropertyEditor*> (editor);
                ASSERT_NE (slider, nullptr);
                EXPECT_EQ (slider->getMinimum(), 1);
                EXPECT_EQ (slider->getMaximum(), 8);
                break;
            }
            case camera:
                EXPECT_NE (dynamic_cast<settings::CameraPropertyEditor*> (editor), nullptr);
                EXPECT_TRUE (d.getDefaultValue().isInt() && d.getDefaultValue().getInt() == 2);
                break;
            case masks:
                EXPECT_NE (dynamic_cast<settings::FilterMaskListPropertyEditor*> (editor), nullptr);
                EXPECT_EQ (d.getDefaultValue().getString(), "a;b");
                break;
            case correspondences:
                EXPECT_NE (dynamic_cast<settings::CorrespondanceListPropertyEditor*> (editor), nullptr);
                EXPECT_EQ (d.getDefaultValue().getString(), "1=2");
                break;
            case transform:
                EXPECT_NE (dynamic_cast<settings::PlaneTransformPropertyEditor*> (editor), nullptr);
                EXPECT_EQ (d.getDefaultValue().getString(), "0 0 1 1");
                break;
            default:
                break;
        }
    }

    // A change of a plug-in setting reaches the plug-in with the manager that holds it.
    plugin->told.clear();
    manager.setProperty (0x2002, settings::PropertyValue (5));
    EXPECT_EQ (plugin->told.joinIntoString (","), "setting 2002 plug-in");

    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST_F (HostObjectTest, FaderAndEffectChangesReachThePluginUntilItIsDisconnected)
{
    vsp::initialise();
    velqa::MiniFxDescriptorList lists[2];
    velqa::MiniFxFactory factory { lists };
    core::Ref<velqa::MiniFx> unit (new velqa::MiniFx());
    unit->build (factory, true);
    ASSERT_GT (unit->getNumEffects(), 1);

    velqa::DJMixerAudioProcessor mixer;
    velqa::ChannelFaderWithVuMeterAudioProcessor fader (2), otherFader (2);
    velqa::PluginShellHost host (plugin, nullptr);
    host.setMixer (&mixer);
    host.setChannelFader (2, &fader);

    // Handing the unit over announces its state once.
    unit->selectEffect (1);
    host.setMiniFxUnit (1, unit.get());
    ASSERT_TRUE (plugin->told.size() >= 1);
    EXPECT_EQ (plugin->told.strings.getLast(), "fx 1 1 off " + juce::String (unit->getValueX(), 2) + " " + juce::String (unit->getValueY(), 2));

    plugin->told.clear();
    const auto y = juce::String (unit->getValueY(), 2);
    const auto switchedOn = "fx 1 1 on " + juce::String (unit->getValueX(), 2) + " " + y;
    unit->setActive (true);
    unit->setValueX (0.25);
    mixer.getCrossfaderProcessor().setGains (0.2f, 0.8f, 0.75f);
    fader.setLevel (0.5f, true);
    otherFader.setLevel (0.5f, true); // not one of the host's faders
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return plugin->told.size() >= 4; }));
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (plugin->told.joinIntoString (","), switchedOn + ",fx 1 1 on 0.25 " + y + ",crossfader 0.75,fader 2 0.50");

    // Disconnected, the host hears none of them.
    host.setConnected (false, true);
    plugin->told.clear();
    unit->setValueX (0.75);
    mixer.getCrossfaderProcessor().setGains (0.6f, 0.4f, 0.25f);
    fader.setLevel (0.25f, true);
    zindo::test::runMessageLoopFor (100);
    EXPECT_TRUE (plugin->told.isEmpty()) << plugin->told.joinIntoString (",");
}

TEST_F (HostObjectTest, AWindowTakingTheFocusTellsThePlugin)
{
    velqa::PluginShellHost host (plugin, nullptr);
    juce::DocumentWindow window ("Main", juce::Colours::black, 0, true);
    window.setUsingNativeTitleBar (true);
    window.setBounds (100, 100, 400, 300);
    window.setVisible (true);
    window.setWantsKeyboardFocus (true);

    // A busy server may let the first request pass: ask again until it is told.
    const bool told = zindo::test::runMessageLoopUntil (
        [&] {
            if (! plugin->told.contains ("activated"))
                window.toFront (true);
            return plugin->told.contains ("activated");
        },
        10000);
    EXPECT_TRUE (told);
}

// The keys moving into another of the program's windows tell the plug-in; a skin element in a
// window of its own (an output full screen on the one screen) taking them and handing them back to
// the window that keeps them is not that window coming back, and tells it nothing.
TEST_F (HostObjectTest, TheKeysHandedBackFromASkinElementsOwnWindowTellThePluginNothing)
{
    velqa::PluginShellHost host (plugin, nullptr);
    juce::Component mainWindow, otherWindow, outputContent;
    maquillage::LayoutComponent output (&outputContent, {}, nullptr, false);
    int x = 0;
    for (auto* window : { &mainWindow, &otherWindow, static_cast<juce::Component*> (&output) })
    {
        window->setWantsKeyboardFocus (true);
        window->setBounds (x += 100, 100, 300, 200);
        window->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        window->setVisible (true);
    }
    const auto activations = [&] {
        int count = 0;
        for (const auto& line : plugin->told)
            count += line == "activated" ? 1 : 0;
        return count;
    };
    // The window holds the keys, for the toolkit and for the X server, and the focus callback has run.
    const auto focus = [&] (juce::Component& window) {
        return zindo::test::runMessageLoopUntil ([&] {
            if (! window.hasKeyboardFocus (true))
                window.grabKeyboardFocus();
            return window.hasKeyboardFocus (true) && window.getPeer()->isFocused();
        }, 10000);
    };

    ASSERT_TRUE (focus (mainWindow));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return activations() == 1; }, 10000)) << activations();

    ASSERT_TRUE (focus (output));
    ASSERT_TRUE (focus (mainWindow));
    zindo::test::runMessageLoopFor (300);
    EXPECT_EQ (activations(), 1) << "the keys handed back were taken for the window coming back";

    ASSERT_TRUE (focus (otherWindow));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return activations() == 2; }, 10000)) << activations();
}

TEST_F (HostObjectTest, ThePluginObjectAnswersInTheDeviceTableUnderItsInstanceWhileRegistered)
{
    plugin->giveControl();
    velqa::PluginShellHost host (plugin, nullptr);
    velqa::DeviceMapper table;
    const control::ControlAddress fader (9, 2, 5);
    control::ControlDescription description;

    host.registerDevice (table);
    ASSERT_TRUE (table.describe (fader, description));
    EXPECT_EQ (description.name, "VideoFader");
    EXPECT_TRUE (table.perform (control::ControlCommand (fader, control::ControlAction::getTrigger()), control::Modifiers()));
    EXPECT_TRUE (plugin->told.contains ("fired"));

    host.unregisterDevice (table);
    EXPECT_FALSE (table.describe (fader, description));

    // A host object without a plug-in object registers nothing.
    velqa::PluginShellHost empty (nullptr, nullptr);
    empty.registerDevice (table);
    EXPECT_FALSE (table.describe (control::ControlAddress (9, 1, 5), description));
}

TEST_F (HostObjectTest, TheAnalysisProgressThePluginReportsReachesTheTasksListeners)
{
    struct Analysis : task::Task
    {
        Analysis() : Task ("Video analysis") {}
        bool launch() override { return true; }
    };
    struct Progress : task::TaskListener
    {
        void taskAborted (task::Task*) override {}
        void taskFinished (task::Task*) override {}
        void taskProgressChanged (task::Task*, float progress) override { heard.push_back (progress); }
        std::vector<float> heard;
    };

    velqa::PluginShellHost host (plugin, nullptr);
    core::Ref<Analysis> analysis (new Analysis());
    Progress progress;
    analysis->addListener (&progress);

    host.analyse ("/music/clip.mp4", analysis.get(), 3, 40.0f);
    host.analyse ("/music/clip.mp4", nullptr, 3, 60.0f);
    EXPECT_FLOAT_EQ (analysis->getProgress(), 40.0f);
    EXPECT_EQ (progress.heard, std::vector<float> { 40.0f });
    analysis->removeListener (&progress);

    // Without a plug-in object nothing is analysed.
    velqa::PluginShellHost empty (nullptr, nullptr);
    EXPECT_FALSE (empty.acceptsAnalysis ("/music/clip.mp4"));
}

TEST_F (HostObjectTest, WithoutAPluginObjectTheStoreAndTheDropRequestsStandAndGoingTakesThePluginBeforeTheStore)
{
    maquillage::LayoutManager layout;

    {
        velqa::PluginShellHost empty (nullptr, nullptr, &layout);
        EXPECT_EQ (empty.getNumProperties(), 0);
        empty.declarePluginSettings();
        EXPECT_FALSE (empty.getSettingsManager().hasProperty (0x2000));
        EXPECT_EQ (empty.getControlDevice(), nullptr);

        // Registered: no deck to ask and no plug-in holding deck A's video.
        EXPECT_TRUE (layout.answerRequest ("isVideoMediaLoadingAllowed", "playerA"));
        EXPECT_FALSE (layout.answerRequest ("isAudioMediaLoadingAllowed", "playerA"));
    }

    EXPECT_FALSE (layout.answerRequest ("isVideoMediaLoadingAllowed", "playerA")) << "unregistered with the host object";

    // The plug-in object goes first: the skin no longer asks its host, and the store it was handed
    // still holds its settings.
    plugin->declarations[0x2002] = { "Layers", 3, "", "Mixer", {}, 1, 8 };
    bool askedWhileGoing = true;
    int storedWhileGoing = -1;
    plugin->onDestroyed = [&] (RecordingPlugin& going)
    {
        askedWhileGoing = layout.answerRequest ("isVideoMediaLoadingAllowed", "playerA");
        ASSERT_NE (going.settingsManager, nullptr);
        storedWhileGoing = going.settingsManager->getProperty (0x2002).getInt();
    };

    {
        velqa::PluginShellHost host (plugin, nullptr, &layout);
        host.declarePluginSettings();
        host.getSettingsManager().setProperty (0x2002, settings::PropertyValue (6));
        EXPECT_TRUE (layout.answerRequest ("isVideoMediaLoadingAllowed", "playerA"));
    }

    EXPECT_FALSE (askedWhileGoing);
    EXPECT_EQ (storedWhileGoing, 6);
}
