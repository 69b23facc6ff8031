#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

/** A container that shows one of its children at a time over its whole area: the panes a
    skin switches between. Views inside one lay themselves out more tightly (a title bar hides
    its buttons there). Message thread only. */
class SwitchBox : public juce::Component
{
public:
    SwitchBox() = default;

    /** Shows the child at the index and hides the others; an index of no child hides all. */
    void setCurrentIndex (int index);
    int getCurrentIndex() const noexcept { return current; }

    void resized() override;

    /** Whether the component lies inside a switch box (it is not one itself). */
    static bool isInside (const juce::Component& component);

private:
    int current = 0;
};

} // namespace lube
