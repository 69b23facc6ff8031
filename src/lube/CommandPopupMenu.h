#pragma once

#include "lube/Command.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace lube
{

/** A menu item's command: the wrapped command (owned, deleted with the wrapper), the item's
    text and its menu item id. Name, execution and usage are the wrapped command's; the
    description stays the plain command's. Message thread. Not copyable. */
class PopupMenuCommand : public Command
{
public:
    /** The command must not be null. */
    PopupMenuCommand (const juce::String& text, int itemId, std::unique_ptr<Command> command);

    juce::String getName() const override;
    std::unique_ptr<CommandResult> execute() override;
    juce::String getUsage() const override;

    const juce::String& getText() const noexcept { return text; }
    int getItemId() const noexcept { return itemId; }
    Command& getCommand() const noexcept { return *command; }

private:
    juce::String text;
    int itemId;
    std::unique_ptr<Command> command;

    JUCE_DECLARE_NON_COPYABLE (PopupMenuCommand)
};

/** A pop-up menu whose items are commands: the menu owns every command added to it, and
    choosing an item runs that item's command. Item ids count up from 1 in the order the
    commands were added.

    A sub-menu's items are numbered and kept by the root menu (addCommandIn, addCommandTo), so
    that showing the root finds and runs them. Message thread. Not copyable. */
class CommandPopupMenu
{
public:
    CommandPopupMenu();

    /** Deletes the commands, the last added first. */
    ~CommandPopupMenu();

    /** Appends an item with the text, enabled state and image (none when null) whose id is one
        more than the last command's (1 for the first), and keeps the command. When the menu
        already holds an item with that id, no second item is added, but the command is still
        kept. A null command adds nothing. */
    void addCommand (const juce::String& text, std::unique_ptr<Command> command, bool enabled,
                     const juce::Image& image = {});

    /** The same, adding the item to this menu while the root numbers and keeps the command: this
        menu is to become a sub-menu of the root. */
    void addCommandIn (CommandPopupMenu& root, const juce::String& text, std::unique_ptr<Command> command,
                       bool enabled, const juce::Image& image = {});

    /** The same for a plain menu that is to become a sub-menu of the root, with a tick. */
    static void addCommandTo (juce::PopupMenu& target, const juce::String& text, bool enabled,
                              std::unique_ptr<Command> command, CommandPopupMenu& root, bool ticked = false,
                              const juce::Image& image = {});

    /** addCommand with the image first. */
    void addImageCommand (const juce::Image& image, const juce::String& text, std::unique_ptr<Command> command,
                          bool enabled)
    {
        addCommand (text, std::move (command), enabled, image);
    }

    /** Adds the other menu's items as a sub-menu. With item id 0 the entry itself cannot be
        chosen. Sub-menu commands must have been added through addCommandIn with this menu
        as the root. */
    void addSubMenu (const juce::String& text, const CommandPopupMenu& subMenu, bool enabled = true, int itemId = 0);

    /** A separator, shown only between items. */
    void addSeparator() { menu.addSeparator(); }

    /** The number of top-level items that are not separators. */
    int getNumItems() const;

    /** The id the next command gets: one more than the last command's, 1 for the first. */
    int getNextItemId() const noexcept;

    /** The menu with the items added so far. */
    juce::PopupMenu& getMenu() noexcept { return menu; }

    int getNumCommands() const noexcept { return (int) commands.size(); }

    /** The command at the index, in the order added; null out of range. */
    PopupMenuCommand* getCommand (int index) const;

    /** Runs the command of the item with the id (the first that has it) and discards its
        result. An id no command has, such as 0 for a dismissed menu, runs nothing. */
    void perform (int chosenItemId);

    /** Shows the menu modally at the mouse and runs the chosen item's command. */
    void show();

    /** The same with the menu attached to the component. */
    void showAt (juce::Component* component);

private:
    juce::PopupMenu menu;
    std::vector<std::unique_ptr<PopupMenuCommand>> commands;

    JUCE_DECLARE_NON_COPYABLE (CommandPopupMenu)
};

} // namespace lube
