#include "control/ControlValue.h"
#include "core/MemoryDirector.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <limits>
#include <vector>

namespace
{

using control::ControlValue;
using V = ControlValue;

constexpr auto intMin = std::numeric_limits<std::int32_t>::min();
constexpr auto intMax = std::numeric_limits<std::int32_t>::max();

TEST (ControlValue, ReadsEveryTypeOfText)
{
    struct Case
    {
        const char* text;
        std::int32_t type;
        double number;
    };
    const Case cases[] = {
        {".[0.5]", V::normalType, 0.5},
        {".[2.5]", V::normalType, 1.0},
        {".[1]", V::normalType, 1.0},
        {".{0.5}", V::polarType, 0.5},
        {".{-1.5}", V::polarType, -1.0},
        {".{-0.25}", V::polarType, -0.25},
        {"12", V::integerType, 12},
        {"-7", V::integerType, -7},
        {"99999999999999999999999", V::integerType, intMax},
        {"-2147483648", V::integerType, intMin},
        {"12.5", V::realType, 12.5},
        {"1e+300", V::realType, 1e300},
        {"1e-999", V::realType, 0.0},
        {"true", V::logicType, 1},
        {"false", V::logicType, 0},
        {".", V::triggerType, 0},
        {"nil", V::emptyType, 0},
        {" .[ 0.25 ] ", V::normalType, 0.25},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto value = V::makeString ("before");
        EXPECT_TRUE (value.parse (c.text));
        EXPECT_EQ (value.getType(), c.type);
        EXPECT_EQ (value.getDouble(), c.number);
        EXPECT_FALSE (value.hasText());
    }
}

TEST (ControlValue, ACorruptTextIsAFailureAndChangesNothing)
{
    for (const auto* text : {"abc", ".[abc]", ".{0.5]", "~{true}", "0x12", " .[ 0.25 ] trailing", "12 13"})
    {
        SCOPED_TRACE (text);
        auto value = V::makeLogic (true);
        EXPECT_FALSE (value.parse (text));
        EXPECT_TRUE (value.isLogic());
        EXPECT_TRUE (value.getLogic());
    }
}

TEST (ControlValue, WritesTheTextOfEachType)
{
    V::Scratch scratch;
    scratch.touch = true;
    scratch.speed = 1.0;

    const std::pair<V, const char*> cases[] = {
        {V(), "nil"},
        {V::makeTrigger(), "."},
        {V::makeLogic (false), "false"},
        {V::makeInteger (-12), "-12"},
        {V::makeNormal (1.0), ".[1]"},
        {V::makeNormal (1.0 / 3.0), ".[0.333333333]"},
        {V::makePolar (-0.25), ".{-0.25}"},
        {V::makeReal (0.05), "0.05"},
        {V::makeReal (1e300), "1e+300"},
        {V::makeScratch (scratch), "~{ 1 0 0 1 0 0 }"},
        {V::makeString ("some text"), "some text"},
        {V::makeOfType (V::stringType), ""},
        {V::makeModifier (3), "3"},
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (value.toString(), text);
}

TEST (ControlValue, WrittenValuesReadBackEqual)
{
    V::Scratch scratch;
    scratch.touch = true;
    scratch.usePosition = true;
    scratch.speed = -2.5;
    scratch.position = 0.125;
    scratch.timeStamp = 1234.5;

    const V values[] = {
        V::makeNormal (0.0),      V::makeNormal (1.0),  V::makeNormal (0.05),    V::makeNormal (1e-5),
        V::makePolar (-0.25),     V::makePolar (-1.0),  V::makePolar (0.7),      V::makeReal (-2.5),
        V::makeReal (1e300),      V::makeReal (1e-300), V::makeInteger (intMin), V::makeLogic (true),
        V::makeScratch (scratch),
        // Reals: whole numbers, negative zero and values that need all seventeen digits.
        V::makeReal (5.0),        V::makeReal (-0.0),   V::makeReal (1.0e6),     V::makeReal (0.1 + 0.2),
        V::makeReal (1.0 / 3.0),
    };

    for (const auto& value : values)
    {
        SCOPED_TRACE (value.toString());
        V read;
        ASSERT_TRUE (read.parse (value.toString()));
        EXPECT_EQ (read.getType(), value.getType());
        EXPECT_TRUE (read.equals (value));

        if (value.getType() == V::realType)
            EXPECT_EQ (std::signbit (read.getDouble()), std::signbit (value.getDouble()));
    }
}

TEST (ControlValue, NormalAndPolarValuesStayInTheirRanges)
{
    EXPECT_EQ (V::makeNormal (1.5).getDouble(), 1.0);
    EXPECT_EQ (V::makeNormal (-0.2).getDouble(), 0.0);
    EXPECT_EQ (V::makePolar (-3.0).getDouble(), -1.0);
    EXPECT_EQ (V::makeReal (1e300).getDouble(), 1e300);
    EXPECT_EQ (V::makeNormal (std::numeric_limits<double>::quiet_NaN()).getDouble(), 0.0);

    auto value = V::makeReal (5.0);
    value.setPolar (4.0);
    EXPECT_EQ (value.getType(), V::polarType);
    EXPECT_EQ (value.getDouble(), 1.0);
}

TEST (ControlValue, ExtremesAndDefaults)
{
    struct Case
    {
        V value;
        bool maximum;
        V expected;
    };
    const Case cases[] = {
        {V::makeReal (3.0), false, V::makeReal (2.2250738585072014e-308)},
        {V::makeReal (3.0), true, V::makeReal (1.7976931348623157e+308)},
        {V::makeInteger (3), false, V::makeInteger (intMin)},
        {V::makeModifier (3), true, V::makeModifier (intMax)},
        {V::makeNormal (0.4), false, V::makeNormal (0.0)},
        {V::makePolar (0.2), false, V::makePolar (-1.0)},
        {V::makeLogic (false), true, V::makeLogic (true)},
        {V::makeString ("x"), false, V::makeString ("x")},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value.toString());
        auto value = c.value;
        c.maximum ? value.setMaximum() : value.setMinimum();
        EXPECT_TRUE (value.equals (c.expected)) << value.toString();
        EXPECT_EQ (value.hasRange(), c.value.getType() != V::stringType);
    }

    auto trigger = V::makeTrigger();
    trigger.setMinimum();
    EXPECT_EQ (trigger.getType(), V::triggerType);
    EXPECT_FALSE (trigger.hasRange());

    const char* names[] = {"Trigger", "Logic", "Integer", "Normal", "Polar", "Real", "Scratch", "String", "Modifier"};
    for (std::int32_t type = 0; type < V::numTypes; ++type)
        EXPECT_EQ (V::typeName (type), names[type]);
    EXPECT_EQ (V::typeName (V::emptyType), "");

    // Reset keeps a scratch gesture's pitch-bend flag and releases a string's text.
    V::Scratch scratch;
    scratch.speed = 3.0;
    scratch.shouldPitchBend = true;
    auto gesture = V::makeScratch (scratch);
    gesture.reset();
    EXPECT_EQ (gesture.getScratch().speed, 1.0);
    EXPECT_TRUE (gesture.getScratch().shouldPitchBend);

    auto text = V::makeString ("x");
    text.reset();
    EXPECT_FALSE (text.hasText());
}

TEST (ControlValue, EqualityAndOrder)
{
    EXPECT_FALSE (V::makeTrigger().equals (V::makeTrigger()));
    EXPECT_TRUE (V::makeTrigger().notEquals (V::makeTrigger()));
    EXPECT_TRUE (V().equals (V()));
    EXPECT_FALSE (V().equals (V::makeInteger (0)));

    // Types order by number before their payloads are compared.
    EXPECT_TRUE (V::makeInteger (3).less (V::makeNormal (0.1)));
    EXPECT_FALSE (V::makeNormal (0.1).less (V::makeInteger (3)));
    EXPECT_TRUE (V().less (V::makeTrigger()));
    EXPECT_FALSE (V::makeTrigger().less (V()));
    EXPECT_TRUE (V::makeNormal (0.1).less (V::makeNormal (0.2)));
    EXPECT_FALSE (V::makeNormal (0.1).equals (V::makePolar (0.1)));

    // A string without text sorts after every string with one.
    const auto noText = V::makeOfType (V::stringType);
    EXPECT_TRUE (V::makeString ("zzz").less (noText));
    EXPECT_FALSE (noText.less (V::makeString ("")));
    EXPECT_TRUE (noText.equals (V::makeOfType (V::stringType)));
    EXPECT_TRUE (V::makeString ("a").less (V::makeString ("b")));

    // Scratch gestures compare by time stamp first.
    V::Scratch early, late;
    early.timeStamp = 1.0;
    early.speed = 9.0;
    late.timeStamp = 2.0;
    EXPECT_TRUE (V::makeScratch (early).less (V::makeScratch (late)));
}

TEST (ControlValue, AssignMergesWhileCopyingReplaces)
{
    auto merged = V::makeLogic (true);
    merged.assign (V());
    EXPECT_TRUE (merged.isLogic() && merged.getLogic());

    merged.assign (V::makeString ("text"));
    EXPECT_EQ (merged.getText(), "text");

    auto copied = V::makeLogic (true);
    copied = V();
    EXPECT_TRUE (copied.isEmpty());
}

// A text another side made goes back through its director whichever way the value lets it go,
// once per holder, and a text set afterwards is the setter's own again.
TEST (ControlValue, ADirectedTextIsReleasedThroughItsDirectorOnEveryWayOut)
{
    struct CountingAllocator : sys::Allocator
    {
        int released = 0;
        juce::StringArray texts;

        void release (juce::String& text) noexcept override
        {
            ++released;
            texts.add (text);
            sys::Allocator::release (text);
        }
    };
    const auto allocator = std::make_shared<CountingAllocator>();
    const auto director = std::make_shared<const sys::MemoryDirector> (allocator);
    const auto directed = [&] {
        auto value = V::makeString ("made there");
        EXPECT_TRUE (value.setMemoryDirector (director));
        return value;
    };

    const std::vector<std::pair<const char*, std::function<void (V&)>>> ways {
        { "emptied by assignment", [] (V& v) { v = V(); } },
        { "given another text", [] (V& v) { v.setString ("made here"); } },
        { "given another type", [] (V& v) { v.setLogic (true); } },
        { "reset to its type's default", [] (V& v) { v.reset(); } },
        { "assigned over by a copy", [] (V& v) { const auto other = V::makeInteger (3); v = other; } },
        { "assigned over by a move", [] (V& v) { v = V::makeNormal (0.5); } },
        { "merged with a value", [] (V& v) { v.assign (V::makeString ("other")); } },
    };
    for (const auto& [what, letGo] : ways)
    {
        SCOPED_TRACE (what);
        allocator->released = 0;
        allocator->texts.clear();
        auto value = directed();
        letGo (value);
        EXPECT_EQ (allocator->released, 1);
        EXPECT_EQ (allocator->texts, juce::StringArray ("made there"));
        EXPECT_FALSE (value.hasMemoryDirector());
        value = V();
        EXPECT_EQ (allocator->released, 1) << "what replaced the text is not the director's";
    }

    allocator->released = 0;
    {
        auto value = directed();
        const auto copy = value;
        EXPECT_TRUE (copy.hasMemoryDirector()) << "the copy shares the text's storage";
        auto moved = std::move (value);
        EXPECT_EQ (moved.getText(), "made there");
        EXPECT_EQ (allocator->released, 0);
    }
    EXPECT_EQ (allocator->released, 2) << "the copy and the moved-to value, not the moved-from one";

    auto plain = V::makeInteger (4);
    EXPECT_FALSE (plain.setMemoryDirector (director)) << "a value without a text keeps no director";
    EXPECT_FALSE (plain.hasMemoryDirector());
}

} // namespace
