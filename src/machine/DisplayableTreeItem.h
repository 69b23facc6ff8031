#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace machine
{

/** An item that the file explorer can show in its tree and in menus. */
class DisplayableTreeItem
{
public:
    virtual ~DisplayableTreeItem() = default;

    virtual juce::String getDisplayName() const = 0;
    virtual juce::String getDescription() const = 0;

    /** Adds one item that stands for this one. */
    virtual void addToMenu (juce::PopupMenu& menu) const = 0;
};

} // namespace machine
