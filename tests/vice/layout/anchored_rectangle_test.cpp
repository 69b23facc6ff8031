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

TEST (AnchoredRectangle, ReadsAwkwardTextsByOneGrammar)
{
    constexpr double limit = vice::AnchoredRectangle::pixelLimit;
    const juce::Rectangle<double> parent { 0, 0, 400, 300 };
    const Case cases[] = {
        // Every single separator ends a word: doubled ones make empty words, a leading one an
        // empty first word; trailing ones add nothing that is read.
        { "5  7 10 20 99", parent, { 5, 0, 7, 10 } },
        { " 1 2 3 4", parent, { 0, 1, 2, 3 } },
        { "\t\t1 2 3 4", parent, { 0, 0, 1, 2 } },
        { "1\t\r\n2 3 4", parent, { 1, 0, 0, 2 } },
        { "1 2 3 4 ", parent, { 1, 2, 3, 4 } },
        { "1 2 3 4  \n", parent, { 1, 2, 3, 4 } },
        { "   ", parent, { 0, 0, 0, 0 } },
        // Too few words leave the rest empty; words after the fourth are ignored.
        { "1 2", parent, { 1, 2, 0, 0 } },
        { "1 2 3", parent, { 1, 2, 3, 0 } },
        { "1 2 3 4 5 6 7", parent, { 1, 2, 3, 4 } },
        // Signs; a sign alone or doubled is no number. Negative results are taken as they are,
        // except a size left of the parent's, which stops at 0.
        { "-10 +20 -5 +6", parent, { -10, 20, -5, 6 } },
        { "--5 +-5 - +", parent, { 0, 0, 0, 0 } },
        { "-10r 0 20 10", parent, { -30, 0, 20, 10 } },
        { "-10R 0 10 10", parent, { 410, 0, 10, 10 } },
        { "-50% 0 -10% 10", parent, { -200, 0, -40, 10 } },
        { "0 0 -20M 500M", parent, { 0, 0, 420, 0 } },
        // Only the leading decimal number counts: other marks end it, and neither "inf", "nan"
        // nor hexadecimal is a number here.
        { ".5 5. 1e1 2E+1", parent, { 0, 5, 10, 20 } },
        { "5e 1e+ 3e-1x 7", parent, { 5, 1, 0, 7 } },
        { "1,2 3;4 5 6", parent, { 1, 3, 5, 6 } },
        { "inf nan infinity 10", parent, { 0, 0, 0, 10 } },
        { "0x10 0X1p3 10 10", parent, { 0, 0, 10, 10 } },
        { "10\xc2\xa0" "20 30 40 50", parent, { 10, 30, 40, 50 } },   // a no-break space separates nothing
        // Huge numbers stop at the pixel limit, whichever way they overflow.
        { "1e300 0 10 10", parent, { limit, 0, 10, 10 } },
        { "99999999999999999999999 0 10 10", parent, { limit, 0, 10, 10 } },
        { "1e999 -1e999 1e999 -1e999", parent, { limit, -limit, limit, -limit } },
        { "1e999r 0 1e999 10", parent, { limit, 0, limit, 10 } },
        { "0 0 1e999M 1e999%", parent, { 0, 0, 0, limit } },
        { "0 -1e999M 10 10", parent, { 0, -limit, 10, 10 } },
        { "1e999% 0 10 10", { 0, 0, 0, 0 }, { 0, 0, 10, 10 } },   // infinity times an empty parent
    };

    for (const auto& c : cases)
        EXPECT_EQ (vice::AnchoredRectangle (juce::String::fromUTF8 (c.text)).getRectangle (c.parent), c.expected)
            << '"' << c.text << '"';

    // Far out, a component still gets bounds whose edges fit an int.
    juce::Component outer, child;
    outer.setSize (400, 300);
    outer.addChildComponent (child);
    vice::AnchoredRectangle ("1e999 1e999 1e999 1e999").applyToComponent (child);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (100000000, 100000000, 100000000, 100000000));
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
