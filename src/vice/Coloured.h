#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace vice
{

/** The widget library's eight-colour palette: 0xff151515, 0xff444444, 0xffc6ced9, 0xfff08730,
    0xfff0c830, 0xfff04630, 0xff00ff00, 0xffff0000. */
struct ViceColourPalette
{
    static constexpr int numColours = 8;
    std::array<juce::Colour, numColours> colours;

    ViceColourPalette();
};

/** The first four colours of one static ViceColourPalette, built on first use (thread-safe
    static) and alive until exit. */
const juce::Colour& getPaletteColour0();
const juce::Colour& getPaletteColour1();
const juce::Colour& getPaletteColour2();
const juce::Colour& getPaletteColour3();

/** The colour mix-in of the widget library's full look and feel: eight colours, starting as
    the ViceColourPalette; a derived set (the program's) may hold more, from a palette of its
    own. Message thread only. */
class Coloured
{
public:
    static constexpr int numColours = ViceColourPalette::numColours;

    Coloured();
    virtual ~Coloured();

    /** Called after a colour changed; repaints the carrying component, if it is one. */
    virtual void colourChanged();

    /** Index 0 to getNumColours() - 1; other indices answer transparent black. */
    juce::Colour getColour (int index) const noexcept;

    /** Stores the colour and calls colourChanged, only when it differs from the stored one;
        an index outside the set is ignored. */
    void setColour (int index, juce::Colour colour);

    int getNumColours() const noexcept { return count; }

protected:
    static constexpr int maxColours = 16;

    /** A set of the first size colours of the palette (size at most maxColours). */
    Coloured (const juce::Colour* palette, int size);

private:
    std::array<juce::Colour, maxColours> colours;
    int count;

    JUCE_LEAK_DETECTOR (Coloured)
};

/** The font mix-in: four fonts, default-constructed. Message thread only. */
class Typeset
{
public:
    static constexpr int numFonts = 4;

    Typeset() = default;
    virtual ~Typeset() = default;

    /** Called after a font changed; repaints the carrying component, if it is one. */
    virtual void fontChanged();

    juce::Font getFont (int index) const;

    /** Stores the font and calls fontChanged when it differs; an index outside 0 to 3 is
        ignored. */
    void setFont (int index, const juce::Font& font);

private:
    std::array<juce::Font, numFonts> fonts;
};

} // namespace vice
