#include "maquillage/Displays.h"

namespace maquillage
{

namespace
{
Displays* replacement = nullptr;
}

juce::Array<juce::Rectangle<int>> Displays::getMonitorAreas() const
{
    juce::Array<juce::Rectangle<int>> areas;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.add (display.totalArea);

    return areas;
}

juce::Array<juce::Rectangle<int>> Displays::getUsableAreas() const
{
    juce::Array<juce::Rectangle<int>> areas;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.add (display.userArea);

    return areas;
}

juce::Rectangle<int> Displays::getMainMonitorArea() const
{
    if (const auto* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return main->totalArea;

    return {};
}

juce::Component* Displays::getFocusWindow() const
{
    if (focusWindow != nullptr)
        return focusWindow.getComponent();

    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        return focused->getTopLevelComponent();

    return nullptr;
}

Displays& Displays::getCurrent()
{
    static Displays real;
    return replacement != nullptr ? *replacement : real;
}

void Displays::setCurrent (Displays* displays) noexcept { replacement = displays; }

} // namespace maquillage
