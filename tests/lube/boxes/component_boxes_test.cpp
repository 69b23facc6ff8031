#include "lube/custom_components/ComponentBoxes.h"

#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using R = juce::Rectangle<int>;

struct Counted : juce::Component
{
    explicit Counted (int* deaths = nullptr) : deaths (deaths) {}
    ~Counted() override
    {
        if (deaths != nullptr)
            ++*deaths;
    }
    int* deaths;
};

std::vector<Counted*> fill (lube::ComponentBox& box, int count)
{
    std::vector<Counted*> children;
    for (int i = 0; i < count; ++i)
    {
        children.push_back (new Counted());
        box.addAndMakeVisible (children.back());
    }
    return children;
}

class ComponentBoxes : public zindo::test::GuiTest
{
};

TEST_F (ComponentBoxes, FlatBoxGivesEqualCellsWithMargins)
{
    lube::FlatBox box (0.1f);
    box.setSize (100, 50);
    const auto c = fill (box, 3);
    EXPECT_EQ (c[0]->getBounds(), R (5, 5, 26, 40));
    EXPECT_EQ (c[1]->getBounds(), R (36, 5, 26, 40));
    EXPECT_EQ (c[2]->getBounds(), R (67, 5, 26, 40));

    box.setState (1);   // a column now
    EXPECT_EQ (c[0]->getBounds(), R (5, 5, 90, 10));   // (50 - 20) / 3
    EXPECT_EQ (c[2]->getBounds(), R (5, 35, 90, 10));

    lube::FlatBox empty (0.1f);
    empty.setSize (0, 50);
    empty.layoutChildren();
}

TEST_F (ComponentBoxes, DualBoxSplitsByProportionOrPixels)
{
    struct Case
    {
        float split;
        R first, second;
    };
    for (const auto& t : { Case { 0.25f, R (0, 0, 50, 100), R (50, 0, 150, 100) }, Case { -30.0f, R (0, 0, 30, 100), R (30, 0, 170, 100) } })
    {
        lube::DualBox box (t.split, 0.0f);
        box.setSize (200, 100);
        const auto c = fill (box, 2);
        EXPECT_EQ (c[0]->getBounds(), t.first) << t.split;
        EXPECT_EQ (c[1]->getBounds(), t.second) << t.split;
    }

    lube::DualBox three (0.25f, 0.1f);
    three.setSize (100, 50);
    const auto c = fill (three, 3);
    EXPECT_EQ (c[1]->getBounds(), R (36, 5, 26, 40));

    lube::DualBox margins (0.5f, 0.1f);
    margins.setSize (200, 100);
    const auto m = fill (margins, 2);
    EXPECT_EQ (m[0]->getBounds(), R (10, 10, 85, 80));
    EXPECT_EQ (m[1]->getBounds(), R (105, 10, 85, 80));
}

TEST_F (ComponentBoxes, ButterflyBoxPutsTheMiddleBetweenTwoSidesAndReverses)
{
    lube::ButterflyBox box (0.5f, 0.0f);
    box.setSize (100, 20);
    const auto c = fill (box, 3);
    EXPECT_EQ (c[0]->getBounds(), R (0, 0, 25, 20));
    EXPECT_EQ (c[1]->getBounds(), R (25, 0, 50, 20));
    EXPECT_EQ (c[2]->getBounds(), R (75, 0, 25, 20));

    box.setSize (20, 100);
    box.setState (1);   // a reversed column: child 2 on top
    EXPECT_TRUE (box.isVertical());
    EXPECT_EQ (c[2]->getBounds(), R (0, 0, 20, 25));
    EXPECT_EQ (c[1]->getBounds(), R (0, 25, 20, 50));
    EXPECT_EQ (c[0]->getBounds(), R (0, 75, 20, 25));

    box.setInverted (true);   // state 1 inverted: a row in order
    box.setSize (100, 20);
    EXPECT_FALSE (box.isVertical());
    EXPECT_EQ (c[0]->getBounds(), R (0, 0, 25, 20));

    lube::ButterflyBox two (-40.0f, 0.0f);
    two.setSize (100, 20);
    const auto t = fill (two, 2);
    EXPECT_EQ (t[0]->getBounds(), R (0, 0, 30, 20));
    EXPECT_EQ (t[1]->getBounds(), R (30, 0, 40, 20));
}

TEST_F (ComponentBoxes, StateIsPushedDownToChildBoxes)
{
    lube::FlatBox root (0.0f);
    auto* inner = new lube::FlatBox (0.0f);
    root.addAndMakeVisible (inner);
    root.setSize (100, 100);
    root.setState (1);
    EXPECT_EQ (inner->getState(), 1);

    lube::FlatBox automatic (0.0f);
    automatic.setAutomatic (true);
    automatic.setSize (50, 100);
    EXPECT_EQ (automatic.getState(), 1);
    automatic.setSize (100, 50);
    EXPECT_EQ (automatic.getState(), 0);
}

TEST_F (ComponentBoxes, OrientableSideFollowsTheReference)
{
    struct Box : lube::FlatBox
    {
        Box() : lube::FlatBox (0.0f) {}
        void sideChanged() override
        {
            ++changes;
            lube::FlatBox::sideChanged();
        }
        int changes = 0;
    };

    juce::Component parent;
    parent.setSize (500, 100);
    Box box;
    juce::Component left, right;
    for (auto* c : { (juce::Component*) &box, &left, &right })
        parent.addAndMakeVisible (c);
    box.setBounds (200, 0, 100, 100);
    left.setBounds (0, 0, 100, 100);
    right.setBounds (260, 0, 100, 100);   // centre 310, the box's 250

    box.setReference (&right);
    EXPECT_EQ (box.getSide(), 1);
    EXPECT_EQ (box.changes, 0);
    box.setReference (&left);
    EXPECT_EQ (box.getReference(), &left);
    EXPECT_EQ (box.getSide(), 0);
    EXPECT_EQ (box.changes, 1);

    right.setBounds (200, 0, 100, 100);   // same centre: not left of it
    box.setReference (&right);
    EXPECT_EQ (box.getSide(), 0);

    {
        juce::Component gone;
        parent.addAndMakeVisible (gone);
        box.setReference (&gone);
    }
    EXPECT_EQ (box.getReference(), nullptr);

    bool self = true, children = false;
    box.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
}

TEST_F (ComponentBoxes, StackConstrainingAndPositioningBoxes)
{
    lube::StackBox stack;
    stack.setSize (40, 30);
    for (auto* child : fill (stack, 2))
        EXPECT_EQ (child->getBounds(), R (0, 0, 40, 30));

    lube::ConstrainingBox constraining;
    constraining.getConstrainer().setSizeLimits (0, 0, 20, 10);
    constraining.setSize (100, 50);
    const auto c = fill (constraining, 1);
    EXPECT_EQ (c[0]->getBounds(), R (0, 0, 20, 10));
    constraining.setCentring (true, true);
    EXPECT_EQ (c[0]->getBounds(), R (40, 20, 20, 10));

    // A position without its child yet places nothing.
    lube::PositioningBox positioning;
    positioning.addPosition (vice::AnchoredRectangle ("10 10 20 20"));
    positioning.addPosition (vice::AnchoredRectangle ("40 10 20 20"));
    positioning.setSize (100, 100);
    const auto placed = fill (positioning, 1);
    EXPECT_EQ (placed[0]->getBounds(), R (10, 10, 20, 20));
}

TEST_F (ComponentBoxes, EmptySlotPaintsItsNameAndOutlineAndNothingOnceFilled)
{
    lube::ComponentSlot slot ("slotName");
    slot.setSize (120, 60);
    juce::Image image (juce::Image::ARGB, 120, 60, true);
    {
        juce::Graphics g (image);
        slot.paint (g);
    }
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xffd3d3d3));
    EXPECT_EQ (image.getPixelAt (119, 30), juce::Colour (0xffd3d3d3));
    int inked = 0;
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 110; ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (inked, 20);   // the name

    lube::FlatBox root (0.0f);
    root.setSize (120, 60);
    root.addAndMakeVisible (new lube::ComponentSlot ("slotName"));
    auto* content = new Counted();
    ASSERT_TRUE (root.setSlotContent (content, "slotName"));
    EXPECT_EQ (content->getBounds(), R (0, 0, 120, 60));
    juce::Image after (juce::Image::ARGB, 120, 60, true);
    {
        juce::Graphics g (after);
        root.findSlot ("slotName")->paint (g);
    }
    EXPECT_EQ (after.getPixelAt (0, 0).getAlpha(), 0);

    juce::Image fills (juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g (fills);
        lube::FlatBox (0.0f).paintPlaceholder (g);
    }
    EXPECT_EQ (fills.getPixelAt (5, 5).getAlpha(), 0x33);
    EXPECT_EQ (fills.getPixelAt (5, 5).getRed(), 0xff);

    juce::Image dual (juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g (dual);
        lube::DualBox (0.5f, 0.0f).paintPlaceholder (g);
    }
    EXPECT_EQ (dual.getPixelAt (5, 5).getAlpha(), 0x33);
    EXPECT_NEAR (dual.getPixelAt (5, 5).getGreen(), 0x80, 5);   // premultiplied at alpha 0x33
    EXPECT_EQ (dual.getPixelAt (5, 5).getRed(), 0);
}

TEST_F (ComponentBoxes, SlotContentIsReplacedDeletedOrRefused)
{
    int deaths = 0;
    lube::FlatBox root (0.0f);
    root.setSize (100, 100);
    auto* nested = new lube::DualBox (0.5f, 0.0f);
    root.addAndMakeVisible (nested);
    nested->addAndMakeVisible (new lube::ComponentSlot ("deep"));
    nested->addAndMakeVisible (new lube::ComponentSlot ("other"));
    ASSERT_NE (root.findSlot ("deep"), nullptr);
    EXPECT_EQ (root.findSlot ("missing"), nullptr);

    auto* first = new Counted (&deaths);
    EXPECT_TRUE (root.setSlotContent (first, "deep"));
    EXPECT_TRUE (root.setSlotContent (first, "deep"));
    EXPECT_EQ (deaths, 0);
    EXPECT_EQ (root.findSlot ("deep")->getNumChildComponents(), 1);

    EXPECT_TRUE (root.setSlotContent (new Counted (&deaths), "deep"));
    EXPECT_EQ (deaths, 1);

    EXPECT_FALSE (root.setSlotContent (new Counted (&deaths), "missing"));
    EXPECT_EQ (deaths, 2);

    EXPECT_TRUE (root.setSlotContent (nullptr, "deep"));
    EXPECT_EQ (deaths, 3);
    EXPECT_EQ (root.findSlot ("deep")->getNumChildComponents(), 0);
}

TEST_F (ComponentBoxes, BuilderCentresASettingsEditorOverTheFullHeight)
{
    lube::BoxStack stack;
    EXPECT_FALSE (lube::pushBox (stack, 6, 0.0f, "nothing"));
    EXPECT_TRUE (stack.empty());
    EXPECT_FALSE (lube::addPositionedSlot (stack, "0 0 10 10", "nowhere"));

    ASSERT_TRUE (lube::pushBox (stack, 4, 0.0f, "page"));
    ASSERT_TRUE (lube::addPositionedSlot (stack, "50%c 50%c 600 0M", "audioSettingsComp"));
    std::unique_ptr<lube::ComponentBox> page (lube::popBox (stack));
    EXPECT_EQ (page->getName(), "page");
    EXPECT_EQ (lube::popBox (stack), nullptr);

    page->setSize (1000, 700);
    auto* editor = new juce::Component();
    ASSERT_TRUE (page->setSlotContent (editor, "audioSettingsComp"));
    EXPECT_EQ (editor->getScreenBounds().translated (-page->getScreenX(), -page->getScreenY()), R (200, 0, 600, 700));

    for (int type = 0; type <= 5; ++type)
        EXPECT_NE (std::unique_ptr<lube::ComponentBox> (lube::createBox (type, 0.5f)), nullptr) << type;
    EXPECT_EQ (lube::createBox (-1, 0.0f), nullptr);
}

} // namespace
