#pragma once

#include "maquillage/Displays.h"

namespace zindo::test
{

/** Monitors of a test's choosing, the first being the main one; the program's displays while it
    lives. */
class FakeDisplays : public maquillage::Displays
{
public:
    explicit FakeDisplays (std::initializer_list<juce::Rectangle<int>> areas)
    {
        for (const auto& area : areas)
            monitors.add (area);

        maquillage::Displays::setCurrent (this);
    }

    ~FakeDisplays() override { maquillage::Displays::setCurrent (nullptr); }

    juce::Array<juce::Rectangle<int>> getMonitorAreas() const override { return monitors; }
    juce::Array<juce::Rectangle<int>> getUsableAreas() const override { return usable.isEmpty() ? monitors : usable; }
    juce::Rectangle<int> getMainMonitorArea() const override { return monitors.isEmpty() ? juce::Rectangle<int>() : monitors[0]; }

    juce::Array<juce::Rectangle<int>> monitors;

    /** The monitors' areas without panels; the whole areas while empty. */
    juce::Array<juce::Rectangle<int>> usable;
};

} // namespace zindo::test
