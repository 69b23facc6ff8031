#include "MidiFixture.h"
#include "midi/JogHandler.h"

namespace
{

using namespace zindo::test;
using midi::MidiEvent;

/** A chip's input driven as a connected output drives it. */
template <class Pin>
void feed (mapping::Chip& chip, const char* name, const Pin& source)
{
    ASSERT_TRUE (chip.findInput (name)->assignFrom (source)) << name;
}

void set (mapping::Chip& chip, const char* name, const char* text)
{
    ASSERT_TRUE (chip.findInput (name)->setFromText (text, false)) << name;
}

/** A movement event at a time in ms. */
void move (mapping::Chip& jog, int value, double ms, const char* input = "Midi", bool hiRes = false)
{
    midi::MidiEventPin pin;
    const auto message = juce::MidiMessage::controllerEvent (1, 16, value & 0x7f).withTimeStamp (ms / 1000.0);
    if (hiRes)
        pin.setEvent (MidiEvent (juce::MidiMessage::controllerEvent (1, 48, value & 0x7f).withTimeStamp (ms / 1000.0),
                                 MidiEvent (juce::MidiMessage::controllerEvent (1, 16, value >> 7))));
    else
        pin.setEvent (MidiEvent (message, MidiEvent::Plain));
    feed (jog, input, pin);
}

void touchAt (mapping::Chip& jog, double ms)
{
    mapping::DoublePin time;
    time.storeValue (ms);
    feed (jog, "Touch On TimeStamp", time);
}

void fire (mapping::Chip& jog, const char* name)
{
    mapping::TriggerPin trigger;
    feed (jog, name, trigger);
}

TEST (JogHandlerTick, TicksBecomeIncrements)
{
    midi::JogHandlerTick jog;
    struct Case
    {
        const char* forwardValues;
        const char* backwardValues;
        const char* backwardTicks;
        int value;
        int increment;
    };
    const Case cases[] = {
        { "65 127", "0 63", "-64 -1", 65, 1 },
        { "65 127", "0 63", "-64 -1", 127, 63 },
        { "65 127", "0 63", "-64 -1", 0, -64 },
        { "65 127", "0 63", "-64 -1", 63, -1 },
        { "65 127", "0 63", "-64 -1", 64, 0 },
        { "65 127", "0 63", "-1 -64", 0, -1 },
        { "65 127", "0 63", "-1 -64", 63, -64 },
        { "65 127", "0 63", "-1 -64", 31, -32 },
        { "127 65", "0 63", "-64 -1", 100, 1 + (100 - 127) * 62 / (65 - 127) },
        { "70 70", "0 63", "-64 -1", 70, 1 },
    };

    for (const auto& c : cases)
    {
        set (jog, "Forward Value Range", c.forwardValues);
        set (jog, "Backward Value Range", c.backwardValues);
        set (jog, "Backward Tick Increment Range", c.backwardTicks);
        EXPECT_EQ (jog.incrementOf (c.value, {}), c.increment) << c.value << " " << c.backwardTicks;
    }
}

TEST (JogHandlerTick, MovementsAccumulateWithTheirIntervals)
{
    midi::JogHandlerTick jog;
    ChangeCounter counter (jog.getCommit());
    set (jog, "Ms Per Turn", "1800");
    set (jog, "Ticks Per Turn", "300");
    touchAt (jog, 1000.0);
    EXPECT_TRUE (jog.getTouch().getValue());
    EXPECT_EQ (counter.count, 1);

    move (jog, 65, 1000.0);
    EXPECT_DOUBLE_EQ (jog.getPosition().getValue(), 6.0) << "one increment is 6 ms";
    EXPECT_DOUBLE_EQ (jog.getVelocity().getValue(), 6.0 / 10.0) << "no interval yet: the built-in period";
    EXPECT_TRUE (jog.getMove().getValue());
    EXPECT_TRUE (jog.getUsePosition().getValue());
    EXPECT_EQ (jog.getTimeStamp().getValue(), 1000.0);
    EXPECT_EQ (counter.count, 2);

    move (jog, 66, 1004.0);
    EXPECT_DOUBLE_EQ (jog.getPosition().getValue(), 18.0);
    EXPECT_DOUBLE_EQ (jog.getVelocity().getValue(), 12.0 / 4.0);

    set (jog, "Sensitivity", "0.5");
    move (jog, 0, 1006.0, "Midi Forward");
    EXPECT_DOUBLE_EQ (jog.getPosition().getValue(), 18.0 + 0.5 * 6.0 * (1 + (0 - 65) * 62 / 62));

    // Bad parameters from a mapping file: the last usable value stays.
    set (jog, "Sensitivity", "0");
    set (jog, "Ticks Per Turn", "0");
    const auto before = jog.getPosition().getValue();
    move (jog, 65, 1010.0);
    EXPECT_DOUBLE_EQ (jog.getPosition().getValue(), before + 6.0);
    EXPECT_TRUE (std::isfinite (jog.getVelocity().getValue()));
}

TEST (JogHandlerTick, ABuiltInPeriodOfZeroKeepsThePeriod)
{
    midi::JogHandlerTick jog;
    set (jog, "Built-in Period", "0");
    touchAt (jog, 50.0);
    move (jog, 65, 50.0);
    EXPECT_DOUBLE_EQ (jog.getVelocity().getValue(), jog.getPosition().getValue() / 10.0);
}

TEST (JogHandlerTick, TheNullValueMovesNothingButCommits)
{
    midi::JogHandlerTick jog;
    ChangeCounter counter (jog.getCommit());
    set (jog, "Has Null Value", "on");
    set (jog, "Forward Value Range", "64 127");
    touchAt (jog, 5.0);
    move (jog, 64, 20.0);
    EXPECT_EQ (jog.getPosition().getValue(), 0.0);
    EXPECT_TRUE (jog.getMove().getValue());
    EXPECT_TRUE (jog.getTouch().getValue());
    EXPECT_EQ (jog.getTimeStamp().getValue(), 20.0);
    EXPECT_EQ (counter.count, 2);
}

TEST (JogHandlerTick, ReleasesAndStops)
{
    midi::JogHandlerTick jog;
    jog.setClock ([] { return 4242.0; });
    ChangeCounter counter (jog.getCommit());

    // Untouched, not bending: movement is ignored.
    move (jog, 65, 10.0);
    EXPECT_EQ (counter.count, 0);
    EXPECT_FALSE (jog.getMove().getValue());

    set (jog, "Move till Stop", "on");
    touchAt (jog, 100.0);
    move (jog, 65, 110.0);
    fire (jog, "Touch Off");
    EXPECT_FALSE (jog.getTouch().getValue());
    EXPECT_TRUE (jog.getMove().getValue()) << "keeps moving until Stop";
    EXPECT_EQ (jog.getTimeStamp().getValue(), 4242.0);

    // Released and moving: movement still counts.
    const auto position = jog.getPosition().getValue();
    move (jog, 65, 120.0);
    EXPECT_GT (jog.getPosition().getValue(), position);

    // A touch while it still moves keeps the count.
    touchAt (jog, 125.0);
    EXPECT_GT (jog.getPosition().getValue(), 0.0);
    fire (jog, "Touch Off");

    fire (jog, "Stop");
    EXPECT_FALSE (jog.getMove().getValue());
    const auto commits = counter.count;
    fire (jog, "Touch Off");
    EXPECT_EQ (counter.count, commits) << "not touched: nothing";

    // A new touch after the stop starts the count again.
    touchAt (jog, 200.0);
    EXPECT_EQ (jog.getPosition().getValue(), 0.0);
    touchAt (jog, 300.0);
    EXPECT_EQ (jog.getTimeStamp().getValue(), 200.0) << "already touched";

    set (jog, "Move till Stop", "off");
    fire (jog, "Touch Off");
    EXPECT_FALSE (jog.getMove().getValue());
    const auto afterRelease = counter.count;
    fire (jog, "Stop");
    EXPECT_EQ (counter.count, afterRelease) << "Stop does nothing without Move till Stop";
}

TEST_F (MidiTest, AnUntouchedWheelBendsThePitchForTwentyMilliseconds)
{
    midi::JogHandlerTick jog;
    ChangeCounter counter (jog.getCommit());
    set (jog, "Pitch Bend when No Touch", "on");

    move (jog, 65, 1000.0);
    EXPECT_TRUE (jog.getShouldPitchBend().getValue());
    EXPECT_TRUE (jog.getTouch().getValue());
    EXPECT_DOUBLE_EQ (jog.getVelocity().getValue(), jog.getPosition().getValue() / 10.0) << "the first interval is the built-in period";
    EXPECT_EQ (counter.count, 1);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! jog.getShouldPitchBend().getValue(); }, 30000));
    EXPECT_FALSE (jog.getTouch().getValue());
    EXPECT_EQ (counter.count, 2);

    // A movement begun while touched does not turn into a bend when released mid-way.
    touchAt (jog, 2000.0);
    move (jog, 65, 2005.0);
    EXPECT_FALSE (jog.getShouldPitchBend().getValue());
    fire (jog, "Touch Off");
    const auto before = jog.getPosition().getValue();
    move (jog, 65, 2010.0);
    EXPECT_FALSE (jog.getShouldPitchBend().getValue()) << "this event only ends the latch";
    EXPECT_NEAR (jog.getVelocity().getValue(), (jog.getPosition().getValue() - before) / 5.0, 1e-9) << "its interval is the real one";
    move (jog, 65, 2015.0);
    EXPECT_TRUE (jog.getShouldPitchBend().getValue());
}

TEST (JogHandlerPosition, WrapsAroundAndReverses)
{
    midi::JogHandlerPosition jog;
    touchAt (jog, 1.0);

    // Last 120, previous 115, then 3: a wrap-around upwards, +11.
    move (jog, 115, 10.0);
    move (jog, 120, 11.0);
    const auto before = jog.getPosition().getValue();
    move (jog, 3, 12.0);
    EXPECT_DOUBLE_EQ (jog.getPosition().getValue() - before, 11.0);

    // Last 10, previous 12, then 30: a reversal, +20.
    move (jog, 12, 20.0);
    move (jog, 10, 21.0);
    const auto reversal = jog.getPosition().getValue();
    move (jog, 30, 22.0);
    EXPECT_DOUBLE_EQ (jog.getPosition().getValue() - reversal, 20.0);

    // Downwards through 0.
    move (jog, 5, 30.0);
    move (jog, 2, 31.0);
    const auto down = jog.getPosition().getValue();
    move (jog, 126, 32.0);
    EXPECT_DOUBLE_EQ (jog.getPosition().getValue() - down, -4.0);

    // The direction-only inputs move nothing; a lone most significant half is ignored.
    const auto still = jog.getPosition().getValue();
    move (jog, 100, 40.0, "Midi Forward");
    EXPECT_EQ (jog.getPosition().getValue(), still);
    midi::MidiEventPin msb;
    msb.setEvent (MidiEvent (juce::MidiMessage::controllerEvent (1, 16, 99)));
    const auto stamp = jog.getTimeStamp().getValue();
    feed (jog, "Midi", msb);
    EXPECT_EQ (jog.getTimeStamp().getValue(), stamp);
    EXPECT_TRUE (jog.getUsePosition().getValue());

    // 14 bits wrap at 16384.
    set (jog, "Ms Per Tick", "0.5");
    move (jog, 16000, 50.0, "Midi", true);
    move (jog, 16300, 51.0, "Midi", true);
    const auto hiRes = jog.getPosition().getValue();
    move (jog, 100, 52.0, "Midi", true);
    EXPECT_DOUBLE_EQ (jog.getPosition().getValue() - hiRes, 0.5 * (100 - 16300 + 16384));
}

} // namespace
