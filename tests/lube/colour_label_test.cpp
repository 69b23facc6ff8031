#include "LubeTestObjects.h"

#include "lube/EnumerablePopupMenuValueEditor.h"
#include "lube/Scanner.h"
#include "lube/Style.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/ValueEditor.h"
#include "lube/Values.h"
#include "lube/objects/ColourLabelObject.h"
#include "lube/types/ObjectType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace
{

using namespace lube;
using ColourLabelValueType = ObjectValType<ColourLabelObject>;

constexpr std::uint32_t labelArgb[] = { 0x00FFFFFF, 0xFFFFC0CB, 0xFFD04F4F, 0xFFD08C21, 0xFFE7E540,
                                        0xFF44A93A, 0xFF53C3BA, 0xFF6168F3, 0xFFCE7CD5 };

Value labelValue (juce::Colour colour)
{
    return Value (std::in_place_type<ColourLabelValueType>, ColourLabelObject (colour));
}

TEST (ColourLabel, NineLabelsInTheirOrderWithNoLabelFirst)
{
    ColourLabelObject label;
    EXPECT_EQ (label.getColour().getARGB(), 0x00FFFFFFu);
    EXPECT_EQ (label.getItemCount(), Index (9));

    for (int i = 0; i < 9; ++i)
    {
        label.setItemIndex (Index (i));
        EXPECT_EQ (label.getColour().getARGB(), labelArgb[i]) << "entry " << i;
        EXPECT_EQ (label.getItemIndex(), Index (i));
    }
}

TEST (ColourLabel, AColourOutsideTheTableIsItemZeroAndIndexesOutsideItChangeNothing)
{
    ColourLabelObject label (juce::Colour (0xFF123456u));
    EXPECT_EQ (label.getItemIndex(), Index (0));
    EXPECT_EQ (ColourLabelObject (juce::Colour (0xFFD04F4Eu)).getItemIndex(), Index (0));

    label.setItemIndex (Index (9));
    label.setItemIndex (Index (-1));
    EXPECT_EQ (label.getColour().getARGB(), 0xFF123456u);
}

TEST (ColourLabel, ComparesByTheSignedDifferenceSoNoLabelSortsAfterTheLabels)
{
    const auto signedArgb = [] (std::uint32_t argb) { return static_cast<std::int64_t> (static_cast<std::int32_t> (argb)); };

    for (auto a : labelArgb)
        for (auto b : labelArgb)
            EXPECT_EQ (ColourLabelObject (juce::Colour (a)).compareTo (ColourLabelObject (juce::Colour (b))),
                       signedArgb (a) - signedArgb (b));

    // Extremes keep their sign instead of wrapping round.
    EXPECT_GT (ColourLabelObject (juce::Colour (0x7FFFFFFFu)).compareTo (ColourLabelObject (juce::Colour (0x80000000u))), 0);

    test::Counter counter;
    EXPECT_TRUE (ColourLabelObject().canCompareWith (ColourLabelObject()));
    EXPECT_FALSE (ColourLabelObject().canCompareWith (counter));

    Values values;
    values.add (labelValue (juce::Colour (labelArgb[0])));
    values.add (labelValue (juce::Colour (labelArgb[5])));
    values.add (labelValue (juce::Colour (labelArgb[1])));
    values.sort();
    EXPECT_EQ (values.serialize(), "{ ff44a93a, ffffc0cb, ffffff }");
}

TEST (ColourLabel, TextFormReadsBackForEveryLabel)
{
    for (auto argb : labelArgb)
    {
        const auto text = ColourLabelObject (juce::Colour (argb)).serialize();
        StringTextSource source (text);
        TokenStream tokens (source, ValueScanner::getInstance());

        ColourLabelObject read (juce::Colour (0xFF000000u));
        EXPECT_TRUE (read.deserialize (tokens));
        EXPECT_EQ (read.getColour().getARGB(), argb) << text;
        EXPECT_EQ (tokens.peek(), ValueScanner::end);
    }

    // Colours whose hexadecimal starts with a digit read back, written now (quoted) or before.
    for (const auto& [text, argb] : { std::pair { "\"1a2b3c\"", 0x1a2b3cu }, std::pair { "1a2b3c", 0x1a2b3cu },
                                      std::pair { "007f00ff", 0x007f00ffu } })
    {
        StringTextSource oldSource (text);
        TokenStream oldTokens (oldSource, ValueScanner::getInstance());
        ColourLabelObject read;
        EXPECT_TRUE (read.deserialize (oldTokens));
        EXPECT_EQ (read.getColour().getARGB(), argb) << text;
        EXPECT_EQ (oldTokens.peek(), ValueScanner::end) << text;
    }
    EXPECT_EQ (ColourLabelObject (juce::Colour (0x1a2b3cu)).serialize(), "\"1a2b3c\"");

    // Whatever the token, reading succeeds with the colour juce::Colour makes of it.
    StringTextSource source ("\"red\"");
    TokenStream tokens (source, ValueScanner::getInstance());
    ColourLabelObject read;
    EXPECT_TRUE (read.deserialize (tokens));
    EXPECT_EQ (read.getColour().getARGB(), 0xEDu); // the hexadecimal digits of "red"
}

TEST (ColourLabel, MakesAndRecognisesAPopupMenuEditorWith60By18Items)
{
    struct OtherEditor : ValueEditor
    {
    };

    ColourLabelObject label;
    std::unique_ptr<ValueEditor> editor (label.createEditor());
    auto* popup = dynamic_cast<EnumerablePopupMenuValueEditor*> (editor.get());
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getItemWidth(), 60);
    EXPECT_EQ (popup->getItemHeight(), 18);
    EXPECT_EQ (popup->getName(), "EnumerablePopupMenuValueEditor");

    OtherEditor other;
    EXPECT_TRUE (label.isEditorFor (editor.get()));
    EXPECT_FALSE (label.isEditorFor (&other));

    // Through a value holding a label, as editors are normally asked for.
    const auto value = labelValue (juce::Colour (labelArgb[3]));
    std::unique_ptr<ValueEditor> fromValue (value.createEditor());
    EXPECT_TRUE (value.isEditorFor (fromValue.get()));
}

TEST (ColourLabel, PresentsAsAFramedSquareOfFixedPreferredWidths)
{
    for (const auto& style : { Style(), [] { Style big; big.setFont (juce::Font (40.0f)); return big; }() })
    {
        PreferredWidths widths;
        ColourLabelObject().getPreferredWidths (widths, style);
        EXPECT_EQ (widths, (PreferredWidths { 64, 128, 96 }));
    }

    const auto render = [] (juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        ColourLabelObject (colour).paint (g, { 0, 0, 40, 20 }, Style());
        return image;
    };

    // Side min (40, 20) - 4 = 16 at (6, 2).
    const auto red = render (juce::Colour (0xFFD04F4Fu));
    EXPECT_EQ (red.getPixelAt (14, 10).getARGB(), 0xFFD04F4Fu);
    EXPECT_EQ (red.getPixelAt (6, 2).getARGB(), juce::Colour (0xFFD04F4Fu).darker (0.75f).getARGB());
    EXPECT_EQ (red.getPixelAt (21, 17).getARGB(), juce::Colour (0xFFD04F4Fu).darker (0.75f).getARGB());
    EXPECT_EQ (red.getPixelAt (5, 10).getARGB(), 0xFF000000u);
    EXPECT_EQ (red.getPixelAt (22, 10).getARGB(), 0xFF000000u);

    // No label: a transparent square in a faint white frame.
    const auto none = render (juce::Colour (0x00FFFFFFu));
    EXPECT_EQ (none.getPixelAt (14, 10).getARGB(), 0xFF000000u);
    const auto frame = none.getPixelAt (6, 10);
    EXPECT_NEAR (frame.getRed(), 0x22, 2);
    EXPECT_EQ (frame.getRed(), frame.getBlue());
}

TEST (ColourLabel, ClonesKeepTheColourAndTheClassNameIsShared)
{
    const ColourLabelObject label { juce::Colour (labelArgb[7]) };
    const core::Ref<ColourLabelObject> clone (label.clone());
    EXPECT_EQ (clone->getColour(), label.getColour());
    EXPECT_EQ (label.getClassName(), "ColourLabelObject");
    EXPECT_EQ (&label.getClassName(), &clone->getClassName());
}

} // namespace
