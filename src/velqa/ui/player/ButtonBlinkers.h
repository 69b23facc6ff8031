#pragma once

#include "vice/Blinker.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** Lights a button for a moment: each flash turns its toggle state on and (re)starts the
    period, after which it goes off. Nothing without a button. Message thread. */
class ButtonFlasher : private juce::Timer
{
public:
    explicit ButtonFlasher (int periodMs) noexcept : period (periodMs) {}
    ~ButtonFlasher() override { stopTimer(); }

    void setButton (juce::Button* newButton) noexcept { button = newButton; }
    juce::Button* getButton() const noexcept { return button; }
    int getPeriod() const noexcept { return period; }

    void flash();

private:
    void timerCallback() override;

    juce::Button* button = nullptr;
    const int period;
    double lastFlashMs = 0.0;
};

/** A button that blinks with its blinker: the blink state becomes its toggle state (without
    notification). Nothing without a button; the button is not owned. Message thread. */
class BlinkingButton : public vice::BlinkingElement
{
public:
    BlinkingButton() = default;

    void setButton (juce::Button* newButton) noexcept { button = newButton; }
    juce::Button* getButton() const noexcept { return button; }

    void blink (bool lit) override;

private:
    juce::Button* button = nullptr;
};

} // namespace velqa
