#include "vice/StaticGradientComponent.h"

namespace vice
{

StaticGradientComponent::StaticGradientComponent (juce::Colour initialColour) : colour (initialColour)
{
    setInterceptsMouseClicks (false, false);
    rebuildGradient();
}

void StaticGradientComponent::setColour (juce::Colour newColour)
{
    if (newColour == colour)
        return;

    colour = newColour;
    rebuildGradient();
    repaint();
}

void StaticGradientComponent::paint (juce::Graphics& g)
{
    g.setGradientFill (gradient);
    g.fillAll();
}

void StaticGradientComponent::resized()
{
    rebuildGradient();
}

void StaticGradientComponent::rebuildGradient()
{
    gradient = juce::ColourGradient (colour, getLocalBounds().toFloat().getCentre(),
                                     colour.withAlpha (0.0f), {}, true);
}

} // namespace vice
