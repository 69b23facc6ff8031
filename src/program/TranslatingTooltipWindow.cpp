#include "program/TranslatingTooltipWindow.h"

#include "program/Accessors.h"

namespace brelvox
{

TranslatingTooltipWindow::TranslatingTooltipWindow (juce::Component* parent, int millisecondsBeforeTipAppears)
    : juce::TooltipWindow (parent, millisecondsBeforeTipAppears)
{
}

juce::String TranslatingTooltipWindow::getTipFor (juce::Component& component)
{
    auto tip = juce::TooltipWindow::getTipFor (component);

    // The base answers nothing for a component that is not showing or holds the mouse button.
    if (tip.isNotEmpty() && dynamic_cast<juce::SettableTooltipClient*> (&component) != nullptr)
        return getTooltipText (tip);

    return tip;
}

} // namespace brelvox
