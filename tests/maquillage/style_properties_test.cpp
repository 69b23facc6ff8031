#include "maquillage/SkinSource.h"
#include "maquillage/StyleProperties.h"

#include <gtest/gtest.h>

namespace
{

using namespace maquillage;

StyleProperties parse (const char* xml)
{
    const auto element = juce::parseXML (juce::String (xml));
    EXPECT_NE (element, nullptr);
    return parseStyleProperties (*element);
}

TEST (StyleValues, TheGrammarOfEachKind)
{
    using namespace stylevalues;

    EXPECT_EQ (parseColour ("ffcccccc"), 0xffccccccu);
    EXPECT_EQ (parseColour ("FFFFFFFF"), 0xffffffffu);
    EXPECT_EQ (parseColour ("#ff0000"), 0x00ff0000u);
    EXPECT_EQ (parseColour ("0x12345678ab"), 0x345678abu);
    EXPECT_EQ (colourToText (0x00ff00abu), "00FF00AB");

    struct SizeCase { const char* text; SizeUnit unit; int number; };
    for (const auto& c : { SizeCase { "100%", SizeUnit::percent, 100 }, SizeCase { "100%H", SizeUnit::relative, 100 },
                           SizeCase { "50W", SizeUnit::relative, 50 }, SizeCase { "auto", SizeUnit::percent, -1 },
                           SizeCase { "children", SizeUnit::children, -3 }, SizeCase { "text", SizeUnit::text, -2 },
                           SizeCase { "29px", SizeUnit::pixels, 29 }, SizeCase { " 29 ", SizeUnit::pixels, 29 },
                           SizeCase { "-4px", SizeUnit::pixels, -4 }, SizeCase { "Auto", SizeUnit::pixels, 0 },
                           SizeCase { "99999999999px", SizeUnit::pixels, std::numeric_limits<int>::max() } })
    {
        StyleSize size;
        ASSERT_TRUE (parseSize (c.text, size)) << c.text;
        EXPECT_EQ (size.unit, c.unit) << c.text;
        EXPECT_EQ (size.number, c.number) << c.text;
    }

    StyleSize unchanged { SizeUnit::percent, 7 };
    EXPECT_FALSE (parseSize ("  ", unchanged));

    EXPECT_EQ (parseInteger ("22px"), 22);
    EXPECT_EQ (parseInteger ("solid"), 0);
    EXPECT_EQ (parseInteger ("-99999999999"), std::numeric_limits<int>::min());
    EXPECT_FLOAT_EQ (parseReal ("22.5px"), 22.5f);
    EXPECT_FLOAT_EQ (parseReal ("px"), 0.0f);
    EXPECT_FLOAT_EQ (parseReal (" 22.5"), 22.5f);
    EXPECT_FLOAT_EQ (parseReal (".5"), 0.5f);

    EXPECT_EQ (parseImageMap ("40 272  273\t505"), (StyleImageMap { 40, 272, 273, 505 }));
    EXPECT_EQ (parseEffectList ("opacity,,0.5"), juce::StringArray ({ "opacity", "", "0.5" }));

    EXPECT_EQ (parsePositioning ("left"), positionLeft);
    EXPECT_EQ (parsePositioning ("Left"), positionAbsolute);
    EXPECT_EQ (parseRepeat ("repeat-x"), repeatX);
    EXPECT_EQ (parseRepeat ("tile"), noRepeat);
}

TEST (StyleValues, AlignmentsAndTheirConversions)
{
    struct Case { const char* text; int alignment; int justification; };
    for (const auto& c : { Case { "left top", 0, 9 }, Case { "left center", 1, 33 }, Case { "left bottom", 2, 17 },
                           Case { "right top", 3, 10 }, Case { "right center", 4, 34 }, Case { "right bottom", 5, 18 },
                           Case { "center top", 6, 12 }, Case { "center center", 7, 36 }, Case { "center", 7, 36 },
                           Case { "center bottom", 8, 20 } })
    {
        StyleAlignment alignment = -5;
        EXPECT_TRUE (stylevalues::parseAlignment (c.text, alignment));
        EXPECT_EQ (alignment, c.alignment) << c.text;
        EXPECT_EQ (toJustification (alignment), c.justification) << c.text;
        EXPECT_EQ (toPlacement (alignment), c.justification + 768) << c.text;
    }

    EXPECT_EQ (toPlacement (7), 804);
    EXPECT_EQ (toPlacement (0), 777);
    EXPECT_EQ (alignmentName (7), "center center");
    EXPECT_EQ (alignmentName (9), "none");
    EXPECT_EQ (positioningName (6), "nothing");
    EXPECT_EQ (positioningName (3), "left");
    EXPECT_EQ (repeatName (0), "no-repeat");
    EXPECT_EQ (repeatName (2), "repeat-x");

    EXPECT_EQ (parse ("<c text-align=\"right bottom\" background-align=\"center\"/>").textAlign.value, 5);

    // A text that is no keyword keeps the previous value but marks the property set.
    const auto style = parse ("<c text-align=\"middle\" background-align=\"diagonal\"/>");
    EXPECT_TRUE (style.textAlign.isSet);
    EXPECT_EQ (style.textAlign.value, 0);
    EXPECT_EQ (style.backgroundAlign.value, 7);
}

TEST (StyleProperties, DefaultsOfAFreshRecord)
{
    const StyleProperties style;
    EXPECT_TRUE (style.visible.value.read());
    EXPECT_FALSE (style.visible.isSet);
    EXPECT_FLOAT_EQ (style.fontHeight.value, 13.0f);
    EXPECT_EQ (style.textElipsis.value, 1);
    EXPECT_EQ (style.overflowAlign.value, 3);
    EXPECT_EQ (style.backgroundAlign.value, 7);
    EXPECT_EQ (style.color.value, 0u);
    EXPECT_TRUE (style.buttonSliceHorizontal.value.read());
    EXPECT_EQ (style.cursor.value.type, StyleCursor::normalCursor);
}

TEST (StyleProperties, ShorthandsAreRefinedWhateverTheAttributeOrder)
{
    for (const auto* xml : { "<c border=\"1px\" border-left=\"0\" Padding=\"4\" padding-top=\"1\"/>",
                             "<c border-left=\"0\" padding-top=\"1\" BORDER=\"1px\" padding=\"4\"/>" })
    {
        const auto style = parse (xml);
        EXPECT_EQ (style.name, "c");
        EXPECT_EQ (style.borderLeft.value, 0) << xml;
        EXPECT_EQ (style.borderTop.value, 1) << xml;
        EXPECT_EQ (style.borderRight.value, 1) << xml;
        EXPECT_EQ (style.borderBottom.value, 1) << xml;
        EXPECT_EQ (style.paddingTop.value, 1) << xml;
        EXPECT_EQ (style.paddingLeft.value, 4) << xml;
    }

    StyleProperties named;
    EXPECT_TRUE (named.parseProperty ("Font-Height", "20"));
    EXPECT_FALSE (named.parseProperty ("font-weight", "bold"));
    EXPECT_FLOAT_EQ (named.fontHeight.value, 20.0f);

    const auto style = parse ("<c border-type=\"solid\" width=\"\" unknown=\"1\"/>");
    EXPECT_TRUE (style.borderType.isSet);
    EXPECT_EQ (style.borderType.value, 0);
    EXPECT_FALSE (style.width.isSet);
}

TEST (StyleProperties, ImportantVisibilitySurvivesLaterClasses)
{
    std::vector<StyleProperties> rules { parse ("<hidden visible=\"false!\"/>"), parse ("<shown visible=\"true\"/>"),
                                         parse ("<forced visible=\"true!\"/>") };

    StyleProperties a;
    resolveClassStyles (a, "hidden shown", rules);
    EXPECT_FALSE (a.visible.value.read());

    StyleProperties b;
    resolveClassStyles (b, "hidden shown forced", rules);
    EXPECT_TRUE (b.visible.value.read());

    // Other properties take no notice of the marker.
    std::vector<StyleProperties> widths { parse ("<w1 persistantState=\"true!\"/>"), parse ("<w2 persistantState=\"false\"/>") };
    StyleProperties c;
    resolveClassStyles (c, "w1 w2", widths);
    EXPECT_FALSE (c.persistantState.value.read());
}

TEST (StyleProperties, FlagsMayDependOnAKeyHeldWhileParsing)
{
    juce::KeyPress held;
    stylevalues::setKeyStateProbe ([&held] (const juce::KeyPress& key) { return key == held; });

    held = juce::KeyPress::createFromDescription ("ctrl + T");
    EXPECT_TRUE (stylevalues::parseFlag ("CTRL + T").read());
    EXPECT_FALSE (stylevalues::parseFlag ("!CTRL + T").read());
    EXPECT_FALSE (stylevalues::parseFlag ("TRUE").read());          // not a keyword: a key description

    held = juce::KeyPress::createFromDescription ("TRUE");
    EXPECT_TRUE (stylevalues::parseFlag ("TRUE").read());
    EXPECT_FALSE (stylevalues::parseFlag ("!TRUE").read());

    const auto important = stylevalues::parseFlag ("false!!");
    EXPECT_TRUE (important.important);
    EXPECT_FALSE (important.read());

    stylevalues::setKeyStateProbe ({});
}

TEST (StyleProperties, ClassResolution)
{
    std::vector<StyleProperties> rules { parse ("<a width=\"10px\"/>"), parse ("<b width=\"20px\" color=\"ff112233\"/>"),
                                         parse ("<a width=\"30px\"/>"), parse ("<p width=\"40px\"/>") };

    const auto resolved = [&rules] (const char* classes) {
        StyleProperties style;
        resolveClassStyles (style, classes, rules);
        return style;
    };

    EXPECT_EQ (resolved ("a b").width.value.number, 20);
    EXPECT_EQ (resolved ("b a").width.value.number, 10);          // only the first rule named "a"
    EXPECT_EQ (resolved ("b win:p").width.value.number, 40);
    EXPECT_EQ (resolved ("b mac:p").width.value.number, 20);
    EXPECT_EQ (resolved ("b missing").width.value.number, 20);
    EXPECT_EQ (resolved ("a").color.value, 0u);

    // A second call appends and visits the whole list again.
    auto style = resolved ("a");
    resolveClassStyles (style, "b", rules);
    EXPECT_EQ (style.classNames, juce::StringArray ({ "a", "b" }));
    EXPECT_EQ (style.width.value.number, 20);

    // A class starting from others keeps its own width over what it inherits.
    auto child = parse ("<child inherit-from=\"b a\" width=\"5px\"/>");
    StyleProperties inherited;
    resolveClassStyles (inherited, child.inheritFrom.value, rules);
    mergeStyleProperties (inherited, child);
    EXPECT_EQ (inherited.width.value.number, 5);
    EXPECT_EQ (inherited.color.value, 0xff112233u);

    const auto root = juce::parseXML ("<application><head><style><a/></style></head></application>");
    EXPECT_EQ (findElementByPath (root.get(), "head/style")->getTagName(), "style");
    EXPECT_EQ (findElementByPath (root.get(), "head/script"), nullptr);
    EXPECT_EQ (findElementByPath (nullptr, "head"), nullptr);
}

class ImageSkin : public SkinSource
{
public:
    juce::String getRootDocument() override { return {}; }
    juce::String getText (const juce::String&) override { return {}; }
    juce::Image loadImage (const juce::String& path) override
    {
        return path == "cursor.png" ? juce::Image (juce::Image::ARGB, 8, 8, true) : juce::Image();
    }
    std::unique_ptr<juce::Drawable> createDrawable (const juce::String&) override { return nullptr; }
};

TEST (StyleProperties, Cursors)
{
    juce::ScopedJuceInitialiser_GUI juce;

    StyleCursor cursor;
    cursor.type = 6;
    stylevalues::parseCursor ("FromParent", cursor);
    EXPECT_TRUE (cursor.fromParent);
    EXPECT_EQ (cursor.type, 6);
    EXPECT_EQ (cursorName (cursor), "PointingHandCursor");

    stylevalues::parseCursor ("IBeamCursor", cursor);
    EXPECT_EQ (cursor.type, 3);

    stylevalues::parseCursor ("images/missing.png", cursor);
    EXPECT_EQ (cursorName (cursor), "images/missing.png");

    ImageSkin skin;
    EXPECT_EQ (makeMouseCursor (cursor, &skin), juce::MouseCursor (juce::MouseCursor::IBeamCursor));

    StyleCursor plain;
    EXPECT_EQ (makeMouseCursor (plain, &skin), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    plain.type = 40;
    EXPECT_EQ (cursorName (plain), "NormalCursor");

    StyleCursor image;
    stylevalues::parseCursor ("cursor.png", image);
    EXPECT_NE (makeMouseCursor (image, &skin), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

} // namespace
