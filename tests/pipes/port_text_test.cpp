#include "pipes/Ports.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace
{

using PortFactory = std::function<std::unique_ptr<pipes::ConnectionPortBase>()>;

template <class Port, class Value>
PortFactory portHolding (Value value)
{
    return [value]
    {
        auto port = std::make_unique<Port>();
        port->setValue (value);
        return port;
    };
}

template <class Port>
PortFactory emptyPort()
{
    return [] { return std::make_unique<Port>(); };
}

PortFactory levelPort (int initial)
{
    return [initial]
    {
        auto port = std::make_unique<pipes::EnumPort>();
        port->addValue ("low", 1);
        port->addValue ("high", 2);
        port->setValue (initial);
        return port;
    };
}

struct Shared : core::RefCounted {};
using SharedPort = pipes::RefConnectionPort<core::Ref<Shared>>;

PortFactory portHoldingAnObject()
{
    return []
    {
        auto port = std::make_unique<SharedPort>();
        port->setValue (new Shared);
        return port;
    };
}

// Each case reads a text into a port that starts from a known value, then writes the port's
// text back: the written text shows what was stored (or that nothing was).
struct TextCase
{
    const char* port;
    PortFactory make;
    const char* text;
    bool readAccepted;
    std::optional<juce::String> written;  // nullopt: writing answers false
};

std::ostream& operator<< (std::ostream& out, const TextCase& c)
{
    return out << c.port << " reading \"" << c.text << "\"";
}

class PortText : public ::testing::TestWithParam<TextCase> {};

TEST_P (PortText, ReadsAndWritesItsTextForm)
{
    const auto& c = GetParam();
    auto port = c.make();

    EXPECT_EQ (port->setValueAsString (c.text, false), c.readAccepted);

    juce::String text;
    const auto wrote = port->getValueAsString (text);
    EXPECT_EQ (wrote, c.written.has_value());

    if (c.written.has_value())
    {
        EXPECT_EQ (text, *c.written);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Ports, PortText,
    ::testing::Values (
        TextCase { "BoolPort", emptyPort<pipes::BoolPort>(), "on", true, "on" },
        TextCase { "BoolPort", portHolding<pipes::BoolPort> (true), "On", true, "off" },
        TextCase { "BoolPort", portHolding<pipes::BoolPort> (true), "", true, "off" },
        TextCase { "IntPort", emptyPort<pipes::IntPort>(), "42", true, "42" },
        TextCase { "IntPort", emptyPort<pipes::IntPort>(), "-7 apples", true, "-7" },
        TextCase { "IntPort", portHolding<pipes::IntPort> (5), "apples", true, "0" },
        TextCase { "IntPairPort", portHolding<pipes::IntPairPort> (std::pair (1, 2)), "3, 4", true, "3, 4" },
        TextCase { "IntPairPort", portHolding<pipes::IntPairPort> (std::pair (1, 2)), "3,4", false, "1, 2" },
        TextCase { "IntPairPort", portHolding<pipes::IntPairPort> (std::pair (1, 2)), ", 4", false, "1, 2" },
        TextCase { "IntPairPort", portHolding<pipes::IntPairPort> (std::pair (1, 2)), "3, ", false, "1, 2" },
        TextCase { "IntPairPort", portHolding<pipes::IntPairPort> (std::pair (1, 2)), "3, x", true, "3, 0" },
        TextCase { "FloatPort", emptyPort<pipes::FloatPort>(), "0.1", true, "0.1" },
        TextCase { "FloatPort", emptyPort<pipes::FloatPort>(), "2.5e3", true, "2500" },
        // Read at full precision: the shortest text written reads back as the same double.
        TextCase { "DoublePort", emptyPort<pipes::DoublePort>(), "0.1", true, "0.1" },
        TextCase { "DoublePort", emptyPort<pipes::DoublePort>(), "0.30000000000000004", true, "0.30000000000000004" },
        TextCase { "DoublePort", emptyPort<pipes::DoublePort>(), "1e-05", true, "1e-05" },
        TextCase { "DoublePort", emptyPort<pipes::DoublePort>(), "2400000", true, "2400000" },
        TextCase { "DoublePort", emptyPort<pipes::DoublePort>(), "1e999999999999", true, "inf" },
        TextCase { "DoublePort", emptyPort<pipes::DoublePort>(), "-2.5", true, "-2.5" },
        TextCase { "StringPort", emptyPort<pipes::StringPort>(), "Deep House, 124", true, "Deep House, 124" },
        TextCase { "TimePort", emptyPort<pipes::TimePort>(), "1700000000123", true, "1700000000123" },
        TextCase { "RectanglePort", emptyPort<pipes::RectanglePort>(), "1 2 3 4", true, "1 2 3 4" },
        TextCase { "RectanglePort", emptyPort<pipes::RectanglePort>(), "10,20;30\t40", true, "10 20 30 40" },
        TextCase { "RectanglePort", emptyPort<pipes::RectanglePort>(), "1, 2, 3, 4", true, "1 2 3 4" },
        TextCase { "RectanglePort", emptyPort<pipes::RectanglePort>(), "5 6", true, "5 6 0 0" },
        TextCase { "ColourPort", emptyPort<pipes::ColourPort>(), "FF00ff80", true, "ff00ff80" },
        TextCase { "ColourPort", emptyPort<pipes::ColourPort>(), "#0000ff", true, "ff" },
        TextCase { "ColourPort", emptyPort<pipes::ColourPort>(), "0x12AB", true, "12ab" },
        TextCase { "EnumPort", levelPort (1), "high", true, "high" },
        TextCase { "EnumPort", levelPort (1), "medium", false, "low" },
        TextCase { "EnumPort", levelPort (5), "High", false, std::nullopt },
        TextCase { "StringArrayPort", emptyPort<pipes::StringArrayPort>(), "[a, b c, d]", true, "[a, b c, d]" },
        TextCase { "StringArrayPort", emptyPort<pipes::StringArrayPort>(), "[]", true, "[]" },
        TextCase { "TriggerPort", emptyPort<pipes::TriggerPort>(), "anything", true, "" },
        TextCase { "SelectionPort", emptyPort<pipes::SelectionPort>(), "1 2", false, std::nullopt },
        TextCase { "RefConnectionPort", portHoldingAnObject(), "x", false, std::nullopt }));

TEST (PortTextForm, AStringArrayReadsElementsThatContainCommasWithoutBlanks)
{
    pipes::StringArrayPort port;
    ASSERT_TRUE (port.setValueAsString ("[a,b, c]", false));
    EXPECT_EQ (port.getValue(), (std::vector<juce::String> { "a,b", "c" }));
}

} // namespace

namespace
{
TEST (PortTextForm, AStringArrayReadsBackEveryListItWrites)
{
    const std::vector<std::vector<juce::String>> lists {
        {},
        { "" },
        { "", "" },
        { "Deep House, 124", "a,b" },
        { "C:\\Music\\", "back\\, slash", " padded " },
        { juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9, ol\xc3\xa9")) },
    };

    for (const auto& list : lists)
    {
        pipes::StringArrayPort written;
        written.setValue (list);
        juce::String text;
        ASSERT_TRUE (written.getValueAsString (text));

        pipes::StringArrayPort read;
        ASSERT_TRUE (read.setValueAsString (text, false)) << text;
        EXPECT_EQ (read.getValue(), list) << text;
    }

    // Texts written before the escapes read as they did.
    pipes::StringArrayPort old;
    ASSERT_TRUE (old.setValueAsString ("[C:\\Music, d]", false));
    EXPECT_EQ (old.getValue(), (std::vector<juce::String> { "C:\\Music", "d" }));
}
} // namespace
