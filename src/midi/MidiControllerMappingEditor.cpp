#include "midi/MidiControllerMappingEditor.h"

namespace midi
{

void MidiControllerMappingEditor::setMapping (const core::Ref<MidiControllerMapping>& newMapping)
{
    mapping = newMapping;
    repaint();
}

void MidiControllerMappingEditor::paint (juce::Graphics& g)
{
    if (mapping == nullptr)
        return;

    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (14.0f);
    g.drawText (mapping->getInputDeviceName(), getLocalBounds().reduced (10), juce::Justification::centredTop, true);
}

} // namespace midi
