#pragma once

#include "core/Clonable.h"

namespace juce
{
class Component;
}

namespace lube
{

/** Places the children of a component. Message thread only. */
class Layout : public core::Clonable<Layout>
{
public:
    /** Sets the bounds of every child of the component; direction is the surface direction
        (0 a column from the bottom up, 1 a column from the top down, 2 a row from left to
        right, 3 a row from right to left). */
    virtual void layOut (juce::Component& component, int direction) = 0;
};

/** One row or column of equal cells, with a margin along every edge and a gap between
    neighbours. The pixels that do not divide evenly go half before the first cell. Children
    are placed whether visible or not; an empty or zero-sized component is left alone. Any
    direction other than 0 to 2 is a row from right to left. */
class LinearLayout : public Layout
{
public:
    LinearLayout (int margin, int spacing) noexcept : margin (margin), spacing (spacing) {}

    Layout* clone() const override { return new LinearLayout (margin, spacing); }

    void layOut (juce::Component& component, int direction) override;

    int getMargin() const noexcept { return margin; }
    int getSpacing() const noexcept { return spacing; }

private:
    int margin;
    int spacing;
};

} // namespace lube
