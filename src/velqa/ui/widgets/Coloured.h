#pragma once

#include "vice/Coloured.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The program's user-interface palette, in index order: background 0xff151515, shading
    0xff444444, light shading 0xffcccccc, main 0xfff08730, goofy 0xfff0c830, regular
    0xfff04630, then 0xffff8300, 0xff00ff00 and 0xffff0000. */
using Palette = std::array<juce::Colour, 9>;
Palette buildPalette();

/** Colours of one static palette built on first use (thread-safe static), alive until exit.
    Indices 6 and 7 have no accessor. */
const juce::Colour& getPaletteColour0();
const juce::Colour& getPaletteColour1();
const juce::Colour& getPaletteColour2();
const juce::Colour& getPaletteColour3();
const juce::Colour& getPaletteColour4();
const juce::Colour& getPaletteColour5();
const juce::Colour& getPaletteColour8();

/** A colour shaded by a position from 0 to 1: below 0.5 darker by (1 - 2 x position) x dark,
    above 0.5 brighter by (position - 0.5) x 2 x bright, at 0.5 the colour itself. */
juce::Colour shadeColour (juce::Colour colour, float dark, float bright, float position);

/** The colour of a small deck state code: only the low byte counts; 1 and 4 give the goofy
    colour, 2 and 8 the regular colour, anything else transparent black. */
juce::Colour getStateColour (unsigned int code);

/** The cue colour table: 0 white, 1 0xff00cccc, 2 0xff99ff00, 3 0xffcc0099, 4 0xff0000cc,
    5 0xff006600, 6 0xff9966ff, 7 0xffcc66ff, 8 0xffff6600; any other index black. A cue
    button of cue number n uses index n + 1. */
juce::Colour getCueColourByIndex (int index);

/** The colour of a cue button: the table colour while "Locator Colors" is on, else white. */
juce::Colour getCueColour (int index);

/** The colour of a cue or loop marker: the table colour while "Locator Colors" is on and the
    index is not -1, else 0xfff79300. */
juce::Colour getCueMarkerColour (int index);

/** The key of the boolean setting "Locator Colors". */
constexpr int locatorColoursSettingKey = static_cast<int> (0xff020086);

/** The settings store the cue colours read "Locator Colors" from; null (the default, and
    after shutdown) reads it as off. The program sets it at start-up. Message thread only. */
void setColourSettings (settings::SettingsManager* manager);

/** The colour mix-in of the program's widgets and look and feel: the toolkit's, with nine
    colours starting as the palette. Message thread only. */
class Coloured : public vice::Coloured
{
public:
    static constexpr int numColours = 9;

    Coloured();
};

/** The font mix-in: four fonts, default-constructed. Message thread only. */
using Typeset = vice::Typeset;

} // namespace velqa
