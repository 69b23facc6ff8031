#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vice
{

/** A patch of colour that fades out from its centre towards its corners: a soft separator
    line or background. It takes no mouse clicks. Message thread only. */
class StaticGradientComponent : public juce::Component
{
public:
    explicit StaticGradientComponent (juce::Colour colour = juce::Colours::black);

    juce::Colour getColour() const noexcept { return colour; }
    void setColour (juce::Colour newColour);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void rebuildGradient();

    juce::Colour colour;
    juce::ColourGradient gradient;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StaticGradientComponent)
};

} // namespace vice
