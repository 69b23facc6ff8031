#pragma once

#include "vice/AnchoredRectangle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace velqa
{

/** Where a positioning box puts one child, read from a position string of four tokens (x, y,
    width, height) and resolved again against the parent's size at every layout pass.

    The grammar, the modes and the rounding are the toolkit's anchored rectangle's (one reader of
    position strings for the whole program); this class gives them the desk's names and resolves
    in whole pixels against a parent whose bounds are first truncated.

    A plain value: copyable, owns nothing, any thread. */
class BoxPosition : public vice::AnchoredRectangle
{
public:
    enum PointMode : std::uint8_t
    {
        anchorStart = placesStart,
        anchorEnd = placesEnd,
        anchorCentre = placesCentre,
        fromStart = fromParentStart,
        fromEnd = fromParentEnd,
        fromCentre = fromParentCentre,
        proportional = proportionOfParent
    };

    /** With the toolkit's absoluteSize and proportionalSize, the kinds of a size token. */
    enum SizeKind : std::uint8_t
    {
        fromMaximum = parentSizeMinus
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

private:
    explicit BoxPosition (const vice::AnchoredRectangle& parsed) : vice::AnchoredRectangle (parsed) {}
};

} // namespace velqa
