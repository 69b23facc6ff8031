#include "lube/CommandPopupMenu.h"

namespace lube
{

namespace
{
bool hasItem (const juce::PopupMenu& menu, int itemId)
{
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().itemID == itemId)
            return true;

    return false;
}
} // namespace

PopupMenuCommand::PopupMenuCommand (const juce::String& itemText, int id, std::unique_ptr<Command> wrapped)
    : text (itemText), itemId (id), command (std::move (wrapped))
{
    jassert (command != nullptr);
}

juce::String PopupMenuCommand::getName() const
{
    return command->getName();
}

std::unique_ptr<CommandResult> PopupMenuCommand::execute()
{
    return command->execute();
}

juce::String PopupMenuCommand::getUsage() const
{
    return command->getUsage();
}

CommandPopupMenu::CommandPopupMenu() = default;

CommandPopupMenu::~CommandPopupMenu()
{
    while (! commands.empty())
        commands.pop_back();
}

void CommandPopupMenu::addCommand (const juce::String& text, std::unique_ptr<Command> command, bool enabled,
                                   const juce::Image& image)
{
    if (command == nullptr)
        return;

    const int itemId = getNextItemId();
    auto wrapper = std::make_unique<PopupMenuCommand> (text, itemId, std::move (command));

    if (! hasItem (menu, itemId))
        menu.addItem (itemId, wrapper->getText(), enabled, false, image);

    commands.push_back (std::move (wrapper));
}

void CommandPopupMenu::addCommandIn (CommandPopupMenu& root, const juce::String& text, std::unique_ptr<Command> command,
                                     bool enabled, const juce::Image& image)
{
    if (command == nullptr)
        return;

    auto wrapper = std::make_unique<PopupMenuCommand> (text, root.getNextItemId(), std::move (command));
    menu.addItem (wrapper->getItemId(), wrapper->getText(), enabled, false, image);
    root.commands.push_back (std::move (wrapper));
}

void CommandPopupMenu::addCommandTo (juce::PopupMenu& target, const juce::String& text, bool enabled,
                                     std::unique_ptr<Command> command, CommandPopupMenu& root, bool ticked,
                                     const juce::Image& image)
{
    if (command == nullptr)
        return;

    auto wrapper = std::make_unique<PopupMenuCommand> (text, root.getNextItemId(), std::move (command));
    target.addItem (wrapper->getItemId(), wrapper->getText(), enabled, ticked, image);
    root.commands.push_back (std::move (wrapper));
}

void CommandPopupMenu::addSubMenu (const juce::String& text, const CommandPopupMenu& subMenu, bool enabled, int itemId)
{
    menu.addSubMenu (text, subMenu.menu, enabled, nullptr, false, itemId);
}

int CommandPopupMenu::getNumItems() const
{
    int count = 0;

    for (juce::PopupMenu::MenuItemIterator items (menu, false); items.next();)
        if (! items.getItem().isSeparator)
            ++count;

    return count;
}

int CommandPopupMenu::getNextItemId() const noexcept
{
    return commands.empty() ? 1 : commands.back()->getItemId() + 1;
}

PopupMenuCommand* CommandPopupMenu::getCommand (int index) const
{
    return juce::isPositiveAndBelow (index, commands.size()) ? commands[(size_t) index].get() : nullptr;
}

void CommandPopupMenu::perform (int chosenItemId)
{
    for (auto& command : commands)
    {
        if (command->getItemId() == chosenItemId)
        {
            command->execute();
            return;
        }
    }
}

void CommandPopupMenu::show()
{
    perform (menu.show());
}

void CommandPopupMenu::showAt (juce::Component* component)
{
    perform (menu.showAt (component));
}

} // namespace lube
