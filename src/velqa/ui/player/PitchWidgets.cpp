#include "velqa/ui/player/PitchWidgets.h"

#include "velqa/ui/widgets/Coloured.h"
#include "velqa/ui/widgets/TextUtilities.h"

#include <cmath>

namespace velqa
{

PitchSlider::PitchSlider() : VelqaSlider ("PitchSlider", 0, 0, 0, 0)
{
    setDoubleClickReturnValue (true, 0.5);
}

PitchSlider::~PitchSlider()
{
    stopTimer (delayTimer);
    stopTimer (repeatTimer);
}

juce::Rectangle<int> PitchSlider::getThumbArea()
{
    const int r = getLookAndFeel().getSliderThumbRadius (*this);
    const double v = valueToProportionOfLength (getValue());
    const int y = juce::roundToInt ((getHeight() - 2 * r - 2) * (1.0 - v));
    return { 0, y, getWidth(), 2 * r };
}

void PitchSlider::mouseDown (const juce::MouseEvent& event)
{
    const auto thumb = getThumbArea();
    const int y = event.getEventRelativeTo (this).getPosition().y;

    if (y < thumb.getY())
    {
        upward = true;
    }
    else if (y <= thumb.getY() + thumb.getHeight() + 2)
    {
        stopTimer (delayTimer);
        stopTimer (repeatTimer);
        VelqaSlider::mouseDown (event);
        return;
    }
    else
    {
        upward = false;
    }

    nudge();
    startTimer (delayTimer, repeatDelayMs);
}

void PitchSlider::mouseDrag (const juce::MouseEvent& event)
{
    if (isTimerRunning (delayTimer) || isTimerRunning (repeatTimer))
        return;

    VelqaSlider::mouseDrag (event);
}

void PitchSlider::mouseUp (const juce::MouseEvent& event)
{
    step = initialStep;
    stopTimer (repeatTimer);
    VelqaSlider::mouseUp (event);
}

void PitchSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (! getThumbArea().contains (event.getEventRelativeTo (this).getPosition()))
        return;

    stopTimer (delayTimer);
    stopTimer (repeatTimer);
    VelqaSlider::mouseDoubleClick (event);
}

void PitchSlider::nudge()
{
    setValue (getValue() + (upward ? step : -step), juce::sendNotificationAsync);
}

void PitchSlider::timerCallback (int timerId)
{
    if (timerId == delayTimer)
    {
        stopTimer (delayTimer);

        if (isMouseButtonDown())
            startTimer (repeatTimer, repeatPeriodMs);

        return;
    }

    nudge();
    step = step + step * 0.1f;
}

//==============================================================================
PitchDisplay::PitchDisplay()
{
    setName ("PitchDisplay");
}

void PitchDisplay::setRatio (double newRatio)
{
    const bool textChanges = pitchText (newRatio, integerDigits, decimals) != pitchText (ratio, integerDigits, decimals);
    ratio = newRatio;

    // The deck reports its speed far more often than the printed value changes.
    if (textChanges)
        repaint();
}

void PitchDisplay::setFormat (int digits, int newDecimals)
{
    if (digits == integerDigits && newDecimals == decimals)
        return;

    integerDigits = digits;
    decimals = newDecimals;
    repaint();
}

juce::String PitchDisplay::pitchText (double speedRatio, int digits, int places)
{
    const float p = roundedToDecimals (speedRatio * 100.0 - 100.0, places);
    const juce::String sign = p > 0.0f ? "+" : p < 0.0f ? "-" : " ";
    return sign + fixedDigitsText (p, digits, places);
}

void PitchDisplay::paint (juce::Graphics& g)
{
    // Made once: looking a typeface up by name costs more than drawing the text.
    static const juce::Font numberFont14 ("Arial", 14.0f, juce::Font::plain);
    static const juce::Font numberFont13 ("Arial", 13.0f, juce::Font::plain);
    static const juce::Font percentFont ("Arial", 11.0f, juce::Font::plain);

    const auto text = pitchText (ratio, integerDigits, decimals);
    // The integer part's length: the text without its sign and fraction.
    const auto integerPart = text.substring (1).upToFirstOccurrenceOf (".", false, false).trim();
    const auto& numberFont = integerPart.length() > 2 ? numberFont13 : numberFont14;

    const int w1 = numberFont.getStringWidth (text);
    const int w2 = percentFont.getStringWidth ("%");
    const int x0 = (getWidth() - w2 - w1) / 2;

    g.setColour (getPaletteColour2());
    g.setFont (numberFont);
    g.drawText (text, x0, 0, w1, getHeight(), juce::Justification::centredLeft, true);
    g.setFont (percentFont);
    g.drawText ("%", x0 + w1 + 1, 0, w2, getHeight() + 2, juce::Justification::centredLeft, false);
}

} // namespace velqa
