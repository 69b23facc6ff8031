#pragma once

#include "velqa/ui/widgets/VelqaButton.h"
#include "vice/Blinker.h"

namespace velqa
{

/** Makes a program button blink: registered with one of the shared blinkers, it shows onState
    in the lit phase and offState in the other, without notifying the button's listeners. The
    button is not owned and must outlive this adapter, or be taken away first. Stopping the
    blinking leaves the button in the state it was given last: its owner then sets the steady
    state. Message thread only. Not copyable. */
class BlinkingVelqaButton : public vice::BlinkingElement
{
public:
    explicit BlinkingVelqaButton (VelqaButton* buttonToBlink = nullptr, int offState = 0, int onState = 1) noexcept;
    ~BlinkingVelqaButton() override;

    void setButton (VelqaButton* buttonToBlink) noexcept { button = buttonToBlink; }
    VelqaButton* getButton() const noexcept { return button; }

    void setStates (int newOffState, int newOnState) noexcept;
    int getOffState() const noexcept { return offState; }
    int getOnState() const noexcept { return onState; }

    /** Shows the phase on the button (nothing without one). */
    void setBlinkState (bool phase);

    void blink (bool lit) override { setBlinkState (lit); }

private:
    VelqaButton* button;
    int offState, onState;

    JUCE_DECLARE_NON_COPYABLE (BlinkingVelqaButton)
};

/** A slider whose direction can be turned round: reversed, a vertical slider runs from its
    minimum at the top to its maximum at the bottom (a horizontal one from the right), with the
    same range and values. Only the mapping between value and track position changes. Message
    thread only. */
template <class SliderType>
class ReversibleSlider : public SliderType
{
public:
    /** The slider with its component name and no further options. */
    explicit ReversibleSlider (const juce::String& name) : SliderType (name, 0, 0, 0, 0) {}

    void setReversed (bool shouldBeReversed)
    {
        if (reversed == shouldBeReversed)
            return;

        reversed = shouldBeReversed;
        this->repaint();
    }

    bool isReversed() const noexcept { return reversed; }

    double proportionOfLengthToValue (double proportion) override
    {
        const double value = SliderType::proportionOfLengthToValue (proportion);
        return reversed ? this->getMinimum() + this->getMaximum() - value : value;
    }

    double valueToProportionOfLength (double value) override
    {
        const double proportion = SliderType::valueToProportionOfLength (value);
        return reversed ? juce::jlimit (0.0, 1.0, 1.0 - proportion) : proportion;
    }

private:
    bool reversed = false;
};

} // namespace velqa
