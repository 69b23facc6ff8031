#include "lube/types/BoolTypes.h"

#include "lube/Style.h"

#include <algorithm>

namespace lube
{

const BoolType& BoolType::getInstance()
{
    static const BoolType instance;
    return instance;
}

int BoolType::compare (const ValueData& a, const ValueData& b) const
{
    return static_cast<int> (a.get<bool>()) - static_cast<int> (b.get<bool>());
}

Index BoolType::getItemIndex (const ValueData& data) const
{
    return Index (data.get<bool>() ? 1 : 0);
}

void BoolType::setItemIndex (ValueData& data, Index index) const
{
    data.set<bool> (index.getValue() != 0);
}

bool BoolType::getLogic (const ValueData& data) const
{
    return data.get<bool>();
}

void BoolType::setLogic (ValueData& data, bool state) const
{
    data.set<bool> (state);
}

//==============================================================================
const PrettyBoolType& PrettyBoolType::getInstance()
{
    static const PrettyBoolType instance;
    return instance;
}

void PrettyBoolType::getPreferredWidths (const ValueData& data, PreferredWidths& widths, const Style& style) const
{
    style.measure (data.get<bool>() ? "true" : "false", widths);
}

void PrettyBoolType::paint (const ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                            const Style&) const
{
    const auto h = area.getHeight();
    const auto size = std::min (h - 4, 20);
    const auto top = area.getY() + (h - size) / 2;

    g.setColour (juce::Colour (0x22ffffffu));
    g.drawRect (area.getX() + 4, top, size, size, 1);

    if (data.get<bool>() && size > 8)
    {
        g.setColour (juce::Colour::fromRGB (230, 230, 230));
        g.fillRect (area.getX() + 8, top + 4, size - 8, size - 8);
    }
}

//==============================================================================
const PrettyBoolSelectorType& PrettyBoolSelectorType::getInstance()
{
    static const PrettyBoolSelectorType instance;
    return instance;
}

juce::String PrettyBoolSelectorType::toString (const ValueData& data) const
{
    return juce::translate (data.get<bool>() ? "Yes" : "No");
}

} // namespace lube
