#pragma once

#include "maquillage/ComponentAdditionalBehaviour.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{

/** The "spinningWait" element: a busy indicator that animates on 50 ms ticks while it shows. */
class StylableSpinningWaitComponent : public juce::Component,
                                      public ComponentAdditionalBehaviour,
                                      private juce::Timer
{
public:
    juce::String getElementName() const override { return "spinningWait"; }
    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint) override;

    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    bool isAnimating() const noexcept { return isTimerRunning(); }
    int getTickInterval() const noexcept { return getTimerInterval(); }

    static constexpr int tickMs = 50;

private:
    void timerCallback() override;
    void followShowing();

    StyleValue<juce::uint32> background, foreground;
};

} // namespace maquillage
