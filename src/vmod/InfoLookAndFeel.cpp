#include "vmod/InfoLookAndFeel.h"

namespace vmod
{

InfoLookAndFeel::InfoLookAndFeel()
{
    setColour (sectionBackgroundColourId, juce::Colour (0xff0c0c0c));
    setColour (sectionGradientColourId, juce::Colour (0xff0c0c0c));
    setColour (separatorColourId, juce::Colour (0xff3c3c3c));
    setColour (separatorShadeColourId, juce::Colour (0xff0c0c0c));
    setColour (contentBackgroundColourId, juce::Colour (0xffb8c0ca));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff121212));
}

InfoLookAndFeel::~InfoLookAndFeel() = default;

} // namespace vmod
