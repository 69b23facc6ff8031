// The event mapping editor's tree over a MIDI controller mapping (whose set maps every control,
// groups and modifiers included) on a control centre scripted by the test: the application's
// commands, a mixer with one instance, four decks with a jog group, a sampler whose only control
// follows the active device, the registers, and one modifier.

#include "InputMappingFixture.h"
#include "control/ControlCenter.h"
#include "control/Controllable.h"
#include "control/ControllerFactory.h"
#include "control/EventMappingEditor.h"
#include "control/EventMappingRows.h"
#include "control/ModifierState.h"
#include "midi/MidiControllerMapping.h"
#include "midi/MidiEvent.h"
#include "support/FakeTimerSource.h"
#include "support/RequireDisplay.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using control::ControlAddress;
using control::ControlDescription;
using Editor = control::EventMappingEditor;

/** Controls described by a table; they do nothing. */
class ScriptedPanel final : public control::Controllable
{
public:
    void add (const ControlAddress& address, const juce::String& name, const juce::String& category,
              const juce::String& group = {}, std::int32_t direction = ControlDescription::input, bool hidden = false,
              bool routed = false)
    {
        ControlDescription d (address, name);
        d.description = name;
        d.category = category;
        d.group = group;
        d.direction = direction;
        d.hidden = hidden;
        d.routed = routed;
        d.family = address.getSpace() == ControlAddress::controlSpace ? address.getFamily() : std::uint8_t (0);
        d.valueType = control::ControlValue::logicType;
        entries.push_back (d);
    }

    int getNumControls() const override { return (int) entries.size(); }
    bool getControlDescription (int index, ControlDescription& d) const override
    {
        if (! juce::isPositiveAndBelow (index, (int) entries.size()))
            return false;
        d = entries[(size_t) index];
        return true;
    }
    using control::Controllable::perform;
    bool perform (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    bool performAction (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const ControlAddress&, ControlDescription&) const override { return false; }
    bool getValue (const ControlAddress&, control::ControlValue&) const override { return false; }

    std::vector<ControlDescription> entries;
};

constexpr std::uint8_t playPause = 0x01, cue = 0x02, jogTouch = 0x10, jogTurn = 0x11;
ControlAddress deck (std::uint8_t instance, std::uint8_t control) { return { ControlAddress::player, instance, control }; }
const ControlAddress mixerVolume (ControlAddress::mixer, 1, 0x01);

class EventMappingEditorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { zindo::test::requireDisplay(); }

    EventMappingEditorTest()
    {
        zindo::test::registerTestPresets();
        control::ModifierState::clearLayout();
        control::ModifierState::defineModifierKind (1, control::ModifierState::logicKind);
        centre.defineModifier (1, "shift", "Shift", control::ControlValue::logicType);

        panel.add (ControlAddress::makeApplication (0x3002), "Undo", "Application");
        panel.add (ControlAddress::makeApplication (0x3001), "Quit", "Application");
        panel.add (ControlAddress::makeApplication (0x3003), "Grouped Command", "Application", "appGroup");
        panel.add (mixerVolume, "Volume A", "Mixer");
        panel.add ({ ControlAddress::mixer, 1, 0x02 }, "Secret", "Mixer", {}, ControlDescription::input, true);
        panel.add ({ ControlAddress::mixer, 1, 0x03 }, "Level Meter", "Mixer", {}, ControlDescription::output);
        for (std::uint8_t i = 1; i <= 4; ++i)
        {
            panel.add (deck (i, playPause), "Play/Pause", "Player");
            panel.add (deck (i, jogTouch), "Jog Touch", "Player", "Jog");
            panel.add (deck (i, cue), "Cue", "Player");
            panel.add (deck (i, jogTurn), "Jog Turn", "Player", "Jog");
        }
        panel.add ({ ControlAddress::sampler, 1, 0x01 }, "Pad", "Sampler", {}, ControlDescription::input, false, true);
        panel.add ({ ControlAddress::recorder, 1, 0x01 }, "Register Thing", "Registers");
        centre.registerControls (panel);

        folder.createDirectory();
        control::ControllerFactory::getInstance()->initialise (folder);
        control::ControllerInfo info;
        info.setField (control::ControllerInfo::model, "Mine");
        custom = control::ControllerFactory::getInstance()->createCustomController (control::ControllerFactory::midiKind, info, nullptr);
        mapping->setController (custom.get());
        editor.setSize (400, 600);
        editor.setControllerMapping (mapping.get());
    }

    ~EventMappingEditorTest() override
    {
        Editor::setAsker (nullptr);
        Editor::setMenuChooser (nullptr);
        editor.setControllerMapping (nullptr);
        mapping = nullptr;
        custom = nullptr;
        control::ModifierState::clearLayout();
        folder.deleteRecursively();
    }

    juce::StringArray topLevel (bool uniqueNames = false)
    {
        juce::StringArray labels;
        for (int i = 0; i < editor.getNumSubItems(); ++i)
        {
            auto* node = dynamic_cast<Editor::MappingsNode*> (editor.getSubItem (i));
            labels.add (node == nullptr ? "?" : (uniqueNames ? node->getUniqueName() : node->getLabel()));
        }
        return labels;
    }

    Editor::MappingsNode* category (const juce::String& label)
    {
        for (int i = 0; i < editor.getNumSubItems(); ++i)
            if (auto* node = dynamic_cast<Editor::MappingsNode*> (editor.getSubItem (i)); node != nullptr && node->getLabel() == label)
                return node;
        return nullptr;
    }

    static juce::StringArray rowsOf (juce::TreeViewItem& node)
    {
        juce::StringArray names;
        for (int i = 0; i < node.getNumSubItems(); ++i)
            names.add (node.getSubItem (i)->getUniqueName());
        return names;
    }

    void map (const ControlAddress& target, int number)
    {
        control::EventMapping m;
        m.addEvent (zindo::test::note (number));
        m.addCommand (control::ControlCommand (target, control::ControlAction()));
        mapping->getMidiEventSet().addMapping (m, zindo::test::presetOf ("Holder Button"), -1);
    }

    static juce::StringArray names (std::initializer_list<juce::String> list)
    {
        juce::StringArray result;
        for (const auto& name : list)
            result.add (name);
        return result;
    }

    int countMappings (const ControlAddress& target)
    {
        return static_cast<control::EventMappingSet&> (mapping->getMidiEventSet()).countMappings (target);
    }

    /** The field tells its listeners through a posted message. */
    static void deliver() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    void search (const juce::String& text)
    {
        editor.getSearchField().setText (text, true);
        deliver();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    zindo::test::FakeTimerSource clock;
    ScriptedPanel panel;
    control::ControlCenter centre;
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("event-mapping-editor-" + juce::String ((int) getpid()));
    core::Ref<control::CustomController> custom;
    core::Ref<midi::MidiControllerMapping> mapping { new midi::MidiControllerMapping (&centre, nullptr) };
    Editor editor;
};

TEST_F (EventMappingEditorTest, TheTreeHasOneNodePerCategoryAndInstanceAndEachListsItsMappableControls)
{
    EXPECT_EQ (topLevel(), juce::StringArray ({ "Application", "Mixer", "Player 1", "Player 2", "Player 3", "Player 4", "Modifiers" }))
        << "centre order; no node for the registers, nor for a device whose only control follows the active device";
    EXPECT_EQ (topLevel (true), juce::StringArray ({ "Application_cat", "Mixer_cat", "Player 1_cat", "Player 2_cat", "Player 3_cat",
                                                     "Player 4_cat", "modifiers" }));
    EXPECT_EQ (editor.getUniqueName(), "midiMappings");

    auto* application = category ("Application");
    application->setOpen (true);
    EXPECT_EQ (rowsOf (*application), names ({ ControlAddress::makeApplication (0x3001).toString() + "_id",
                                               ControlAddress::makeApplication (0x3002).toString() + "_id" }))
        << "by command number; a grouped command is not listed";

    auto* mixer = category ("Mixer");
    mixer->setOpen (true);
    EXPECT_EQ (rowsOf (*mixer), juce::StringArray ({ mixerVolume.toString() + "_id" })) << "hidden and output-only controls are left out";

    auto* second = category ("Player 2");
    second->setOpen (true);
    EXPECT_EQ (rowsOf (*second), names ({ deck (2, playPause).toString() + "_id", "Jog_grp", deck (2, cue).toString() + "_id" }))
        << "one complex row per group, at its first member";
    auto* jog = dynamic_cast<Editor::ComplexMappingNode*> (second->getSubItem (1));
    ASSERT_NE (jog, nullptr);
    EXPECT_EQ (jog->getInstance(), 2);

    auto* modifiers = category ("Modifiers");
    modifiers->setOpen (true);
    EXPECT_EQ (rowsOf (*modifiers), juce::StringArray ({ ControlAddress::makeModifier (1).toString() + "_id" }));
}

TEST_F (EventMappingEditorTest, OpennessAndScrollSurviveRebuildsAndReopeningShowsNewMappings)
{
    editor.setSize (400, 120);
    category ("Player 2")->setOpen (true);
    category ("Player 3")->setOpen (true);
    deliver();
    editor.getTree().getViewport()->setViewPosition (0, 40);
    ASSERT_EQ (editor.getTree().getViewport()->getViewPositionY(), 40);

    map (deck (2, cue), 60);   // the set tells the editor, which makes the tree again
    deliver();
    auto* second = category ("Player 2");
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (second->isOpen());
    EXPECT_TRUE (category ("Player 3")->isOpen());
    EXPECT_FALSE (category ("Player 1")->isOpen());
    EXPECT_EQ (editor.getTree().getViewport()->getViewPositionY(), 40);

    auto cueRow = [this] {
        auto* node = category ("Player 2");
        for (int i = 0; i < node->getNumSubItems(); ++i)
            if (node->getSubItem (i)->getUniqueName() == deck (2, cue).toString() + "_id")
                return std::make_unique<Editor::SimpleMappingRow> (editor, deck (2, cue));
        return std::unique_ptr<Editor::SimpleMappingRow>();
    };
    ASSERT_NE (cueRow(), nullptr);

    // A mapping added while the category is closed shows when it opens again.
    category ("Player 2")->setOpen (false);
    EXPECT_EQ (category ("Player 2")->getNumSubItems(), 0);
    map (deck (2, playPause), 61);
    EXPECT_FALSE (category ("Player 2")->isOpen());
    category ("Player 2")->setOpen (true);
    ASSERT_EQ (category ("Player 2")->getNumSubItems(), 3);
    auto* playNode = dynamic_cast<Editor::SimpleMappingNode*> (category ("Player 2")->getSubItem (0));
    ASSERT_NE (playNode, nullptr);
    auto row = playNode->createItemComponent();
    row->setSize (380, 20);
    int changeButtons = 0;
    for (auto* child : row->getChildren())
        changeButtons += dynamic_cast<Editor::SimpleMappingChangeButton*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (changeButtons, 1) << "the reopened category shows the mapping added while it was closed";
}

TEST_F (EventMappingEditorTest, TheSearchFiltersByDisplayNameOrCategoryWithEveryWordInOneText)
{
    struct Case
    {
        const char* text;
        juce::StringArray expected;
    };
    const juce::StringArray decks { "Player 1", "Player 2", "Player 3", "Player 4" };
    for (const auto& c : std::vector<Case> {
             { "volume", { "Mixer" } },
             { "VOLUME a", { "Mixer" } },
             { "MIX", { "Mixer" } },
             { "jog", decks },
             { "player", decks },
             { "mixer volume", juce::StringArray() },   // one word in the category, the other in the name
             { "play cue", juce::StringArray() },
             { "undo", { "Application" } },
             { "shift", { "Modifiers" } },
             { "zzz", juce::StringArray() },
             { "  ", { "Application", "Mixer", "Player 1", "Player 2", "Player 3", "Player 4", "Modifiers" } },
         })
    {
        search (c.text);
        EXPECT_EQ (topLevel(), c.expected) << '"' << c.text << '"';
    }

    search ("cue");
    auto* first = category ("Player 1");
    ASSERT_NE (first, nullptr);
    first->setOpen (true);
    EXPECT_EQ (rowsOf (*first), juce::StringArray ({ deck (1, cue).toString() + "_id" }));

    EXPECT_EQ (Editor::splitSearchWords ("a  \"b c\"\td"), juce::StringArray ({ "a", "", "\"b c\"", "d" }));
}

TEST_F (EventMappingEditorTest, ControlFFocusesTheSearchAndEscapeEmptiesItAndGivesTheFocusBack)
{
    editor.addToDesktop (0);
    editor.setVisible (true);
    editor.grabKeyboardFocus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('F', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress ('F', juce::ModifierKeys(), 0)));
    EXPECT_TRUE (editor.getSearchField().hasKeyboardFocus (false));

    search ("zzz");
    EXPECT_EQ (editor.getNumSubItems(), 0);
    editor.getSearchField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    deliver();
    EXPECT_TRUE (editor.getSearchField().isEmpty());
    EXPECT_EQ (editor.getNumSubItems(), 7);
    EXPECT_FALSE (editor.getSearchField().hasKeyboardFocus (false));
    editor.removeFromDesktop();
}

TEST_F (EventMappingEditorTest, ClearAllAsksFirstAndABuiltInControllerOffersNoMenu)
{
    map (deck (1, cue), 60);
    map (mixerVolume, 61);
    juce::StringArray menus, questions;
    int chosen = 1;
    bool answer = false;
    Editor::setMenuChooser ([&] (const juce::PopupMenu& menu) {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            menus.add (it.getItem().text + (it.getItem().isSectionHeader ? " (header)" : " " + juce::String (it.getItem().itemID)));
        return chosen;
    });
    Editor::setAsker ([&] (const juce::String& title, const juce::String& message, const juce::String& confirm) {
        questions.add (title + "|" + message + "|" + confirm);
        return answer;
    });

    editor.showMappingsMenu();
    EXPECT_EQ (menus, juce::StringArray ({ "Mappings (header)", "Clear All 1" }));
    EXPECT_EQ (questions, juce::StringArray ({ "Reset to defaults|Reset all the mappings?|Reset" }));
    EXPECT_EQ (countMappings (mixerVolume), 1) << "cancelled";

    chosen = 0;
    editor.showMappingsMenu();
    EXPECT_EQ (questions.size(), 1) << "a dismissed menu asks nothing";

    chosen = 1;
    answer = true;
    editor.showMappingsMenu();
    EXPECT_EQ (countMappings (mixerVolume), 0);
    EXPECT_EQ (countMappings (deck (1, cue)), 0);
    EXPECT_FALSE (editor.isReadOnly());

    const juce::String text = R"(<main><version major="1" minor="0"/><controller kind="midi"><id ID="9"/><properties Model="B"/><icon/>)"
                              R"(<mappings><input-mappings/><output-mappings/></mappings></controller></main>)";
    auto builtIn = control::ControllerFactory::createBuiltinController (text.toRawUTF8(), text.getNumBytesAsUTF8());
    mapping->setController (builtIn.get());
    editor.setControllerMapping (mapping.get());
    EXPECT_TRUE (editor.isReadOnly());
    menus.clear();
    editor.showMappingsMenu();
    EXPECT_TRUE (menus.isEmpty());

    editor.setControllerMapping (nullptr);
    EXPECT_FALSE (editor.isEnabled());
    EXPECT_EQ (editor.getNumSubItems(), 0);
}

} // namespace
