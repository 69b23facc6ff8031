#include "vice/ColouredTextComponent.h"

namespace vice
{

ColouredTextComponent::ColouredTextComponent (const juce::String& componentName)
    : juce::Component (componentName), highlightColour (textColour.withAlpha (0.4f))
{
    font.setBold (true);
}

void ColouredTextComponent::setText (const juce::String& newText)
{
    if (newText != text)
    {
        text = newText;
        repaint();
    }
}

void ColouredTextComponent::setTextColour (juce::Colour colour)
{
    if (colour != textColour)
    {
        textColour = colour;
        repaint();
    }
}

void ColouredTextComponent::setBackgroundColour (juce::Colour colour)
{
    if (colour != backgroundColour)
    {
        backgroundColour = colour;
        repaint();
    }
}

void ColouredTextComponent::setHighlightColour (juce::Colour colour)
{
    if (colour == highlightColour)
        return;

    highlightColour = colour;

    if (highlighted)
        repaint();
}

void ColouredTextComponent::setHighlighted (bool shouldBeHighlighted)
{
    if (shouldBeHighlighted != highlighted)
    {
        highlighted = shouldBeHighlighted;
        repaint();
    }
}

void ColouredTextComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    if (highlighted)
    {
        g.setColour (highlightColour);
        g.fillRect (getLocalBounds().reduced (1));
    }

    g.setColour (textColour);
    g.setFont (font);
    g.drawFittedText (text, getLocalBounds().reduced (3), juce::Justification::centred, 1, 0.7f);
}

void ColouredTextComponent::resized()
{
    font.setHeight (static_cast<float> (getHeight()) * 0.7f);
}

template <class Call>
void ColouredTextComponent::tellListeners (Call&& call)
{
    const auto hearing = listeners;

    for (auto* listener : hearing)
        if (listeners.count (listener) != 0)
            call (*listener);
}

void ColouredTextComponent::mouseEnter (const juce::MouseEvent& event)
{
    tellListeners ([&] (ColouredTextComponentListener& l) { l.textMouseEnter (this, event); });
}

void ColouredTextComponent::mouseExit (const juce::MouseEvent& event)
{
    tellListeners ([&] (ColouredTextComponentListener& l) { l.textMouseExit (this, event); });
}

void ColouredTextComponent::mouseDown (const juce::MouseEvent& event)
{
    tellListeners ([&] (ColouredTextComponentListener& l) { l.textMouseDown (this, event); });
}

void ColouredTextComponent::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    tellListeners ([&] (ColouredTextComponentListener& l) { l.textMouseWheelMove (this, event, wheel.deltaX, wheel.deltaY); });
}

void ColouredTextComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    tellListeners ([&] (ColouredTextComponentListener& l) { l.textMouseDoubleClick (this, event); });
}

} // namespace vice
