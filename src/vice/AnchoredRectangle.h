#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace vice
{

/** A rectangle written relative to a parent area as four words, x y width height. This is the
    one reader of position strings: skins, layout texts and the desk's positioning boxes all
    come through it.

    Words: the text is split at every single space, tab, carriage return or line feed, so two
    separators in a row make an empty word between them and a separator at the very start makes
    the first word empty; one at the very end adds none. Missing words are empty, words after
    the fourth are ignored, and an empty word is 0 with the default mode.

    A position word places the rectangle's start, its end ("r") or its centre ("c"), measured
    from the parent's start, back from its end ("R"), from its centre ("C"), or as a proportion
    of the parent's size ("%"): "10Rr" puts the right edge 10 pixels inside the parent's right
    edge. A size word is absolute, a proportion ("50%") or the parent's size minus an amount
    ("20M", never below 0). Letters are case-sensitive and may stand anywhere in a word.

    The number in a word is its leading decimal number (an optional sign, digits, a fraction, an
    exponent); a word that does not begin with one reads 0, and what follows the number is
    ignored ("0," is 0). Resolved values are rounded to whole pixels, halves to even, and kept
    within +-1e8 so that any sum of them still fits an int.

    A plain value: copyable, owns nothing, any thread. */
class AnchoredRectangle
{
public:
    enum PositionMode : std::uint8_t
    {
        placesStart = 0x01,
        placesEnd = 0x02,
        placesCentre = 0x04,
        fromParentStart = 0x08,
        fromParentEnd = 0x10,
        fromParentCentre = 0x20,
        proportionOfParent = 0x40
    };

    enum SizeMode : std::uint8_t
    {
        absoluteSize = 1,
        parentSizeMinus = 2,
        proportionalSize = 4
    };

    /** The largest distance, either way, a resolved value may have. */
    static constexpr double pixelLimit = 1.0e8;

    AnchoredRectangle() = default;
    explicit AnchoredRectangle (const juce::String& text);

    juce::Rectangle<double> getRectangle (const juce::Rectangle<double>& parent) const;

    /** Sets the component's bounds within its parent's size; nothing without a parent. */
    void applyToComponent (juce::Component& component) const;

    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    std::uint8_t xMode = placesStart | fromParentStart, yMode = placesStart | fromParentStart;
    std::uint8_t widthMode = absoluteSize, heightMode = absoluteSize;
};

} // namespace vice
