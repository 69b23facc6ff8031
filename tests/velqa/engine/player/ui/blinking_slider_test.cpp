#include "velqa/engine/player/ui/BlinkingVelqaButton.h"
#include "velqa/ui/widgets/VelqaSlider.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/** Counts value notifications: blinking must not send any. */
struct ValueWatch : velqa::VelqaButtonListener
{
    void velqaButtonValueChanged (velqa::VelqaButton&) override { ++changes; }
    int changes = 0;
};

TEST (BlinkingVelqaButton, TwoButtonsOnTheFastBlinkerBlinkInStepEveryThreeHundredMilliseconds)
{
    velqa::VelqaButton first ("first", 3), second ("second", 3);
    ValueWatch watch;
    first.addListener (&watch);
    second.addListener (&watch);

    velqa::BlinkingVelqaButton a (&first, 0, 2), b (&second, 0, 2);
    auto* blinker = vice::FastBlinker::getInstance();
    ASSERT_NE (blinker, nullptr);
    blinker->addElement (&a);
    blinker->addElement (&b);

    // Sampled between passes of the message loop: both always show the same state.
    std::vector<std::pair<double, int>> flips;
    int last = -1;
    const double end = juce::Time::getMillisecondCounterHiRes() + 1400.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        zindo::test::runMessageLoopFor (5);
        ASSERT_EQ (first.getState(), second.getState());
        EXPECT_TRUE (first.getState() == 0 || first.getState() == 2) << first.getState();

        if (first.getState() != last)
        {
            flips.emplace_back (juce::Time::getMillisecondCounterHiRes(), first.getState());
            last = first.getState();
        }
    }

    ASSERT_GE (flips.size(), 4u);
    for (size_t i = 2; i < flips.size(); ++i)
    {
        EXPECT_NE (flips[i].second, flips[i - 1].second);
        EXPECT_GT (flips[i].first - flips[i - 1].first, 200.0) << i;
        EXPECT_LT (flips[i].first - flips[i - 1].first, 450.0) << i;
    }
    EXPECT_EQ (watch.changes, 0) << "blinking does not notify";

    // Taken off, a button keeps the state it was given last; the other goes on.
    a.stopBlinking();
    const int kept = first.getState();
    zindo::test::runMessageLoopFor (700);
    EXPECT_EQ (first.getState(), kept);
    EXPECT_TRUE (blinker->isTimerRunning());

    first.removeListener (&watch);
    second.removeListener (&watch);
}

TEST (BlinkingVelqaButton, DestroyedAdapterLeavesItsBlinkerAndAButtonlessOneDoesNothing)
{
    velqa::VelqaButton button ("button", 2);
    vice::Blinker blinker (50);
    {
        velqa::BlinkingVelqaButton adapter (&button);
        blinker.addElement (&adapter);
        EXPECT_EQ (blinker.getNumElements(), 1);
    }
    EXPECT_EQ (blinker.getNumElements(), 0);
    EXPECT_FALSE (blinker.isTimerRunning());

    velqa::BlinkingVelqaButton none;
    none.setBlinkState (true);   // no button: nothing to show
    none.setButton (&button);
    none.setStates (1, 0);
    none.setBlinkState (true);
    EXPECT_EQ (button.getState(), 0);
    EXPECT_FALSE (button.getToggleState());
    none.setBlinkState (false);
    EXPECT_EQ (button.getState(), 1);
    EXPECT_TRUE (button.getToggleState()) << "a two-state button mirrors its state to the toggle";
}

/** Where the thumb sits along a slider's track, from the top of a vertical one (from the left
    of a horizontal one), as a fraction of the track length. */
double thumbFraction (juce::Slider& slider)
{
    const auto layout = slider.getLookAndFeel().getSliderLayout (slider);
    const auto position = (double) slider.getPositionOfValue (slider.getValue());

    if (slider.isVertical())
        return (position - layout.sliderBounds.getY()) / layout.sliderBounds.getHeight();

    return (position - layout.sliderBounds.getX()) / layout.sliderBounds.getWidth();
}

TEST (ReversibleSlider, AReversedVerticalSliderRunsFromItsMinimumAtTheTop)
{
    velqa::ReversibleSlider<velqa::VelqaSlider> slider ("pitch");
    EXPECT_EQ (slider.getName(), "pitch");
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (0.0, 10.0);
    slider.setBounds (0, 0, 40, 300);
    slider.setValue (2.0, juce::dontSendNotification);

    EXPECT_FALSE (slider.isReversed());
    EXPECT_NEAR (thumbFraction (slider), 0.8, 1e-6) << "plain: the maximum is at the top";

    slider.setReversed (true);
    EXPECT_NEAR (thumbFraction (slider), 0.2, 1e-6);
    EXPECT_EQ (slider.getValue(), 2.0) << "the value and the range stay";
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 10.0);

    // The two mappings stay each other's inverse, and the ends swap.
    for (double value : { 0.0, 2.0, 7.5, 10.0 })
        EXPECT_NEAR (slider.proportionOfLengthToValue (slider.valueToProportionOfLength (value)), value, 1e-9) << value;
    EXPECT_EQ (slider.proportionOfLengthToValue (0.0), 10.0);
    EXPECT_EQ (slider.proportionOfLengthToValue (1.0), 0.0);
    EXPECT_EQ (slider.valueToProportionOfLength (-5.0), 1.0) << "clamped";
    EXPECT_EQ (slider.valueToProportionOfLength (15.0), 0.0) << "clamped";

    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    EXPECT_NEAR (thumbFraction (slider), 0.8, 1e-6) << "a reversed horizontal slider has its minimum on the right";

    slider.setReversed (false);
    EXPECT_NEAR (thumbFraction (slider), 0.2, 1e-6);
}

} // namespace
