#include "mapping/Chip.h"

namespace mapping
{

void Chip::addInputPin (const juce::String& name, ChipPin* pin, const juce::String& defaultText)
{
    inputs.addWithKey (name, ++creationCounter, pin);
    pin->role = ChipPin::inputRole;
    pin->setEnabled (false);
    pin->setFromText (defaultText, true);
    pin->setEnabled (true);
}

void Chip::addOutputPin (const juce::String& name, ChipPin* pin)
{
    outputs.addWithKey (name, ++creationCounter, pin);
    pin->role = ChipPin::outputRole;
}

std::vector<juce::String> Chip::getInputNames() const
{
    std::vector<juce::String> names;
    inputs.getKeys (names);
    return names;
}

std::vector<juce::String> Chip::getOutputNames() const
{
    std::vector<juce::String> names;
    outputs.getKeys (names);
    return names;
}

} // namespace mapping
