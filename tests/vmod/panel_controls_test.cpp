// The collection panel as the Tracker device: its control table, the loads it asks of the
// command factories (a factory that notes each request stands for the decks), and the settings
// it follows, on a panel showing under the display.

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/ControlState.h"
#include "control/Control.h"
#include "control/Controlled.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "stuff/AdvancedSpotlightEditor.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/TestTree.h"
#include "tracks/TracksSettingsProvider.h"
#include "vmod/AutoPlayController.h"
#include "vmod/CollectionComponent.h"
#include "vmod/CommandFactories.h"
#include "vmod/DeckMode.h"
#include "vmod/TableEditor.h"
#include "vmod/VModSettingsProvider.h"

#include <gtest/gtest.h>

namespace
{

using control::ControlAction;
using control::ControlAddress;
using control::ControlValue;

/** A command that notes that it ran. */
class NotedCommand : public lube::Command
{
public:
    NotedCommand (juce::StringArray& logToUse, juce::String what) : log (logToUse), text (std::move (what)) {}
    juce::String getName() const override { return "noted"; }
    std::unique_ptr<lube::CommandResult> execute() override
    {
        log.add (text);
        return {};
    }

private:
    juce::StringArray& log;
    juce::String text;
};

class PanelControls : public zindo::test::GuiTest
{
protected:
    PanelControls()
    {
        store.registerProvider (moduleSettings);
        store.registerProvider (trackSettings);
        velqa::setDeckModeSettings (&store);
        vmod::createCommandFactories();
        vmod::getLoadPlayerCommandFactory()->install ([this] (const stuff::Uri& uri, int deck, std::uint8_t force, std::uint8_t audio,
                                                              std::uint8_t video) {
            return std::make_unique<NotedCommand> (log, "deck " + juce::String (deck) + " force " + juce::String (force) + " audio "
                                                            + juce::String (audio) + " video " + juce::String (video) + " "
                                                            + uri.toString());
        });
        vmod::getLoadSamplerCommandFactory()->install ([this] (const stuff::Uri& uri, int sampler, int pad) {
            return std::make_unique<NotedCommand> (log, "sampler " + juce::String (sampler) + " pad " + juce::String (pad) + " "
                                                            + uri.toString());
        });

        panel = std::make_unique<vmod::CollectionComponent> (&store);
        centre.setHead (panel.get());
        centre.registerControls (*panel);
        centre.addStateChangeListener (&states);
        panel->setBounds (0, 0, 1000, 500);
        panel->addToDesktop (0);
        panel->setVisible (true);
    }

    ~PanelControls() override
    {
        centre.removeStateChangeListener (&states);
        centre.setHead (nullptr);
        panel.reset();
        vmod::getLoadPlayerCommandFactory()->install ({});
        vmod::getLoadSamplerCommandFactory()->install ({});
        velqa::setDeckModeSettings (nullptr);
        store.unregisterProvider (trackSettings);
        store.unregisterProvider (moduleSettings);
    }

    /** Two rows selected in the node the editor shows. */
    void select (int count = 2)
    {
        core::Ref<zindo::test::TestRows> rows (new zindo::test::TestRows());
        for (int i = 1; i <= count; ++i)
            rows->addRow (new zindo::test::TestRow (lube::Id (static_cast<std::uint64_t> (i)), rows.get()));
        panel->getRepositoryEditor().rowsPort.setValue (rows);
        panel->getRepositoryEditor().uriPort.setValue (stuff::Uri ("database-tracks://c/Music"));
    }

    void send (std::uint8_t id, const ControlValue& value = ControlValue::makeTrigger())
    {
        const auto action = value.getType() == ControlValue::triggerType ? ControlAction (ControlAction::trigger, 0)
                                                                           : ControlAction (ControlAction::setInteger, value, 1);
        centre.perform (control::ControlCommand (ControlAddress (4, 1, id), action), control::Modifiers());
    }

    juce::StringArray taken()
    {
        auto all = log;
        log.clear();
        return all;
    }

    struct Heard : control::StateChangeListener
    {
        void controlStateChanged (const control::ControlState& state) override { controls.add (state.getAddress().getControl()); }
        juce::Array<int> controls;
    };

    settings::SettingsManager store;
    vmod::VModSettingsProvider moduleSettings;
    tracks::TracksSettingsProvider trackSettings;
    control::ControlCenter centre;
    Heard states;
    juce::StringArray log;
    std::unique_ptr<vmod::CollectionComponent> panel;
};

TEST_F (PanelControls, ThePanelDeclaresItsThirtyFiveControlsInTheTablesOrder)
{
    using D = control::ControlDescription;
    constexpr auto logic = ControlValue::logicType, integer = ControlValue::integerType, trigger = ControlValue::triggerType,
                   text = ControlValue::stringType;
    struct Expected
    {
        int id;
        const char* alias;
        const char* name;
        std::int32_t kind;
        bool hidden;
    };
    const Expected golden[] = {
        { 60, "ExpandCollapseCollection", "Expand/Collapse collection", logic, false },
        { 1, "TracksBrowse", "Browse Tracks", integer, false },
        { 2, "TreeBrowse", "Browse Tree", integer, false },
        { 3, "ExpandCollapseTree", "Expand/Collapse Tree", trigger, false },
        { 4, "NodeDockBrowse", "Browse NodeDock", integer, false },
        { 5, "FocusSpotlight", "Focus The Spotlight", trigger, false },
        { 11, "LoadInPlayerA", "Load in Player A", trigger, false },
        { 12, "LoadInPlayerB", "Load in Player B", trigger, false },
        { 13, "LoadInPlayerC", "Load in Player C", trigger, false },
        { 14, "LoadInPlayerD", "Load in Player D", trigger, false },
        { 20, "LoadAudioInPlayerA", "Load Audio in Player A", trigger, true },
        { 21, "LoadAudioInPlayerB", "Load Audio in Player B", trigger, true },
        { 24, "LoadVideoInPlayerA", "Load Video in Player A", trigger, true },
        { 25, "LoadVideoInPlayerB", "Load Video in Player B", trigger, true },
        { 15, "LoadInPlayerAByForce", "Load in Player A By Force", trigger, true },
        { 16, "LoadInPlayerBByForce", "Load in Player B By Force", trigger, true },
        { 36, "LoadTrackInPlayerAByPath", "Load Track only in Player A By Path", text, true },
        { 37, "LoadTrackInPlayerBByPath", "Load Audio only in Player B By Path", text, true },
        { 38, "LoadAudioInPlayerAByPath", "Load Audio only in Player A By Path", text, true },
        { 39, "LoadAudioInPlayerBByPath", "Load Audio only in Player B By Path", text, true },
        { 40, "LoadInActivePlayer", "Load in Active Player", trigger, false },
        { 19, "LoadInActivePlayerByForce", "Load in Active Player By Force", trigger, true },
        { 41, "LoadInFirstAvailablePlayer", "Load in First Available Player", trigger, false },
        { 42, "LoadInSamplerCPad", "Load in Sampler C Pad", integer, false },
        { 43, "LoadInSamplerDPad", "Load in Sampler D Pad", integer, false },
        { 44, "LoadInActiveSamplerPad", "Load in Active Sampler Pad", integer, false },
        { 17, "LoadInPlayerCByForce", "Load in Player C By Force", trigger, true },
        { 18, "LoadInPlayerDByForce", "Load in Player D By Force", trigger, true },
        { 28, "LoadInPlayerAByDragHash", "Load in Player A By Drag Hash", text, true },
        { 29, "LoadInPlayerBByDragHash", "Load in Player B By Drag Hash", text, true },
        { 32, "LoadAudioInPlayerAByDragHash", "Load Audio only in Player A By Drag Hash", text, true },
        { 33, "LoadAudioInPlayerBByDragHash", "Load Audio only in Player BBy Drag Hash", text, true },
        { 58, "AddToPrepare", "Add to Prepare", trigger, false },
        { 59, "AddToAutoPlay", "Add to Autoplay", trigger, false },
        { 61, "SelectionChanged", "Selection Changed", integer, false },
    };

    ASSERT_EQ (panel->getNumControls(), 35);
    for (int i = 0; i < 35; ++i)
    {
        D d;
        ASSERT_TRUE (panel->getControlDescription (i, d));
        const auto& e = golden[i];
        EXPECT_EQ (d.address.getControl(), e.id) << i;
        EXPECT_EQ (d.name, e.alias) << e.id;
        EXPECT_EQ (d.description, e.name) << e.id;
        EXPECT_EQ (d.valueType, e.kind) << e.alias;
        EXPECT_EQ (d.hidden, e.hidden) << e.alias;
        EXPECT_EQ (d.category, "Tracks Rack");
        EXPECT_EQ (d.address.getFamily(), 4);
        EXPECT_EQ (d.address.getInstance(), 1);
    }

    // The automatic-playback bar follows the panel in the chain with the ids 50 to 57.
    const char* const bar[] = { "AutoplayStartStop", "AutoplayNext", "AutoplayPrevious", "AutoplayTargetPlayer",
                                "AutoplayFadeTime", "AutoplayRepeat", "AutoplayShuffle", "AutoplaySync" };
    ASSERT_NE (panel->getAutoPlaylistEditor(), nullptr);
    auto& controls = panel->getAutoPlaylistEditor()->getControlBar().getControlled();
    EXPECT_EQ (panel->getNextControllable(), &controls);
    ASSERT_EQ (controls.getNumControls(), 8);
    for (int i = 0; i < 8; ++i)
    {
        D d;
        ASSERT_TRUE (controls.getControlDescription (i, d));
        EXPECT_EQ (d.address.getControl(), 50 + i);
        EXPECT_EQ (d.name, bar[i]);
        EXPECT_EQ (d.address.getInstance(), 1);
        EXPECT_EQ (d.category, "Tracks Rack");
    }
}

TEST_F (PanelControls, EveryDeckLoadAsksTheFactoryForItsDeckAndOptions)
{
    select();
    const juce::String uri = " database-tracks://c/Music";
    struct Case
    {
        int control;
        const char* request;
    };
    const Case cases[] = {
        { 11, "deck 0 force 0 audio 1 video 1" }, { 12, "deck 1 force 0 audio 1 video 1" },
        { 20, "deck 0 force 0 audio 1 video 0" }, { 21, "deck 1 force 0 audio 1 video 0" },
        { 24, "deck 0 force 0 audio 0 video 1" }, { 25, "deck 1 force 0 audio 0 video 1" },
        { 15, "deck 0 force 1 audio 1 video 1" }, { 16, "deck 1 force 1 audio 1 video 1" },
        { 40, "deck 4 force 0 audio 1 video 1" }, { 19, "deck 4 force 1 audio 1 video 1" },
        { 41, "deck 5 force 0 audio 1 video 1" },
    };
    for (const auto& c : cases)
    {
        send (static_cast<std::uint8_t> (c.control));
        EXPECT_EQ (taken(), juce::StringArray (c.request + uri)) << c.control;
    }

    // C and D only in the four-deck layout.
    for (std::uint8_t id : { 13, 14, 17, 18 })
        send (id);
    EXPECT_TRUE (taken().isEmpty()) << "two decks";
    velqa::writeSettingFlag (true);
    for (std::uint8_t id : { 13, 14, 17, 18 })
        send (id);
    juce::StringArray quad;
    for (const auto* request : { "deck 2 force 0 audio 1 video 1", "deck 3 force 0 audio 1 video 1", "deck 2 force 1 audio 1 video 1",
                                 "deck 3 force 1 audio 1 video 1" })
        quad.add (request + uri);
    EXPECT_EQ (taken(), quad);
}

TEST_F (PanelControls, AutomaticPlaybackBlocksOnlyTheUnforcedDeckLoads)
{
    select();
    auto* autoPlay = vmod::AutoPlayController::getInstance();
    ASSERT_NE (autoPlay, nullptr);
    autoPlay->setActiveForTesting (true);

    send (11);
    EXPECT_TRUE (taken().isEmpty());
    send (15);
    send (44, ControlValue::makeInteger (1));
    EXPECT_EQ (taken(), juce::StringArray ({ "deck 0 force 1 audio 1 video 1 database-tracks://c/Music",
                                             "sampler 2 pad 0 database-tracks://c/Music" }));
    autoPlay->setActiveForTesting (false);
}

TEST_F (PanelControls, SamplerLoadsPassTheControlValueMinusOne)
{
    select();
    send (42, ControlValue::makeInteger (3));
    send (43, ControlValue::makeInteger (3));
    EXPECT_TRUE (taken().isEmpty()) << "C and D need four decks";
    send (44, ControlValue::makeInteger (0));
    EXPECT_EQ (taken(), juce::StringArray (juce::String ("sampler 2 pad -1 database-tracks://c/Music"))) << "the value 0 passes -1 unchanged";

    velqa::writeSettingFlag (true);
    const struct
    {
        std::uint8_t control;
        int value;
        const char* request;
    } cases[] = {
        { 42, 3, "sampler 0 pad 2" }, { 42, 0, "sampler 0 pad -1" }, { 43, 1, "sampler 1 pad 0" },
        { 43, 0, "sampler 1 pad -1" }, { 44, 3, "sampler 2 pad 2" },
    };
    for (const auto& c : cases)
    {
        send (c.control, ControlValue::makeInteger (c.value));
        EXPECT_EQ (taken(), juce::StringArray (juce::String (c.request) + " database-tracks://c/Music")) << (int) c.control << " " << c.value;
    }
}

TEST_F (PanelControls, AnEmptySelectionOrNoFactoryLoadsNothing)
{
    select (0);
    for (std::uint8_t id : { 11, 12, 40, 41 })
        send (id);
    send (44, ControlValue::makeInteger (2));
    send (58);
    send (59);
    EXPECT_TRUE (taken().isEmpty());

    select();
    vmod::getLoadPlayerCommandFactory()->install ({});
    send (11);
    EXPECT_TRUE (taken().isEmpty());
    send (59);
    EXPECT_TRUE (taken().isEmpty()) << "no collection open: nothing is loaded (the lists it would fill are shown in the panel's load tests)";
}

TEST_F (PanelControls, TheNodeUriAndTheDockIndexArePublishedWhenTheyChange)
{
    ControlValue index;
    ASSERT_TRUE (centre.getValue (ControlAddress (4, 1, 4), index));
    EXPECT_EQ (index.getInteger(), -1) << "no current dock entry";

    zindo::test::runMessageLoopUntil ([] { return false; }, 50);
    states.controls.clear();
    panel->getRepositoryEditor().uriPort.setValue (stuff::Uri ("database-tracks://c/History"));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return states.controls.contains (61); }, 2000));

    panel->getNodeDock().selectedIndexPort.setValue (2);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return states.controls.contains (4); }, 2000));
    ASSERT_TRUE (centre.getValue (ControlAddress (4, 1, 4), index));
    EXPECT_EQ (index.getInteger(), 2);
}

/** The main window's command that toggles the collection view, noting each invocation. */
struct ExpandCommand : control::Controlled
{
    ExpandCommand()
    {
        juce::ApplicationCommandInfo info (vmod::CollectionComponent::expandCollapseCommandId);
        info.shortName = "ExpandCollapseCollection";
        addApplicationCommand (info);
    }
    bool performAction (const control::ControlCommand&, const control::Modifiers&) override
    {
        ++invoked;
        return true;
    }
    int invoked = 0;
};

TEST_F (PanelControls, ExpandCollapseInvokesTheCommandOnlyForTheOtherStateAndTheSpotlightTakesFocus)
{
    ExpandCommand expand;
    panel->setNextControllable (&expand);
    centre.registerControls (expand);
    bool expanded = true;
    panel->setCollectionViewCondition ([&] { return expanded; });

    ControlValue state;
    ASSERT_TRUE (centre.getValue (ControlAddress (4, 1, 60), state));
    EXPECT_TRUE (state.getLogic());
    const auto setExpanded = [this] (bool on) {
        centre.perform (control::ControlCommand (ControlAddress (4, 1, 60),
                                                 ControlAction (ControlAction::setLogic, ControlValue::makeLogic (on), 1)),
                        control::Modifiers());
    };
    setExpanded (true);
    EXPECT_EQ (expand.invoked, 0) << "the current state";
    setExpanded (false);
    EXPECT_EQ (expand.invoked, 1);

    // The search field among the header's children takes the keyboard focus.
    stuff::AdvancedSpotlightEditor spotlight (500);
    spotlight.setComponentID ("AdvancedSpotlight");
    panel->getRepositoryEditor().getHeaderSlot().addAndMakeVisible (spotlight);
    spotlight.setBounds (0, 0, 100, 20);
    send (vmod::CollectionComponent::focusSpotlight);
    auto& field = spotlight.getTextField();
    EXPECT_TRUE (field.hasKeyboardFocus (false) || juce::Component::getCurrentlyFocusedComponent() == &field);
    panel->getRepositoryEditor().getHeaderSlot().removeChildComponent (&spotlight);
    panel->setNextControllable (nullptr);
}

TEST_F (PanelControls, AResizerBarSettingThatComesBeforeTheTreeShowsIsItsFirstWidth)
{
    // The collection's setting is heard while the tree is hidden (no collection open yet), as at
    // start-up: the split has had no layout, so no share of its width can be taken from it.
    auto& editor = panel->getRepositoryEditor();
    ASSERT_FALSE (editor.getTreeWrapper().isVisible());
    store.setProperty (vmod::VModSettingsProvider::resizerBarPosition, settings::PropertyValue (260));

    editor.getTreeWrapper().setVisible (true);
    editor.resized();
    EXPECT_EQ (editor.getLayout().getItemCurrentPosition (1), 260);

    // Later layouts at other widths keep it: the list takes what the window gains.
    for (const int width : { 1400, 900, 1000 })
    {
        editor.setSize (width, editor.getHeight());
        EXPECT_EQ (editor.getLayout().getItemCurrentPosition (1), 260) << width;
    }
}

TEST_F (PanelControls, TheResizerBarFollowsItsSettingInsideTheEditorAndIsStoredWhenMoved)
{
    auto& layout = panel->getRepositoryEditor().getLayout();
    const int width = panel->getRepositoryEditor().getWidth();
    ASSERT_GT (width, 400);
    // The tree shows beside the content as it does with a collection open.
    panel->getRepositoryEditor().getTreeWrapper().setVisible (true);
    panel->getRepositoryEditor().resized();

    store.setProperty (vmod::VModSettingsProvider::resizerBarPosition, settings::PropertyValue (300));
    EXPECT_EQ (layout.getItemCurrentPosition (1), 300);
    for (int outside : { 0, -5, width, width + 10 })
    {
        store.setProperty (vmod::VModSettingsProvider::resizerBarPosition, settings::PropertyValue (outside));
        EXPECT_EQ (layout.getItemCurrentPosition (1), 300) << outside;
    }

    layout.setItemPosition (1, 320);
    panel->getRepositoryEditor().sendSynchronousChangeMessage();
    EXPECT_EQ (store.getProperty (vmod::VModSettingsProvider::resizerBarPosition).getInt(), 320);

    store.setProperty (tracks::TracksSettingsProvider::textHeight, settings::PropertyValue (14));
    EXPECT_EQ (panel->getRepositoryEditor().getTree().getDefaultItemHeight(), 15);
}

} // namespace

namespace
{

/** Notes the actions that reach the Tracker controls the table's actions send to. */
struct ToolAndLoadControls : control::Controlled
{
    ToolAndLoadControls()
    {
        setOwnerInfo (4, 1, "Tracks Rack");
        for (int id : { 5, 15, 16, 17, 18, 19, 46 })
            addControl (static_cast<std::uint8_t> (id), juce::String (id), juce::String (id),
                        new control::TriggerMethodInputControl<ToolAndLoadControls> (*this, &ToolAndLoadControls::nothing));
    }

    bool performAction (const control::ControlCommand& command, const control::Modifiers&) override
    {
        received.add (juce::String (command.getAddress().getControl()) + " " + command.getAction().toString());
        return true;
    }
    void nothing() {}

    juce::StringArray received;
};

class TableActions : public zindo::test::GuiTest
{
protected:
    control::ControlCenter centre;
    ToolAndLoadControls controls;
};

TEST_F (TableActions, TheTablesThreeActionsBecomeTrackerControlActions)
{
    centre.setHead (&controls);
    vmod::TableEditor table;

    table.primaryAction();
    table.secondaryAction();
    juce::StringArray first;
    first.add ("46 " + ControlAction (ControlAction::toggleLogic, 0).toString());
    first.add ("5 " + ControlAction (ControlAction::trigger, 0).toString());
    EXPECT_EQ (controls.received, first);
    controls.received.clear();

    for (int code = 0; code <= 6; ++code)
        EXPECT_TRUE (table.tertiaryAction (code)) << "every code reports success: " << code;
    juce::StringArray loads;
    for (int id = 15; id <= 19; ++id)
        loads.add (juce::String (id) + " " + ControlAction (ControlAction::trigger, 0).toString());
    EXPECT_EQ (controls.received, loads) << "codes 1 to 5 only";

    centre.setHead (nullptr);
}

} // namespace
