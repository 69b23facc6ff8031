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
                     { { "integer", "-99" } }, "integer=-4" }),
    [] (const auto& info) { return juce::String (info.param.name).replaceCharacters (" -", "__").toStdString(); });

} // namespace
