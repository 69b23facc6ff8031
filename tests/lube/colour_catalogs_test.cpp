#include "lube/LubeLookAndFeelColourCatalog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{

using juce::LookAndFeelColourCatalog;
using lube::LubeLookAndFeelColourCatalog;
using vice::ViceLookAndFeelColourCatalog;

// A deeper catalog, as other modules make them, to reach registerColour from its constructor.
struct DeeperCatalog : LubeLookAndFeelColourCatalog
{
    DeeperCatalog()
    {
        registerColour (0x1000100, "Replaced", "Name");
        registerColour (0x20300100, "Deeper", "OwnColour");
    }
};

TEST (ColourCatalogs, EachLevelHoldsItsAncestorsEntriesPlusItsOwn)
{
    auto* base = LookAndFeelColourCatalog::getInstance();
    auto* vice = ViceLookAndFeelColourCatalog::getInstance();
    auto* lube = LubeLookAndFeelColourCatalog::getInstance();
    ASSERT_NE (base, nullptr);
    ASSERT_NE (vice, nullptr);
    ASSERT_NE (lube, nullptr);

    EXPECT_EQ (base->size(), 57);
    EXPECT_EQ (vice->size(), 68);
    EXPECT_EQ (lube->size(), 89);

    EXPECT_EQ (LookAndFeelColourCatalog::getInstance(), base);
    EXPECT_EQ (ViceLookAndFeelColourCatalog::getInstance(), vice);
    EXPECT_EQ (LubeLookAndFeelColourCatalog::getInstance(), lube);
    EXPECT_NE (static_cast<LookAndFeelColourCatalog*> (vice), static_cast<LookAndFeelColourCatalog*> (lube));

    for (const LookAndFeelColourCatalog* catalog : { base, static_cast<LookAndFeelColourCatalog*> (vice),
                                                     static_cast<LookAndFeelColourCatalog*> (lube) })
    {
        const auto* entry = catalog->findEntry (0x1000100);
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->first, "TextButton");
        EXPECT_EQ (entry->second, "ButtonColour");
        EXPECT_EQ (catalog->findEntry (0x2020010c), nullptr);
    }

    EXPECT_EQ (base->findEntry (0x20100100), nullptr);
    EXPECT_EQ (vice->findEntry (0x20200100), nullptr);
    ASSERT_NE (lube->findEntry (0x2020010d), nullptr);
    EXPECT_EQ (lube->findEntry (0x2020010d)->second, "BackgroundColour");
    EXPECT_EQ (vice->findEntry (0x20100200)->first, "ViceTreeView");

    // Ascending id order.
    EXPECT_EQ (lube->getEntries().begin()->first, 0x1000100);
    EXPECT_EQ (lube->getEntries().rbegin()->first, 0x20200307);
}

TEST (ColourCatalogs, RegisteringAnExistingIdReplacesItsNamesAndKeepsTheCount)
{
    DeeperCatalog deeper;
    EXPECT_EQ (deeper.size(), 90);
    EXPECT_EQ (deeper.findEntry (0x1000100)->first, "Replaced");
    EXPECT_EQ (deeper.findEntry (0x1000100)->second, "Name");
    EXPECT_EQ (deeper.findEntry (0x20300100)->first, "Deeper");

    // The shared instance is another object and keeps JUCE's name.
    EXPECT_EQ (LubeLookAndFeelColourCatalog::getInstance()->findEntry (0x1000100)->first, "TextButton");
}

// The names derive from JUCE's own enumerators, so the ids must be JUCE 7.0.5's.
TEST (ColourCatalogs, JuceIdsAreJucesOwnConstants)
{
    struct Case
    {
        int id;
        const char* group;
        const char* name;
    };

    const Case cases[] = {
        { juce::TextButton::buttonColourId, "TextButton", "ButtonColour" },
        { juce::TextButton::buttonOnColourId, "TextButton", "ButtonOnColour" },
        { juce::TextButton::textColourOffId, "TextButton", "TextColourOff" },
        { juce::TextButton::textColourOnId, "TextButton", "TextColourOn" },
        { juce::ToggleButton::textColourId, "ToggleButton", "TextColour" },
        { juce::TextEditor::backgroundColourId, "TextEditor", "BackgroundColour" },
        { juce::TextEditor::textColourId, "TextEditor", "TextColour" },
        { juce::TextEditor::highlightColourId, "TextEditor", "HighlightColour" },
        { juce::TextEditor::highlightedTextColourId, "TextEditor", "HighlightedTextColour" },
        { juce::CaretComponent::caretColourId, "TextEditor", "CaretColour" },
        { juce::TextEditor::outlineColourId, "TextEditor", "OutlineColour" },
        { juce::TextEditor::focusedOutlineColourId, "TextEditor", "FocusedOutlineColour" },
        { juce::TextEditor::shadowColourId, "TextEditor", "ShadowColour" },
        { juce::Label::backgroundColourId, "Label", "BackgroundColour" },
        { juce::Label::textColourId, "Label", "TextColour" },
        { juce::Label::outlineColourId, "Label", "OutlineColour" },
        { juce::ScrollBar::backgroundColourId, "ScrollBar", "BackgroundColour" },
        { juce::ScrollBar::thumbColourId, "ScrollBar", "ThumbColour" },
        { juce::TreeView::backgroundColourId, "TreeView", "BackgroundColour" },
        { juce::TreeView::linesColourId, "TreeView", "LinesColour" },
        { juce::PopupMenu::textColourId, "PopupMenu", "TextColour" },
        { juce::PopupMenu::headerTextColourId, "PopupMenu", "HeaderTextColour" },
        { juce::PopupMenu::backgroundColourId, "PopupMenu", "BackgroundColour" },
        { juce::PopupMenu::highlightedTextColourId, "PopupMenu", "HighlightedTextColour" },
        { juce::PopupMenu::highlightedBackgroundColourId, "PopupMenu", "HighlightedBackgroundColour" },
        { juce::ComboBox::textColourId, "ComboBox", "TextColour" },
        { juce::ComboBox::backgroundColourId, "ComboBox", "BackgroundColour" },
        { juce::ComboBox::outlineColourId, "ComboBox", "OutlineColour" },
        { juce::ComboBox::buttonColourId, "ComboBox", "ButtonColour" },
        { juce::Slider::backgroundColourId, "Slider", "BackgroundColour" },
        { juce::Slider::thumbColourId, "Slider", "ThumbColour" },
        { juce::Slider::trackColourId, "Slider", "TrackColour" },
        { juce::Slider::rotarySliderFillColourId, "Slider", "RotarySliderFillColour" },
        { juce::Slider::rotarySliderOutlineColourId, "Slider", "RotarySliderOutlineColour" },
        { juce::Slider::textBoxTextColourId, "Slider", "TextBoxTextColour" },
        { juce::Slider::textBoxBackgroundColourId, "Slider", "TextBoxBackgroundColour" },
        { juce::Slider::textBoxHighlightColourId, "Slider", "TextBoxHighlightColour" },
        { juce::Slider::textBoxOutlineColourId, "Slider", "TextBoxOutlineColour" },
        { juce::AlertWindow::backgroundColourId, "AlertWindow", "BackgroundColour" },
        { juce::AlertWindow::textColourId, "AlertWindow", "TextColour" },
        { juce::AlertWindow::outlineColourId, "AlertWindow", "OutlineColour" },
        { juce::ProgressBar::backgroundColourId, "ProgressBar", "BackgroundColour" },
        { juce::ProgressBar::foregroundColourId, "ProgressBar", "ForegroundColour" },
        { juce::TooltipWindow::backgroundColourId, "TooltipWindow", "BackgroundColour" },
        { juce::TooltipWindow::textColourId, "TooltipWindow", "TextColour" },
        { juce::TooltipWindow::outlineColourId, "TooltipWindow", "OutlineColour" },
        { juce::ListBox::backgroundColourId, "ListBox", "BackgroundColour" },
        { juce::ListBox::outlineColourId, "ListBox", "OutlineColour" },
        { juce::ListBox::textColourId, "ListBox", "TextColour" },
        { juce::Toolbar::backgroundColourId, "Toolbar", "BackgroundColour" },
        { juce::Toolbar::separatorColourId, "Toolbar", "SeparatorColour" },
        { juce::Toolbar::buttonMouseOverBackgroundColourId, "Toolbar", "ButtonMouseOverBackgroundColour" },
        { juce::Toolbar::buttonMouseDownBackgroundColourId, "Toolbar", "ButtonMouseDownBackgroundColour" },
        { juce::Toolbar::labelTextColourId, "Toolbar", "LabelTextColour" },
        { juce::Toolbar::editingModeOutlineColourId, "Toolbar", "EditingModeOutlineColour" },
        { juce::GroupComponent::outlineColourId, "GroupComponent", "OutlineColour" },
        { juce::GroupComponent::textColourId, "GroupComponent", "TextColour" },
    };

    auto* base = LookAndFeelColourCatalog::getInstance();
    EXPECT_EQ ((int) std::size (cases), base->size());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.group) + "." + c.name);
        const auto* entry = base->findEntry (c.id);
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->first, c.group);
        EXPECT_EQ (entry->second, c.name);
    }

    EXPECT_EQ (juce::ToggleButton::textColourId, 0x1006501);
    EXPECT_EQ (juce::DirectoryContentsDisplayComponent::highlightColourId, 0x1000540);
}

} // namespace
