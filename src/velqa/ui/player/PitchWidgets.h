#pragma once

#include "velqa/ui/widgets/VelqaSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** The deck's vertical pitch fader. Besides dragging its thumb, a click above or below the
    thumb nudges the value by 0.00125 towards the click; held, the nudge repeats from 400 ms on
    every 50 ms, its step growing by a tenth each time, until the button is released. A
    double-click on the thumb returns the fader to its centre (0.5). Message thread. */
class PitchSlider : public VelqaSlider, private juce::MultiTimer
{
public:
    static constexpr float initialStep = 0.00125f;
    static constexpr int repeatDelayMs = 400;
    static constexpr int repeatPeriodMs = 50;

    PitchSlider();
    ~PitchSlider() override;

    /** The thumb's rectangle at the present value. */
    juce::Rectangle<int> getThumbArea();
    float getStep() const noexcept { return step; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

private:
    enum TimerId
    {
        delayTimer = 0,
        repeatTimer = 1
    };

    void timerCallback (int timerId) override;
    void nudge();

    float step = initialStep;
    bool upward = false;

    JUCE_DECLARE_NON_COPYABLE (PitchSlider)
};

/** The deck's pitch as a signed percentage ("+8.00", " 0.00", "-7.65") with a small "%" after
    it, both in the palette grey and centred together in the display. Message thread. */
class PitchDisplay : public juce::Component
{
public:
    PitchDisplay();

    void setRatio (double newRatio);
    double getRatio() const noexcept { return ratio; }

    /** Digits of the integer part (taken modulo their power of ten) and decimals. */
    void setFormat (int integerDigits, int decimals);

    /** The number's text for a speed ratio. */
    static juce::String pitchText (double ratio, int integerDigits, int decimals);

    void paint (juce::Graphics& g) override;

private:
    double ratio = 1000.0;
    int integerDigits = 3;
    int decimals = 2;
};

} // namespace velqa
