#pragma once

#include "pipes/Input.h"
#include "pipes/TriggerPort.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vice
{

/** An empty component whose clicks fire trigger ports: a right-button press the right-click
    port, any other press the click port, a double click the double-click port. Its children's
    clicks are theirs. Message thread. */
class ClickableComponent : public juce::Component
{
public:
    ClickableComponent();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    pipes::Input<pipes::TriggerPort> clickPort;
    pipes::Input<pipes::TriggerPort> rightClickPort;
    pipes::Input<pipes::TriggerPort> doubleClickPort;
};

} // namespace vice
