#include "vice/ClickableComponent.h"

namespace vice
{

ClickableComponent::ClickableComponent()
{
    setInterceptsMouseClicks (true, false);
}

void ClickableComponent::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        rightClickPort.trigger();
    else
        clickPort.trigger();
}

void ClickableComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    doubleClickPort.trigger();
}

} // namespace vice
