#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vice
{

/** A short message in a translucent rounded box that fades out by itself: fully visible for a
    third of its duration, then fading for the other two thirds. With hide-on-click a press
    hides it at once. Message thread. */
class TransientInfo : public juce::Component, private juce::Timer
{
public:
    TransientInfo (int durationMs, bool hideOnClick, const juce::String& text);
    ~TransientInfo() override;

    /** Restarts the cycle at full alpha with the text; a duration of 0 or less keeps the
        previous one. */
    void show (const juce::String& text, int durationMs);

    void setOutlineColour (juce::Colour colour);
    void setFillColour (juce::Colour colour);
    void setTextColour (juce::Colour colour);

    const juce::String& getText() const noexcept { return text; }
    int getDuration() const noexcept { return duration; }
    juce::Colour getOutlineColour() const noexcept { return outlineColour; }
    juce::Colour getFillColour() const noexcept { return fillColour; }
    juce::Colour getTextColour() const noexcept { return textColour; }
    /** The fade has not begun yet. */
    bool isWaitingToFade() const { return isTimerRunning(); }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    juce::String text;
    int duration;
    bool hideOnClick;
    juce::Colour outlineColour { 0xffffffff };
    juce::Colour fillColour { 0x33ffffff };
    juce::Colour textColour { 0xffffffff };
};

} // namespace vice
