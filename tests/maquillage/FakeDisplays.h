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
    juce::Rectangle<int> getMainMonitorArea() const override { return monitors.isEmpty() ? juce::Rectangle<int>() : monitors[0]; }

    juce::Array<juce::Rectangle<int>> monitors;
};

} // namespace zindo::test
