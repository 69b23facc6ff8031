#include "vice/TransientInfo.h"

namespace vice
{

TransientInfo::TransientInfo (int durationMs, bool hide, const juce::String& infoText)
    : juce::Component (infoText), text (infoText), duration (durationMs), hideOnClick (hide)
{
}

TransientInfo::~TransientInfo()
{
    stopTimer();
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
}

void TransientInfo::show (const juce::String& newText, int durationMs)
{
    stopTimer();
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
    setAlpha (1.0f);
    text = newText;
    repaint();
    setVisible (true);

    if (durationMs > 0)
        duration = durationMs;

    startTimer (std::max (1, duration / 3));
}

void TransientInfo::setOutlineColour (juce::Colour colour)
{
    outlineColour = colour;
    repaint();
}

void TransientInfo::setFillColour (juce::Colour colour)
{
    fillColour = colour;
    repaint();
}

void TransientInfo::setTextColour (juce::Colour colour)
{
    textColour = colour;
    repaint();
}

void TransientInfo::timerCallback()
{
    stopTimer();
    // The component itself fades (no proxy), so that a new show finds it in place.
    juce::Desktop::getInstance().getAnimator().animateComponent (this, getBounds(), 0.0f, (2 * duration) / 3, false, 1.0, 1.0);
}

void TransientInfo::mouseDown (const juce::MouseEvent&)
{
    if (! hideOnClick)
        return;

    stopTimer();
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
    setVisible (false);
}

void TransientInfo::paint (juce::Graphics& g)
{
    const auto area = juce::Rectangle<int> (1, 1, getWidth() - 2, getHeight() - 2).toFloat();
    g.setColour (fillColour);
    g.fillRoundedRectangle (area, 8.0f);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (area, 8.0f, 2.0f);
    g.setColour (textColour);
    g.drawFittedText (text, area.toNearestInt(), juce::Justification::centred, 1, 0.7f);
}

} // namespace vice
