#include "mapping/Chip.h"

#include <algorithm>

namespace mapping
{

void Chip::add (Pins& pins, const juce::String& name, ChipPin* pin)
{
    owned.emplace_back (pin);
    const auto at = std::lower_bound (pins.begin(), pins.end(), name, [] (const auto& entry, const juce::String& n) { return entry.first < n; });

    if (at != pins.end() && at->first == name)
        at->second = pin;
    else
        pins.insert (at, { name, pin });
}

ChipPin* Chip::find (const Pins& pins, const juce::String& name) noexcept
{
    const auto at = std::lower_bound (pins.begin(), pins.end(), name, [] (const auto& entry, const juce::String& n) { return entry.first < n; });
    return at != pins.end() && at->first == name ? at->second : nullptr;
}

std::vector<juce::String> Chip::namesOf (const Pins& pins)
{
    std::vector<juce::String> names;
    names.reserve (pins.size());

    for (const auto& entry : pins)
        names.push_back (entry.first);

    return names;
}

void Chip::addInputPin (const juce::String& name, ChipPin* pin, const juce::String& defaultText)
{
    add (inputs, name, pin);
    pin->role = ChipPin::inputRole;
    pin->setEnabled (false);
    pin->setFromText (defaultText, true);
    pin->setEnabled (true);
}

void Chip::addOutputPin (const juce::String& name, ChipPin* pin)
{
    add (outputs, name, pin);
    pin->role = ChipPin::outputRole;
}

} // namespace mapping
