#include "mapping/LogicChips.h"
#include "mapping/ConversionChips.h"
#include "support/AllocationCounter.h"
#include "support/FakeTimerSource.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mapping;

namespace
{

// The times at which a trigger fired, by the fake clock.
struct FireLog final : public ChipPinListener
{
    explicit FireLog (zindo::test::FakeTimerSource& c) : clock (c) {}
    void chipPinChanged (ChipPin*) override { times.push_back (clock.now - start); }

    zindo::test::FakeTimerSource& clock;
    double start = clock.now;
    std::vector<double> times;
};

struct Count final : public ChipPinListener
{
    void chipPinChanged (ChipPin*) override { ++calls; }
    int calls = 0;
};

void feed (Chip& chip, const char* pin, std::initializer_list<const char*> texts)
{
    for (const auto* text : texts)
        chip.findInput (pin)->setFromText (text, true);
}

TEST (LogicChips, EdgesFireOnTheirTransitions)
{
    core::Ref<LogicOn> on (new LogicOn());
    core::Ref<LogicOff> off (new LogicOff());
    core::Ref<LogicToTrigger> any (new LogicToTrigger());
    Count onCount, offCount, anyCount;
    on->findOutput ("output")->addListener (&onCount);
    off->findOutput ("output")->addListener (&offCount);
    any->findOutput ("output")->addListener (&anyCount);

    for (auto* chip : { static_cast<Chip*> (on.get()), static_cast<Chip*> (off.get()), static_cast<Chip*> (any.get()) })
        feed (*chip, "input", { "on", "on", "off", "on" });

    EXPECT_EQ (onCount.calls, 2);
    EXPECT_EQ (offCount.calls, 1);
    EXPECT_EQ (anyCount.calls, 4);

    on->findOutput ("output")->removeListener (&onCount);
    off->findOutput ("output")->removeListener (&offCount);
    any->findOutput ("output")->removeListener (&anyCount);
}

TEST (LogicChips, GatesFiltersAndInverters)
{
    struct Case
    {
        Chip* chip;
        std::vector<std::pair<const char*, const char*>> steps;
        juce::StringArray expected;
    };

    core::Ref<Chip> filterOn (new LogicFilter()), filterOff (new LogicFilter()), invertOff (new LogicInvert()),
        gateAnd (new LogicAnd()), gateXor (new LogicXor()), gateOr (new LogicOr());

    const Case cases[] = {
        { filterOn.get(), { { "input", "on" }, { "input", "off" }, { "input", "on" } }, { "on", "on" } },
        { filterOff.get(), { { "on", "off" }, { "input", "on" }, { "input", "off" } }, { "off", "off" } },
        { invertOff.get(), { { "on", "off" }, { "input", "on" } }, { "off", "on" } },
        { gateAnd.get(), { { "input1", "on" }, { "input2", "on" } }, { "off", "on" } },
        { gateXor.get(), { { "input1", "on" }, { "input2", "on" } }, { "on", "off" } },
        { gateOr.get(), { { "input1", "off" }, { "input2", "on" } }, { "off", "on" } },
    };

    for (const auto& c : cases)
    {
        struct Values final : ChipPinListener
        {
            void chipPinChanged (ChipPin* pin) override { texts.add (pin->getTextOrEmpty()); }
            juce::StringArray texts;
        } values;

        c.chip->findOutput ("output")->addListener (&values);

        for (const auto& [pin, text] : c.steps)
            c.chip->findInput (pin)->setFromText (text, true);

        EXPECT_EQ (values.texts.joinIntoString (","), c.expected.joinIntoString (","));
        c.chip->findOutput ("output")->removeListener (&values);
    }
}

class TimingTest : public ::testing::Test
{
protected:
    zindo::test::FakeTimerSource clock;
};

TEST_F (TimingTest, MetronomWithoutRepeatTimeIgnoresStart)
{
    core::Ref<Metronom> metronom (new Metronom());
    FireLog log (clock);
    metronom->findOutput ("Trigger")->addListener (&log);

    static_cast<TriggerPin*> (metronom->findInput ("Start"))->fire();
    clock.advance (5000);

    EXPECT_TRUE (log.times.empty());
    EXPECT_EQ (metronom->getPhase(), Metronom::stopped);
    metronom->findOutput ("Trigger")->removeListener (&log);
}

TEST_F (TimingTest, MetronomRepeatsAtItsIntervals)
{
    struct Case
    {
        const char* startTime;
        const char* repeatTime;
        const char* acceleration;
        double runFor;
        std::vector<double> expected;
    };

    const Case cases[] = {
        { "0", "200", "0", 900, { 200, 400, 600, 800 } },
        { "500", "100", "0.1", 900, { 500, 600, 691, 774, 849 } },
        // The first delay, one repeat time, then halving down to 1 ms: 100, 50, 25, 12 (12.5 to
        // even), 6, 3, 2 (1.5 to even), 1, 1.
        { "0", "200", "1", 600, { 200, 400, 500, 550, 575, 587, 593, 596, 598, 599, 600 } },
        // An acceleration of -1 or less, which a mapping file may hold, counts as none.
        { "0", "100", "-1", 450, { 100, 200, 300, 400 } },
        { "0", "100", "-3.5", 450, { 100, 200, 300, 400 } },
    };

    for (const auto& c : cases)
    {
        core::Ref<Metronom> metronom (new Metronom());
        FireLog log (clock);
        metronom->findOutput ("Trigger")->addListener (&log);
        metronom->findInput ("Start Time")->setFromText (c.startTime, false);
        metronom->findInput ("Repeat Time")->setFromText (c.repeatTime, false);
        metronom->findInput ("Repeat Acceleration")->setFromText (c.acceleration, false);

        static_cast<TriggerPin*> (metronom->findInput ("Start"))->fire();
        clock.advance (c.runFor);
        static_cast<TriggerPin*> (metronom->findInput ("Stop"))->fire();
        clock.advance (1000);

        EXPECT_EQ (log.times, c.expected) << c.repeatTime << " " << c.acceleration;
        metronom->findOutput ("Trigger")->removeListener (&log);
    }
}

TEST_F (TimingTest, MetronomWaitsOutATimerThatFiresEarly)
{
    clock.earlyBy = 5;
    core::Ref<Metronom> metronom (new Metronom());
    FireLog log (clock);
    metronom->findOutput ("Trigger")->addListener (&log);
    metronom->findInput ("Repeat Time")->setFromText ("200", false);
    metronom->findInput ("Repeat Acceleration")->setFromText ("0", false);

    static_cast<TriggerPin*> (metronom->findInput ("Start"))->fire();
    clock.advance (650);

    EXPECT_EQ (log.times, (std::vector<double> { 200, 400, 600 }));
    metronom->findOutput ("Trigger")->removeListener (&log);
}

TEST_F (TimingTest, MetronomWithAFirstDelayRoundingToNothingStaysStopped)
{
    for (const auto* startTime : { "0.4", "-5" })
    {
        core::Ref<Metronom> metronom (new Metronom());
        FireLog log (clock);
        metronom->findOutput ("Trigger")->addListener (&log);
        metronom->findInput ("Repeat Time")->setFromText ("100", false);
        metronom->findInput ("Start Time")->setFromText (startTime, false);

        static_cast<TriggerPin*> (metronom->findInput ("Start"))->fire();
        clock.advance (1000);

        EXPECT_TRUE (log.times.empty()) << startTime;
        EXPECT_EQ (metronom->getPhase(), Metronom::stopped) << startTime;
        metronom->findOutput ("Trigger")->removeListener (&log);
    }
}

TEST_F (TimingTest, MetronomStoppedByItsFirstRepeatFiresOnce)
{
    core::Ref<Metronom> metronom (new Metronom());
    FireLog log (clock);
    auto* trigger = metronom->findOutput ("Trigger");
    trigger->addListener (&log);
    ASSERT_TRUE (trigger->connect (metronom->findInput ("Stop")));
    metronom->findInput ("Repeat Time")->setFromText ("100", true);
    EXPECT_EQ (metronom->findOutput ("Repeat Time Out")->getTextOrEmpty(), "100");

    static_cast<TriggerPin*> (metronom->findInput ("Start"))->fire();
    clock.advance (2000);

    EXPECT_EQ (log.times, std::vector<double> { 100 });
    trigger->disconnect (metronom->findInput ("Stop"));
    trigger->removeListener (&log);
}

TEST_F (TimingTest, CountdownFiresOnceAfterTheLastStart)
{
    for (const auto* timeOut : { "2000", "0", "-5" })
    {
        core::Ref<Countdown> countdown (new Countdown());
        FireLog log (clock);
        countdown->findOutput ("Trigger")->addListener (&log);
        countdown->findInput ("TimeOut")->setFromText (timeOut, false);
        auto* start = static_cast<TriggerPin*> (countdown->findInput ("Start"));

        start->fire();
        clock.advance (1500);
        start->fire();
        clock.advance (10000);

        const auto expected = juce::String (timeOut) == "2000" ? std::vector<double> { 3500 } : std::vector<double> {};
        EXPECT_EQ (log.times, expected) << timeOut;
        countdown->findOutput ("Trigger")->removeListener (&log);
    }
}

TEST (LogicChips, NumericLogicAndTriggerPropagationAllocatesNothing)
{
    // A knob's value through a range test and an edge detector to a trigger.
    core::Ref<MidiValueWrappingDifferenciation> steps (new MidiValueWrappingDifferenciation());
    core::Ref<IntegerSign> sign (new IntegerSign());
    core::Ref<LogicOn> rising (new LogicOn());
    core::Ref<LogicInvert> invert (new LogicInvert());
    steps->findOutput ("output")->connect (sign->findInput ("input"));
    sign->findOutput ("output")->connect (rising->findInput ("input"));
    sign->findOutput ("output")->connect (invert->findInput ("input"));
    auto* input = static_cast<UnsignedCharPin*> (steps->findInput ("input"));

    zindo::test::ScopedAllocationCounter allocations;

    for (int value = 0; value < 200; ++value)
        input->setValue (static_cast<unsigned char> ((value * 37) % 128));

    EXPECT_EQ (allocations.count(), 0u);
}

TEST (DiagnosticChip, CopiesEachInputToItsOutput)
{
    core::Ref<TestChip> chip (new TestChip());
    EXPECT_EQ (chip->findInput ("doublesIn")->getTextOrEmpty(), "[0.25, 0, 0.55, 0.3]");
    EXPECT_EQ (chip->findInput ("spartanIn")->getTextOrEmpty(), static_cast<EnumPin*> (chip->findInput ("spartanIn"))->getItem (2));

    chip->findInput ("polarIn")->setFromText ("-0.5", true);
    EXPECT_EQ (chip->findOutput ("polarOut")->getTextOrEmpty(), "-0.5");
    EXPECT_EQ (chip->findOutput ("doublesOut")->getTextOrEmpty(), "[0.25, 0, 0.55, 0.3]");
}

} // namespace
