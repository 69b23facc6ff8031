#include "mapping/OptionEditors.h"

#include <gtest/gtest.h>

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
    editor->readValues (c.read);
    KeyValueMap written;
    editor->writeValues (written);
    EXPECT_EQ (joined (written), c.written) << c.name;
}

INSTANTIATE_TEST_SUITE_P (
    Editors, OptionEditorTest,
    ::testing::Values (
        EditorCase { "invert fresh", [] { return new InvertOptionEditor(); }, {}, "on=off" },
        EditorCase { "invert read", [] { return new InvertOptionEditor(); }, { { "on", "on" } }, "on=on" },
        EditorCase { "auto-repeat fresh", [] { return new AutoRepeatOptionEditor(); }, {},
                     "Repeat Acceleration=0.1, Repeat Time=0, Start Time=500" },
        EditorCase { "auto-repeat read", [] { return new AutoRepeatOptionEditor(); },
                     { { "Repeat Time", "250" }, { "Start Time", "99999" }, { "Repeat Acceleration", "nan" } },
                     "Repeat Acceleration=0.1, Repeat Time=250, Start Time=5000" },
        EditorCase { "take-over fresh", [] { return new TakeOverOptionEditor(); }, {}, "action=SetNormalTakeOver" },
        EditorCase { "take-over read", [] { return new TakeOverOptionEditor(); }, { { "action", "SetNormal" } },
                     "action=SetNormal" },
        EditorCase { "range fresh", [] { return new RangeOptionEditor ("RANGE"); }, {}, "range begin=0, range end=1" },
        EditorCase { "range read", [] { return new RangeOptionEditor ("RANGE"); },
                     { { "range begin", "0.25" }, { "range end", "7" } }, "range begin=0.25, range end=1" },
        EditorCase { "auto-reset fresh", [] { return new AutoResetOptionEditor(); }, {}, "TimeOut=0" },
        EditorCase { "auto-reset read", [] { return new AutoResetOptionEditor(); }, { { "TimeOut", "-40" } }, "TimeOut=0" },
        EditorCase { "normal value fresh", [] { return new NormalValueOptionEditor(); }, {}, "normal=0.01" },
        EditorCase { "normal value read", [] { return new NormalValueOptionEditor(); }, { { "normal", "0.5" } },
                     "normal=0.5" },
        EditorCase { "integer value fresh", [] { return new IntegerValueOptionEditor ("STEP", "integer", -4, 4); }, {},
                     "integer=1" },
        EditorCase { "integer value read", [] { return new IntegerValueOptionEditor ("STEP", "integer", -4, 4); },
                     { { "integer", "-99" } }, "integer=-4" },
        // A value shown as percentages: fresh 1, stored times the factor, read back divided.
        EditorCase { "value fresh", [] { return new ValueOptionEditor ("STEP", "factor", 0.01, 100, 0.01, 0.01); }, {},
                     "factor=0.01" },
        EditorCase { "value read", [] { return new ValueOptionEditor ("STEP", "factor", 0.01, 100, 0.01, 0.01); },
                     { { "factor", "0.5" } }, "factor=0.5" },
        EditorCase { "value clamped", [] { return new ValueOptionEditor ("TIME", "Repeat Time", 1, 500, 1, 1, 100); },
                     { { "Repeat Time", "1e9" } }, "Repeat Time=500" },
        EditorCase { "value fresh given", [] { return new ValueOptionEditor ("TIME", "Repeat Time", 1, 500, 1, 1, 100); }, {},
                     "Repeat Time=100" },
        // Ranges: a fresh one spans its limits; a short text reads its missing numbers as 0.
        EditorCase { "range2 fresh", [] { return new Value2OptionEditor ("OUT", "r", -100, 100, 1, RangeOrder::none); }, {},
                     "r=-100 100" },
        EditorCase { "range2 reversed", [] { return new Value2OptionEditor ("OUT", "r", -100, 100, 1, RangeOrder::none); },
                     { { "r", "63 1" } }, "r=63 1" },
        EditorCase { "range2 one number", [] { return new Value2OptionEditor ("OUT", "r", -100, 100, 1, RangeOrder::none); },
                     { { "r", "  7" } }, "r=7 0" },
        EditorCase { "range2 no number", [] { return new Value2OptionEditor ("OUT", "r", -100, 100, 1, RangeOrder::none); },
                     { { "r", "" } }, "r=0 0" },
        EditorCase { "range2 ordered", [] { return new Value2OptionEditor ("IN", "r", 0, 1, 0.01, RangeOrder::beginNotAboveEnd); },
                     { { "r", "0.75 0.25" } }, "r=0.75 0.75" },
        EditorCase { "range2 ordered down", [] { return new Value2OptionEditor ("IN", "r", 0, 1, 0.01, RangeOrder::beginNotBelowEnd); },
                     { { "r", "0.25 0.75" } }, "r=0.25 0.25" },
        EditorCase { "hexa range fresh", [] { return new HexaValue2OptionEditor ("RANGE", "r", 0, 16383, RangeOrder::none, true); }, {},
                     "r=0 16383" },
        EditorCase { "hexa range read", [] { return new HexaValue2OptionEditor ("RANGE", "r", 0, 127, RangeOrder::none, false); },
                     { { "r", "64.4 300 9" } }, "r=64 127" }),
    [] (const auto& info) { return juce::String (info.param.name).replaceCharacters (" -", "__").toStdString(); });

struct EditorBehaviour : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};

struct Changes final : MappingOptionEditorListener
{
    void optionEditorChanged (MappingOptionEditor* editor) override { changed.push_back (editor); }
    std::vector<MappingOptionEditor*> changed;
};

TEST_F (EditorBehaviour, TellTheirListenerOfTheUsersChangesOnly)
{
    Changes changes;
    LogicOptionEditor logic ("CENTER", "useCenteredCCandPW");
    Value2OptionEditor range ("IN", "r", 0, 1, 0.01, RangeOrder::beginNotAboveEnd);
    logic.setListener (&changes);
    range.setListener (&changes);

    logic.readValues ({ { "useCenteredCCandPW", "on" } });
    range.setRange (0.2, 0.4);
    EXPECT_TRUE (changes.changed.empty()) << "set from a map or by the preset";

    logic.getToggle().setToggleState (false, juce::sendNotificationSync);
    range.getBeginSlider().setValue (0.6, juce::sendNotificationSync);
    EXPECT_EQ (changes.changed, (std::vector<MappingOptionEditor*> { &logic, &range }));
    EXPECT_EQ (joined (range.getValues()), "r=0.6 0.6") << "the end follows a begin moved past it";
    range.getEndSlider().setValue (0.3, juce::sendNotificationSync);
    EXPECT_EQ (joined (range.getValues()), "r=0.3 0.3") << "and the begin an end moved below it";

    // A disabled editor still writes its values.
    range.setEnabled (false);
    EXPECT_FALSE (range.getBeginSlider().isEnabled());
    EXPECT_EQ (joined (range.getValues()), "r=0.3 0.3");
}

TEST_F (EditorBehaviour, TheHexadecimalSwitchChangesOnlyTheDisplay)
{
    HexaValue2OptionEditor range ("RANGE", "r", 0, 255, RangeOrder::none, true);
    ASSERT_NE (range.getHexadecimalSwitch(), nullptr);
    range.setRange (16, 255);
    range.getHexadecimalSwitch()->setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (range.isShowingHexadecimal());
    EXPECT_EQ (range.getEndSlider().getTextFromValue (255), "0xFF");
    EXPECT_EQ (joined (range.getValues()), "r=16 255");
    range.getHexadecimalSwitch()->setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (range.getEndSlider().getTextFromValue (255), "255");

    HexaValue2OptionEditor plain ("RANGE", "r", 0, 255, RangeOrder::none, false);
    EXPECT_EQ (plain.getHexadecimalSwitch(), nullptr);
}

} // namespace
