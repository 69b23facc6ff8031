#include "velqa/ui/widgets/Coloured.h"

#include "settings/SettingsManager.h"

namespace velqa
{

Palette buildPalette()
{
    return { juce::Colour (0xff151515), juce::Colour (0xff444444), juce::Colour (0xffcccccc),
             juce::Colour (0xfff08730), juce::Colour (0xfff0c830), juce::Colour (0xfff04630),
             juce::Colour (0xffff8300), juce::Colour (0xff00ff00), juce::Colour (0xffff0000) };
}

namespace
{
const Palette& staticPalette()
{
    static const Palette palette = buildPalette();
    return palette;
}

settings::SettingsManager* colourSettings = nullptr;

// "Locator Colors" is a choice, 0 "White" or 1 "Multicolor"; a stored bool reads the same.
bool locatorColoursOn()
{
    if (colourSettings == nullptr || ! colourSettings->hasProperty (locatorColoursSettingKey))
        return false;

    const auto& value = colourSettings->getProperty (locatorColoursSettingKey);
    return value.isBool() ? value.getBool() : (value.isInt() && value.getInt() != 0);
}
} // namespace

const juce::Colour& getPaletteColour0() { return staticPalette()[0]; }
const juce::Colour& getPaletteColour1() { return staticPalette()[1]; }
const juce::Colour& getPaletteColour2() { return staticPalette()[2]; }
const juce::Colour& getPaletteColour3() { return staticPalette()[3]; }
const juce::Colour& getPaletteColour4() { return staticPalette()[4]; }
const juce::Colour& getPaletteColour5() { return staticPalette()[5]; }
const juce::Colour& getPaletteColour8() { return staticPalette()[8]; }

juce::Colour shadeColour (juce::Colour colour, float dark, float bright, float position)
{
    if (position < 0.5f)
        return colour.darker ((1.0f - 2.0f * position) * dark);

    if (position > 0.5f)
        return colour.brighter ((position - 0.5f) * 2.0f * bright);

    return colour;
}

juce::Colour getStateColour (unsigned int code)
{
    switch (code & 0xffu)
    {
        case 1:
        case 4:
            return juce::Colour (0xfff0c830);
        case 2:
        case 8:
            return juce::Colour (0xfff04630);
        default:
            return juce::Colour (0x00000000);
    }
}

juce::Colour getCueColourByIndex (int index)
{
    static constexpr juce::uint32 table[] = { 0xffffffff, 0xff00cccc, 0xff99ff00, 0xffcc0099, 0xff0000cc,
                                              0xff006600, 0xff9966ff, 0xffcc66ff, 0xffff6600 };

    return juce::Colour (juce::isPositiveAndBelow (index, (int) std::size (table)) ? table[index] : 0xff000000);
}

juce::Colour getCueColour (int index)
{
    return getCueColourByIndex (locatorColoursOn() ? index : 0);
}

juce::Colour getCueMarkerColour (int index)
{
    return index != -1 && locatorColoursOn() ? getCueColourByIndex (index) : juce::Colour (0xfff79300);
}

void setColourSettings (settings::SettingsManager* manager)
{
    colourSettings = manager;
}

Coloured::Coloured() : vice::Coloured (buildPalette().data(), numColours)
{
    static_assert (numColours <= maxColours && numColours == std::tuple_size<Palette>::value);
}

} // namespace velqa
