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
    auto& windows = liveWindows();

    if (! windows.empty())
        windows.back()->setWatching (false);

    windows.push_back (this);
}

TranslatingTooltipWindow::~TranslatingTooltipWindow()
{
    auto& windows = liveWindows();
    const bool wasNewest = ! windows.empty() && windows.back() == this;
    windows.erase (std::remove (windows.begin(), windows.end(), this), windows.end());

    if (wasNewest && ! windows.empty())
        windows.back()->setWatching (true);
}

void TranslatingTooltipWindow::setWatching (bool shouldWatch)
{
    // JUCE's window watches the pointer with a timer of its base, which the base keeps
    // private: the cast reaches it as the window's own constructor does. Only where the
    // pointer can hover, as there.
    auto& desktop = juce::Desktop::getInstance();
    auto& timer = (juce::Timer&) *this;

    if (shouldWatch == timer.isTimerRunning() || ! desktop.getMainMouseSource().canHover())
        return;

    if (shouldWatch)
    {
        desktop.addGlobalMouseListener (this);
        timer.startTimer (watchIntervalMs);
    }
    else
    {
        hideTip();
        timer.stopTimer();
        desktop.removeGlobalMouseListener (this);
    }
}

bool TranslatingTooltipWindow::isWatching() const noexcept
{
    return ((const juce::Timer&) *this).isTimerRunning();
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
