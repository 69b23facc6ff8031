#include "mapping/Chip.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace mapping;

namespace
{
struct TextCase
{
    const char* pinClass;
    std::function<ChipPin*()> make;
    const char* text;
    bool accepted;
    const char* expected; // the text the pin writes afterwards
};

ChipPin* enumWithTwoItems()
{
    auto* pin = new EnumPin();
    pin->addItem ("first");
    pin->addItem ("second");
    pin->storeIndex (1);
    return pin;
}

class PinTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (PinTextTest, AcceptsOrRefusesTheText)
{
    const auto& c = GetParam();
    core::Ref<ChipPin> pin (c.make());
    const auto before = pin->getTextOrEmpty();

    EXPECT_EQ (pin->setFromText (c.text, false), c.accepted) << c.pinClass << " '" << c.text << "'";
    EXPECT_EQ (pin->getTextOrEmpty(), juce::String (c.accepted ? c.expected : before.toRawUTF8()))
        << c.pinClass << " '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P (
    Texts, PinTextTest,
    ::testing::Values (
        TextCase { "Logic", [] { return new LogicPin(); }, "on", true, "on" },
        TextCase { "Logic", [] { return new LogicPin(); }, "On", false, "" },
        TextCase { "Logic", [] { return new LogicPin(); }, "1", false, "" },
        TextCase { "Logic", [] { return new LogicPin(); }, "true", false, "" },
        TextCase { "Int", [] { return new IntPin(); }, "abc", true, "0" },
        TextCase { "Int", [] { return new IntPin(); }, " -12x", true, "-12" },
        TextCase { "Int", [] { return new IntPin(); }, "99999999999999", true, "2147483647" },
        TextCase { "UnsignedChar", [] { return new UnsignedCharPin(); }, "256", false, "" },
        TextCase { "UnsignedChar", [] { return new UnsignedCharPin(); }, "-1", false, "" },
        TextCase { "UnsignedChar", [] { return new UnsignedCharPin(); }, "255", true, "255" },
        TextCase { "UnsignedShort", [] { return new UnsignedShortPin(); }, "65535", true, "65535" },
        TextCase { "UnsignedShort", [] { return new UnsignedShortPin(); }, "65536", false, "" },
        TextCase { "Normal", [] { return new NormalPin(); }, "1.5", false, "" },
        TextCase { "Normal", [] { return new NormalPin(); }, "-0.1", false, "" },
        TextCase { "Normal", [] { return new NormalPin(); }, "1", true, "1" },
        TextCase { "Normal", [] { return new NormalPin(); }, "0.1", true, "0.100000001" },
        TextCase { "Normal", [] { return new NormalPin(); }, "nan", false, "" },
        TextCase { "Polar", [] { return new PolarPin(); }, "-1", true, "-1" },
        TextCase { "Polar", [] { return new PolarPin(); }, "-1.01", false, "" },
        TextCase { "Double", [] { return new DoublePin(); }, "1e999", false, "" },
        TextCase { "Double", [] { return new DoublePin(); }, "2.5e-3", true, "0.0025" },
        TextCase { "Int2", [] { return new Int2Pin(); }, "5", false, "" },
        TextCase { "Int2", [] { return new Int2Pin(); }, "-64 -1", true, "-64 -1" },
        TextCase { "UnsignedShort2", [] { return new UnsignedShort2Pin(); }, "1 70000", false, "" },
        TextCase { "UnsignedShort2", [] { return new UnsignedShort2Pin(); }, "1 65535", true, "1 65535" },
        TextCase { "Double2", [] { return new Double2Pin(); }, "0.5 1", true, "0.5 1" },
        TextCase { "Double2", [] { return new Double2Pin(); }, "0.5 ", false, "" },
        TextCase { "Enum", enumWithTwoItems, "", true, "first" },
        TextCase { "Enum", enumWithTwoItems, "second", true, "second" },
        TextCase { "Enum", enumWithTwoItems, "first", true, "first" },
        TextCase { "Enum", enumWithTwoItems, "third", false, "" },
        TextCase { "StringArray", [] { return new StringArrayPin(); }, "a\nb", true, "a\nb" },
        TextCase { "DoubleArray", [] { return new DoubleArrayPin(); }, "[1, 2.5]", true, "[1, 2.5]" },
        TextCase { "DoubleArray", [] { return new DoubleArrayPin(); }, "[.25, 0, .55, .30]", true, "[0.25, 0, 0.55, 0.3]" },
        TextCase { "DoubleArray", [] { return new DoubleArrayPin(); }, "[1, 2", false, "" },
        TextCase { "DoubleArray", [] { return new DoubleArrayPin(); }, "[]", true, "[]" }));

TEST (PinValues, DoubleArrayRoundTripsItsList)
{
    core::Ref<DoubleArrayPin> pin (new DoubleArrayPin());
    pin->setValue ({ 1.0, 2.5 });
    core::Ref<DoubleArrayPin> copy (new DoubleArrayPin());
    ASSERT_TRUE (copy->setFromText (pin->getTextOrEmpty(), false));
    EXPECT_EQ (copy->getValue(), (std::vector<double> { 1.0, 2.5 }));
}

TEST (PinValues, EnumAssignmentRefusesAnIndexBeyondItsItems)
{
    core::Ref<EnumPin> one (new EnumPin());
    one->addItem ("only");
    core::Ref<ChipPin> two (enumWithTwoItems());
    EXPECT_FALSE (one->assignFrom (*two));
    EXPECT_EQ (one->getIndex(), 0);
}

struct Propagations final : public ChipPinListener
{
    void chipPinChanged (ChipPin*) override { ++calls; }
    int calls = 0;
};

// Each pin class copies a pin of its own kind (propagating once) and refuses any other kind.
TEST (PinValues, AssignmentCopiesTheSameKindOnly)
{
    struct Case
    {
        std::function<ChipPin*()> make;
        const char* sourceText;
    };

    const Case cases[] = {
        { [] { return new TriggerPin(); }, "" },
        { [] { return new LogicPin(); }, "on" },
        { [] { return new StringPin(); }, "deck" },
        { [] { return new StringArrayPin(); }, "a\nb" },
        { enumWithTwoItems, "first" },
        { [] { return new UnsignedCharPin(); }, "200" },
        { [] { return new UnsignedShortPin(); }, "60000" },
        { [] { return new IntPin(); }, "-7" },
        { [] { return new DoublePin(); }, "2.5" },
        { [] { return new NormalPin(); }, "0.25" },
        { [] { return new PolarPin(); }, "-0.5" },
        { [] { return new UnsignedShort2Pin(); }, "1 2" },
        { [] { return new Int2Pin(); }, "-1 2" },
        { [] { return new Double2Pin(); }, "0.5 1.5" },
        { [] { return new DoubleArrayPin(); }, "[1, 2]" },
    };

    for (std::size_t i = 0; i < std::size (cases); ++i)
    {
        core::Ref<ChipPin> source (cases[i].make());
        ASSERT_TRUE (source->setFromText (cases[i].sourceText, false)) << i;

        for (std::size_t j = 0; j < std::size (cases); ++j)
        {
            core::Ref<ChipPin> target (cases[j].make());
            Propagations heard;
            target->addListener (&heard);
            const auto before = target->getTextOrEmpty();
            const auto same = i == j;

            EXPECT_EQ (target->isCompatibleWith (*source), same) << i << " " << j;
            EXPECT_EQ (target->assignFrom (*source), same) << i << " " << j;
            EXPECT_EQ (heard.calls, same ? 1 : 0) << i << " " << j;
            EXPECT_EQ (target->getTextOrEmpty(), same ? source->getTextOrEmpty() : before) << i << " " << j;
            target->removeListener (&heard);
        }
    }
}

TEST (PinConnections, RefuseOtherKindsAndRepeats)
{
    core::Ref<LogicPin> logic (new LogicPin());
    core::Ref<IntPin> integer (new IntPin());
    core::Ref<IntPin> integerOut (new IntPin());
    core::Ref<ModPin> modifier (new ModPin());
    core::Ref<DoublePin> real (new DoublePin());
    core::Ref<PolarPin> polar (new PolarPin());

    EXPECT_FALSE (logic->connect (integer.get()));
    EXPECT_TRUE (integerOut->connect (modifier.get()));
    EXPECT_FALSE (integerOut->connect (modifier.get()));
    EXPECT_FALSE (integerOut->connect (nullptr));
    EXPECT_FALSE (real->connect (polar.get()));
    EXPECT_FALSE (logic->assignFrom (*integer));
    EXPECT_TRUE (integerOut->disconnect (modifier.get()));
    EXPECT_FALSE (integerOut->disconnect (modifier.get()));
}

//==============================================================================
// A chip that logs each process call and copies its integer input to its output.
struct LoggingChip final : public Chip
{
    LoggingChip (juce::StringArray& sharedLog, const juce::String& chipName, const juce::String& inputDefault = "7")
        : log (sharedLog), name (chipName)
    {
        input = addInput ("input", new IntPin (this), inputDefault);
        flag = addInput ("flag", new LogicPin (this), "on");
        output = addOutput ("output", new IntPin (this));
    }

    void process (ChipPin& changed) override
    {
        log.add (name + (&changed == input ? " input " : " flag ") + juce::String (input->getValue()));
        output->setValue (input->getValue());
    }

    juce::StringArray& log;
    juce::String name;
    IntPin* input;
    LogicPin* flag;
    IntPin* output;
};

TEST (Chips, ConstructionRunsNoProcessButSetsTheDefaults)
{
    juce::StringArray log;
    core::Ref<LoggingChip> chip (new LoggingChip (log, "a"));

    EXPECT_TRUE (log.isEmpty());
    EXPECT_EQ (chip->input->getValue(), 7);
    EXPECT_TRUE (chip->flag->getValue());
    EXPECT_EQ (chip->input->getRole(), ChipPin::inputRole);
    EXPECT_EQ (chip->output->getRole(), ChipPin::outputRole);
    EXPECT_EQ (chip->findInput ("input"), chip->input);
    EXPECT_EQ (chip->findInput ("Input"), nullptr);
    EXPECT_EQ (chip->findOutput ("output"), chip->output);
    EXPECT_EQ (chip->getInputNames(), (std::vector<juce::String> { "flag", "input" }));
}

TEST (Chips, FanOutServesEachInputsWholeCircuitFirst)
{
    juce::StringArray log;
    core::Ref<LoggingChip> source (new LoggingChip (log, "source"));
    core::Ref<LoggingChip> first (new LoggingChip (log, "first"));
    core::Ref<LoggingChip> second (new LoggingChip (log, "second"));
    core::Ref<LoggingChip> behindFirst (new LoggingChip (log, "behindFirst"));

    ASSERT_TRUE (source->output->connect (first->input));
    ASSERT_TRUE (source->output->connect (second->input));
    ASSERT_TRUE (first->output->connect (behindFirst->input));

    source->input->setValue (3);

    EXPECT_EQ (log, (juce::StringArray { "source input 3", "first input 3", "behindFirst input 3", "second input 3" }));
}

TEST (Chips, SilentTextSetsNoProcessAndDisabledPinsStayQuiet)
{
    juce::StringArray log;
    core::Ref<LoggingChip> chip (new LoggingChip (log, "a"));

    chip->input->setFromText ("5", false);
    EXPECT_TRUE (log.isEmpty());

    chip->input->setEnabled (false);
    chip->input->setValue (6);
    EXPECT_TRUE (log.isEmpty());

    chip->input->setEnabled (true);
    chip->input->setFromText ("8", true);
    EXPECT_EQ (log, juce::StringArray { "a input 8" });
}

struct CountingListener final : public ChipPinListener
{
    void chipPinChanged (ChipPin*) override { ++calls; }
    int calls = 0;
};

TEST (Chips, ListenersHearEveryPropagationOfFreePins)
{
    core::Ref<LogicPin> pin (new LogicPin());
    CountingListener listener;
    pin->addListener (&listener);
    pin->setValue (true);
    pin->setValue (true);
    EXPECT_EQ (listener.calls, 2);
    pin->removeListener (&listener);
}

TEST (Chips, ACycleIsCutInsteadOfOverflowingTheStack)
{
    juce::StringArray log;
    core::Ref<LoggingChip> a (new LoggingChip (log, "a"));
    core::Ref<LoggingChip> b (new LoggingChip (log, "b"));
    a->output->connect (b->input);
    b->output->connect (a->input);

    const auto cutBefore = ChipPin::getCutPropagationCount();
   #if JUCE_DEBUG
    GTEST_SKIP() << "the cut asserts in debug builds";
   #endif
    a->input->setValue (1);
    EXPECT_EQ (ChipPin::getCutPropagationCount(), cutBefore + 1);
    EXPECT_LT (log.size(), ChipPin::maximumDepth);

    // Circuits are released as a whole.
    a->output->disconnect (b->input);
}

} // namespace
