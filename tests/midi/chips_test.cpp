#include "MidiFixture.h"
#include "midi/MidiChips.h"

namespace
{

using namespace zindo::test;
using midi::MidiEvent;
using juce::MidiMessage;

MidiEvent plain (const MidiMessage& message) { return { message, MidiEvent::Plain }; }
MidiEvent pair (int msbValue, int lsbValue)
{
    return { MidiMessage::controllerEvent (1, 39, lsbValue), MidiEvent (MidiMessage::controllerEvent (1, 7, msbValue)) };
}

/** Feeds one input pin of a chip as a connected output would. */
void feed (mapping::Chip& chip, const char* pinName, const MidiEvent& event)
{
    midi::MidiEventPin source;
    source.setEvent (event);
    ASSERT_TRUE (chip.findInput (pinName)->assignFrom (source));
}

void set (mapping::Chip& chip, const char* pinName, const char* text)
{
    ASSERT_TRUE (chip.findInput (pinName)->setFromText (text, false)) << pinName;
}

TEST (MidiChips, TheFilterPassesOneKindNumberAndValue)
{
    struct Case
    {
        const char* command;
        const char* id;
        const char* value;
        bool ignoreValue;
        MidiEvent event;
        bool passes;
    };

    const Case cases[] = {
        { "CC", "7", "0", true, pair (100, 5), true },
        { "CC", "7", "0", true, plain (MidiMessage::controllerEvent (1, 39, 5)), false },
        { "CC", "7", "12805", false, pair (100, 5), true },
        { "CC", "7", "5", false, pair (100, 5), false },
        { "CC", "7", "100", false, plain (MidiMessage::controllerEvent (1, 7, 100)), true },
        { "CC", "7", "0", true, plain (MidiMessage (0x90, 7, 1)), false },
        { "Note OFF", "60", "0", false, plain (MidiMessage (0x90, 60, 0)), true },
        { "Note OFF", "60", "0", true, plain (MidiMessage (0x90, 60, 9)), false },
        { "Note ON", "60", "9", false, plain (MidiMessage (0x90, 60, 9)), true },
        { "Note ON", "60", "0", true, plain (MidiMessage (0x80, 60, 0)), false },
        { "Note", "61", "0", true, plain (MidiMessage (0x90, 60, 9)), false },
        { "Note", "60", "0", true, plain (MidiMessage (0x80, 60, 0)), true },
        { "Note", "60", "0", true, plain (MidiMessage::pitchWheel (1, 60)), false },
        { "Note", "60", "0", true, plain (MidiMessage::programChange (1, 60)), false },
    };

    for (const auto& c : cases)
    {
        midi::MidiEventFilter filter;
        set (filter, "Command", c.command);
        set (filter, "Id", c.id);
        set (filter, "Value", c.value);
        set (filter, "ignore Value", c.ignoreValue ? "on" : "off");
        ChangeCounter passed (*filter.findOutput ("outgoing"));
        feed (filter, "incoming", c.event);
        EXPECT_EQ (passed.count == 1, c.passes) << c.command << " " << c.event.getShortDescription() << " value " << c.value;
    }
}

TEST (MidiChips, TheValueRetrieverReadsVelocitiesAndControllers)
{
    midi::MidiEventValueRetriever retriever;
    feed (retriever, "incoming", plain (MidiMessage (0x90, 60, 99)));
    EXPECT_EQ (retriever.getMidiValue().getValue(), 99);
    feed (retriever, "incoming", plain (MidiMessage::pitchWheel (1, 9000)));
    EXPECT_EQ (retriever.getMidiValue().getValue(), 0);
    feed (retriever, "incoming", plain (MidiMessage::controllerEvent (1, 7, 33)));
    EXPECT_EQ (retriever.getMidiValue().getValue(), 33);

    feed (retriever, "incoming", MidiEvent (MidiMessage::controllerEvent (1, 7, 100)));
    EXPECT_EQ (retriever.getMidiValue().getValue(), 33) << "a most significant half alone is ignored";
    EXPECT_EQ (retriever.getHiResMidiValue().getValue(), 0);

    feed (retriever, "incoming", pair (100, 5));
    EXPECT_EQ (retriever.getHiResMidiValue().getValue(), 12805);
    EXPECT_EQ (retriever.getMidiValue().getValue(), 33) << "a pair writes only the 14-bit value";
}

TEST (MidiChips, DispatchTurnsEventsIntoActionValues)
{
    midi::MidiEventDispatch dispatch;
    set (dispatch, "useCenteredCCandPW", "on");

    feed (dispatch, "incoming", plain (MidiMessage::controllerEvent (1, 7, 64)));
    EXPECT_EQ (dispatch.getNormal().getValue(), 0.5);
    feed (dispatch, "incoming", plain (MidiMessage::controllerEvent (1, 7, 63)));
    EXPECT_EQ (dispatch.getNormal().getValue(), (double) (63.0f / 127.0f));
    feed (dispatch, "incoming", plain (MidiMessage::pitchWheel (1, 8192)));
    EXPECT_EQ (dispatch.getNormal().getValue(), 0.5);
    feed (dispatch, "incoming", plain (MidiMessage::pitchWheel (1, 8193)));
    EXPECT_EQ (dispatch.getNormal().getValue(), (double) (8193.0f / 16383.0f));
    feed (dispatch, "incoming", pair (127, 127));
    EXPECT_EQ (dispatch.getNormal().getValue(), 1.0);

    // A wider centre, compared with the 7-bit value, or as it stands with the 14-bit one.
    set (dispatch, "centerCCandPWvalueRange", "60 70");
    feed (dispatch, "incoming", plain (MidiMessage::pitchWheel (1, 65)));
    EXPECT_EQ (dispatch.getNormal().getValue(), 0.5);
    feed (dispatch, "incoming", plain (MidiMessage::pitchWheel (1, 8192)));
    EXPECT_EQ (dispatch.getNormal().getValue(), (double) (8192.0f / 16383.0f));
    feed (dispatch, "incoming", plain (MidiMessage::controllerEvent (1, 7, 61)));
    EXPECT_EQ (dispatch.getNormal().getValue(), 0.5);

    // A change of a setting dispatches the held event again.
    ASSERT_TRUE (dispatch.findInput ("useCenteredCCandPW")->setFromText ("off", true));
    EXPECT_EQ (dispatch.getNormal().getValue(), (double) (61.0f / 127.0f));

    set (dispatch, "interpretCCasNote", "on");
    feed (dispatch, "incoming", plain (MidiMessage::controllerEvent (1, 7, 0)));
    EXPECT_FALSE (dispatch.getLogic().getValue());
    feed (dispatch, "incoming", plain (MidiMessage::controllerEvent (1, 7, 1)));
    EXPECT_TRUE (dispatch.getLogic().getValue());

    feed (dispatch, "incoming", plain (MidiMessage (0x90, 60, 1)));
    EXPECT_TRUE (dispatch.getLogic().getValue());
    feed (dispatch, "incoming", plain (MidiMessage (0x90, 60, 0)));
    EXPECT_FALSE (dispatch.getLogic().getValue());

    ChangeCounter triggers (dispatch.getTrigger());
    feed (dispatch, "incoming", plain (MidiMessage::programChange (1, 3).withTimeStamp (1.25)));
    EXPECT_EQ (triggers.count, 1);
    EXPECT_EQ (dispatch.getTimeStamp().getValue(), 1250.0);
}

TEST (MidiChips, TheGeneratorDrawsTheSameValuesOnEveryRun)
{
    auto draw = []() -> std::vector<int> {
        midi::MidiEventGenerator::resetSequence();
        midi::MidiEventGenerator generator;
        std::vector<int> values;
        for (int i = 0; i < 8; ++i)
        {
            static_cast<mapping::TriggerPin*> (generator.findInput ("input"))->fire();
            const auto& event = static_cast<midi::MidiEventPin*> (generator.findOutput ("output"))->getEvent();
            EXPECT_EQ (event.getControllerNumber(), 1);
            values.push_back (event.getMessage().getControllerValue());
        }
        return values;
    };
    juce::Random reference (1);
    std::vector<int> expected;
    for (int i = 0; i < 8; ++i)
        expected.push_back (reference.nextInt (128));
    EXPECT_EQ (draw(), expected);
}

TEST (MidiChips, TheSourcePassesItsInput)
{
    midi::MidiEventSource source;
    source.setPrototype (plain (MidiMessage (0x90, 1, 1)));
    EXPECT_EQ (source.getOutput().getEvent().getKey(), 0u) << "the prototype goes nowhere";
    source.setInput (plain (MidiMessage (0x90, 2, 1)));
    EXPECT_EQ (source.getOutput().getEvent().getKey(), 0x90002u);
}

} // namespace
