#include "lube/Value.h"
#include "lube/objects/ColourLabelObject.h"
#include "lube/objects/ColourObject.h"
#include "lube/objects/ColourPaletteObject.h"
#include "lube/objects/StringListObject.h"
#include "lube/types/ObjectType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace lube;

using ColourValue = ObjectValType<ColourObject>;

juce::Colour colourIn (const Value& value)
{
    const auto object = value.getObjectRef<ColourObject>();
    return object != nullptr ? object->getColour() : juce::Colour (0x12345678u);
}

TEST (ColourObject, SerializesEveryComponent)
{
    EXPECT_EQ (ColourObject (juce::Colours::white).serialize(), "Colour { r = 255; g = 255; b = 255; a = 255; }");
    EXPECT_EQ (ColourObject (juce::Colour (0x80102030u)).serialize(),
               "Colour { r = 16; g = 32; b = 48; a = 128; }");
}

TEST (ColourObject, SetPropertyRoundsHalvesToEvenAndKeepsTheLowEightBits)
{
    struct Case
    {
        const char* name;
        double number;
        juce::uint32 expectedArgb;
    };

    // Start from 0x80402010 (a 0x80, r 0x40, g 0x20, b 0x10).
    const Case cases[] = {
        { "g", 127.5, 0x80408010u },  { "g", 126.5, 0x80407e10u }, { "a", 256.0, 0x00402010u },
        { "r", -1.0, 0x80ff2010u },   { "b", 0.5, 0x80402000u },   { "b", 1.5, 0x80402002u },
        { "r", 511.4, 0x80ff2010u },  { "a", 1.0e300, 0x00402010u },
    };

    for (const auto& c : cases)
    {
        ColourObject colour (juce::Colour (0x80402010u));
        EXPECT_TRUE (colour.setProperty (c.name, Value (c.number))) << c.name << " " << c.number;
        EXPECT_EQ (colour.getColour().getARGB(), c.expectedArgb) << c.name << " " << c.number;
    }
}

TEST (ColourObject, SetPropertyRefusesOtherNamesAndTypes)
{
    ColourObject colour (juce::Colour (0x80402010u));

    EXPECT_FALSE (colour.setProperty ("r", Value (std::int32_t (5))));
    EXPECT_FALSE (colour.setProperty ("r", Value ("5")));
    EXPECT_FALSE (colour.setProperty ("R", Value (5.0)));
    EXPECT_FALSE (colour.setProperty ("red", Value (5.0)));
    EXPECT_FALSE (colour.setProperty ("g", Value (std::numeric_limits<double>::quiet_NaN())));
    EXPECT_FALSE (colour.setProperty ("g", Value (std::numeric_limits<double>::infinity())));
    EXPECT_EQ (colour.getColour().getARGB(), 0x80402010u);
}

TEST (ColourObject, PropertiesReadAsDoublesAndConfigureAnotherColour)
{
    const ColourObject source (juce::Colour (0x80402010u));

    juce::StringArray names;
    source.getPropertyNames (names);
    EXPECT_EQ (names, (juce::StringArray { "r", "g", "b", "a" }));

    Value value;
    ASSERT_TRUE (source.getProperty ("g", value));
    EXPECT_TRUE (value.isDouble());
    EXPECT_EQ (value.getDouble(), 32.0);
    EXPECT_FALSE (source.getProperty ("alpha", value));

    // The generic copy goes through the four properties one by one.
    ColourObject target;
    EXPECT_TRUE (source.configure (target));
    EXPECT_EQ (target.getColour().getARGB(), 0x80402010u);
}

TEST (ColourObject, ComparesEqualOrUnequalOnlyWithColours)
{
    const ColourObject red (juce::Colours::red), alsoRed (juce::Colours::red), blue (juce::Colours::blue);
    const ColourLabelObject label (juce::Colours::red);

    EXPECT_TRUE (red.canCompareWith (alsoRed));
    EXPECT_EQ (red.compareTo (alsoRed), 0);
    EXPECT_EQ (red.compareTo (blue), 1);
    EXPECT_EQ (blue.compareTo (red), 1);
    EXPECT_FALSE (red.canCompareWith (label));
}

TEST (ColourObject, ValuesOwnTheirColours)
{
    const ColourObject blue (juce::Colours::blue);
    const core::Ref<ColourObject> copy (blue.clone());
    EXPECT_EQ (copy->getColour(), juce::Colours::blue);
    EXPECT_EQ (copy->getClassName(), "Colour");

    Value first (std::in_place_type<ColourValue>, blue);
    Value second (first);

    first.getObjectRef<ColourObject>()->setColour (juce::Colours::green);
    EXPECT_EQ (colourIn (second), juce::Colours::blue);
    EXPECT_NE (first.compare (second), 0);
}

TEST (ColourObject, PaintFillsTheClipAreaAndTransparentPaintsNothing)
{
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.reduceClipRegion (0, 0, 4, 8);
        ColourObject (juce::Colours::red).paint (g, { 6, 6, 1, 1 }, Style());
        ColourObject (juce::Colours::transparentBlack).paint (g, {}, Style());
    }

    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (3, 7), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (6, 6), juce::Colours::white);
}

//==============================================================================
TEST (ColourPaletteObject, HasFourColourElements)
{
    ColourPaletteObject palette;
    Value element ("untouched");

    EXPECT_EQ (palette.getElementCount(), 4);
    EXPECT_FALSE (palette.getElement (4, element));
    EXPECT_FALSE (palette.getElement (-1, element));
    EXPECT_EQ (element.getString(), "untouched");

    ASSERT_TRUE (palette.getElement (0, element));
    ASSERT_NE (element.getObjectRef<ColourObject>(), nullptr);
    EXPECT_EQ (colourIn (element).getARGB(), 0u);

    ASSERT_TRUE (palette.setElement (2, Value (std::in_place_type<ColourValue>, ColourObject (juce::Colours::orange))));
    EXPECT_EQ (palette.getColour (2), juce::Colours::orange);

    // The element read is a copy: changing it leaves the palette alone.
    ASSERT_TRUE (palette.getElement (2, element));
    element.getObjectRef<ColourObject>()->setColour (juce::Colours::pink);
    EXPECT_EQ (palette.getColour (2), juce::Colours::orange);
}

TEST (ColourPaletteObject, RefusesWhatIsNotAColourOrOutOfRangeAndNeverGrows)
{
    ColourPaletteObject palette;
    palette.setColour (1, juce::Colours::cyan);
    const Value colour (std::in_place_type<ColourValue>, ColourObject (juce::Colours::orange));

    EXPECT_FALSE (palette.setElement (1, Value ("orange")));
    EXPECT_FALSE (palette.setElement (1, Value (1.0)));
    EXPECT_FALSE (palette.setElement (4, colour));
    EXPECT_FALSE (palette.appendElement (colour));
    EXPECT_FALSE (palette.resetElement (-1));
    EXPECT_EQ (palette.getColour (1), juce::Colours::cyan);
    EXPECT_EQ (palette.getElementCount(), 4);

    EXPECT_TRUE (palette.resetElement (1));
    EXPECT_EQ (palette.getColour (1).getARGB(), 0u);

    palette.setColour (3, juce::Colours::cyan);
    EXPECT_TRUE (palette.resetElements());
    EXPECT_EQ (palette.getColour (3).getARGB(), 0u);
}

//==============================================================================
TEST (StringListObject, ElementsAreStringValues)
{
    StringListObject list (juce::StringArray { "foo", "bar", "baz" });
    Value size;

    ASSERT_TRUE (list.getProperty ("size", size));
    EXPECT_EQ (size.getInt32(), 3);
    EXPECT_FALSE (list.getProperty ("length", size));
    EXPECT_FALSE (list.setProperty ("size", Value (std::int32_t (1))));

    EXPECT_TRUE (list.resetElement (1));
    EXPECT_EQ (list.getStrings(), (juce::StringArray { "foo", "", "baz" }));
    EXPECT_FALSE (list.resetElement (3));

    EXPECT_FALSE (list.appendElement (Value (3.0)));
    EXPECT_FALSE (list.setElement (0, Value (std::int32_t (3))));
    EXPECT_FALSE (list.setElement (3, Value ("qux")));
    EXPECT_TRUE (list.setElement (1, Value ("qux")));
    EXPECT_TRUE (list.appendElement (Value ("end")));
    EXPECT_EQ (list.getStrings(), (juce::StringArray { "foo", "qux", "baz", "end" }));

    Value element;
    ASSERT_TRUE (list.getElement (3, element));
    EXPECT_TRUE (element.isString());
    EXPECT_EQ (element.getString(), "end");
    EXPECT_FALSE (list.getElement (4, element));

    ASSERT_TRUE (list.getProperty ("size", size));
    EXPECT_EQ (size.getInt32(), 4);

    EXPECT_TRUE (list.resetElements());
    EXPECT_EQ (list.getElementCount(), 0);
}

TEST (Composite, ComposeCopiesInOrderOrStopsAtTheFirstRefusal)
{
    const StringListObject source (juce::StringArray { "foo", "bar", "baz" });
    StringListObject target (juce::StringArray { "first" });

    EXPECT_TRUE (source.compose (target));
    EXPECT_EQ (target.getStrings(), (juce::StringArray { "first", "foo", "bar", "baz" }));

    // Colours are not texts, and a palette takes nothing appended.
    ColourPaletteObject palette;
    StringListObject untouched (juce::StringArray { "kept" });
    EXPECT_FALSE (palette.compose (untouched));
    EXPECT_EQ (untouched.getStrings(), (juce::StringArray { "kept" }));
    EXPECT_FALSE (source.compose (palette));

    EXPECT_TRUE (StringListObject().compose (palette));
}

} // namespace
