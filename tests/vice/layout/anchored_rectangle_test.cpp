#include "vice/AnchoredRectangle.h"

#include <gtest/gtest.h>

namespace
{

struct Case
{
    const char* text;
    juce::Rectangle<double> parent, expected;
};

TEST (AnchoredRectangle, ResolvesEachWordAgainstTheParent)
{
    const Case cases[] = {
        { "0 0 100% 100%", { 10, 20, 300, 200 }, { 10, 20, 300, 200 } },
        { "10r 5 50 20", { 0, 0, 300, 200 }, { -40, 5, 50, 20 } },
        { "10Rr 5 50 20", { 0, 0, 300, 200 }, { 240, 5, 50, 20 } },
        { "50%c 50%c 20 20", { 0, 0, 200, 100 }, { 90, 40, 20, 20 } },
        { "0 0 20M 10", { 0, 0, 15, 100 }, { 0, 0, 0, 10 } },
        { "0 0 20M 10M", { 5, 5, 100, 50 }, { 5, 5, 80, 40 } },
        { "10C 10Cc 20 10", { 0, 0, 101, 100 }, { 60, 55, 20, 10 } },
        { "10C 0 20 10", { 100, 0, 101, 100 }, { 160, 0, 20, 10 } },
        { "5R 0 10", { 100, 0, 50, 50 }, { 145, 0, 10, 0 } },
        { "50%c 50%c 600 0M", { 0, 0, 1000, 700 }, { 200, 0, 600, 700 } },
        { "", { 7, 8, 100, 100 }, { 7, 8, 0, 0 } },
        // Halves go to even.
        { "0.5 1.5 2.5 3.5", { 0, 0, 10, 10 }, { 0, 2, 2, 4 } },
        { "0 0 25% 10\t\n", { 0, 0, 10, 10 }, { 0, 0, 2, 10 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vice::AnchoredRectangle (c.text).getRectangle (c.parent), c.expected) << c.text;
}

TEST (AnchoredRectangle, ParsesModes)
{
    const vice::AnchoredRectangle r ("10Rr 50%c 20M 30%");
    EXPECT_EQ (r.xMode, vice::AnchoredRectangle::placesEnd | vice::AnchoredRectangle::fromParentEnd);
    EXPECT_EQ (r.yMode, vice::AnchoredRectangle::placesCentre | vice::AnchoredRectangle::proportionOfParent);
    EXPECT_DOUBLE_EQ (r.y, 0.5);
    EXPECT_EQ (r.widthMode, vice::AnchoredRectangle::parentSizeMinus);
    EXPECT_EQ (r.heightMode, vice::AnchoredRectangle::proportionalSize);
    EXPECT_DOUBLE_EQ (r.height, 0.3);

    const vice::AnchoredRectangle empty;
    EXPECT_EQ (empty.xMode, 0x09);
    EXPECT_EQ (empty.widthMode, 1);
}

TEST (AnchoredRectangle, AppliesToAComponentWithinItsParent)
{
    juce::Component parent, child;
    parent.setBounds (50, 50, 200, 100);
    vice::AnchoredRectangle ("10Rr 10Rr 50 20").applyToComponent (child);
    EXPECT_TRUE (child.getBounds().isEmpty());   // no parent yet
    parent.addChildComponent (child);
    vice::AnchoredRectangle ("10Rr 10Rr 50 20").applyToComponent (child);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (140, 70, 50, 20));
}

} // namespace
