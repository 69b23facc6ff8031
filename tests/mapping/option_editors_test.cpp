#include "mapping/ChipPin.h"
#include "mapping/OptionEditors.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>

using namespace mapping;

namespace
{

juce::String joined (const KeyValueMap& values)
{
    juce::StringArray items;

    for (const auto& [key, value] : values)
        items.add (key + "=" + value);

    return items.joinIntoString (", ");
}

struct EditorCase
{
    const char* name;
    std::function<MappingOptionEditor*()> make;
    KeyValueMap read;     // given to the editor first (empty: a fresh editor)
    const char* written;  // what it writes afterwards
};

class OptionEditorTest : public ::testing::TestWithParam<EditorCase>
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_P (OptionEditorTest, WritesItsValues)
{
    const auto& c = GetParam();
    std::unique_ptr<MappingOptionEditor> editor (c.make());
    editor->loadOptions (c.read);
    KeyValueMap written;
    editor->saveOptions (written);
    EXPECT_EQ (joined (written), c.written) << c.name;
}

INSTANTIATE_TEST_SUITE_P (
    Editors, OptionEditorTest,
    ::testing::Values (
        EditorCase { "invert fresh", [] { return new InvertOptionEditor(); }, {}, "on=off" },
        EditorCase { "invert read", [] { return new InvertOptionEditor(); }, { { "on", "on" } }, "on=on" },
        EditorCase { "logic capitals are off", [] { return new LogicOptionEditor ("CENTER", "c"); }, { { "c", "ON" } }, "c=off" },
        EditorCase { "auto-repeat fresh", [] { return new AutoRepeatOptionEditor(); }, {},
                     "Repeat Acceleration=0.1, Repeat Time=0, Start Time=500" },
        EditorCase { "auto-repeat read", [] { return new AutoRepeatOptionEditor(); },
                     { { "Repeat Time", "250" }, { "Start Time", "99999" }, { "Repeat Acceleration", "nan" } },
                     "Repeat Acceleration=0, Repeat Time=250, Start Time=5000" },
        EditorCase { "auto-repeat off keeps its time", [] { return new AutoRepeatOptionEditor(); },
                     { { "Repeat Time", "0" } }, "Repeat Acceleration=0.1, Repeat Time=0, Start Time=500" },
        EditorCase { "take-over fresh", [] { return new TakeOverOptionEditor(); }, {}, "action=SetNormalTakeOver" },
        EditorCase { "take-over off", [] { return new TakeOverOptionEditor(); }, { { "action", "SetNormal" } },
                     "action=SetNormal" },
        EditorCase { "take-over other text keeps on", [] { return new TakeOverOptionEditor(); }, { { "action", "Toggle" } },
                     "action=SetNormalTakeOver" },
        EditorCase { "range fresh", [] { return new RangeOptionEditor ("RANGE"); }, {}, "range begin=0, range end=1" },
        EditorCase { "range read", [] { return new RangeOptionEditor ("RANGE"); },
                     { { "range begin", "0.2" }, { "range end", "7" } }, "range begin=0.2, range end=1" },
        EditorCase { "auto-reset fresh", [] { return new AutoResetOptionEditor(); }, {}, "TimeOut=0" },
        EditorCase { "auto-reset read", [] { return new AutoResetOptionEditor(); }, { { "TimeOut", "-40" } }, "TimeOut=0" },
        EditorCase { "auto-reset huge", [] { return new AutoResetOptionEditor(); }, { { "TimeOut", "1e999" } }, "TimeOut=5000" },
        EditorCase { "normal value fresh", [] { return new NormalValueOptionEditor(); }, {}, "normal=0.01" },
        EditorCase { "normal value read", [] { return new NormalValueOptionEditor(); }, { { "normal", "0.5" } }, "normal=0.5" },
        EditorCase { "normal value not a number", [] { return new NormalValueOptionEditor(); }, { { "normal", "x" } }, "normal=0" },
        EditorCase { "integer value fresh", [] { return new IntegerValueOptionEditor ("STEP", "integer", -4, 4); }, {},
                     "integer=1" },
        EditorCase { "integer value clamped", [] { return new IntegerValueOptionEditor ("STEP", "integer", -4, 4); },
                     { { "integer", "-99" } }, "integer=-4" },
        EditorCase { "value fresh", [] { return new ValueOptionEditor ("STEP", "factor", 0.01, 100, 0.01, 0.01); }, {},
                     "factor=0.01" },
        EditorCase { "value read", [] { return new ValueOptionEditor ("STEP", "factor", 0.01, 100, 0.01, 0.01); },
                     { { "factor", "0.5" } }, "factor=0.5" },
        EditorCase { "value clamped", [] { return new ValueOptionEditor ("TIME", "Repeat Time", 1, 500, 1, 1, 100); },
                     { { "Repeat Time", "1e9" } }, "Repeat Time=500" },
        // Two ends: a fresh editor spans its limits; a short text reads its missing numbers as 0.
        EditorCase { "range2 fresh", [] { return new Value2OptionEditor ("OUT", "r", -100, 100, 1, RangeOrder::none); }, {},
                     "r=-100 100" },
        EditorCase { "range2 reversed free", [] { return new Value2OptionEditor ("OUT", "r", -100, 100, 1, RangeOrder::none); },
                     { { "r", "63 1" } }, "r=63 1" },
        EditorCase { "range2 one number", [] { return new Value2OptionEditor ("OUT", "r", -100, 100, 1, RangeOrder::none); },
                     { { "r", "  7" } }, "r=7 0" },
        EditorCase { "range2 no number", [] { return new Value2OptionEditor ("OUT", "r", -100, 100, 1, RangeOrder::none); },
                     { { "r", "" } }, "r=0 0" },
        // Coupled: an end below the begin pulls the begin down (or, at the bottom, the end up).
        EditorCase { "range2 mode 1", [] { return new Value2OptionEditor ("IN", "r", 0, 1, 0.01, RangeOrder::beginNotAboveEnd); },
                     { { "r", "0.75 0.25" } }, "r=0.25 0.25" },
        EditorCase { "range2 mode 1 at bottom", [] { return new Value2OptionEditor ("IN", "r", 0, 10, 1, RangeOrder::beginNotAboveEnd); },
                     { { "r", "5 1" } }, "r=5 5" },
        EditorCase { "range2 mode 2", [] { return new Value2OptionEditor ("IN", "r", 0, 1, 0.01, RangeOrder::beginNotBelowEnd); },
                     { { "r", "0.25 0.75" } }, "r=0.25 0.25" },
        EditorCase { "hexa range fresh", [] { return new HexaValue2OptionEditor ("RANGE", "r", 0, 16383, RangeOrder::none, true); }, {},
                     "r=0 16383" },
        EditorCase { "hexa range stays decimal", [] { return new HexaValue2OptionEditor ("RANGE", "r", 0, 127, RangeOrder::none, false); },
                     { { "r", "64.4 300 9" } }, "r=64 127" }),
    [] (const auto& info) { return juce::String (info.param.name).replaceCharacters (" -", "__").toStdString(); });

struct EditorBehaviour : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};

struct Changes final : MappingOptionEditorListener
{
    void optionChanged (MappingOptionEditor* editor) override { changed.push_back (editor); }
    std::vector<MappingOptionEditor*> changed;
};

TEST_F (EditorBehaviour, NormalValueShowsPercentAndStoresFractions)
{
    NormalValueOptionEditor editor;
    editor.loadOptions ({ { "normal", "0.5" } });
    EXPECT_EQ (editor.getSlider().getValue(), 50.0);

    Changes changes;
    editor.addListener (&changes);
    editor.getSlider().getSlider().setValue (75.0, juce::sendNotificationSync);
    EXPECT_EQ (changes.changed.size(), 1u) << "a movement of the knob is an option change";
    EXPECT_EQ (joined (editor.getValues()), "normal=0.75");

    RangeOptionEditor range ("RANGE");
    range.loadOptions ({ { "range begin", "0.2" }, { "range end", "0.9" } });
    EXPECT_EQ (range.getBeginSlider().getValue(), 20.0);
    EXPECT_EQ (range.getEndSlider().getValue(), 90.0);
}

TEST_F (EditorBehaviour, AutoRepeatSwitchedOffDisablesItsSliders)
{
    AutoRepeatOptionEditor editor;
    editor.loadOptions ({ { "Repeat Time", "0" } });
    EXPECT_FALSE (editor.getToggle().getState());

    for (auto* slider : { &editor.getRepeatTime(), &editor.getFirstRepeat(), &editor.getAcceleration() })
        EXPECT_FALSE (slider->isEnabled()) << slider->getSlider().getName();

    EXPECT_EQ (editor.getRepeatTime().getValue(), 100.0);
    EXPECT_EQ (editor.getFirstRepeat().getValue(), 500.0);
    EXPECT_EQ (editor.getAcceleration().getValueText(), "0.1");

    Changes changes;
    editor.addListener (&changes);
    editor.getToggle().getButton().triggerClick();
    zindo::test::runMessageLoopUntil ([&] { return ! changes.changed.empty(); }, 2000);
    ASSERT_TRUE (editor.getToggle().getState());
    EXPECT_TRUE (editor.getRepeatTime().isEnabled());
    EXPECT_TRUE (editor.getAcceleration().isEnabled());
    EXPECT_EQ (changes.changed.size(), 1u);

    editor.getRepeatTime().getSlider().setValue (250.0, juce::sendNotificationSync);
    EXPECT_EQ (editor.getValues()["Repeat Time"], "250");
}

TEST_F (EditorBehaviour, TwoEndsCoupledInModeOneSettleWithinFourRounds)
{
    Value2OptionEditor editor ("RANGE", "r", 0, 10, 1, RangeOrder::beginNotAboveEnd);
    editor.setRange (5, 8);
    auto& begin = editor.getBeginSlider().getSlider();
    auto& end = editor.getEndSlider().getSlider();
    EXPECT_EQ (begin.getMaximum(), 8.0) << "the begin stops at the end";
    EXPECT_EQ (end.getMinimum(), 5.0) << "and the end at the begin";

    Changes changes;
    editor.addListener (&changes);

    // Dragging the end down: it reaches the begin, then takes the begin along.
    end.setValue (5.0, juce::sendNotificationSync);
    for (int round = 0; round < 4; ++round)
        zindo::test::runMessageLoopFor (20);
    EXPECT_EQ (begin.getMaximum(), 10.0) << "equal ends get the full range";
    end.setValue (3.0, juce::sendNotificationSync);

    int rounds = 0;
    for (; rounds < 4 && (begin.getValue() != 3.0 || end.getValue() != 3.0); ++rounds)
        zindo::test::runMessageLoopFor (20);
    EXPECT_EQ (begin.getValue(), 3.0);
    EXPECT_EQ (end.getValue(), 3.0);

    // The end at the bottom: the begin cannot follow, so the end is put back on it.
    end.setValue (0.0, juce::sendNotificationSync);
    for (int round = 0; round < 4; ++round)
        zindo::test::runMessageLoopFor (20);
    EXPECT_EQ (begin.getValue(), 3.0);
    EXPECT_EQ (end.getValue(), 3.0);

    // The begin's maximum follows the end, never below one step above the minimum.
    editor.setRange (0, 1);
    EXPECT_EQ (begin.getMaximum(), 1.0);
    EXPECT_EQ (end.getMinimum(), 0.0);

    // Settled: the loop delivers nothing more.
    const auto before = changes.changed.size();
    zindo::test::runMessageLoopFor (60);
    EXPECT_EQ (changes.changed.size(), before);
}

TEST_F (EditorBehaviour, HexadecimalSlidersShowHexAndReadTypedHex)
{
    HexaValue2OptionEditor editor ("RANGE", "r", 0, 255, RangeOrder::none, true);
    auto& end = editor.getEndSlider().getSlider();
    EXPECT_TRUE (editor.isShowingHexadecimal()) << "hexadecimal when fresh";
    EXPECT_EQ (end.getTextFromValue (255), "0xFF");
    EXPECT_EQ (end.getValueFromText ("0x1f"), 31.0);
    EXPECT_EQ (end.getValueFromText ("10"), 16.0);

    end.setValue (end.getValueFromText ("0x1f"), juce::sendNotificationSync);
    EXPECT_EQ (joined (editor.getValues()), "r=0 31") << "stored in decimal";

    // The right-button menu flips the display of both sliders.
    auto menu = editor.createDisplayMenu();
    ASSERT_EQ (menu.getNumItems(), 1);
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Hexadecimal");
    EXPECT_TRUE (items.getItem().isTicked);
    items.getItem().action();
    EXPECT_FALSE (editor.isShowingHexadecimal());
    EXPECT_EQ (end.getTextFromValue (255), "255");
    EXPECT_EQ (joined (editor.getValues()), "r=0 31");

    editor.setEnabled (false);
    EXPECT_EQ (editor.createDisplayMenu().getNumItems(), 0) << "a disabled editor offers no switch";
    HexaValue2OptionEditor fixed ("RANGE", "r", 0, 255, RangeOrder::none, false);
    EXPECT_EQ (fixed.createDisplayMenu().getNumItems(), 0);
}

TEST_F (EditorBehaviour, NumbersAreWrittenWithAPointUnderAnyLocale)
{
    const juce::String previous (std::setlocale (LC_ALL, nullptr));
    if (std::setlocale (LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no German locale on this machine";

    EXPECT_EQ (pintext::writeNumber (100), "100");
    EXPECT_EQ (pintext::writeNumber (0.1), "0.1");
    EXPECT_EQ (pintext::writeNumber (0.123456789012), "0.123456789");
    AutoRepeatOptionEditor editor;
    EXPECT_EQ (editor.getValues()["Repeat Acceleration"], "0.1");
    RangeOptionEditor range ("RANGE");
    range.loadOptions ({ { "range begin", "0.25" } });
    EXPECT_EQ (range.getValues()["range begin"], "0.25");

    std::setlocale (LC_ALL, previous.toRawUTF8());
}

TEST_F (EditorBehaviour, PaintsAGreyPanelWithItsTitleBand)
{
    InvertOptionEditor editor;
    editor.setSize (150, 100);
    juce::Image image (juce::Image::ARGB, 150, 100, true);
    {
        juce::Graphics g (image);
        editor.paint (g);
    }

    const juce::Colour grey (0xFFD3D3D3);
    EXPECT_EQ (image.getPixelAt (0, 50), juce::Colours::black) << "frame";
    EXPECT_EQ (image.getPixelAt (149, 50), juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (5, 20), juce::Colours::black) << "line under the title band";
    EXPECT_EQ (image.getPixelAt (5, 19), grey);
    EXPECT_EQ (image.getPixelAt (5, 60), grey);

    // The title is drawn in the band only.
    bool titleInBand = false;
    for (int x = 1; x < 149 && ! titleInBand; ++x)
        for (int y = 1; y < 20; ++y)
            titleInBand |= image.getPixelAt (x, y).getBrightness() < 0.5f;
    EXPECT_TRUE (titleInBand);

    // The toggle's row has no caption: it starts 30 pixels down, in a 120-pixel column.
    editor.resized();
    ASSERT_EQ (editor.getNumParameters(), 1);
    EXPECT_EQ (editor.getParameterRow (0)->getBounds(), juce::Rectangle<int> (15, 30, 120, 25));
    EXPECT_EQ (editor.getParameterRow (0)->getLabel(), nullptr);

    AutoRepeatOptionEditor repeat;
    repeat.setSize (150, 200);
    EXPECT_EQ (repeat.getParameterRow (1)->getBounds(), juce::Rectangle<int> (15, 60, 120, 35));
    ASSERT_NE (repeat.getParameterRow (1)->getLabel(), nullptr);
    EXPECT_EQ (repeat.getParameterRow (1)->getLabel()->getText(), "Repeat time:");
    EXPECT_EQ (repeat.getRepeatTime().getSlider().getName(), "Repeat Time");
    EXPECT_EQ (repeat.getRepeatTime().getSlider().getSliderStyle(), juce::Slider::RotaryVerticalDrag);
}

} // namespace
