#include "lube/Scanner.h"
#include "lube/Style.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/Value.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/FileTypes.h"
#include "lube/types/UndefinedType.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

using namespace lube;

struct ParseResult
{
    bool accepted;
    std::int32_t nextKind; // the token left after the parse
};

// Lets the type read the text into the storage and tells what the parse left behind.
ParseResult parse (const Type& type, ValueData& data, const juce::String& text)
{
    StringTextSource source (text);
    TokenStream tokens (source, ValueScanner::getInstance());
    const bool accepted = type.deserialize (data, tokens);
    return { accepted, tokens.peek() };
}

TEST (UndefinedType, ADefaultValuePrintsAndWritesAQuestionMarkAndNeverParses)
{
    const Value value;

    EXPECT_EQ (value.toString(), "?");
    EXPECT_EQ (value.toDisplayString(), "?");

    for (const auto* text : { "?", "", "true", "@1" })
    {
        ValueData data;
        const auto result = parse (UndefinedType::getInstance(), data, text);
        EXPECT_FALSE (result.accepted) << text;
        EXPECT_TRUE (data.isEmpty()) << text;
    }
}

TEST (BoolType, ReadsOnlyTheExactKeywords)
{
    const struct
    {
        const char* text;
        bool accepted;
        bool stored;
        std::int32_t nextKind;
    } cases[] = {
        { "true", true, true, ValueScanner::end },
        { " false ,", true, false, ValueScanner::comma },
        { "TRUE", false, false, ValueScanner::identifier }, // keywords are case-sensitive
        { "1", false, false, ValueScanner::integer },
        { "\"true\"", false, false, ValueScanner::quotedString },
        { "", false, false, ValueScanner::end },
    };

    for (const auto& c : cases)
    {
        ValueData data;
        data.set<bool> (false);
        const auto result = parse (BoolType::getInstance(), data, c.text);

        EXPECT_EQ (result.accepted, c.accepted) << c.text;
        EXPECT_EQ (data.get<bool>(), c.stored) << c.text;
        EXPECT_EQ (result.nextKind, c.nextKind) << c.text << ": a refused token stays in the stream";
    }

    // The text form reads back, for the derived types too.
    for (const bool b : { false, true })
    {
        const Value pretty (std::in_place_type<PrettyBoolSelectorType>, b);
        ValueData data;
        EXPECT_TRUE (parse (PrettyBoolSelectorType::getInstance(), data, pretty.toDisplayString()).accepted);
        EXPECT_EQ (data.get<bool>(), b);
    }
}

TEST (BoolType, ItemIndexLogicAndOrder)
{
    Value value (false);

    value.setItemIndex (Index (-1));
    EXPECT_TRUE (value.getBool()) << "every index but 0 means true";
    EXPECT_EQ (value.getItemIndex(), Index (1));

    value.setItemIndex (Index (0));
    EXPECT_FALSE (value.getBool());
    EXPECT_EQ (value.getItemCount(), Index (2));

    value.setLogic (true);
    EXPECT_TRUE (value.getLogic());
    EXPECT_EQ (value.toString(), "true");
    EXPECT_EQ (value.toDisplayString(), "true");

    EXPECT_LT (Value (false), Value (true));
    EXPECT_NE (Value (true), Value (std::in_place_type<PrettyBoolType>, true))
        << "same bool, different type objects";
}

TEST (PrettyBoolSelectorType, PrintsTheTranslatedAnswerAndWritesTheKeyword)
{
    const Value yes (std::in_place_type<PrettyBoolSelectorType>, true);
    const Value no (std::in_place_type<PrettyBoolSelectorType>, false);

    EXPECT_EQ (yes.toString(), "Yes");
    EXPECT_EQ (no.toString(), "No");

    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: French\n"
                                                                            "\"Yes\" = \"Oui\"\n"
                                                                            "\"No\" = \"Non\"\n",
                                                                            false));
    EXPECT_EQ (yes.toString(), "Oui");
    EXPECT_EQ (no.toString(), "Non");
    EXPECT_EQ (yes.toDisplayString(), "true") << "the text form is not translated";
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

// A black image after the check box of a PrettyBool value was painted into it.
juce::Image paintCheckBox (bool state, juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::RGB, area.getRight() + 10, area.getBottom() + 10, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);

    const Value value (std::in_place_type<PrettyBoolType>, state);
    value.getType().paint (value.getData(), g, area, Style());
    return image;
}

// The bounding box of the pixels that are not black, and of those that are the fill colour.
struct PaintedBoxes
{
    juce::Rectangle<int> drawn, filled;
};

PaintedBoxes findBoxes (const juce::Image& image)
{
    PaintedBoxes boxes;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            const juce::Rectangle<int> dot (x, y, 1, 1);

            if (pixel.getRed() != 0)
                boxes.drawn = boxes.drawn.isEmpty() ? dot : boxes.drawn.getUnion (dot);

            if (pixel.getRed() == 230)
                boxes.filled = boxes.filled.isEmpty() ? dot : boxes.filled.getUnion (dot);
        }
    }

    return boxes;
}

TEST (PrettyBoolType, PaintsACheckBoxSizedByTheRowHeight)
{
    const struct
    {
        juce::Rectangle<int> area;
        bool state;
        juce::Rectangle<int> drawn, filled;
    } cases[] = {
        // size = min (h - 4, 20), at x 4 and y (h - size) / 2; the fill is inset by 4.
        { { 0, 0, 40, 30 }, true, { 4, 5, 20, 20 }, { 8, 9, 12, 12 } },
        { { 0, 0, 40, 30 }, false, { 4, 5, 20, 20 }, {} },
        { { 10, 20, 40, 30 }, true, { 14, 25, 20, 20 }, { 18, 29, 12, 12 } },
        { { 0, 0, 40, 60 }, true, { 4, 20, 20, 20 }, { 8, 24, 12, 12 } },
        // Eight pixels: the inner square has size 0, so nothing is filled.
        { { 0, 0, 40, 12 }, true, { 4, 2, 8, 8 }, {} },
    };

    for (const auto& c : cases)
    {
        const auto boxes = findBoxes (paintCheckBox (c.state, c.area));
        EXPECT_EQ (boxes.drawn, c.drawn) << c.area.toString() << " " << c.state;
        EXPECT_EQ (boxes.filled, c.filled) << c.area.toString() << " " << c.state;
    }

    // The outline is white at alpha 0x22 over the background, not an opaque grey.
    const auto image = paintCheckBox (false, { 0, 0, 40, 30 });
    EXPECT_EQ (image.getPixelAt (4, 5).getRed(), 0x22);
    EXPECT_EQ (image.getPixelAt (10, 10).getRed(), 0) << "inside the outline stays unpainted";
}

TEST (FileType, ReadsAPathBackAndRefusesQuotedText)
{
    const Value file (std::in_place_type<FileType>, juce::File ("/tmp/My Set/intro mix.wav"));
    const auto text = file.toDisplayString();
    EXPECT_EQ (text, "/tmp/My Set/intro mix.wav");

    ValueData data;
    const auto result = parse (FileType::getInstance(), data, text);
    ASSERT_TRUE (result.accepted);
    EXPECT_EQ (result.nextKind, ValueScanner::end);
    EXPECT_EQ (*static_cast<juce::File*> (data.getPointer()), juce::File ("/tmp/My Set/intro mix.wav"));

    // Reading again replaces the held file in place.
    ASSERT_TRUE (parse (FileType::getInstance(), data, "/var/other.mp3").accepted);
    EXPECT_EQ (*static_cast<juce::File*> (data.getPointer()), juce::File ("/var/other.mp3"));

    EXPECT_EQ (parse (FileType::getInstance(), data, "\"/tmp/x.wav\"").nextKind, ValueScanner::quotedString)
        << "a quoted string is left for another reader";
    EXPECT_FALSE (parse (FileType::getInstance(), data, "\"/tmp/x.wav\"").accepted);
    EXPECT_FALSE (parse (FileType::getInstance(), data, "  ").accepted) << "no text, no file";
    EXPECT_EQ (*static_cast<juce::File*> (data.getPointer()), juce::File ("/var/other.mp3"));

    FileType::getInstance().destroy (data);
}

TEST (FileType, ACopyOutlivesTheOriginal)
{
    auto original = std::make_unique<Value> (std::in_place_type<FileType>, juce::File ("/tmp/a.wav"));
    const Value copy (*original);
    original.reset();

    EXPECT_EQ (copy.get<FileType>(), juce::File ("/tmp/a.wav"));
    EXPECT_NE (copy, Value (std::in_place_type<FileType>, juce::File ("/tmp/a.wav")))
        << "file values do not compare: only the same value is equal";
}

} // namespace
