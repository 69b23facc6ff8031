#include "maquillage/LayoutComponentDisplayedStyle.h"

#include "core/SystemVersion.h"

namespace maquillage
{

void LayoutComponentDisplayedStyle::setBounds (juce::Rectangle<int> bounds)
{
    xPosition.set (StyleSize::pixels (bounds.getX()));
    yPosition.set (StyleSize::pixels (bounds.getY()));
    width.set (StyleSize::pixels (bounds.getWidth()));
    height.set (StyleSize::pixels (bounds.getHeight()));
}

void setTaskbarHidden (bool, bool)
{
    // The task bar windows exist only where the system reports the Windows 8 family; every
    // other desktop manages its own panels.
    if (core::getWindowsVersion() != core::windows8OrLater)
        return;
}

} // namespace maquillage
