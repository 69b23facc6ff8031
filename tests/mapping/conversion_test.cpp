#include "mapping/ConversionChips.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace mapping;

namespace
{

// Every value a chip puts out, as text.
struct OutputLog final : public ChipPinListener
{
    void chipPinChanged (ChipPin* pin) override { texts.add (pin->getTextOrEmpty()); }
    juce::StringArray texts;
};

struct Step
{
    const char* pin;
    const char* text;
};

struct ConversionCase
{
    const char* name;
    std::function<Chip*()> make;
    std::vector<Step> steps; // set in order, each with propagation
    const char* outputPin;
    juce::StringArray expected; // what the output pin put out, in order
};

template <class T>
std::function<Chip*()> make()
{
    return [] { return static_cast<Chip*> (new T()); };
}

class ConversionTest : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P (ConversionTest, PutsOutTheExpectedValues)
{
    const auto& c = GetParam();
    core::Ref<Chip> chip (c.make());
    OutputLog log;
    auto* output = chip->findOutput (c.outputPin);
    ASSERT_NE (output, nullptr);
    output->addListener (&log);

    for (const auto& step : c.steps)
    {
        auto* pin = chip->findInput (step.pin);
        ASSERT_NE (pin, nullptr) << step.pin;
        ASSERT_TRUE (pin->setFromText (step.text, true)) << step.pin << " " << step.text;
    }

    EXPECT_EQ (log.texts.joinIntoString ("|"), c.expected.joinIntoString ("|")) << c.name;
    output->removeListener (&log);
}

using S = std::vector<Step>;

INSTANTIATE_TEST_SUITE_P (
    Chips, ConversionTest,
    ::testing::Values (
        ConversionCase { "7-bit wrap up", make<MidiValueWrappingDifferenciation>(),
                         S { { "input", "120" }, { "input", "126" }, { "input", "2" } }, "output", { "120", "6", "4" } },
        ConversionCase { "7-bit wrap down", make<MidiValueWrappingDifferenciation>(),
                         S { { "input", "10" }, { "input", "5" }, { "input", "125" } }, "output", { "10", "-5", "-8" } },
        ConversionCase { "7-bit reversal", make<MidiValueWrappingDifferenciation>(),
                         S { { "input", "100" }, { "input", "110" }, { "input", "90" } }, "output", { "100", "10", "-20" } },
        ConversionCase { "7-bit repeat", make<MidiValueWrappingDifferenciation>(),
                         S { { "input", "60" }, { "input", "60" }, { "input", "50" } }, "output", { "60", "0", "-10" } },
        ConversionCase { "14-bit wrap up", make<HiResMidiValueWrappingDifferenciation>(),
                         S { { "input", "16000" }, { "input", "16380" }, { "input", "20" } }, "output",
                         { "16000", "380", "24" } },
        ConversionCase { "round halves to even", make<RoundDoubleToInteger>(),
                         S { { "input", "2.5" }, { "input", "3.5" }, { "input", "-1.5" }, { "input", "-2.5" } }, "output",
                         { "2", "4", "-2", "-2" } },
        ConversionCase { "integer differences", make<IntegerDifferenciation>(),
                         S { { "input", "5" }, { "input", "2" }, { "input", "-2147483648" } }, "output",
                         { "5", "-3", "2147483646" } },
        ConversionCase { "integer sign and abs", make<IntegerSign>(), S { { "input", "0" }, { "input", "-1" } }, "output",
                         { "on", "off" } },
        ConversionCase { "integer abs", make<IntegerAbs>(), S { { "input", "-5" }, { "input", "-2147483648" } }, "output",
                         { "5", "-2147483648" } },
        ConversionCase { "integer normal factor", make<IntegerNormalFactor>(),
                         S { { "factor", "0.25" }, { "input", "3" }, { "input", "5" } }, "output", { "0", "0.75", "1" } },
        ConversionCase { "polar sign", make<PolarSign>(), S { { "input", "0" }, { "input", "-0.5" } }, "output",
                         { "on", "off" } },
        ConversionCase { "discretise to selector in single precision", make<NormalDiscretizeToSelector>(),
                         S { { "input", "0.35" }, { "input", "0.25" } }, "output", { "4", "2" } },
        ConversionCase { "center", make<NormalCenter>(), S { { "input", "0.25" }, { "input", "1" } }, "output",
                         { "-0.5", "1" } },
        ConversionCase { "map to polar, own ranges", make<NormalMapToPolar>(),
                         S { { "negativeNormalRange", "0.25 0.75" }, { "positiveNormalRange", "0.8 0.9" }, { "input", "0.5" },
                             { "input", "0.78" } },
                         "output", { "-0.5", "0" } },
        ConversionCase { "map to integer at a range end", make<NormalMapToInteger>(),
                         S { { "forwardNormalRange", "0.2 0.4" }, { "forwardIntegerRange", "5 10" }, { "input", "0.2" } },
                         "output", { "5" } },
        ConversionCase { "inc-dec at a range end", make<NormalMapToIncDecSelector>(),
                         S { { "forwardNormalRange", "0.2 0.5" }, { "forwardSelectorRange", "5 10" }, { "input", "0.2" } },
                         "incOutput", { "5" } },
        ConversionCase { "integer factor wraps", make<IntegerFactor>(),
                         S { { "factor", "65536" }, { "input", "65536" }, { "input", "3" } }, "output", { "0", "0", "196608" } },
        ConversionCase { "normal factor clamps", make<NormalFactor>(), S { { "factor", "3" }, { "input", "0.5" } }, "output",
                         { "0", "1" } },
        ConversionCase { "polar factor clamps", make<PolarFactor>(), S { { "factor", "-2" }, { "input", "0.75" } }, "output",
                         { "-0", "-1" } },
        ConversionCase { "rounded normal factor", make<RoundedNormalIntegerFactor>(),
                         S { { "factor", "0.5" }, { "input", "5" } }, "output", { "0", "2" } },
        ConversionCase { "polar to normal", make<PolarNorm>(), S { { "input", "-1" }, { "input", "0.5" } }, "output",
                         { "0", "0.75" } },
        ConversionCase { "discretise", make<NormalDiscretizeToInteger>(), S { { "input", "0.25" }, { "input", "0.35" } },
                         "output", { "2", "3" } },
        ConversionCase { "map to selector", make<NormalMapToSelector>(),
                         S { { "normalRange", "0 1" }, { "input", "0.5" }, { "input", "1" } }, "output", { "50", "100" } },
        ConversionCase { "map to selector, empty range", make<NormalMapToSelector>(),
                         S { { "selectorRange", "7 9" }, { "normalRange", "0.3 0.3" }, { "input", "0.9" } }, "output",
                         { "7" } },
        ConversionCase { "map to integer", make<NormalMapToInteger>(),
                         S { { "input", "0.25" }, { "input", "0.5" }, { "input", "0.75" }, { "input", "1" },
                             { "input", "0.500005" } },
                         "output", { "32", "63", "-32", "-1", "63" } },
        ConversionCase { "map to integer outside", make<NormalMapToInteger>(),
                         S { { "forwardNormalRange", "0 0.2" }, { "backwardNormalRange", "0.8 1" }, { "input", "0.5" } },
                         "output", { "0" } },
        ConversionCase { "inc-dec decrements", make<NormalMapToIncDecSelector>(), S { { "input", "1" } }, "decOutput",
                         { "1" } },
        ConversionCase { "inc-dec increments", make<NormalMapToIncDecSelector>(), S { { "input", "0" } }, "incOutput",
                         { "0" } },
        ConversionCase { "map to polar", make<NormalMapToPolar>(),
                         S { { "input", "0" }, { "input", "0.25" }, { "input", "0.5" }, { "input", "0.75" }, { "input", "1" } },
                         "output", { "-1", "-0.5", "0", "0.5", "1" } },
        ConversionCase { "in an empty range", make<NormalInRange>(),
                         S { { "range begin", "0.5" }, { "range end", "0.5" }, { "input", "0.5" }, { "input", "0.75" } },
                         "output", { "off", "off", "on", "off" } },
        ConversionCase { "invert", make<NormalInvert>(), S { { "input", "0.25" }, { "on", "off" } }, "output",
                         { "0.75", "0.25" } },
        ConversionCase { "accumulator", make<IntegerAccumulatorGate>(),
                         S { { "gateValue", "4" }, { "incoming", "1" }, { "incoming", "1" }, { "incoming", "1" },
                             { "incoming", "1" }, { "incoming", "-5" } },
                         "outgoing", { "1", "-1" } },
        ConversionCase { "accumulator without gate", make<IntegerAccumulatorGate>(),
                         S { { "gateValue", "0" }, { "flushValue", "2" }, { "incoming", "0" } }, "outgoing", { "-2" } }),
    [] (const auto& info)
    {
        auto name = juce::String (info.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 ");
        return name.replaceCharacter (' ', '_').toStdString();
    });

TEST (ConversionChips, ChangesOfTheRangesWaitForTheNextInput)
{
    core::Ref<NormalMapToPolar> chip (new NormalMapToPolar());
    OutputLog log;
    chip->findOutput ("output")->addListener (&log);
    chip->findInput ("negativeNormalRange")->setFromText ("0 1", true);
    EXPECT_TRUE (log.texts.isEmpty());
    chip->findInput ("input")->setFromText ("0.5", true);
    EXPECT_EQ (log.texts, juce::StringArray { "-0.5" });
    chip->findOutput ("output")->removeListener (&log);
}

TEST (ConversionChips, RoundingStaysWithin32Bits)
{
    EXPECT_EQ (roundHalfEven (1e300), 2147483647);
    EXPECT_EQ (roundHalfEven (-1e300), -2147483647 - 1);
    EXPECT_EQ (roundHalfEven (std::nan ("")), 0);
    EXPECT_EQ (roundHalfEven (0.5), 0);
    EXPECT_EQ (roundHalfEven (1.5), 2);
}

} // namespace
