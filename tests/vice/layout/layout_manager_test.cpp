#include "vice/LayoutManager.h"
#include "vice/VuMeterDisplayBase.h"

#include "core/DisplaySession.h"
#include "support/RequireDisplay.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using R = juce::Rectangle<int>;

class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        zindo::test::requireDisplay();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new GuiEnvironment());

TEST (LayoutManager, FlexibleItemsShareTheRestFirstOnesWider)
{
    vice::HorizontalLayoutManager row;
    juce::Component a, b, c;
    row.addComponent (&a);
    row.addComponent (&b);
    row.addComponent (&c);
    row.layout ({ 0, 0, 100, 10 });
    EXPECT_EQ (a.getWidth(), 34);
    EXPECT_EQ (b.getBounds(), R (34, 0, 33, 10));
    EXPECT_EQ (c.getBounds(), R (67, 0, 33, 10));
}

TEST (LayoutManager, MarginsGapsAndFixedItemsAlongEitherAxis)
{
    vice::HorizontalLayoutManager row;
    row.setMargins (5, 5);
    row.setSpacing (2, 2);
    row.addSpacer (7, 20);
    row.addFlexibleSpacer (8);
    row.addSpacer (9, 30);
    row.layout ({ 0, 0, 200, 50 });
    EXPECT_EQ (row.getSpacerBounds (7, false), R (5, 5, 20, 40));
    EXPECT_EQ (row.getSpacerBounds (8, false), R (27, 5, 136, 40));
    EXPECT_EQ (row.getSpacerBounds (9, false), R (165, 5, 30, 40));

    vice::VerticalLayoutManager column;
    column.setMargins (3, 4);
    column.setSpacing (9, 1);
    column.addSpacer (1, 10);
    column.addFlexibleSpacer (2);
    column.layout ({ 10, 20, 50, 100 });
    EXPECT_EQ (column.getItemBounds (0), R (13, 24, 44, 10));
    EXPECT_EQ (column.getItemBounds (1), R (13, 35, 44, 81));

    int w = 0, h = 0;
    column.getPreferredSize (w, h);
    EXPECT_EQ (w, 6 + 10 + 9);
    EXPECT_EQ (h, 8 + 10 + 1);
}

TEST (LayoutManager, FixedLengthAndLookupsOfAbsentItems)
{
    vice::HorizontalLayoutManager row;
    row.setMargins (4, 0);
    row.setSpacing (3, 0);
    EXPECT_EQ (row.getFixedLength (true), 8);
    row.addSpacer (1, 10);
    EXPECT_EQ (row.getFixedLength (true), 18);
    row.addFlexibleSpacer (2);
    EXPECT_EQ (row.getFixedLength (true), 21);

    juce::Component stranger;
    vice::VerticalLayoutManager notThere;
    row.layout ({ 0, 0, 100, 10 });
    EXPECT_EQ (row.getComponentBounds (&stranger), R());
    EXPECT_EQ (row.getLayoutBounds (&notThere), R());
    EXPECT_EQ (row.getSpacerBounds (99, true), R());
    EXPECT_EQ (row.getItemBounds (5), R());
    EXPECT_EQ (row.getItemBounds (-1), R());
}

TEST (LayoutManager, NestedLayoutsInsertsAndNestedSpacerSearch)
{
    vice::HorizontalLayoutManager row;
    auto* inner = new vice::VerticalLayoutManager();
    inner->addSpacer (42, 10);
    inner->addFlexibleSpacer (43);
    juce::Component first, last;
    row.addItem (&last, 20);
    row.insertItem (&first, 0, 10);
    row.insertLayout (inner, 1, -1);
    row.insertSpacer (5, 99, 5);   // beyond the end: appended
    ASSERT_EQ (row.getNumItems(), 4);
    row.layout ({ 0, 0, 100, 50 });

    EXPECT_EQ (first.getBounds(), R (0, 0, 10, 50));
    EXPECT_EQ (row.getLayoutBounds (inner), R (10, 0, 65, 50));
    EXPECT_EQ (last.getBounds(), R (75, 0, 20, 50));
    EXPECT_EQ (row.getItemBounds (3), R (95, 0, 5, 50));
    EXPECT_EQ (row.getSpacerBounds (42, false), R());
    EXPECT_EQ (row.getSpacerBounds (42, true), R (10, 0, 65, 10));
    EXPECT_EQ (row.getSpacerBounds (43, true), R (10, 10, 65, 40));

    EXPECT_EQ (row.getComponentBounds (&last), R (75, 0, 20, 50));
    row.removeComponent (&first);
    EXPECT_EQ (row.getNumItems(), 3);

    // A fixed nested layout keeps its length.
    vice::VerticalLayoutManager column;
    column.setMargins (2, 3);
    column.insertLayout (new vice::HorizontalLayoutManager(), 0, 12);
    column.addFlexibleSpacer (1);
    column.layout ({ 0, 0, 40, 40 });
    EXPECT_EQ (column.getItemBounds (0), R (2, 3, 36, 12));
    EXPECT_EQ (column.getItemBounds (1), R (2, 15, 36, 22));
}

TEST (LayoutManager, OwnershipOfNestedLayoutsAndComponents)
{
    struct Counted : vice::VerticalLayoutManager
    {
        explicit Counted (int& deaths) : deaths (deaths) {}
        ~Counted() override { ++deaths; }
        int& deaths;
    };
    struct CountedComponent : juce::Component
    {
        explicit CountedComponent (int& deaths) : deaths (deaths) {}
        ~CountedComponent() override { ++deaths; }
        int& deaths;
    };

    int layoutDeaths = 0, componentDeaths = 0;
    vice::HorizontalLayoutManager row;
    auto* kept = new Counted (layoutDeaths);
    row.addFlexibleLayout (kept);
    row.removeLayout (kept);
    EXPECT_EQ (layoutDeaths, 0);
    EXPECT_EQ (row.getNumItems(), 0);

    CountedComponent stays (componentDeaths);
    auto* nested = new Counted (layoutDeaths);
    auto* deeper = new Counted (layoutDeaths);
    nested->addFlexibleLayout (deeper);
    nested->addComponent (&stays);
    row.addFlexibleLayout (nested);
    row.addFlexibleLayout (kept);
    row.clear();
    EXPECT_EQ (layoutDeaths, 3);
    EXPECT_EQ (componentDeaths, 0);

    layoutDeaths = 0;
    auto* inner = new Counted (layoutDeaths);
    inner->addComponent (new CountedComponent (componentDeaths));
    row.addComponent (new CountedComponent (componentDeaths));
    row.addFlexibleSpacer (1);
    row.addLayout (inner, 10);
    row.deleteAll();
    EXPECT_EQ (layoutDeaths, 1);
    EXPECT_EQ (componentDeaths, 2);
    EXPECT_EQ (row.getNumItems(), 0);
}

TEST (LayoutManager, CentredRowStartsLeftOfANarrowArea)
{
    vice::HorizontallyCentredLayoutManager row;
    row.setSpacing (4, 0);
    row.addSpacer (1, 30);
    row.addSpacer (2, 31);
    row.layout ({ 10, 0, 100, 20 });
    EXPECT_EQ (row.getItemBounds (0), R (27, 0, 30, 20));   // 10 + (100 - 65) / 2
    EXPECT_EQ (row.getItemBounds (1), R (61, 0, 31, 20));

    row.layout ({ 10, 0, 60, 20 });
    EXPECT_EQ (row.getItemBounds (0).getX(), 7);   // -5 / 2 rounds down to -3

    row.setMargins (0, 3);
    row.layout ({ 10, 0, 100, 20 });
    EXPECT_EQ (row.getItemBounds (0), R (27, 3, 30, 14));
    row.setMargins (0, 0);

    // A flexible item gets width -1 and moves the next one by gap - 1.
    juce::Component flexible;
    row.insertFlexibleItem (&flexible, 1);
    row.layout ({ 0, 0, 200, 20 });
    EXPECT_EQ (flexible.getWidth(), 0);
    EXPECT_EQ (row.getItemBounds (2).getX(), row.getItemBounds (1).getX() + 3);
}

TEST (Frame, TitleGapOrClosedRectangle)
{
    auto paint = [] (const juce::String& title, int width) {
        vice::Frame frame (new juce::Component(), title, juce::BorderSize<int> (20, 10, 10, 10));
        frame.setSize (width, 100);
        EXPECT_EQ (frame.getChildComponent (0)->getBounds(), R (10, 20, width - 20, 70));
        juce::Image image (juce::Image::ARGB, width + 1, 101, true);
        juce::Graphics g (image);
        frame.paint (g);
        return image;
    };

    // Top edge at y 10, from x 5; gap 10: lines up to 15 and from 35 + text width.
    const auto titled = paint ("Title", 300);
    EXPECT_GT (titled.getPixelAt (10, 10).getAlpha(), 0);
    EXPECT_EQ (titled.getPixelAt (20, 10).getAlpha(), 0);
    EXPECT_GT (titled.getPixelAt (290, 10).getAlpha(), 0);
    EXPECT_GT (titled.getPixelAt (5, 50).getAlpha(), 0);
    EXPECT_GT (titled.getPixelAt (295, 50).getAlpha(), 0);
    EXPECT_GT (titled.getPixelAt (100, 95).getAlpha(), 0);

    const int textWidth = juce::Font().boldened().getStringWidth ("Title");
    int ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 25; x < 25 + textWidth; ++x)
            ink += titled.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (ink, 10);   // the title in its gap

    // The area (width less the half insets) must hold the title and four gaps.
    const int justTooNarrow = textWidth + 4 * 10 - 1 + 10;
    for (const auto& closed : { paint ("", 300), paint ("A much longer title than fits", 60), paint ("Title", justTooNarrow) })
    {
        EXPECT_GT (closed.getPixelAt (20, 10).getAlpha(), 0);
        EXPECT_GT (closed.getPixelAt (closed.getWidth() / 2, 10).getAlpha(), 0);
    }
}

TEST (VuMeterDisplayBase, RecordsAreKeptPerChannelAndAskForARefresh)
{
    vice::VuMeterDisplayBase meter (-6.0, 2);
    EXPECT_NEAR (meter.getReferenceGain(), 0.501187, 1e-6);
    EXPECT_EQ (meter.getNumChannels(), 2);
    meter.setLevels (1, 0.25f, 0.5f, 1.0f, true);
    meter.setLevels (2, 1.0f, 1.0f, 1.0f, true);
    EXPECT_TRUE (meter.getChannel (1).clip);
    EXPECT_FLOAT_EQ (meter.getChannel (1).peak, 0.5f);
    EXPECT_FALSE (meter.getChannel (0).clip);
    EXPECT_TRUE (meter.isDirty());
}

TEST (ComponentUtilities, FocusGoesToTheNearestWillingAncestor)
{
    juce::Component top, middle, leaf;
    top.addAndMakeVisible (middle);
    middle.addAndMakeVisible (leaf);
    top.setWantsKeyboardFocus (true);
    middle.setWantsKeyboardFocus (true);
    middle.setEnabled (false);
    top.setBounds (0, 0, 100, 100);
    top.addToDesktop (0);
    top.setVisible (true);
    vice::focusNearestFocusableParent (&leaf);
    vice::focusNearestFocusableParent (nullptr);
    EXPECT_TRUE (top.hasKeyboardFocus (false) || ! top.isShowing());
    EXPECT_FALSE (middle.hasKeyboardFocus (false));
    top.removeFromDesktop();
}

TEST (ComponentUtilities, ConnectionPathRunsBetweenTheCentres)
{
    juce::Component display, from, to;
    display.setBounds (0, 0, 400, 400);
    display.addAndMakeVisible (from);
    display.addAndMakeVisible (to);
    from.setBounds (10, 10, 20, 20);
    to.setBounds (200, 300, 40, 40);
    juce::Path path;
    path.addRectangle (0, 0, 1, 1);
    vice::makeConnectionPath (from, to, display, path);
    EXPECT_EQ (path.getCurrentPosition(), juce::Point<float> (220.0f, 320.0f));
    const auto bounds = path.getBounds();
    EXPECT_FLOAT_EQ (bounds.getX(), 20.0f);
    EXPECT_FLOAT_EQ (bounds.getY(), 20.0f);
}

} // namespace
