// The mapping rows of the event mapping editor over the computer keyboard's mapping set, with a
// controller the user made (so the editor can change it) and a learn that the test scripts.

#include "../keyboard_mapping/KeyboardFixture.h"
#include "control/ControllerFactory.h"
#include "control/EventMappingRows.h"
#include "support/RequireDisplay.h"

#include <unistd.h>

namespace
{

using namespace zindo::test;
using Editor = control::EventMappingEditor;

/** A keyboard mapping whose learn the test plays: it records each call and runs the test's step. */
class ScriptedMapping final : public KeyboardControllerMapping
{
public:
    using KeyboardControllerMapping::KeyboardControllerMapping;

    void liveMapControl (const ControlAddress& address, int index, LookAndFeelSource* source) override
    {
        learned.emplace_back (address, index);
        sources.push_back (source);
        if (duringLearn)
            duringLearn();
    }

    std::vector<std::pair<ControlAddress, int>> learned;
    std::vector<LookAndFeelSource*> sources;
    std::function<void()> duringLearn;
};

struct NoLookAndFeel final : LookAndFeelSource
{
    std::unique_ptr<juce::LookAndFeel> createLookAndFeel() override { return nullptr; }
};

class MappingRowsTest : public KeyboardFixture
{
protected:
    static void SetUpTestSuite() { requireDisplay(); }

    MappingRowsTest()
    {
        ControllerFactory::getInstance()->initialise (data);
        ControllerInfo info;
        info.setField (ControllerInfo::model, "Rows");
        controller = ControllerFactory::getInstance()->createCustomController (ControllerFactory::keyboardKind, info, nullptr);
        mapping->setController (controller.get());
        editor.setControllerMapping (mapping.get());
        editor.setLookAndFeelSource (&source);
    }

    ~MappingRowsTest() override
    {
        control::setMappingMenuChooser (nullptr);
        editor.setControllerMapping (nullptr);
        mapping->setController (nullptr);
        data.deleteRecursively();
    }

    void map (const juce::String& keyText, const ControlAddress& address, const juce::String& name = {})
    {
        EventMappingSet& set = mapping->getKeyboardSet();
        set.addMapping (mappingOf (key (keyText), address), parametersOf ("Toggler Button"), -1);
        if (name.isNotEmpty())
            set.setMappingName (set.makeMappingFor (address), set.countMappings (address) - 1, name);
    }

    std::unique_ptr<Editor::SimpleMappingRow> row (const ControlAddress& address, int width, int height = 20)
    {
        auto made = std::make_unique<Editor::SimpleMappingRow> (editor, address);
        made->setSize (width, height);
        return made;
    }

    template <typename Button>
    static Button* find (Editor::MappingRow& row)
    {
        for (auto* child : row.getChildren())
            if (auto* button = dynamic_cast<Button*> (child))
                return button;
        return nullptr;
    }

    juce::String getKeyText (const ControlAddress& address)
    {
        EventMapping first;
        if (! static_cast<EventMappingSet&> (mapping->getKeyboardSet()).getMapping (address, 0, first) || first.getNumEvents() != 1)
            return {};
        return first.getFirstEvent().getShortDescription (true);
    }

    static std::vector<Editor::SimpleMappingChangeButton*> changeButtons (Editor::MappingRow& row)
    {
        std::vector<Editor::SimpleMappingChangeButton*> found;
        for (auto* child : row.getChildren())
            if (auto* button = dynamic_cast<Editor::SimpleMappingChangeButton*> (child))
                found.push_back (button);
        return found;
    }

    juce::File data = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("mapping-rows-" + juce::String (static_cast<int> (getpid())) + "-" + juce::Uuid().toString());
    core::Ref<CustomController> controller;
    core::Ref<ScriptedMapping> mapping { new ScriptedMapping (&centre, &aliases, testPresets()) };
    NoLookAndFeel source;
    Editor editor;
    const ControlAddress play = current (TestDeckPanel::playPause), cue = current (TestDeckPanel::cue);
};

TEST_F (MappingRowsTest, AControlWithoutMappingsShowsItsLabelAndTheAddButtonOnly)
{
    auto r = row (play, 400);
    EXPECT_EQ (r->getLabel(), "Play/Pause");
    EXPECT_TRUE (changeButtons (*r).empty());
    EXPECT_FALSE (find<Editor::SimpleMappingEditButton> (*r)->isVisible());
    EXPECT_FALSE (find<Editor::SimpleMappingRemoveButton> (*r)->isVisible());

    auto* add = find<Editor::SimpleMappingCreateButton> (*r);
    ASSERT_TRUE (add->isVisible());
    EXPECT_EQ (add->getTooltip(), "Add mapping...");
    EXPECT_EQ (add->getBounds(), juce::Rectangle<int> (400 - 18, 1, 18, 18)) << "h wide, at the right end";
    EXPECT_FALSE (add->getWantsKeyboardFocus());
    bool self = true, children = false;
    r->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self) << "clicks on the row reach its tree item";
    EXPECT_TRUE (children);

    add->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (mapping->learned.size(), 1u);
    EXPECT_EQ (mapping->learned[0], std::make_pair (play, -1)) << "a new mapping";
    EXPECT_EQ (mapping->sources[0], &source) << "with the editor's look and feel";

    // Without a source of its own the editor gives a copy of the page's look and feel.
    juce::LookAndFeel_V4 pageLook;
    pageLook.setColour (juce::TextEditor::backgroundColourId, juce::Colours::orange);
    editor.setLookAndFeel (&pageLook);
    editor.setLookAndFeelSource (nullptr);
    add->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (mapping->sources.size(), 2u);
    ASSERT_EQ (mapping->sources[1], static_cast<LookAndFeelSource*> (&editor));
    const auto copy = mapping->sources[1]->createLookAndFeel();
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (copy.get(), &pageLook) << "a copy the learn window owns";
    EXPECT_EQ (copy->findColour (juce::TextEditor::backgroundColourId), juce::Colour (juce::Colours::orange));
    editor.setLookAndFeel (nullptr);
}

TEST_F (MappingRowsTest, ButtonsThatWouldCoverTheLabelHideAndTheEditMenuReachesThemAll)
{
    map ("A", play);
    map ("B", play, "Play on B");
    map ("ctrl + C", play);

    auto r = row (play, 250);
    const auto mappings = changeButtons (*r);
    ASSERT_EQ (mappings.size(), 3u);
    EXPECT_EQ (mappings[0]->getText(), "A") << "an unnamed mapping shows its key";
    EXPECT_EQ (mappings[1]->getText(), "Play on B");
    EXPECT_EQ (mappings[1]->getName(), "Play on B");
    EXPECT_EQ (mappings[2]->getTooltip(), "Change mapping...");

    // Widths: mapping buttons between 4 h and 8 h of their height; edit and remove h.
    for (auto* button : mappings)
    {
        EXPECT_GE (button->getWidth(), 4 * 18);
        EXPECT_LE (button->getWidth(), 8 * 18);
    }

    // The rightmost stay; those that would cover the label are hidden.
    EXPECT_TRUE (mappings[2]->isVisible());
    EXPECT_FALSE (mappings[0]->isVisible());
    for (auto* button : mappings)
        if (button->isVisible())
            EXPECT_GE (button->getX(), r->getLabelAreaWidth());
    auto* edit = find<Editor::SimpleMappingEditButton> (*r);
    EXPECT_TRUE (edit->isVisible());
    EXPECT_TRUE (edit->isEnabled()) << "a mapping is hidden";

    // Wide enough for all: nothing hides and the edit button is disabled.
    r->setSize (900, 20);
    for (auto* button : mappings)
        EXPECT_TRUE (button->isVisible());
    EXPECT_FALSE (edit->isEnabled());

    // The edit menu lists the three by their events; choosing the third learns it again.
    juce::StringArray items;
    control::setMappingMenuChooser ([&] (const juce::PopupMenu& menu) {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (juce::String (it.getItem().itemID) + ":" + it.getItem().text);
        return 3;
    });
    r->setSize (250, 20);
    edit->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (items.joinIntoString ("|"), "1:A|2:B|3:ctrl + C");
    ASSERT_EQ (mapping->learned.size(), 1u);
    EXPECT_EQ (mapping->learned[0], std::make_pair (play, 2));

    // A mapping button learns its own mapping again.
    mappings[1]->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (mapping->learned.size(), 2u);
    EXPECT_EQ (mapping->learned[1], std::make_pair (play, 1));
}

TEST_F (MappingRowsTest, RemoveTakesASingleMappingAtOnceAndAsksAmongSeveral)
{
    int menus = 0;
    control::setMappingMenuChooser ([&] (const juce::PopupMenu&) { return ++menus == 1 ? 0 : 1; });
    EventMappingSet& set = mapping->getKeyboardSet();

    map ("A", cue);
    {
        auto r = row (cue, 400);
        auto* remove = find<Editor::SimpleMappingRemoveButton> (*r);
        ASSERT_TRUE (remove->isVisible());
        EXPECT_EQ (remove->getTooltip(), "Remove mapping...");
        remove->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    EXPECT_EQ (set.countMappings (cue), 0);
    EXPECT_EQ (menus, 0) << "no menu, no question";

    map ("A", cue);
    map ("B", cue);
    auto r = row (cue, 400);
    find<Editor::SimpleMappingRemoveButton> (*r)->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (set.countMappings (cue), 2) << "the menu was dismissed";

    r = row (cue, 400);
    find<Editor::SimpleMappingRemoveButton> (*r)->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (set.countMappings (cue), 1);
    EXPECT_EQ (getKeyText (cue), "B") << "item 1 removed the first mapping";
}

TEST_F (MappingRowsTest, ReadOnlyRowsOfferNothingButKeepAnEmptySlot)
{
    auto builtin = ControllerFactory::createBuiltinController ("<mappings/>", 11);
    mapping->setController (builtin.get());
    map ("A", play);
    editor.setControllerMapping (mapping.get());
    ASSERT_TRUE (editor.isReadOnly());

    auto r = row (play, 400);
    const auto mappings = changeButtons (*r);
    ASSERT_EQ (mappings.size(), 1u);
    EXPECT_FALSE (mappings[0]->isEnabled());
    EXPECT_TRUE (mappings[0]->getTooltip().isEmpty());
    EXPECT_FALSE (find<Editor::SimpleMappingCreateButton> (*r)->isVisible());
    EXPECT_FALSE (find<Editor::SimpleMappingEditButton> (*r)->isVisible());
    EXPECT_FALSE (find<Editor::SimpleMappingRemoveButton> (*r)->isVisible());
    EXPECT_EQ (mappings[0]->getRight(), 400 - 18 - 1) << "the add button's slot stays empty";
}

TEST_F (MappingRowsTest, ComplexButtonsAreWiderAndSayComplex)
{
    Editor::ComplexMappingCreateButton add (editor, play);
    Editor::ComplexMappingEditButton edit (editor, play, 1, "Jog");
    Editor::ComplexMappingRemoveButton remove (editor, play);
    Editor::ComplexMappingChangeButton change (editor, play, 1, "Jog", "Jog", 0);
    EXPECT_EQ (add.getTooltip(), "Add complex mapping...");
    EXPECT_EQ (edit.getTooltip(), "Change complex mapping...");
    EXPECT_EQ (remove.getTooltip(), "Remove complex mapping...");
    EXPECT_EQ (change.getTooltip(), "Change complex mapping...");
    EXPECT_EQ (change.getName(), "ComplexMappingChangeButton");
    EXPECT_EQ (edit.getName(), "ComplexMappingEditButton");

    EXPECT_EQ (add.getWidthForHeight (20), 30);
    edit.setVisible (true);
    EXPECT_EQ (edit.getWidthForHeight (20), 30);
    edit.setVisible (false);
    EXPECT_EQ (edit.getWidthForHeight (20), 0) << "hidden: no room";
    add.setVisible (false);
    EXPECT_EQ (add.getWidthForHeight (20), 30) << "the add button keeps its slot";
    EXPECT_EQ (change.getWidthForHeight (20), 80) << "at least 4 h";
    EXPECT_EQ (change.getWidthForHeight (0), 0);
    change.setEnabled (false);
    EXPECT_TRUE (change.getTooltip().isEmpty());

    // A group without members gives a row without buttons.
    Editor::ComplexMappingRow row (editor, "NoSuchGroup", 1);
    EXPECT_EQ (row.getNumChildComponents(), 0);
}

// The learn's modal loop lets the set change, which rebuilds the tree and deletes the row with
// its buttons: the button's click returns without touching them.
TEST_F (MappingRowsTest, ARowDeletedDuringItsOwnButtonsLearnIsNotTouched)
{
    map ("A", play);
    auto r = row (play, 400);
    mapping->duringLearn = [&] { r.reset(); };

    find<Editor::SimpleMappingChangeButton> (*r)->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (r, nullptr);
    ASSERT_EQ (mapping->learned.size(), 1u);

    // The same from a menu: the remove among several, the row gone while the menu ran.
    map ("B", play);
    r = row (play, 400);
    control::setMappingMenuChooser ([&] (const juce::PopupMenu&) {
        r.reset();
        return 2;
    });
    find<Editor::SimpleMappingRemoveButton> (*r)->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (static_cast<EventMappingSet&> (mapping->getKeyboardSet()).countMappings (play), 1);
}

TEST_F (MappingRowsTest, TheRowsNamesTakeTheTextColourOfThePagesLookAndReadOnADarkPage)
{
    // A dark page, as the program's preferences: the tree lets its background through.
    juce::LookAndFeel_V4 dark (juce::LookAndFeel_V4::getDarkColourScheme());
    dark.setColour (juce::Label::textColourId, juce::Colour (0xffe6e8eb));
    juce::Component page;
    page.setLookAndFeel (&dark);
    page.addAndMakeVisible (editor);
    EXPECT_EQ (editor.getTextColour(), juce::Colour (0xffe6e8eb));
    const auto behind = juce::Colour (0xff1e2126);
    EXPECT_GT (editor.getTextColour().getPerceivedBrightness(), behind.getPerceivedBrightness() + 0.5f) << "the names do not read on the page";

    juce::LookAndFeel_V4 light (juce::LookAndFeel_V4::getLightColourScheme());
    light.setColour (juce::Label::textColourId, juce::Colours::black);
    page.setLookAndFeel (&light);
    EXPECT_EQ (editor.getTextColour(), juce::Colours::black) << "a light page keeps dark names";
    page.removeChildComponent (&editor);
    page.setLookAndFeel (nullptr);
}

} // namespace
