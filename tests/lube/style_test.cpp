#include "TestLookAndFeel.h"
#include "lube/LubeLookAndFeel.h"
#include "lube/LubeLookAndFeelColourCatalog.h"
#include "lube/Style.h"
#include "lube/Value.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/IdentifierTypes.h"
#include "lube/types/ObjectType.h"
#include "lube/objects/ColourLabelObject.h"
#include "support/GuiTest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace lube;

class StyleTest : public zindo::test::GuiTest
{
};

// Renders into a white image and answers it.
template <class Paint>
juce::Image render (int width, int height, Paint&& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    paint (g);
    return image;
}

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// Whether any pixel of the area is clearly red (text drawn in red on white).
bool hasRed (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getRed() > 200 && p.getGreen() < 120 && p.getBlue() < 120)
                return true;

    return false;
}

TEST_F (StyleTest, DefaultsAndDifferences)
{
    const Style style;
    EXPECT_EQ (style.getSmallScale(), 0.666f);
    EXPECT_EQ (style.getLargeScale(), 1.333f);
    EXPECT_NE (style.getSmallScale(), 2.0f / 3.0f);
    EXPECT_EQ (style.getColour().getARGB(), 0xff000000u);
    EXPECT_EQ (style.getJustification(), juce::Justification (juce::Justification::left));
    EXPECT_FALSE (style.getFlag());
    EXPECT_EQ (&style.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

    Style other;
    EXPECT_FALSE (style != other);
    other.setFlag (true);
    EXPECT_TRUE (style != other);

    Style copy;
    copy = other;
    EXPECT_FALSE (copy != other);

    TestLubeLookAndFeel own;
    copy.setLookAndFeel (&own);
    EXPECT_EQ (&copy.getLookAndFeel(), &own);
    EXPECT_TRUE (copy != other);

    EXPECT_EQ (Style::getDefault(), nullptr);
    Style::setDefault (&copy);
    EXPECT_EQ (Style::getDefault(), &copy);
    Style::setDefault (nullptr);
}

TEST_F (StyleTest, MeasuringGivesSmallNormalAndLargeWidths)
{
    Style style;
    style.setFont (juce::Font (20.0f));

    PreferredWidths widths { 11, 22, 33 };
    style.measure ({}, widths);
    EXPECT_EQ (widths, (PreferredWidths { 11, 22, 33 })) << "an empty text leaves the widths alone";

    style.measure ("Measure", widths);
    EXPECT_GT (widths.minimum, 0);
    EXPECT_LE (widths.minimum, widths.preferred);
    EXPECT_LE (widths.preferred, widths.maximum);
    EXPECT_LT (widths.minimum, widths.maximum);
}

TEST_F (StyleTest, ValueTextWidthsAddTheInsetAndKeepTheLimitsAroundIt)
{
    Style style;
    TestLubeLookAndFeel lookAndFeel;

    PreferredWidths unmeasured { -1, -1, 10 };
    lookAndFeel.getValueTextWidths (unmeasured, {}, style);
    EXPECT_EQ (unmeasured, (PreferredWidths { -1, -1, 16 })) << "unlimited ends stay unlimited";

    PreferredWidths measured;
    style.measure ("Value", measured);
    PreferredWidths widths;
    lookAndFeel.getValueTextWidths (widths, "Value", style);
    EXPECT_EQ (widths.preferred, measured.preferred + 6);
    EXPECT_EQ (widths.minimum, measured.minimum);
    EXPECT_EQ (widths.maximum, std::max (measured.maximum, measured.preferred + 6));

    // The same through a look-and-feel that is not ours.
    juce::LookAndFeel_V4 plain;
    PreferredWidths viaPlain;
    LubeLookAndFeel::getValueTextWidthsWith (plain, viaPlain, "Value", style);
    EXPECT_EQ (viaPlain, widths);
}

TEST_F (StyleTest, ValueTextIsInsetAndDrawnInTheLookAndFeelsValueTextColour)
{
    TestLubeLookAndFeel lookAndFeel;
    lookAndFeel.setColour (LubeLookAndFeel::valueTextColourId, juce::Colours::red);

    Style style;
    style.setColour (juce::Colours::blue); // not used for value texts
    style.setFont (juce::Font (14.0f));

    const juce::String text ("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    const auto image = render (60, 20, [&] (juce::Graphics& g) { lookAndFeel.drawValueText (g, { 0, 0, 60, 20 }, text, style); });

    EXPECT_FALSE (hasRed (image, { 0, 0, 3, 20 })) << "3 pixels of inset on the left";
    EXPECT_FALSE (hasRed (image, { 57, 0, 3, 20 })) << "3 pixels of inset on the right";
    EXPECT_FALSE (hasRed (image, { 0, 0, 60, 1 })) << "1 pixel on top";
    EXPECT_TRUE (hasRed (image, { 3, 1, 54, 18 }));

    // A foreign look-and-feel draws the same way, with its own label text colour.
    juce::LookAndFeel_V4 plain;
    plain.setColour (juce::Label::textColourId, juce::Colours::red);
    const auto viaPlain = render (60, 20, [&] (juce::Graphics& g) {
        LubeLookAndFeel::drawValueTextWith (plain, g, { 0, 0, 60, 20 }, text, style);
    });
    EXPECT_TRUE (sameImages (image, viaPlain));
}

// A style's text is laid out by the style itself (tables paint it cell after cell): pixel for
// pixel what Graphics::drawText draws, in every justification, curtailed with an ellipsis when
// too long, clipped, moved by the origin, or empty.
TEST_F (StyleTest, DrawnTextIsWhatGraphicsDrawTextDraws)
{
    struct Case
    {
        juce::String text;
        juce::Justification justification;
        juce::Rectangle<int> area;
    };
    const Case cases[] = {
        { "Track 12 column 3", juce::Justification::centredLeft, { 2, 0, 106, 18 } },
        { "Track 12 column 3", juce::Justification::centred, { 0, 3, 110, 12 } },
        { "Track 12 column 3", juce::Justification::centredRight, { 5, 1, 90, 16 } },
        { "Track 12 column 3", juce::Justification::topLeft, { 0, 0, 110, 18 } },
        { "Track 12 column 3", juce::Justification::bottomRight, { 0, 0, 110, 18 } },
        { "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", juce::Justification::centredLeft, { 3, 1, 70, 16 } },
        { juce::CharPointer_UTF8 ("Bj\xc3\xb6rk \xe2\x80\x93 J\xc3\xb3ga"), juce::Justification::centredLeft, { 0, 0, 110, 18 } },
        { "Past the right edge", juce::Justification::centredLeft, { 80, 0, 110, 18 } },
        { "Outside", juce::Justification::centredLeft, { 200, 0, 50, 18 } },
        { "", juce::Justification::centredLeft, { 0, 0, 110, 18 } },
    };

    for (const auto& c : cases)
        for (const float height : { 10.0f, 13.0f, 16.5f })
        {
            Style style;
            style.setFont (juce::Font (height));
            style.setColour (juce::Colours::red);
            style.setJustification (c.justification);
            const auto paint = [&] (bool byStyle)
            {
                return render (120, 20, [&] (juce::Graphics& g) {
                    g.setOrigin (3, 1);
                    if (byStyle)
                    {
                        style.drawText (g, c.text, c.area);
                        return;
                    }
                    g.setFont (style.getFont());
                    g.setColour (juce::Colours::red);
                    g.drawText (c.text, c.area, c.justification, true);
                });
            };
            EXPECT_TRUE (sameImages (paint (true), paint (false))) << c.text << " at " << height;
        }
}

TEST_F (StyleTest, PaintValueTextShowsTheDisplayTextTheTextFormOrTheValuesOwnPicture)
{
    Style style;
    style.setFont (juce::Font (14.0f));

    const auto expectSameAs = [&] (const Value& value, const juce::String& expected)
    {
        const auto painted = render (80, 20, [&] (juce::Graphics& g) { paintValueText (value, g, { 0, 0, 80, 20 }, style); });
        const auto wanted = render (80, 20, [&] (juce::Graphics& g) { style.drawText (g, expected, { 0, 0, 80, 20 }); });
        EXPECT_TRUE (sameImages (painted, wanted)) << expected;
    };

    expectSameAs (Value (true), "true");
    expectSameAs (Value (std::in_place_type<PrettyBoolSelectorType>, true), "Yes"); // text form "true"
    expectSameAs (Value(), "?");
    expectSameAs (Value (std::in_place_type<IndexType>, Index (3)), "#3"); // no display text of its own

    // A value with no display text that presents itself paints its picture, not its text form
    // ("ff44a93a" here).
    const ColourLabelObject green (juce::Colour (0xff44a93au));
    const Value label (std::in_place_type<ObjectValType<ColourLabelObject>>, green);
    const auto painted = render (80, 20, [&] (juce::Graphics& g) { paintValueText (label, g, { 0, 0, 80, 20 }, style); });
    const auto square = render (80, 20, [&] (juce::Graphics& g) { green.paint (g, { 0, 0, 80, 20 }, style); });
    EXPECT_TRUE (sameImages (painted, square));
    EXPECT_EQ (painted.getPixelAt (10, 10), juce::Colour (0xff44a93au));
}

TEST_F (StyleTest, TheColourCatalogueNamesTheObjectModelsColours)
{
    auto* catalogue = LubeLookAndFeelColourCatalog::getInstance();
    ASSERT_NE (catalogue, nullptr);
    EXPECT_EQ (catalogue->getEntries().size(), 89u); // with the widget library's and JUCE's entries

    const auto* row = catalogue->findEntry (LubeLookAndFeelColourCatalog::tableEditorRowBackgroundColourId);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->first, "TableEditor");
    EXPECT_EQ (row->second, "RowBackgroundColour");

    const auto* list = catalogue->findEntry (0x20200307);
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->first, "ValuesListBox");
    EXPECT_EQ (list->second, "RowAlternateTextColour");

    EXPECT_EQ (catalogue->findEntry (LubeLookAndFeelColourCatalog::tableEditorDisabledRowTextColourId), nullptr);

    catalogue->registerColour (0x20200108, "TableEditor", "Grid");
    EXPECT_EQ (catalogue->findEntry (0x20200108)->second, "Grid");
    EXPECT_EQ (catalogue->getEntries().size(), 89u); // with the widget library's and JUCE's entries
}

} // namespace
