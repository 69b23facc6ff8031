#include "lube/Type.h"

namespace lube
{

void Type::getPreferredWidths (const ValueData&, PreferredWidths&, const Style&) const {}

juce::Component* Type::createViewer (const ValueData&) const
{
    return nullptr;
}

bool Type::isSearchable (const ValueData&) const
{
    return true;
}

void EmptyType::copy (const ValueData&, ValueData& destination) const
{
    destination.clear();
}

void EmptyType::destroy (ValueData& data) const
{
    data.clear();
}

} // namespace lube
