#include "lube/ColumnsView.h"
#include "lube/CommandPopupMenu.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class CountingCommand : public lube::Command
{
public:
    explicit CountingCommand (int& counter) : runs (counter) {}
    juce::String getName() const override { return "count"; }
    std::unique_ptr<lube::CommandResult> execute() override
    {
        ++runs;
        return {};
    }

private:
    int& runs;
};

class MenusTest : public zindo::test::GuiTest
{
};

TEST_F (MenusTest, ADismissedModalMenuRunsNothing)
{
    int runs = 0;
    lube::CommandPopupMenu menu;
    menu.addCommand ("Load", std::make_unique<CountingCommand> (runs), true);

    juce::Component anchor;
    anchor.setBounds (100, 100, 50, 20);
    anchor.addToDesktop (0);
    anchor.setVisible (true);

    bool dismissed = false;
    juce::MessageManager::callAsync ([&dismissed] {
        dismissed = true;
        juce::PopupMenu::dismissAllActiveMenus();
    });
    menu.show();
    EXPECT_TRUE (dismissed);

    juce::MessageManager::callAsync ([] { juce::PopupMenu::dismissAllActiveMenus(); });
    menu.showAt (&anchor);
    EXPECT_EQ (runs, 0);
}

struct HeaderItem
{
    int id;
    juce::String text;
    bool enabled;
    bool operator== (const HeaderItem&) const = default;
};

std::vector<HeaderItem> firstItems (const juce::PopupMenu& menu, int count)
{
    std::vector<HeaderItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next() && (int) items.size() < count;)
        items.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isEnabled });
    return items;
}

TEST_F (MenusTest, TheHeaderMenuOffersAutoSizingAheadOfTheStandardItems)
{
    juce::TableListBox list;
    auto* header = new lube::TableEditorHeader (list);
    list.setHeader (std::unique_ptr<juce::TableHeaderComponent> (header));
    header->addColumn ("Title", 1, 100);

    juce::PopupMenu onBackground, onColumn;
    header->addMenuItems (onBackground, 0);
    header->addMenuItems (onColumn, 1);

    EXPECT_EQ (firstItems (onBackground, 3),
               (std::vector<HeaderItem> { { 0xf836743, "Auto-size this column", false }, { 0xf836744, "Auto-size all columns", true },
                                          { 0, "", true } }));
    EXPECT_TRUE (firstItems (onColumn, 1).front().enabled);

    // The standard items follow the separator.
    int count = 0;
    for (juce::PopupMenu::MenuItemIterator it (onColumn); it.next();)
        ++count;
    EXPECT_GT (count, 3);

    // Auto-sizing asks the list's model for the widths.
    struct WidthModel : juce::TableListBoxModel
    {
        int getNumRows() override { return 0; }
        void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
        void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
        int getColumnAutoSizeWidth (int columnId) override { return 40 + columnId; }
    } model;
    list.setModel (&model);
    header->addColumn ("Artist", 2, 100);
    header->reactToMenuItem (0xf836743, 2);
    EXPECT_EQ (header->getColumnWidth (2), 42);
    EXPECT_EQ (header->getColumnWidth (1), 100);
    header->reactToMenuItem (0xf836744, 0);
    EXPECT_EQ (header->getColumnWidth (1), 41);
    header->reactToMenuItem (1, 1);  // the standard handling: hides column 1
    EXPECT_FALSE (header->isColumnVisible (1));
    list.setModel (nullptr);

    list.setAutoSizeMenuOptionShown (false);
    juce::PopupMenu without;
    header->addMenuItems (without, 1);
    EXPECT_NE (firstItems (without, 1).front().id, 0xf836743);
}

} // namespace
