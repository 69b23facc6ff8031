#include "support/GuiTest.h"
#include "velqa/ui/desk/BoxPosition.h"
#include "velqa/ui/desk/ClickBoxes.h"
#include "velqa/ui/desk/ComponentBoxes.h"
#include "velqa/ui/desk/LayoutBuilder.h"

#include <gtest/gtest.h>

#include <memory>

using velqa::BoxPosition;

namespace
{

juce::Rectangle<int> resolveIn (const juce::String& text, int width, int height)
{
    return BoxPosition::parse (text).resolve ({ 0.0, 0.0, (double) width, (double) height });
}

//==============================================================================
// Position strings

struct PositionCase
{
    const char* text;
    juce::Rectangle<int> expected;
};

TEST (PositionStrings, TheWorkedExamplesResolveInA400By300Parent)
{
    const PositionCase cases[] = {
        { "0 0 0M 0M", { 0, 0, 400, 300 } },
        { "0Rr 50%c 58 39", { 342, 130, 58, 39 } },   // y = 150 - 19.5 = 130.5, to the even 130
        { "50%Cc 335 210M 50", { 105, 335, 190, 50 } },
        { "2C 2 167 5M", { 202, 2, 167, 295 } },
        { "10 5% 20M 35%", { 10, 15, 380, 105 } },
        { "0, 0, 50%, 375", { 0, 0, 200, 375 } },
        { "50%, 0, 50%, 375", { 200, 0, 200, 375 } },
        { "0Cc 0Rr 30 50%", { 185, 150, 30, 150 } },
        { "0 0Cc 0M 80", { 0, 110, 400, 80 } },
        { "0 0 0 0", { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (resolveIn (c.text, 400, 300), c.expected) << c.text;
}

TEST (PositionStrings, EdgeCasesOfTokensLettersAndRounding)
{
    const PositionCase cases[] = {
        { "", { 0, 0, 0, 0 } },
        // The double space makes an empty y; "70" is then the width, "30" the height, "99" ignored.
        { "10  70 30 99", { 10, 0, 70, 30 } },
        { " 10 20 30 40", { 0, 10, 20, 30 } },   // a leading separator: the first token is empty
        { "10 20 30 40 ", { 10, 20, 30, 40 } },  // a trailing one adds nothing
        { "10\t20\r30\n40", { 10, 20, 30, 40 } },
        { "10rc 0 20 20", { -10, 0, 20, 20 } },  // r wins over c: the end lies on the point
        { "10RC 0 20 20", { 390, 0, 20, 20 } },  // R wins over C: measured back from the end
        { "3rR 0 20 20", { 377, 0, 20, 20 } },
        { "100%c 0 10 10", { 395, 0, 10, 10 } }, // centred on the parent's right edge
        { "50%R 0 10 10", { 200, 0, 10, 10 } },  // with % the R has no further effect
        { "0 0 500M 10", { 0, 0, 0, 10 } },      // never a negative width
        { "0 0 20m 10", { 0, 0, 20, 10 } },      // lower-case m is no maximum marker
        { "-30 -5 -8 700", { -30, -5, -8, 700 } },  // other results are taken as they are
        { "0.5 1.5 2.5 3.5", { 0, 2, 2, 4 } },   // halves to the even neighbour
        { "xyz 5px 1e1 +4", { 0, 5, 10, 4 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (resolveIn (c.text, 400, 300), c.expected) << '"' << c.text << '"';

    // Origin and size of the parent are truncated first; a centre reference uses half the size
    // in whole pixels.
    EXPECT_EQ (BoxPosition::parse ("0C 0 10 10").resolve ({ 10.9, 5.0, 301.7, 50.0 }), juce::Rectangle<int> (160, 5, 10, 10));

    const BoxPosition none;
    EXPECT_EQ (none.xMode, BoxPosition::anchorStart | BoxPosition::fromStart);
    EXPECT_EQ (none.widthMode, BoxPosition::absoluteSize);
    const auto parsed = BoxPosition::parse ("50%Cc 0Rr 10M 20%");
    EXPECT_EQ (parsed.xMode, BoxPosition::anchorCentre | BoxPosition::proportional);
    EXPECT_EQ (parsed.yMode, BoxPosition::anchorEnd | BoxPosition::fromEnd);
    EXPECT_EQ (parsed.widthMode, BoxPosition::fromMaximum);
    EXPECT_EQ (parsed.heightMode, BoxPosition::proportionalSize);
    EXPECT_DOUBLE_EQ (parsed.height, 0.2);
}

TEST (PositionStrings, AChildFollowsItsParentAtEveryLayoutPass)
{
    juce::Component parent, child;
    parent.addChildComponent (child);
    const auto position = BoxPosition::parse ("0Rr 50%c 58 39");

    parent.setSize (400, 300);
    position.applyTo (child);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (342, 130, 58, 39));

    parent.setSize (200, 100);
    position.applyTo (child);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (142, 30, 58, 39));   // 50 - 19.5 = 30.5 -> 30

    juce::Component orphan;
    orphan.setBounds (1, 2, 3, 4);
    position.applyTo (orphan);
    EXPECT_EQ (orphan.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
}

//==============================================================================
// Layout boxes

class LayoutBoxes : public zindo::test::GuiTest
{
protected:
    /** Adds n plain children, owned by the box. */
    static std::vector<juce::Component*> addChildren (juce::Component& box, int n)
    {
        std::vector<juce::Component*> children;

        for (int i = 0; i < n; ++i)
        {
            auto* child = new juce::Component ("child" + juce::String (i));
            box.addAndMakeVisible (child);
            children.push_back (child);
        }

        return children;
    }
};

/** Counts its own deletions, to see what a slot deletes. */
struct Watched : juce::Component
{
    explicit Watched (int& deletionCounter) : deletions (deletionCounter) {}
    ~Watched() override { ++deletions; }
    int& deletions;
};

TEST_F (LayoutBoxes, FlatBoxSharesTheLengthWithSpacingAroundAndBetween)
{
    velqa::FlatBox box (0.1f);   // s = 0.1 * 40 = 4
    const auto children = addChildren (box, 3);
    box.setSize (100, 40);

    EXPECT_EQ (box.getSpacing(), 4);
    EXPECT_EQ (children[0]->getBounds(), juce::Rectangle<int> (4, 4, 28, 32));
    EXPECT_EQ (children[1]->getBounds(), juce::Rectangle<int> (36, 4, 28, 32));
    EXPECT_EQ (children[2]->getBounds(), juce::Rectangle<int> (68, 4, 28, 32));

    // Vertical: the vertical flag in rock state 0, or rock state 1 without it.
    box.setInverted (true);
    box.rockingChanged();
    box.setSize (40, 100);
    EXPECT_EQ (children[1]->getBounds(), juce::Rectangle<int> (4, 36, 32, 28));

    box.setInverted (false);
    box.setRockState (1);
    box.rockingChanged();
    EXPECT_TRUE (box.isLaidOutVertically());
    EXPECT_EQ (children[2]->getBounds(), juce::Rectangle<int> (4, 68, 32, 28));
}

TEST_F (LayoutBoxes, ABoxWithoutAWidthOrAHeightLaysNothingOutUntilItGetsASize)
{
    velqa::StackBox box;
    const auto children = addChildren (box, 1);
    children[0]->setBounds (1, 2, 3, 4);

    box.setSize (100, 0);
    EXPECT_EQ (children[0]->getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_EQ (box.getSpacing(), 0);
    box.setSize (0, 50);
    EXPECT_EQ (children[0]->getBounds(), juce::Rectangle<int> (1, 2, 3, 4));

    box.setSize (100, 50);
    EXPECT_EQ (children[0]->getBounds(), juce::Rectangle<int> (0, 0, 100, 50));

    // A child added later is laid out at once.
    const auto more = addChildren (box, 1);
    EXPECT_EQ (more[0]->getBounds(), juce::Rectangle<int> (0, 0, 100, 50));
}

TEST_F (LayoutBoxes, DualBoxSplitsByRatioOrByFixedPixels)
{
    {
        velqa::DualBox box (0.6f, 0.0f);
        const auto c = addChildren (box, 2);
        box.setSize (200, 30);
        EXPECT_EQ (c[0]->getBounds(), juce::Rectangle<int> (0, 0, 120, 30));
        EXPECT_EQ (c[1]->getBounds(), juce::Rectangle<int> (120, 0, 80, 30));
    }
    {
        velqa::DualBox box (-80.0f, 0.0f);
        const auto c = addChildren (box, 2);
        box.setSize (50, 30);
        EXPECT_EQ (c[0]->getWidth(), 49);   // never the whole box
        EXPECT_EQ (c[1]->getBounds(), juce::Rectangle<int> (49, 0, 1, 30));

        box.setSize (300, 30);
        EXPECT_EQ (c[0]->getWidth(), 80);
        EXPECT_EQ (c[1]->getBounds(), juce::Rectangle<int> (80, 0, 220, 30));
    }
    {
        // With spacing, vertical: avail = 100 - 3 * 5 = 85, L = floor (85 * 0.5) = 42.
        velqa::DualBox box (0.5f, 0.1f);
        box.setInverted (true);
        const auto c = addChildren (box, 2);
        box.setSize (50, 100);
        EXPECT_EQ (c[0]->getBounds(), juce::Rectangle<int> (5, 5, 40, 42));
        EXPECT_EQ (c[1]->getBounds(), juce::Rectangle<int> (5, 52, 40, 43));
    }
    {
        // Another count lays out flat.
        velqa::DualBox box (0.9f, 0.0f);
        const auto c = addChildren (box, 3);
        box.setSize (90, 10);
        EXPECT_EQ (c[2]->getBounds(), juce::Rectangle<int> (60, 0, 30, 10));
    }
}

TEST_F (LayoutBoxes, ButterflyBoxPutsTwoEqualSidesAroundItsCentre)
{
    velqa::ButterflyBox box (-80.0f, 0.0f);
    const auto c = addChildren (box, 3);
    box.setSize (301, 20);

    EXPECT_EQ (c[0]->getBounds(), juce::Rectangle<int> (0, 0, 110, 20));
    EXPECT_EQ (c[1]->getBounds(), juce::Rectangle<int> (110, 0, 80, 20));
    EXPECT_EQ (c[2]->getBounds(), juce::Rectangle<int> (190, 0, 110, 20));   // pixel 300 stays uncovered

    // Rock state 1 without the vertical flag: a column, the children from the far end.
    box.setRockState (1);
    box.rockingChanged();
    box.setSize (20, 301);
    EXPECT_EQ (c[2]->getBounds(), juce::Rectangle<int> (0, 0, 20, 110));
    EXPECT_EQ (c[0]->getBounds(), juce::Rectangle<int> (0, 190, 20, 110));

    // With spacing (s = 0.1 * 50 = 5): 100 - 4 * 5 = 80 to share, a 20-pixel centre, sides of 30.
    velqa::ButterflyBox spaced (-20.0f, 0.1f);
    const auto sp = addChildren (spaced, 3);
    spaced.setSize (100, 50);
    EXPECT_EQ (sp[0]->getBounds(), juce::Rectangle<int> (5, 5, 30, 40));
    EXPECT_EQ (sp[1]->getBounds(), juce::Rectangle<int> (40, 5, 20, 40));
    EXPECT_EQ (sp[2]->getBounds(), juce::Rectangle<int> (65, 5, 30, 40));

    // A proportional centre.
    velqa::ButterflyBox proportional (0.5f, 0.0f);
    const auto p = addChildren (proportional, 2);
    proportional.setSize (200, 10);
    EXPECT_EQ (p[0]->getBounds(), juce::Rectangle<int> (0, 0, 50, 10));
    EXPECT_EQ (p[1]->getBounds(), juce::Rectangle<int> (50, 0, 100, 10));
}

TEST_F (LayoutBoxes, ConstrainingBoxLimitsItsChildAndCentresIt)
{
    velqa::ConstrainingBox box;
    const auto c = addChildren (box, 1);
    box.setConstraints (10, 10, 800, 269, true, false);
    box.setSize (1000, 400);
    EXPECT_EQ (c[0]->getBounds(), juce::Rectangle<int> (100, 0, 800, 269));

    box.setConstraints (10, 10, 800, 269, true, true);
    EXPECT_EQ (c[0]->getBounds(), juce::Rectangle<int> (100, 66, 800, 269));

    // A minimum above the box; a negative minimum is 0 and a maximum below it the minimum.
    box.setConstraints (1200, -5, 100, 300, false, false);
    EXPECT_EQ (c[0]->getBounds(), juce::Rectangle<int> (0, 0, 1200, 300));
}

TEST_F (LayoutBoxes, ArrayBoxFillsRowsOfFourCells)
{
    velqa::ArrayBox box;
    const auto c = addChildren (box, 5);
    box.setSize (200, 100);

    EXPECT_EQ (c[0]->getBounds(), juce::Rectangle<int> (0, 0, 50, 50));
    EXPECT_EQ (c[3]->getBounds(), juce::Rectangle<int> (150, 0, 50, 50));
    EXPECT_EQ (c[4]->getBounds(), juce::Rectangle<int> (0, 50, 50, 50));
}

TEST_F (LayoutBoxes, PositioningBoxPlacesChildIAtPositionI)
{
    velqa::PositioningBox box;
    box.addPosition (BoxPosition::parse ("0Rr 50%c 58 39"));
    EXPECT_EQ (box.getMaximumNumberOfChildren(), 1);
    const auto c = addChildren (box, 2);
    c[1]->setBounds (7, 7, 7, 7);
    box.setSize (400, 300);

    EXPECT_EQ (c[0]->getBounds(), juce::Rectangle<int> (342, 130, 58, 39));
    EXPECT_EQ (c[1]->getBounds(), juce::Rectangle<int> (7, 7, 7, 7));   // no position: left alone
}

TEST_F (LayoutBoxes, RockStatePassesDownTheWholeTree)
{
    velqa::FlatBox outer (0.0f);
    auto* inner = new velqa::FlatBox (0.0f);
    outer.addAndMakeVisible (inner);
    auto* innermost = new velqa::ButterflyBox (0.5f, 0.0f);
    inner->addAndMakeVisible (innermost);
    auto* plain = new juce::Component();
    inner->addAndMakeVisible (plain);

    outer.setRockState (1);
    outer.rockingChanged();
    EXPECT_EQ (inner->getRockState(), 1);
    EXPECT_EQ (innermost->getRockState(), 1);
}

TEST_F (LayoutBoxes, FillingSlotsOwnsReplacesAndEmptiesThem)
{
    velqa::FlatBox root (0.0f);
    auto* slot = new velqa::ComponentSlot ("deck");
    root.addAndMakeVisible (slot);
    root.setSize (200, 100);

    int deletions = 0;
    auto* first = new Watched (deletions);
    EXPECT_TRUE (root.fillSlot (first, "deck"));
    EXPECT_EQ (root.getSlotContent ("deck"), first);
    EXPECT_TRUE (first->isVisible());
    EXPECT_EQ (first->getBounds(), slot->getLocalBounds());

    // The same component again: no delete, no re-add.
    EXPECT_TRUE (root.fillSlot (first, "deck"));
    EXPECT_EQ (deletions, 0);
    EXPECT_EQ (slot->getNumChildComponents(), 1);

    // An unknown id (also one that differs only in case): false, and the component stays ours.
    Watched stranger (deletions);
    EXPECT_FALSE (root.fillSlot (&stranger, "Deck"));
    EXPECT_EQ (stranger.getParentComponent(), nullptr);
    EXPECT_EQ (root.getSlotContent ("nothing"), nullptr);

    // Another component replaces and deletes the first; null empties the slot.
    auto* second = new Watched (deletions);
    EXPECT_TRUE (root.fillSlot (second, "deck"));
    EXPECT_EQ (deletions, 1);
    EXPECT_TRUE (root.fillSlot (nullptr, "deck"));
    EXPECT_EQ (deletions, 2);
    EXPECT_EQ (root.getSlotContent ("deck"), nullptr);

    // The content is hidden and shown with its slot, and deleted with it.
    auto* third = new Watched (deletions);
    root.fillSlot (third, "deck");
    slot->setVisible (false);
    EXPECT_FALSE (third->isVisible());
    slot->setVisible (true);
    EXPECT_TRUE (third->isVisible());
    delete slot;
    EXPECT_EQ (deletions, 3);
}

TEST_F (LayoutBoxes, FindSlotPrefersADirectChildThenTheFirstInChildOrder)
{
    velqa::FlatBox root (0.0f);
    auto* firstBox = new velqa::FlatBox (0.0f);
    auto* deepInFirst = new velqa::ComponentSlot ("x");
    root.addAndMakeVisible (firstBox);
    firstBox->addAndMakeVisible (new velqa::FlatBox (0.0f));
    static_cast<velqa::ComponentBox*> (firstBox->getChildComponent (0))->addAndMakeVisible (deepInFirst);

    auto* secondBox = new velqa::FlatBox (0.0f);
    auto* inSecond = new velqa::ComponentSlot ("x");
    root.addAndMakeVisible (secondBox);
    secondBox->addAndMakeVisible (inSecond);

    EXPECT_EQ (root.findSlot ("x"), deepInFirst);   // depth first: the first child box's tree wins

    auto* direct = new velqa::ComponentSlot ("x");
    root.addAndMakeVisible (direct);
    EXPECT_EQ (root.findSlot ("x"), direct);
    EXPECT_EQ (root.findSlot ("X"), nullptr);
}

TEST_F (LayoutBoxes, AnEmptySlotShowsItsNameAndAFilledOneNothing)
{
    velqa::ComponentSlot slot ("signalDisplayL");
    slot.setSize (120, 40);
    juce::Image image (juce::Image::ARGB, 120, 40, true);
    {
        juce::Graphics g (image);
        slot.paintEntireComponent (g, false);
    }
    EXPECT_EQ (image.getPixelAt (0, 20), juce::Colour (0xffd3d3d3));   // the outline
    EXPECT_EQ (image.getPixelAt (119, 0), juce::Colour (0xffd3d3d3));
    int lit = 0;
    for (int x = 5; x < 115; ++x)
        for (int y = 5; y < 35; ++y)
            lit += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (lit, 20) << "the name is drawn inside";

    // The name reads along the slot: slanted a little in a row, upright in a column.
    const auto inkInside = [] (velqa::ComponentSlot& s)
    {
        s.setSize (200, 200);
        juce::Image picture (juce::Image::ARGB, 200, 200, true);
        {
            juce::Graphics g (picture);
            s.paintEntireComponent (g, false);
        }
        juce::Rectangle<int> ink;
        for (int y = 2; y < 198; ++y)
            for (int x = 2; x < 198; ++x)
                if (picture.getPixelAt (x, y).getAlpha() > 128)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
        return ink;
    };
    velqa::ComponentSlot named ("inputLRBalanceLblL");
    const auto row = inkInside (named);
    EXPECT_GT (row.getWidth(), 2 * row.getHeight());
    EXPECT_GT (row.getHeight(), 22) << row.toString();   // 0.05 pi: the slant lifts the far end above the letters
    named.setInverted (true);
    named.rockingChanged();
    const auto column = inkInside (named);
    EXPECT_GT (column.getHeight(), 2 * column.getWidth());
    EXPECT_LT (std::abs (column.getCentreY() - 100), 6);

    velqa::ColorLayer layer (juce::Colour (0xb2ffffff));
    layer.setSize (4, 4);
    juce::Image layerImage (juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g (layerImage);
        layer.paintEntireComponent (g, false);
    }
    EXPECT_EQ (layerImage.getPixelAt (3, 3).getAlpha(), 0xb2);

    slot.addAndMakeVisible (new velqa::ColorLayer (juce::Colours::transparentBlack));
    juce::Image filled (juce::Image::ARGB, 120, 40, true);
    {
        juce::Graphics g (filled);
        slot.paintEntireComponent (g, false);
    }
    EXPECT_EQ (filled.getPixelAt (0, 20).getAlpha(), 0);
}

//==============================================================================
// Click boxes

void click (juce::Component& box, bool right = false)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::ModifierKeys mods (right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
    const juce::MouseEvent e (source, { 5.0f, 5.0f }, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &box, &box, now, { 5.0f, 5.0f }, now, 1, false);
    box.mouseDown (e);
}

std::vector<int> shown (const juce::Component& box)
{
    std::vector<int> visible;

    for (int i = 0; i < box.getNumChildComponents(); ++i)
        if (box.getChildComponent (i)->isVisible())
            visible.push_back (i);

    return visible;
}

using Shown = std::vector<int>;

TEST_F (LayoutBoxes, ClickBoxStepsThroughItsChildrenBothWays)
{
    velqa::ClickBox box;
    const auto c = addChildren (box, 3);
    box.setSize (60, 40);
    EXPECT_EQ (shown (box), Shown { 0 });
    EXPECT_EQ (c[0]->getBounds(), juce::Rectangle<int> (0, 0, 60, 40));

    click (box);
    EXPECT_EQ (shown (box), Shown { 1 });
    click (box);
    EXPECT_EQ (shown (box), Shown { 2 });
    click (box);
    EXPECT_EQ (shown (box), Shown { 0 });
    click (box, true);
    EXPECT_EQ (shown (box), Shown { 2 });
    EXPECT_EQ (c[2]->getBounds(), juce::Rectangle<int> (0, 0, 60, 40));

    // The box takes the clicks over its children's area.
    box.setVisible (true);
    EXPECT_EQ (box.getComponentAt (10, 10), &box);
}

TEST_F (LayoutBoxes, OrClickBoxShowsNothingUntilItsFirstClick)
{
    velqa::OrClickBox box;
    addChildren (box, 2);
    box.setSize (60, 40);
    EXPECT_EQ (box.getState(), 1);
    EXPECT_EQ (shown (box), Shown {});

    click (box);
    EXPECT_EQ (shown (box), (Shown { 1 }));
    click (box);
    EXPECT_EQ (shown (box), (Shown { 0, 1 }));
    click (box);
    EXPECT_EQ (shown (box), (Shown { 0 }));   // 0 is skipped
    click (box, true);
    EXPECT_EQ (shown (box), (Shown { 0, 1 }));   // back from 1 over 0 to the highest state
    click (box, true);
    EXPECT_EQ (shown (box), (Shown { 1 }));

    box.setState (true, false);
    EXPECT_EQ (shown (box), (Shown { 0 }));
}

TEST_F (LayoutBoxes, XorClickBoxAlternatesAndSetStateMayShowBoth)
{
    velqa::XorClickBox box;
    addChildren (box, 2);
    box.setSize (60, 40);
    EXPECT_EQ (shown (box), Shown {});

    click (box);
    EXPECT_EQ (box.getState(), 2);
    click (box);
    EXPECT_EQ (box.getState(), 1);

    box.setState (true, true);
    EXPECT_EQ (shown (box), (Shown { 0, 1 }));
    click (box);
    EXPECT_EQ (box.getState(), 1);
    EXPECT_EQ (shown (box), (Shown { 0 }));

    box.setState (true, true);
    click (box, true);
    EXPECT_EQ (box.getState(), 2);
    click (box, true);
    EXPECT_EQ (box.getState(), 1);
    click (box, true);
    EXPECT_EQ (box.getState(), 2);   // over 0 and 3 to 2

    // Neither shown: a step back wraps from 0 over 3 to 2, a step forward goes to 1.
    box.setState (false, false);
    EXPECT_EQ (shown (box), Shown {});
    click (box, true);
    EXPECT_EQ (box.getState(), 2);
    box.setState (false, false);
    click (box);
    EXPECT_EQ (box.getState(), 1);
}

TEST_F (LayoutBoxes, WhatAClickBoxHoldsTakesNoClicks)
{
    velqa::ClickBox box;
    auto* slot = new velqa::ComponentSlot ("inside");
    box.addAndMakeVisible (slot);
    bool self = true, children = true;
    slot->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    auto* content = new juce::Component();
    EXPECT_TRUE (box.fillSlot (content, "inside"));
    content->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    juce::Component stranger;
    EXPECT_FALSE (box.fillSlot (&stranger, "elsewhere"));
    stranger.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);   // a refused component is left as it was
}

//==============================================================================
// Layout builder

TEST_F (LayoutBoxes, TheBuilderIsOneObjectUntilItIsDeleted)
{
    auto* builder = velqa::LayoutBuilder::getInstance();
    EXPECT_EQ (velqa::LayoutBuilder::getInstance(), builder);
    delete builder;
    EXPECT_EQ (velqa::LayoutBuilder::getInstanceWithoutCreating(), nullptr);
    EXPECT_NE (velqa::LayoutBuilder::getInstance(), nullptr);
}

TEST_F (LayoutBoxes, TheFactoryMakesTheTenKindsAndNothingElse)
{
    EXPECT_NE (dynamic_cast<velqa::FlatBox*> (velqa::LayoutBuilder::createBox (0, 0.2f).get()), nullptr);
    EXPECT_NE (dynamic_cast<velqa::StackBox*> (velqa::LayoutBuilder::createBox (1, 0.0f).get()), nullptr);
    EXPECT_NE (dynamic_cast<velqa::DualBox*> (velqa::LayoutBuilder::createBox (2, 0.5f).get()), nullptr);
    EXPECT_NE (dynamic_cast<velqa::ButterflyBox*> (velqa::LayoutBuilder::createBox (3, 0.5f).get()), nullptr);
    EXPECT_NE (dynamic_cast<velqa::PositioningBox*> (velqa::LayoutBuilder::createBox (4, 0.0f).get()), nullptr);
    EXPECT_NE (dynamic_cast<velqa::ConstrainingBox*> (velqa::LayoutBuilder::createBox (5, 0.0f).get()), nullptr);
    EXPECT_NE (dynamic_cast<velqa::ClickBox*> (velqa::LayoutBuilder::createBox (6, 0.0f).get()), nullptr);
    auto orBox = velqa::LayoutBuilder::createBox (7, 0.0f);
    EXPECT_TRUE (dynamic_cast<velqa::OrClickBox*> (orBox.get()) != nullptr && dynamic_cast<velqa::XorClickBox*> (orBox.get()) == nullptr);
    EXPECT_NE (dynamic_cast<velqa::XorClickBox*> (velqa::LayoutBuilder::createBox (8, 0.0f).get()), nullptr);
    EXPECT_NE (dynamic_cast<velqa::ArrayBox*> (velqa::LayoutBuilder::createBox (9, 0.0f).get()), nullptr);
    EXPECT_EQ (velqa::LayoutBuilder::createBox (10, 0.0f), nullptr);
    EXPECT_EQ (velqa::LayoutBuilder::createBox (-1, 0.0f), nullptr);
    EXPECT_FLOAT_EQ (velqa::LayoutBuilder::createBox (0, 0.2f)->getSpacingRatio(), 0.2f);
    EXPECT_FLOAT_EQ (velqa::LayoutBuilder::createBox (2, 0.5f)->getSpacingRatio(), 0.0f);
}

TEST_F (LayoutBoxes, TheStackNestsBoxesAndHandsOverTheRoot)
{
    velqa::LayoutBuilder::Stack stack;
    stack.beginRoot (0, 0.0f, "root");
    stack.beginChild (4, 0.0f, {});
    stack.addPositionedSlot ("0 0 50% 0M", "half");
    stack.beginPositionedChild ("50% 0 50% 0M", 1, 0.0f, "right");
    stack.addColourLayer (juce::Colours::red);
    stack.end();
    stack.makeVertical();
    auto* positioning = stack.end();
    std::unique_ptr<velqa::ComponentBox> root (stack.end());
    EXPECT_TRUE (stack.isEmpty());

    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getName(), "root");
    EXPECT_EQ (root->getParentComponent(), nullptr);
    EXPECT_EQ (positioning->getParentComponent(), root.get());
    EXPECT_EQ (positioning->getName(), "");
    EXPECT_TRUE (positioning->isInverted());

    root->setSize (100, 40);
    EXPECT_EQ (positioning->getBounds(), juce::Rectangle<int> (0, 0, 100, 40));
    EXPECT_EQ (root->findSlot ("half")->getBounds(), juce::Rectangle<int> (0, 0, 50, 40));
    auto* right = positioning->getChildComponent (1);
    EXPECT_EQ (right->getName(), "right");
    EXPECT_EQ (right->getBounds(), juce::Rectangle<int> (50, 0, 50, 40));
    EXPECT_TRUE (right->isVisible());
    ASSERT_NE (dynamic_cast<velqa::ColorLayer*> (right->getChildComponent (0)), nullptr);
    EXPECT_EQ (right->getChildComponent (0)->getBounds(), juce::Rectangle<int> (0, 0, 50, 40));

    // A stack that goes with its root still on it deletes the root.
    velqa::LayoutBuilder::Stack abandoned;
    abandoned.beginRoot (0, 0.0f, {});
    abandoned.beginChild (0, 0.0f, {});
}

/** The bounds of a component relative to an ancestor. */
juce::Rectangle<int> boundsIn (const juce::Component& c, const juce::Component& ancestor)
{
    return ancestor.getLocalArea (&c, c.getLocalBounds());
}

TEST_F (LayoutBoxes, TheExternalControlPageHoldsTwoPanelsAndTheInfoSlot)
{
    auto page = velqa::LayoutBuilder::getInstance()->buildExternalControlPreferences();
    ASSERT_NE (page, nullptr);
    page->setSize (640, 400);

    auto* left = page->getSlotContent ("leftDeckPrefs");
    auto* right = page->getSlotContent ("rightDeckPrefs");
    ASSERT_NE (left, nullptr);
    ASSERT_NE (right, nullptr);
    EXPECT_EQ (boundsIn (*left, *page), juce::Rectangle<int> (0, 0, 320, 375));
    EXPECT_EQ (boundsIn (*right, *page), juce::Rectangle<int> (320, 0, 320, 375));
    EXPECT_EQ (page->findSlot ("info")->getBounds(), juce::Rectangle<int> (105, 335, 430, 50));

    const juce::StringArray names { "audioInputLbl", "audioInput", "inputPreamp", "controlMediaLbl", "controlMedia",
                                    "q58State", "rpm", "rpmLbl", "inputGainLbl", "inputGain", "inputLRBalanceLbl",
                                    "inputLRBalance", "lRInverted", "signalDisplay", "inputPABalanceLbl", "inputPABalance",
                                    "phaseInverted", "thresholdLbl", "threshold", "thresholdValue", "qualityLbl", "quality",
                                    "calibrate" };
    auto* leftPanel = dynamic_cast<velqa::ComponentBox*> (left);
    auto* rightPanel = dynamic_cast<velqa::ComponentBox*> (right);
    ASSERT_NE (leftPanel, nullptr);
    ASSERT_NE (rightPanel, nullptr);

    for (const auto& name : names)
    {
        EXPECT_NE (leftPanel->findSlot (name + "L"), nullptr) << name;
        EXPECT_EQ (leftPanel->findSlot (name + "R"), nullptr) << name;
        EXPECT_NE (rightPanel->findSlot (name + "R"), nullptr) << name;
        EXPECT_EQ (rightPanel->findSlot (name + "L"), nullptr) << name;
    }

    auto* signalDisplay = page->findSlot ("signalDisplayR");
    ASSERT_NE (signalDisplay, nullptr);
    EXPECT_TRUE (rightPanel->isParentOf (signalDisplay));
    // The centre of the butterfly: 80 pixels at 110 in the 300-wide gain area, which starts at
    // (10, 10 + 165) in the panel; the slot is its whole 80 by 80.
    EXPECT_EQ (boundsIn (*signalDisplay, *rightPanel), juce::Rectangle<int> (10 + 110, 175 + 25, 80, 80));
}

TEST_F (LayoutBoxes, ASidePanelsBoxesAndSlotsSitWhereThePanelSays)
{
    auto panel = velqa::LayoutBuilder::getInstance()->buildExternalControlDeckPreferences (true);
    panel->setSize (320, 375);

    auto* boxA = panel->getChildComponent (0);
    EXPECT_EQ (boxA->getBounds(), juce::Rectangle<int> (10, 10, 300, 305));

    auto* gain = dynamic_cast<velqa::StackBox*> (boxA->getChildComponent (4));
    ASSERT_NE (gain, nullptr);
    EXPECT_EQ (gain->getBounds(), juce::Rectangle<int> (0, 165, 300, 140));
    auto* layer = dynamic_cast<velqa::ColorLayer*> (gain->getChildComponent (0));
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ (layer->getLayerColour(), juce::Colour (0xb2ffffff));

    auto* areaC = gain->getChildComponent (1);
    auto* butterfly = dynamic_cast<velqa::ButterflyBox*> (areaC->getChildComponent (2));
    ASSERT_NE (butterfly, nullptr);
    EXPECT_EQ (butterfly->getBounds(), juce::Rectangle<int> (0, 25, 300, 80));
    EXPECT_EQ (butterfly->getChildComponent (0)->getBounds(), juce::Rectangle<int> (0, 0, 110, 80));
    EXPECT_EQ (butterfly->getChildComponent (1)->getBounds(), juce::Rectangle<int> (110, 0, 80, 80));
    EXPECT_EQ (butterfly->getChildComponent (2)->getBounds(), juce::Rectangle<int> (190, 0, 110, 80));

    // The side duals are columns: 0.66 of 80 is 52 (floor), the rest 28.
    auto* balance = dynamic_cast<velqa::DualBox*> (butterfly->getChildComponent (0));
    ASSERT_NE (balance, nullptr);
    EXPECT_TRUE (balance->isLaidOutVertically());
    EXPECT_EQ (balance->getChildComponent (0)->getBounds(), juce::Rectangle<int> (0, 0, 110, 52));
    EXPECT_EQ (balance->getChildComponent (1)->getBounds(), juce::Rectangle<int> (0, 52, 110, 28));
    EXPECT_EQ (panel->findSlot ("inputLRBalanceLblL")->getBounds(), juce::Rectangle<int> (18, 0, 75, 26));   // 55 - 37.5
    EXPECT_EQ (panel->findSlot ("inputLRBalanceL")->getBounds(), juce::Rectangle<int> (40, 26, 30, 26));
    EXPECT_EQ (panel->findSlot ("inputLRBalanceL")->getParentComponent()->getBounds().getHeight(), 52);

    // The quality pair and calibrate at the outer edges of each side.
    EXPECT_EQ (panel->findSlot ("qualityLblL")->getBounds(), juce::Rectangle<int> (37, 320, 75, 20));
    EXPECT_EQ (panel->findSlot ("qualityL")->getBounds(), juce::Rectangle<int> (112, 320, 75, 20));
    EXPECT_EQ (panel->findSlot ("calibrateL")->getBounds(), juce::Rectangle<int> (20, 345, 80, 30));

    auto rightPanel = velqa::LayoutBuilder::getInstance()->buildExternalControlDeckPreferences (false);
    rightPanel->setSize (320, 375);
    EXPECT_EQ (rightPanel->findSlot ("qualityLblR")->getBounds(), juce::Rectangle<int> (133, 320, 75, 20));
    EXPECT_EQ (rightPanel->findSlot ("qualityR")->getBounds(), juce::Rectangle<int> (208, 320, 75, 20));
    EXPECT_EQ (rightPanel->findSlot ("calibrateR")->getBounds(), juce::Rectangle<int> (220, 345, 80, 30));
}

TEST_F (LayoutBoxes, TwoRequestsBuildIndependentTrees)
{
    auto first = velqa::LayoutBuilder::getInstance()->buildExternalControlPreferences();
    auto second = velqa::LayoutBuilder::getInstance()->buildExternalControlPreferences();
    first->setSize (640, 400);
    second->setSize (640, 400);

    auto* label = new juce::Label ("gain", "Gain");
    EXPECT_TRUE (first->fillSlot (label, "inputGainLblL"));
    EXPECT_EQ (first->getSlotContent ("inputGainLblL"), label);
    EXPECT_EQ (second->getSlotContent ("inputGainLblL"), nullptr);
    EXPECT_NE (first->findSlot ("signalDisplayR"), second->findSlot ("signalDisplayR"));
    EXPECT_EQ (label->getBounds().getWidth(), first->findSlot ("inputGainLblL")->getWidth());
}

} // namespace
