#include "program/TranslatingTooltipWindow.h"

#include "program/Accessors.h"

#include <algorithm>
#include <vector>

namespace brelvox
{

namespace
{
std::vector<TranslatingTooltipWindow*>& liveWindows()
{
    static std::vector<TranslatingTooltipWindow*> windows;
    return windows;
}

bool tipsShown = true;
} // namespace

TranslatingTooltipWindow::TranslatingTooltipWindow (juce::Component* parent, int millisecondsBeforeTipAppears)
    : juce::TooltipWindow (parent, millisecondsBeforeTipAppears)
{
    liveWindows().push_back (this);
}

TranslatingTooltipWindow::~TranslatingTooltipWindow()
{
    auto& windows = liveWindows();
    windows.erase (std::remove (windows.begin(), windows.end(), this), windows.end());
}

void TranslatingTooltipWindow::setTipsShown (bool shown) noexcept
{
    tipsShown = shown;
}

juce::String TranslatingTooltipWindow::getTipFor (juce::Component& component)
{
    if (! tipsShown || liveWindows().empty() || liveWindows().back() != this)
        return {};

    auto tip = juce::TooltipWindow::getTipFor (component);

    // The base answers nothing for a component that is not showing or holds the mouse button.
    if (tip.isNotEmpty() && dynamic_cast<juce::SettableTooltipClient*> (&component) != nullptr)
        return getTooltipText (tip);

    return tip;
}

} // namespace brelvox
