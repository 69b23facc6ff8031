#include "control/MenuItemRecord.h"

#include "control/ControlCenter.h"

namespace control
{

MenuItemRecord::MenuItemRecord (juce::PopupMenu* targetMenu, const juce::String& itemText, bool isEnabled,
                                bool isTicked, const juce::Image& itemImage, int itemId)
    : kind (plainItem), target (targetMenu), text (itemText), enabled (isEnabled), ticked (isTicked), image (itemImage),
      id (itemId)
{
}

MenuItemRecord::MenuItemRecord (juce::PopupMenu* targetMenu, juce::CommandID command, const juce::String& itemText)
    : kind (commandItem), target (targetMenu), text (itemText), id (command)
{
}

MenuItemRecord::MenuItemRecord (juce::PopupMenu* targetMenu) : kind (separator), target (targetMenu) {}

MenuItemRecord::MenuItemRecord (juce::PopupMenu* targetMenu, const juce::String& itemText, const juce::PopupMenu* menu)
    : kind (submenu), target (targetMenu), text (itemText), subMenu (menu)
{
}

MenuItemRecord MenuItemRecord::makeSectionHeader (juce::PopupMenu* targetMenu, const juce::String& headerText)
{
    MenuItemRecord record (targetMenu);
    record.kind = sectionHeader;
    record.text = headerText;
    return record;
}

juce::PopupMenu* buildMenuFromRecords (ControlCenter& centre, const std::vector<MenuItemRecord>& records)
{
    std::vector<const MenuItemRecord*> waiting;

    for (const auto& record : records)
    {
        if (record.kind == MenuItemRecord::commandItem && record.target == nullptr)
        {
            waiting.push_back (&record);
            continue;
        }

        if (record.target == nullptr)
            continue;

        auto& menu = *record.target;

        switch (record.kind)
        {
        case MenuItemRecord::plainItem:
            menu.addItem (record.id, record.text, record.enabled, record.ticked, record.image);
            break;

        case MenuItemRecord::commandItem:
            centre.addCommandMenuItem (menu, record.id, record.text);
            break;

        case MenuItemRecord::separator:
            menu.addSeparator();
            break;

        case MenuItemRecord::submenu:
            if (record.subMenu != nullptr)
            {
                menu.addSubMenu (record.text, *record.subMenu, true, record.image);
            }
            else
            {
                juce::PopupMenu built;
                for (const auto* command : waiting)
                    centre.addCommandMenuItem (built, command->id, command->text);
                waiting.clear();
                menu.addSubMenu (record.text, built, true, record.image);
            }
            break;

        case MenuItemRecord::sectionHeader:
            menu.addSectionHeader (record.text);
            break;
        }
    }

    return records.empty() ? nullptr : records.front().target;
}

} // namespace control
