#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace velqa
{

/** Where a positioning box puts one child, read from a position string of four tokens (x, y,
    width, height) and resolved again against the parent's size at every layout pass.

    A point token places the child's start, its end ("r") or its centre ("c"), measured from
    the parent's start, back from its end ("R"), from its centre ("C"), or as a fraction of the
    parent's size ("%"). A size token is in pixels, a fraction ("%") or the parent's size minus
    the number ("M", never below 0). Letters are case-sensitive and may stand anywhere in a
    token; every result is rounded to whole pixels, halves to the even neighbour.

    A plain value: copyable, owns nothing, any thread. */
class BoxPosition
{
public:
    enum PointMode : std::uint8_t
    {
        anchorStart = 1,
        anchorEnd = 2,
        anchorCentre = 4,
        fromStart = 8,
        fromEnd = 16,
        fromCentre = 32,
        proportional = 64
    };

    enum SizeKind : std::uint8_t
    {
        absoluteSize = 1,
        fromMaximum = 2,
        proportionalSize = 4
    };

    /** A zero-sized child at the parent's origin. */
    BoxPosition() = default;

    /** Never fails: a malformed or missing token reads as 0 with the default mode or kind. */
    static BoxPosition parse (const juce::String& text);

    /** The child's rectangle in a parent of these bounds (each truncated to whole pixels). */
    juce::Rectangle<int> resolve (juce::Rectangle<double> parentBounds) const;

    /** Sets the child's bounds within (0, 0, parent width, parent height); nothing for a child
        without a parent. Message thread. */
    void applyTo (juce::Component& child) const;

    double xValue = 0.0, yValue = 0.0, widthValue = 0.0, heightValue = 0.0;
    std::uint8_t xMode = anchorStart | fromStart, yMode = anchorStart | fromStart;
    std::uint8_t widthKind = absoluteSize, heightKind = absoluteSize;
};

} // namespace velqa
