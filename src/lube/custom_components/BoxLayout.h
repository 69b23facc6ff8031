#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace lube::boxlayout
{

/** The arithmetic of the component boxes, written once. Two families of boxes place children
    this way: the toolkit's (lube::ComponentBox and its kinds) and the desk's layout boxes
    (velqa::ComponentBox and its kinds), each with its own names, mix-ins and rules for when it
    lays out; both call these functions to do the placing.

    Each function sets the bounds of the given box's children from the box's current size. The
    caller says which way the children follow each other (Axis). Integer divisions truncate
    toward zero, roundings go to the nearest integer with halves to even. Message thread only,
    as every component. */

/** Which way a box's children follow each other, and the spacing kept around and between them. */
struct Axis
{
    bool vertical = false; ///< children top to bottom; else left to right
    int spacing = 0;
};

/** The spacing of a box: ratio × the smaller side (as a float), rounded; 0 when a side is 0. */
int spacingFor (float ratio, int width, int height);

/** The box's size along the axis (its height when vertical, else its width). */
int lengthOf (const juce::Component& box, Axis axis) noexcept;

/** Gives the child (offset, length) along the axis and the spacing across it, the box's
    breadth less twice the spacing wide. */
void placeAlong (const juce::Component& box, juce::Component& child, Axis axis, int offset, int length);

/** n children in equal shares of (length - (n + 1) × spacing) / n, with the spacing before,
    between and after them; the remainder pixels stay at the end. Nothing without children. */
void layOutFlat (juce::Component& box, Axis axis);

/** The first length of a two-part split of the available length: floor (available × split)
    for a split above 0; otherwise a fixed length of the negated split, rounded, in pixels. */
int firstSplitLength (float split, int available) noexcept;

/** Two children: the first firstLength long at the spacing, the second one spacing after it
    with what is left of (length - 3 × spacing). The caller checks that there are two. */
void layOutSplit (juce::Component& box, Axis axis, int firstLength);

/** Side, middle, side: the middle (length - 4 × spacing) × middle rounded for a middle above 0,
    else the negated middle in pixels; the two sides share the rest equally (an odd pixel stays
    at the end). Children 0, 1, 2 take the three places, or 2, 1, 0 when reversed; a place
    without a child stays empty and children past the third are not placed. */
void layOutButterfly (juce::Component& box, Axis axis, float middle, bool reversed);

/** Every child over the whole box. */
void layOutStacked (juce::Component& box);

/** The first child, if any, over the whole box (a slot's content). */
void layOutFirstChild (juce::Component& box);

/** The first child, if any, given the whole box through the constrainer (the right and bottom
    edges counting as the ones dragged), then moved to the box's left or centre and its top or
    centre (each half truncated on its own). */
void layOutConstrained (juce::Component& box, juce::ComponentBoundsConstrainer& constrainer,
                        bool centreHorizontally, bool centreVertically);

/** Child i placed by position i (an anchored rectangle, or a class built on one), for every i
    below both counts; other children stay where they are. */
template <class Position>
void layOutPositioned (juce::Component& box, const std::vector<Position>& positions)
{
    const int count = juce::jmin ((int) positions.size(), box.getNumChildComponents());

    for (int i = 0; i < count; ++i)
        positions[(size_t) i].applyToComponent (*box.getChildComponent (i));
}

/** The first direct child of type Slot named so (exact, case-sensitive); else, depth first in
    child order, the first found inside the children of type Box; null when none. */
template <class Slot, class Box>
Slot* findSlot (juce::Component& box, const juce::String& name)
{
    for (auto* child : box.getChildren())
        if (auto* slot = dynamic_cast<Slot*> (child); slot != nullptr && slot->getName() == name)
            return slot;

    for (auto* child : box.getChildren())
        if (auto* inner = dynamic_cast<Box*> (child))
            if (auto* found = findSlot<Slot, Box> (*inner, name))
                return found;

    return nullptr;
}

/** Makes content the slot's one child: the content it already holds changes nothing; otherwise
    what it held is removed and deleted, and the content, unless null, is added and made
    visible (the slot owns it from then on). */
void putIntoSlot (juce::Component& slot, juce::Component* content);

} // namespace lube::boxlayout
