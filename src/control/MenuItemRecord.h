#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace control
{

class ControlCenter;

/** One item of a menu as the menu bar describes it, built into a juce::PopupMenu by
    buildMenuFromRecords. Command items go through the control centre, so that they show the
    computer keyboard's shortcuts.

    A plain value; the menus it points to belong to the caller. Message thread only. */
struct MenuItemRecord
{
    enum Kind : std::uint8_t
    {
        plainItem = 0,
        commandItem = 1,
        separator = 2,
        submenu = 3,
        sectionHeader = 4
    };

    /** A plain item. */
    MenuItemRecord (juce::PopupMenu* targetMenu, const juce::String& itemText, bool isEnabled, bool isTicked,
                    const juce::Image& itemImage, int itemId);
    /** A command item; without a target menu it waits for the next submenu record. */
    MenuItemRecord (juce::PopupMenu* targetMenu, juce::CommandID command, const juce::String& itemText);
    /** A separator. */
    explicit MenuItemRecord (juce::PopupMenu* targetMenu);
    /** A submenu; without a submenu, one is built from the command items waiting. */
    MenuItemRecord (juce::PopupMenu* targetMenu, const juce::String& itemText, const juce::PopupMenu* subMenu);

    static MenuItemRecord makeSectionHeader (juce::PopupMenu* targetMenu, const juce::String& headerText);

    Kind kind = plainItem;
    juce::PopupMenu* target = nullptr;
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    juce::Image image;
    const juce::PopupMenu* subMenu = nullptr;
    /** The item id, or the command id of a command item. */
    int id = 0;
};

/** Adds the records' items to their menus in order; returns the first record's menu (null for
    no records). */
juce::PopupMenu* buildMenuFromRecords (ControlCenter& centre, const std::vector<MenuItemRecord>& records);

} // namespace control
