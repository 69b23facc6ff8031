#include "lube/CommandPopupMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

/** Writes down when it runs and when it is deleted. */
class LoggingCommand : public lube::Command
{
public:
    LoggingCommand (juce::String commandName, std::vector<juce::String>& sharedLog)
        : name (std::move (commandName)), log (sharedLog)
    {
    }

    ~LoggingCommand() override { log.push_back ("delete " + name); }

    juce::String getName() const override { return name; }
    juce::String getUsage() const override { return name + " usage"; }
    juce::String getDescription() const override { return name + " description"; }

    std::unique_ptr<lube::CommandResult> execute() override
    {
        log.push_back ("run " + name);
        return std::make_unique<lube::Status> (7, "done");
    }

private:
    juce::String name;
    std::vector<juce::String>& log;
};

struct MenuItem
{
    int id;
    juce::String text;
    bool enabled;

    bool operator== (const MenuItem&) const = default;
};

std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isEnabled });

    return items;
}

TEST (CommandPopupMenu, ItemsAreNumberedFromOneAndRunTheirOwnCommand)
{
    std::vector<juce::String> log;
    {
        lube::CommandPopupMenu menu;
        menu.addCommand ("Load", std::make_unique<LoggingCommand> ("load", log), true);
        menu.addCommand ("Analyse", std::make_unique<LoggingCommand> ("analyse", log), false);
        menu.addCommand ("Reveal", std::make_unique<LoggingCommand> ("reveal", log), true);

        EXPECT_EQ (itemsOf (menu.getMenu()),
                   (std::vector<MenuItem> { { 1, "Load", true }, { 2, "Analyse", false }, { 3, "Reveal", true } }));
        ASSERT_EQ (menu.getNumCommands(), 3);
        EXPECT_EQ (menu.getCommand (2)->getItemId(), 3);
        EXPECT_EQ (menu.getCommand (3), nullptr);

        menu.perform (2);
        menu.perform (0);  // dismissed
        menu.perform (4);
        EXPECT_EQ (log, (std::vector<juce::String> { "run analyse" }));
        log.clear();
    }

    EXPECT_EQ (log, (std::vector<juce::String> { "delete reveal", "delete analyse", "delete load" }));
}

TEST (CommandPopupMenu, AnIdTheMenuAlreadyHoldsAddsNoSecondItemButKeepsTheCommand)
{
    std::vector<juce::String> log;
    lube::CommandPopupMenu menu;
    menu.getMenu().addItem (1, "Added elsewhere");

    menu.addCommand ("Load", std::make_unique<LoggingCommand> ("load", log), true);
    menu.addCommand ("Eject", std::make_unique<LoggingCommand> ("eject", log), true);

    EXPECT_EQ (itemsOf (menu.getMenu()),
               (std::vector<MenuItem> { { 1, "Added elsewhere", true }, { 2, "Eject", true } }));
    EXPECT_EQ (menu.getNumCommands(), 2);

    menu.perform (1);
    EXPECT_EQ (log, (std::vector<juce::String> { "run load" }));
}

TEST (PopupMenuCommand, ForwardsAllButTheDescriptionToTheWrappedCommand)
{
    std::vector<juce::String> log;
    lube::PopupMenuCommand wrapper ("Load", 4, std::make_unique<LoggingCommand> ("load", log));

    EXPECT_EQ (wrapper.getName(), "load");
    EXPECT_EQ (wrapper.getUsage(), "load usage");
    EXPECT_EQ (wrapper.getDescription(), "Description");
    EXPECT_EQ (wrapper.getText(), "Load");
    EXPECT_EQ (wrapper.getItemId(), 4);

    const auto result = wrapper.execute();
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->getCode(), 7);
    EXPECT_EQ (log, (std::vector<juce::String> { "run load" }));
}

} // namespace

namespace
{

TEST (CommandPopupMenu, SubMenuItemsContinueTheRootNumberingAndRunThroughTheRoot)
{
    std::vector<juce::String> log;
    lube::CommandPopupMenu root, sub;
    root.addCommand ("Load", std::make_unique<LoggingCommand> ("load", log), true);
    sub.addCommandIn (root, "To deck 1", std::make_unique<LoggingCommand> ("deck1", log), true);
    root.addSeparator();

    juce::PopupMenu plain;
    lube::CommandPopupMenu::addCommandTo (plain, "Rating 5", true, std::make_unique<LoggingCommand> ("rate", log), root, true);
    root.addSubMenu ("Send", sub);
    root.getMenu().addSubMenu ("Rate", plain);

    EXPECT_EQ (itemsOf (sub.getMenu()), (std::vector<MenuItem> { { 2, "To deck 1", true } }));
    EXPECT_EQ (sub.getNumCommands(), 0);
    ASSERT_EQ (root.getNumCommands(), 3);
    EXPECT_EQ (root.getCommand (2)->getItemId(), 3);
    EXPECT_TRUE (juce::PopupMenu::MenuItemIterator (plain).next());
    EXPECT_EQ (root.getNumItems(), 3);  // Load, Send, Rate: the separator does not count
    EXPECT_EQ (root.getNextItemId(), 4);

    root.perform (2);
    root.perform (3);
    EXPECT_EQ (log, (std::vector<juce::String> { "run deck1", "run rate" }));
}

} // namespace
