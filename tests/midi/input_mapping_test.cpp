#include "InputMappingFixture.h"
#include "control/ControllerFactory.h"
#include "core/OutsideXml.h"
#include "midi/MidiControllerMapping.h"
#include "midi/MidiInputs.h"
#include "midi/MidiSetup.h"

namespace
{

using namespace zindo::test;
using control::ControlAction;
using control::ControlCommand;

/** Every command the set sends, as "<action kind> <source>". */
struct CommandLog final : mapping::ChipPinListener
{
    explicit CommandLog (control::ControlCommandPin& p) : pin (p) { pin.addListener (this); }
    ~CommandLog() override { pin.removeListener (this); }
    void chipPinChanged (mapping::ChipPin*) override { commands.push_back (pin.getCommand()); }
    control::ControlCommandPin& pin;
    std::vector<ControlCommand> commands;
};

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    auto reading = core::readXml (text);
    EXPECT_TRUE (reading) << reading.error;
    return std::move (reading.root);
}

juce::String textOf (const juce::XmlElement& element)
{
    return element.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
}

// The modifier's own value text is the modifier state's matter: the log keeps only which one.
juce::StringArray withModifiersNamed (juce::StringArray log)
{
    for (auto& line : log)
        if (line.startsWith ("mod"))
            line = line.upToFirstOccurrenceOf (" ", false, false);
    return log;
}

//==================================================================================================
struct DispatchCase
{
    const char* what;
    MidiEvent event;
    bool modifiersOnly;
    juce::StringArray expected;
};

TEST_F (InputMappingTest, EachEventReachesTheDeckThroughItsMappingsOrFallsBackToThePlainControl)
{
    const auto a = RecordingDeck::address;
    add ({ note (0x30) }, { a (RecordingDeck::loopIn) }, "Trigger Button");
    add ({ note (0x31), note (0x32) }, { a (RecordingDeck::playPause) }, "Two Events");
    add ({ note (0x32, true, shiftBits) }, { a (RecordingDeck::cue) }, "Holder Button");
    add ({ note (0x33, true, shiftBits) }, { a (RecordingDeck::playPause) }, "Holder Button");
    add ({ note (0x33) }, { a (RecordingDeck::loopIn) }, "Trigger Button");
    add ({ note (0x34) }, { a (RecordingDeck::reloop) }, "Holder Button");
    add ({ note (0x34) }, { shift }, "Direct Modifier Button");
    add ({ note (0x35) }, { a (RecordingDeck::loopIn) }, "Trigger Button");
    add ({ note (0x37) }, { a (RecordingDeck::slipMode) }, "Holder Button");
    add ({ note (0x37) }, { shift }, "Direct Modifier Button");
    add ({ note (0x38), note (0x39) }, { a (RecordingDeck::cue) }, "Two Events");

    const std::vector<DispatchCase> cases {
        { "a modified event without a mapping of its own runs the plain control's", note (0x30, true, shiftBits), false, { "LoopIn" } },
        { "the plain control's mapping runs its own way", note (0x31), false, { "PlayPause on" } },
        { "a plain mapping whose other event has a mapping under the modifiers stops the event", note (0x31, true, shiftBits),
          false, {} },
        { "an event with a modifier mapping of its own never falls back", note (0x33, true, shiftBits), false, { "PlayPause on" } },
        { "normal input runs both mappings of a key", note (0x34), false, { "ReloopOnOff on", "mod1" } },
        { "modifiers-only input runs only the modifier mapping", note (0x34), true, { "mod1" } },
        { "modifiers-only input never falls back", note (0x35, true, shiftBits), true, {} },
        { "modifiers-only input leaves slip mode alone", note (0x37), true, { "mod1" } },
        { "a plain mapping whose other event has no mapping under the modifiers runs", note (0x38, true, shiftBits), false,
          { "Cue on" } },
        { "an event that nothing takes is dropped", note (0x36), false, {} },
        { "an event that nothing takes under modifiers either", note (0x36, true, shiftBits), false, {} },
    };

    for (const auto& c : cases)
    {
        auto& pin = c.modifiersOnly ? set.getInputModifiersOnly() : set.getInput();
        log.clear();
        pin.setEvent (c.event);
        EXPECT_EQ (withModifiersNamed (log), c.expected) << c.what;

        // Released, so that the next press is a press again.
        auto release = c.event;
        release.setMessage (juce::MidiMessage::noteOff (1, c.event.getMessage().getNoteNumber()));
        pin.setEvent (release);
        centre.resetModifier (1);
    }
}

TEST_F (InputMappingTest, SlipModeGoesOnBeforeAndOffAfterTheOtherActionOfItsButton)
{
    const auto a = RecordingDeck::address;
    add ({ note (0x40) }, { a (RecordingDeck::reloop) }, "Holder Button");
    add ({ note (0x40) }, { a (RecordingDeck::slipMode) }, "Holder Button");
    add ({ note (0x41) }, { a (RecordingDeck::slipMode) }, "Holder Button");

    set.handleEvent (note (0x40));
    EXPECT_EQ (log, juce::StringArray ({ "SlipMode on", "ReloopOnOff on" }));

    log.clear();
    set.handleEvent (note (0x40, false));
    EXPECT_EQ (log, juce::StringArray ({ "ReloopOnOff off", "SlipMode off" }));

    log.clear();
    set.handleEvent (note (0x41));
    set.handleEvent (note (0x41, false));
    EXPECT_EQ (log, juce::StringArray ({ "SlipMode on", "SlipMode off" })) << "a button for slip mode alone";
}

TEST_F (InputMappingTest, MovingAControlUnderAModifierMakesItsPlainControlTakeOverAgain)
{
    centre.resumeTakeOver();
    add ({ controller (7, 0) }, { volume.address }, "Direct Fader/Knob");
    add ({ controller (7, 0, shiftBits) }, { amount.address }, "Direct Fader/Knob");

    set.handleEvent (controller (7, 64));
    set.handleEvent (controller (7, 100));
    EXPECT_EQ (log, juce::StringArray ({ "VolumeA 0.504", "VolumeA 0.787" })) << "the same fader goes on moving the volume";

    // Under the modifier the fader moves the effect; the volume stays where the fader left it.
    log.clear();
    set.handleEvent (controller (7, 64, shiftBits));
    EXPECT_EQ (log, juce::StringArray ({ "Amount 0.504" }));

    // Back without the modifier, the fader is far from the volume: it has to catch it first.
    log.clear();
    set.handleEvent (controller (7, 30));
    EXPECT_TRUE (log.isEmpty()) << log.joinIntoString (", ");
    set.handleEvent (controller (7, 101));
    EXPECT_EQ (log, juce::StringArray ({ "VolumeA 0.795" })) << "caught next to the volume's value";
}

TEST_F (InputMappingTest, TheTakeOverBatchSwitchesOnlyTheDirectFaders)
{
    set.addMapping (mappingOf ({ controller (8, 0) }, { volume.address }),
                    presetOf ("Direct Fader/Knob", { { "action-0", "action", "SetNormal" }, { "action-0", "other", "x" },
                                                     { "invert", "on", "off" } }),
                    -1);
    set.setMappingName (targetOf (volume.address), 0, "Fader");
    set.addMapping (mappingOf ({ note (0x50) }, { RecordingDeck::address (RecordingDeck::cue) }),
                    presetOf ("Direct Integer Button", { { "action-0", "integer", "3" } }), -1);
    CommandLog sent (set.getOutput());

    auto valuesOf = [this] (const ControlAddress& address) {
        mapping::PresetParameters parameters;
        EXPECT_TRUE (set.getPresetParameters (targetOf (address), 0, parameters));
        return parameters.getValues();
    };

    set.getAllTakeOverPin().fire();
    auto fader = valuesOf (volume.address);
    EXPECT_EQ (fader["action-0"], (mapping::KeyValueMap { { "action", "SetNormalTakeOver" } }));
    EXPECT_EQ (fader["invert"], (mapping::KeyValueMap { { "on", "off" } }));
    EXPECT_EQ (set.getMappingName (targetOf (volume.address), 0), "Fader");
    EXPECT_EQ (valuesOf (RecordingDeck::address (RecordingDeck::cue))["action-0"], (mapping::KeyValueMap { { "integer", "3" } }));
    set.handleEvent (controller (8, 10));

    set.getNoTakeOverPin().fire();
    EXPECT_EQ (valuesOf (volume.address)["action-0"], (mapping::KeyValueMap { { "action", "SetNormal" } }));
    set.handleEvent (controller (8, 20));

    ASSERT_EQ (sent.commands.size(), 2u);
    EXPECT_EQ (sent.commands[0].getAction().getKind(), ControlAction::setNormalTakeOver);
    EXPECT_EQ (sent.commands[1].getAction().getKind(), ControlAction::setNormal);
}

//==================================================================================================
TEST_F (InputMappingTest, TheStoreKeepsEachTargetsOrderApartFromTheOrderOfAddition)
{
    EXPECT_EQ (set.getName(), "midiMappings");
    EXPECT_TRUE (set.allowsSeveralMappingsPerEvent());

    const auto loop = RecordingDeck::address (RecordingDeck::loopIn);
    add ({ note (0x60) }, { loop }, "Trigger Button");
    add ({ note (0x61) }, { loop }, "Trigger Button");
    add ({ note (0x62) }, { loop }, "Trigger Button", 0);

    auto eventAt = [this, loop] (int index) {
        control::EventMapping found;
        return set.getMapping (targetOf (loop), index, found) ? found.getFirstEvent().getEventId() : -1;
    };
    EXPECT_EQ (set.countMappings (targetOf (loop)), 3);
    EXPECT_EQ (eventAt (0), 0x90062);
    EXPECT_EQ (eventAt (1), 0x90060);
    EXPECT_EQ (eventAt (-1), 0x90061);
    EXPECT_EQ (eventAt (3), -1);

    juce::StringArray written;
    const auto document = set.writeXml (&aliases);
    for (const auto* mapping : document->getChildWithTagNameIterator ("mapping"))
        written.add (mapping->getChildByName ("events")->getChildElement (0)->getStringAttribute ("parameter"));
    EXPECT_EQ (written, juce::StringArray ({ "0x60", "0x61", "0x62" })) << "written in the order of addition";

    // A position that does not exist changes nothing and names nothing.
    set.removeMapping (targetOf (loop), 7);
    EXPECT_EQ (set.countMappings (targetOf (loop)), 3);
    EXPECT_EQ (set.getMappingName (targetOf (loop), 7), "");
    set.setMappingName (targetOf (loop), 7, "none");
    set.removeMapping (targetOf (RecordingDeck::address (RecordingDeck::cue)), -1);

    set.removeMapping (targetOf (loop), -1);
    EXPECT_EQ (eventAt (-1), 0x90060);

    const auto lastId = set.getLastId();
    set.clear();
    EXPECT_EQ (set.countMappings (targetOf (loop)), 0);
    add ({ note (0x60) }, { loop }, "Trigger Button");
    EXPECT_EQ (set.getLastId(), lastId + 1) << "ids go on after clearing";
}

TEST_F (InputMappingTest, KeysWithSeveralMappingsAreListedOnceInKeyOrder)
{
    const auto a = RecordingDeck::address;
    EXPECT_FALSE (set.hasEventsWithSeveralMappings());
    add ({ note (0x70) }, { a (RecordingDeck::reloop) }, "Holder Button");
    add ({ note (0x71) }, { a (RecordingDeck::loopIn) }, "Trigger Button");
    add ({ note (0x71) }, { a (RecordingDeck::cue) }, "Holder Button");
    add ({ note (0x71) }, { a (RecordingDeck::reloop) }, "Holder Button");
    add ({ note (0x72) }, { a (RecordingDeck::cue) }, "Holder Button");
    add ({ controller (0x70, 0) }, { a (RecordingDeck::loopIn) }, "Trigger Button");
    add ({ note (0x70) }, { a (RecordingDeck::playPause) }, "Holder Button");

    auto keys = [this] {
        std::vector<std::int32_t> found;
        for (const auto& event : set.getEventsWithSeveralMappings())
            found.push_back (event->getEventId());
        return found;
    };
    EXPECT_TRUE (set.hasEventsWithSeveralMappings());
    EXPECT_EQ (keys(), (std::vector<std::int32_t> { 0x90070, 0x90071 }));

    set.removeMapping (targetOf (a (RecordingDeck::playPause)), 0);
    EXPECT_EQ (keys(), (std::vector<std::int32_t> { 0x90071 }));

    // The mappings a key drives, each with its place in its target's list.
    std::vector<control::EventMapping> found;
    std::vector<int> indices;
    EXPECT_TRUE (set.findConflicts (note (0x71), found, indices));
    EXPECT_EQ (indices, (std::vector<int> { 0, 0, 1 }));
    EXPECT_TRUE (set.isModifierEvent (note (0x71)) == false);

    set.removeMappingsOf (note (0x71));
    EXPECT_FALSE (set.hasEventsWithSeveralMappings());
    EXPECT_EQ (set.countMappings (targetOf (a (RecordingDeck::cue))), 1);
    EXPECT_EQ (set.countMappings (targetOf (a (RecordingDeck::loopIn))), 1);
}

//==================================================================================================
struct MidiMappingTest : InputMappingTest
{
    static void record (const ControlCommand& command, void* commands)
    {
        static_cast<std::vector<ControlCommand>*> (commands)->push_back (command);
    }

    core::Ref<midi::MidiMapping> make (std::initializer_list<MidiEvent> events, const control::EventMapping& commands,
                                       const juce::String& preset)
    {
        control::EventMapping mapping;
        for (const auto& event : events)
            mapping.addEvent (event);
        for (const auto& command : commands.getCommands())
            mapping.addCommand (command);
        return new midi::MidiMapping (mapping, presetOf (preset), &MidiMappingTest::record, &sent);
    }

    std::vector<ControlCommand> sent;
    const ControlAddress play = RecordingDeck::address (RecordingDeck::playPause);
    const ControlAddress cue = RecordingDeck::address (RecordingDeck::cue);
};

TEST_F (MidiMappingTest, EachEventFeedsTheChipOfItsPosition)
{
    auto jog = make ({ note (0x31), note (0x32) }, targetOf (play), "Two Events");
    ASSERT_TRUE (jog->isUsable());
    jog->run (note (0x32));
    jog->run (note (0x31));
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_FALSE (sent[0].getAction().getOperand().getLogic()) << "the second event's chip, inverted";
    EXPECT_TRUE (sent[1].getAction().getOperand().getLogic());

    // With one event, every key feeds its chip.
    sent.clear();
    auto button = make ({ note (0x31) }, targetOf (play), "Holder Button");
    button->run (note (0x45));
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (sent[0].getAction().getOperand().getLogic());
    EXPECT_EQ (sent[0].getAddress(), play);
}

TEST_F (MidiMappingTest, CapturingCatchesTheCommandAndLeavesTheSinkAsItWas)
{
    auto button = make ({ note (0x31) }, targetOf (cue), "Direct Integer Button");

    EXPECT_EQ (button->capture (note (0x31, false)).getAddress(), ControlAddress()) << "a release emits nothing";
    const auto caught = button->capture (note (0x31));
    EXPECT_EQ (caught.getAddress(), cue);
    EXPECT_EQ (caught.getAction().getKind(), ControlAction::setInteger);
    EXPECT_TRUE (sent.empty());

    button->run (note (0x31, false));
    button->run (note (0x31));
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].getAction().getOperand().getInteger(), 1);
}

TEST_F (MidiMappingTest, OnlyTheFirstActionTakesTheEventKeyAsItsSource)
{
    auto commands = targetOf (play);
    commands.addCommand (ControlCommand (cue, ControlAction (ControlAction::noAction, 99)));
    auto pair = make ({ note (0x31) }, commands, "Holder Pair");
    pair->run (note (0x31, true, shiftBits));

    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].getAddress(), play);
    EXPECT_EQ (sent[0].getAction().getSource(), static_cast<std::int32_t> (note (0x31, true, shiftBits).getKey()));
    EXPECT_EQ (sent[1].getAddress(), cue);
    EXPECT_EQ (sent[1].getAction().getSource(), 99);
}

TEST_F (MidiMappingTest, OptionValuesKeepTheNameAndAnotherPresetClearsIt)
{
    auto button = make ({ note (0x31) }, targetOf (cue), "Direct Integer Button");
    button->setName ("Cue 5");
    button->setPreset (presetOf ("Direct Integer Button", { { "action-0", "integer", "5" } }), &MidiMappingTest::record, &sent);
    EXPECT_EQ (button->getName(), "Cue 5");
    button->run (note (0x31));
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].getAction().getOperand().getInteger(), 5);

    button->setPreset (presetOf ("Holder Button"), &MidiMappingTest::record, &sent);
    EXPECT_EQ (button->getName(), "");
    EXPECT_EQ (button->getPreset().getPresetName(), "Holder Button");

    // A preset that lacks a chip the mapping needs changes nothing.
    auto commands = targetOf (play);
    commands.addCommand (ControlCommand (cue, ControlAction()));
    auto pair = make ({ note (0x31) }, commands, "Holder Pair");
    pair->setName ("Pair");
    pair->setPreset (presetOf ("Holder Button"), &MidiMappingTest::record, &sent);
    EXPECT_EQ (pair->getPreset().getPresetName(), "Holder Pair");
    EXPECT_EQ (pair->getName(), "Pair");
}

TEST_F (MidiMappingTest, AMappingWithMoreEventsOrCommandsThanItsPresetHasChipsIsNeverKept)
{
    EXPECT_FALSE (make ({ note (0x31), note (0x32) }, targetOf (play), "Holder Button")->isUsable());

    auto twoCommands = targetOf (play);
    twoCommands.addCommand (ControlCommand (cue, ControlAction()));
    EXPECT_FALSE (make ({ note (0x31) }, twoCommands, "Trigger Button")->isUsable());

    set.addMapping (mappingOf ({ note (0x31), note (0x32) }, { play }), presetOf ("Holder Button"), -1);
    set.addMapping (mappingOf ({ note (0x31) }, { play }), mapping::PresetParameters(), -1);
    EXPECT_EQ (set.countMappings (targetOf (play)), 0);
    set.handleEvent (note (0x31));
    EXPECT_TRUE (log.isEmpty());
}

//==================================================================================================
struct FourteenBitTest : InputMappingTest
{
    std::vector<midi::MidiIn::Pair> pushed()
    {
        midi::MidiIn input ("Decoder", nullptr, true);
        set.pushFourteenBitPairs (input);
        return input.getPairs();
    }

    void read (const juce::String& tables) { set.readXml (*parse ("<input-mappings>" + tables + "</input-mappings>"), &aliases); }

    juce::String written()
    {
        juce::String text;
        const auto document = set.writeXml (&aliases);
        for (const auto* table : document->getChildWithTagNameIterator ("fourteenBitsMidiTable"))
            text << textOf (*table);
        return text;
    }
};

TEST_F (FourteenBitTest, WithoutATableEveryChannelPairsTheFirst32Controllers)
{
    const auto pairs = pushed();
    ASSERT_EQ (pairs.size(), 512u);
    for (const auto& pair : pairs)
    {
        EXPECT_LT (pair.msb, 32);
        EXPECT_EQ (pair.lsb, pair.msb + 32);
        EXPECT_FALSE (pair.reverse);
    }
    EXPECT_EQ (pairs.front().channel, 1);
    EXPECT_EQ (pairs.back().channel, 16);
    EXPECT_EQ (written(), "") << "no table is written when none was read";
}

TEST_F (FourteenBitTest, PairsReadInEitherFormAndBadOnesAreSkipped)
{
    read (R"(<fourteenBitsMidiTable channel="0xA">
               <pair msb="0x27" lsb="7" reverseOrder=" yes"/>
               <pair msb="0X28" lsb="8"/>
               <pair msb="41" lsb="0x9" reverseOrder="0"/>
               <pair msb="64" lsb="64"/><pair msb="200" lsb="1"/><pair msb="-3" lsb="1"/><pair msb="" lsb="1"/>
               <pair msb="4294967337" lsb="1"/><pair msb="12x" lsb="1"/><pair lsb="1"/>
             </fourteenBitsMidiTable>
             <fourteenBitsMidiTable channel="17"><pair msb="1" lsb="2"/></fourteenBitsMidiTable>
             <fourteenBitsMidiTable channel="0"><pair msb="1" lsb="2"/></fourteenBitsMidiTable>)");

    const auto pairs = pushed();
    ASSERT_EQ (pairs.size(), 3u);
    for (const auto& pair : pairs)
        EXPECT_EQ (pair.channel, 10);
    EXPECT_EQ (pairs[0].msb, 39);
    EXPECT_EQ (pairs[0].lsb, 7);
    EXPECT_TRUE (pairs[0].reverse);
    EXPECT_EQ (pairs[1].msb, 40);
    EXPECT_FALSE (pairs[1].reverse);
    EXPECT_EQ (pairs[2].msb, 41);

    EXPECT_EQ (written(), "<fourteenBitsMidiTable channel=\"10\"><pair msb=\"0x27\" lsb=\"0x7\" reverseOrder=\"1\"/>"
                          "<pair msb=\"0x28\" lsb=\"0x8\" reverseOrder=\"0\"/><pair msb=\"0x29\" lsb=\"0x9\" reverseOrder=\"0\"/>"
                          "</fourteenBitsMidiTable>");
}

TEST_F (FourteenBitTest, AFirstTableWithoutChannelServesAllChannels)
{
    read (R"(<fourteenBitsMidiTable><pair msb="7" lsb="39" reverseOrder="t"/></fourteenBitsMidiTable>
             <fourteenBitsMidiTable channel="2"><pair msb="8" lsb="40"/></fourteenBitsMidiTable>
             <fourteenBitsMidiTable><pair msb="9" lsb="41"/></fourteenBitsMidiTable>)");

    const auto pairs = pushed();
    ASSERT_EQ (pairs.size(), 16u);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (pairs[(size_t) i].channel, i + 1);
        EXPECT_EQ (pairs[(size_t) i].msb, 7);
        EXPECT_TRUE (pairs[(size_t) i].reverse);
    }
    EXPECT_EQ (written(), "<fourteenBitsMidiTable><pair msb=\"0x7\" lsb=\"0x27\" reverseOrder=\"1\"/></fourteenBitsMidiTable>");

    // A table without channel after one with a channel ends the tables.
    read (R"(<fourteenBitsMidiTable channel="3"><pair msb="8" lsb="40"/></fourteenBitsMidiTable>
             <fourteenBitsMidiTable><pair msb="9" lsb="41"/></fourteenBitsMidiTable>
             <fourteenBitsMidiTable channel="4"><pair msb="9" lsb="41"/></fourteenBitsMidiTable>)");
    ASSERT_EQ (pushed().size(), 1u);
    EXPECT_EQ (pushed()[0].channel, 3);
}

TEST_F (FourteenBitTest, AnEmptyTableForAllChannelsWritesTheChannelTablesInstead)
{
    read (R"(<fourteenBitsMidiTable/>
             <fourteenBitsMidiTable channel="3"><pair msb="8" lsb="40"/></fourteenBitsMidiTable>)");
    const auto text = written();
    EXPECT_EQ (text, "<fourteenBitsMidiTable channel=\"3\"><pair msb=\"0x8\" lsb=\"0x28\" reverseOrder=\"0\"/></fourteenBitsMidiTable>");

    read (text);
    const auto pairs = pushed();
    ASSERT_EQ (pairs.size(), 1u);
    EXPECT_EQ (pairs[0].channel, 3);
    EXPECT_EQ (pairs[0].lsb, 40);

    // Tables without a pair mean no pairs, and stay so when written back.
    read (R"(<fourteenBitsMidiTable channel="2"><pair msb="1" lsb="1"/></fourteenBitsMidiTable>)");
    EXPECT_TRUE (pushed().empty());
    read (written());
    EXPECT_TRUE (pushed().empty());
}

//==================================================================================================
struct DocumentTest : InputMappingTest
{
    void read (const juce::String& mappings) { set.readXml (*parse ("<input-mappings>" + mappings + "</input-mappings>"), &aliases); }
    juce::String written() { return textOf (*set.writeXml (&aliases)); }

    static juce::String mapping (const juce::String& events, const juce::String& controls, const juce::String& preset,
                                 const juce::String& parameters, const juce::String& name = {})
    {
        return "<mapping" + (name.isEmpty() ? juce::String() : " name=\"" + name + "\"") + "><events>" + events
               + "</events><controls>" + controls + "</controls><preset name=\"" + preset + "\"><parameters>" + parameters
               + "</parameters></preset></mapping>";
    }
};

TEST_F (DocumentTest, AWrittenSetReadsBackAsTheSameDocument)
{
    set.readXml (*parse (R"(<input-mappings><fourteenBitsMidiTable><pair msb="7" lsb="39"/></fourteenBitsMidiTable></input-mappings>)"),
                 &aliases);
    const auto loop = RecordingDeck::address (RecordingDeck::loopIn);
    add ({ note (0x30) }, { loop }, "Trigger Button");
    set.addMapping (mappingOf ({ controller (7, 0, shiftBits) }, { volume.address }),
                    presetOf ("Direct Fader/Knob", { { "invert", "on", "on" }, { "action-0", "action", "SetNormal" },
                                                     { "dispatch", "useCenteredCCandPW", "off" } }),
                    -1);
    set.setMappingName (targetOf (volume.address), 0, "Volume");
    add ({ note (0x31), note (0x32) }, { RecordingDeck::address (RecordingDeck::playPause) }, "Two Events");
    add ({ note (0x33) }, { loop }, "Trigger Button", 0);

    const auto first = written();
    EXPECT_TRUE (first.contains (R"(<preset name="Direct Fader/Knob"><parameters><parameter object="action-0" key="action" value="SetNormal"/>)"
                                 R"(<parameter object="dispatch" key="centerCCandPWvalueRange" value="64 64"/>)"
                                 R"(<parameter object="dispatch" key="useCenteredCCandPW" value="off"/>)"
                                 R"(<parameter object="invert" key="on" value="on"/></parameters>)"))
        << first;
    EXPECT_TRUE (first.contains (R"(<mapping name="Volume"><events><midi type="CC" parameter="0x7" modifiers=)")) << first;
    EXPECT_TRUE (first.contains (R"x(<controls><control alias="fam(Mixer).VolumeA"/></controls>)x"));

    midi::MidiEventMappingSet again (&centre);
    again.readXml (*set.writeXml (&aliases), &aliases);
    EXPECT_EQ (textOf (*again.writeXml (&aliases)), first);

    auto eventAt = [&again, loop] (int index) {
        control::EventMapping found;
        again.getMapping (targetOf (loop), index, found);
        return found.getFirstEvent().getEventId();
    };
    EXPECT_EQ (eventAt (0), 0x90030) << "the target's order follows the document";
    EXPECT_EQ (eventAt (1), 0x90033);
}

TEST_F (DocumentTest, AModifierTargetOfAnIntegerPresetLoadsAsTheModifierPreset)
{
    read (mapping (R"(<midi type="Note" parameter="0x20" channel="0x1"/>)", R"x(<control alias="mod(ShiftLogic1)"/>)x",
                   "Direct Integer Button", R"(<parameter object="action-0" key="integer" value="1"/>)"));

    mapping::PresetParameters preset;
    ASSERT_TRUE (set.getPresetParameters (targetOf (shift), 0, preset));
    EXPECT_EQ (preset.getPresetName(), "Direct Modifier Button");
    EXPECT_EQ (preset.getValues().at ("action-0"), (mapping::KeyValueMap { { "modifier", "1" } }));
    EXPECT_TRUE (written().contains (R"(<preset name="Direct Modifier Button"><parameters><parameter object="action-0" key="modifier" value="1"/>)"));

    set.handleEvent (note (0x20));
    EXPECT_EQ (withModifiersNamed (log), juce::StringArray ({ "mod1" }));
}

TEST_F (DocumentTest, NamesAreMatchedWithoutRegardToLetterCase)
{
    set.readXml (*parse (R"x(<INPUT-MAPPINGS><FourteenBitsMidiTable Channel="2"><PAIR MSB="7" LSB="39"/></FourteenBitsMidiTable>
                              <Mapping NAME="Play"><Events><MIDI Type="Note" PARAMETER="0x30" channel="1"/></Events>
                              <CONTROLS><Control Alias="fam(Player)[0x1].PlayPause"/></CONTROLS>
                              <Preset Name="Holder Button"><Parameters><Parameter Object="x" KEY="y" Value="z"/></Parameters></Preset>
                              </Mapping></INPUT-MAPPINGS>)x"),
                 &aliases);

    const auto play = RecordingDeck::address (RecordingDeck::playPause);
    ASSERT_EQ (set.countMappings (targetOf (play)), 1);
    EXPECT_EQ (set.getMappingName (targetOf (play), 0), "Play");
    mapping::PresetParameters preset;
    set.getPresetParameters (targetOf (play), 0, preset);
    EXPECT_EQ (preset.getValues().at ("x").at ("y"), "z");
    set.handleEvent (note (0x30));
    EXPECT_EQ (log, juce::StringArray ({ "PlayPause on" }));
    EXPECT_TRUE (written().contains (R"(<fourteenBitsMidiTable channel="2">)"));
}

TEST_F (DocumentTest, PiecesThatCannotBeUsedAreSkippedAndTheRestLoads)
{
    const auto event = juce::String (R"(<midi type="Note" parameter="0x30" channel="1"/>)");
    const auto play = juce::String (R"x(<control alias="fam(Player)[0x1].PlayPause"/>)x");
    const auto cue = juce::String (R"x(<control alias="fam(Player)[0x1].Cue"/>)x");
    read (mapping (event + R"(<midi type="Note" parameter="0x31" channel="1"/>)", play, "Holder Button", "", "more events than chips")
          + mapping (event, play + cue, "Trigger Button", "", "more commands than chips")
          + mapping (event, play, "Unknown Preset", "", "unknown preset")
          + "<mapping><events>" + event + "</events><controls>" + play + "</controls><preset name=\"Holder Button\"/></mapping>"
          + "<mapping><events>" + event + "</events><controls>" + play + "</controls></mapping>"
          + "<mapping><controls>" + play + "</controls><preset name=\"Holder Button\"><parameters/></preset></mapping>"
          + mapping (R"(<midi type="Sysex"/><midi parameter="1"/>)", play, "Holder Button", "", "no event that reads")
          + mapping (event, R"x(<control alias="fam(Player)[0x1].Nothing"/><control/>)x", "Holder Button", "", "no command")
          + mapping (event, cue, "Holder Button", "", "kept")
          + mapping (event, "<control alias=\"" + RecordingDeck::address (RecordingDeck::reloop).toString() + "\"/>", "Holder Button", "",
                     "by its address"));

    const auto target = targetOf (RecordingDeck::address (RecordingDeck::cue));
    EXPECT_EQ (set.countMappings (targetOf (RecordingDeck::address (RecordingDeck::playPause))), 0);
    ASSERT_EQ (set.countMappings (target), 1);
    EXPECT_EQ (set.getMappingName (target, 0), "kept");
    EXPECT_EQ (set.getMappingName (targetOf (RecordingDeck::address (RecordingDeck::reloop)), 0), "by its address");
    EXPECT_EQ (set.getNumAllMappings(), 2);
}

TEST_F (DocumentTest, AControlNotYetRegisteredWaitsAsAPendingMapping)
{
    read (mapping (R"(<midi type="CC" parameter="0x10" channel="1"/>)",
                   R"x(<control alias="fam(Video).Opacity"/><control alias="fam(Mixer).VolumeA"/>)x", "Direct Fader/Knob",
                   R"(<parameter object="action-0" key="action" value="SetNormal"/><parameter object="invert" key="on" value="off"/>)",
                   "Opacity")
          + R"x(<mapping><events><midi type="CC" parameter="0x12" channel="1"/></events><controls><control alias="fam(Video).Opacity"/></controls></mapping>)x");

    ASSERT_EQ (set.countMappings (targetOf (volume.address)), 1);
    ASSERT_EQ (set.getPendingMappings().size(), 2u);
    const auto& record = set.getPendingMappings()[0];
    EXPECT_EQ (record.alias, "fam(Video).Opacity");
    EXPECT_EQ (record.eventMapping.getNumCommands(), 0) << "the controls before it: none";
    EXPECT_EQ (record.batch, -1);

    // Written back, so that no edit loses it.
    const auto text = written();
    EXPECT_TRUE (text.contains (R"x(<controls><control alias="fam(Video).Opacity"/></controls>)x")) << text;

    // Nothing happens while the control is not there.
    set.resolvePending (6, &aliases);
    EXPECT_EQ (set.getPendingMappings()[0].batch, -1);

    // The plug-in registers its control.
    RecordingLevel opacity (ControlAddress::video, 0x02, "Opacity", log);
    amount.setNextControllable (&opacity);
    centre.registerControls (opacity);
    aliases.registerAlias ("fam(Video).Opacity", opacity.address);

    set.resolvePending (7, &aliases);
    ASSERT_EQ (set.countMappings (targetOf (opacity.address)), 1);
    EXPECT_EQ (set.getMappingName (targetOf (opacity.address), 0), "Opacity");
    EXPECT_EQ (set.getPendingMappings()[0].batch, 7);
    EXPECT_EQ (set.getPendingMappings()[1].batch, -1) << "without a preset it stays pending";
    set.handleEvent (controller (0x10, 127));
    EXPECT_EQ (log, juce::StringArray ({ "VolumeA 1.000", "Opacity 1.000" }));

    set.resolvePending (8, &aliases);
    EXPECT_EQ (set.countMappings (targetOf (opacity.address)), 1) << "a resolved record is never taken up again";
    EXPECT_EQ (set.getPendingMappings()[0].batch, 7);
    // The resolved record is written as its mapping, the other one as it was read.
    auto after = written();
    int occurrences = 0;
    for (int at = after.indexOf ("fam(Video).Opacity"); at >= 0; at = after.indexOf (at + 1, "fam(Video).Opacity"))
        ++occurrences;
    EXPECT_EQ (occurrences, 2) << after;

    amount.setNextControllable (nullptr);
}

TEST_F (DocumentTest, ReadingADocumentDropsWhatTheOneBeforeLeftPending)
{
    const auto pendingOne = mapping (R"(<midi type="CC" parameter="0x10" channel="1"/>)", R"x(<control alias="fam(Video).Opacity"/>)x",
                                     "Direct Fader/Knob", "");
    read (pendingOne);
    read (pendingOne);
    EXPECT_EQ (set.getPendingMappings().size(), 1u) << "the same document twice";
    read (mapping (R"(<midi type="Note" parameter="0x30" channel="1"/>)", R"x(<control alias="fam(Player)[0x1].Cue"/>)x", "Holder Button", ""));
    EXPECT_TRUE (set.getPendingMappings().empty()) << "another document";

    RecordingLevel opacity (ControlAddress::video, 0x02, "Opacity", log);
    amount.setNextControllable (&opacity);
    centre.registerControls (opacity);
    aliases.registerAlias ("fam(Video).Opacity", opacity.address);
    set.resolvePending (1, &aliases);
    EXPECT_EQ (set.countMappings (targetOf (opacity.address)), 0);
    amount.setNextControllable (nullptr);
}

TEST_F (DocumentTest, APluginsControlsComeInThroughTheMidiSetup)
{
    // A user's controller whose document maps a control of the video plug-in.
    static const juce::String text = R"x(<main><version major="1" minor="0"/><controller kind="midi"><id ID="96"/>)x"
                                     R"x(<properties Model="P" Manufacturer="X" PCDevice="Pad"/><icon/><mappings><input-mappings>)x"
                                     + mapping (R"x(<midi type="CC" parameter="0x11" channel="1"/>)x", R"x(<control alias="fam(Video).Opacity"/>)x",
                                                "Direct Fader/Knob",
                                                R"x(<parameter object="action-0" key="action" value="SetNormal"/><parameter object="invert" key="on" value="off"/>)x")
                                     + "</input-mappings><output-mappings/></mappings></controller></main>";
    auto user = control::ControllerFactory::createBuiltinController (text.toRawUTF8(), text.getNumBytesAsUTF8());
    ASSERT_NE (user, nullptr);
    core::Ref<midi::MidiControllerMapping> pad (new midi::MidiControllerMapping (&centre, &aliases));
    pad->getInputDevicePin().setValue ("Pad");
    pad->setController (user.get());
    auto& setup = *midi::MidiSetup::getInstance();
    setup.addControllerMapping (pad);
    auto& events = pad->getMidiEventSet();
    ASSERT_EQ (events.getPendingMappings().size(), 1u);

    // The plug-in registers its control, and its host has every controller resolve.
    RecordingLevel opacity (ControlAddress::video, 0x02, "Opacity", log);
    amount.setNextControllable (&opacity);
    centre.registerControls (opacity);
    aliases.registerAlias ("fam(Video).Opacity", opacity.address);
    setup.refreshAliases (7);

    EXPECT_EQ (events.countMappings (targetOf (opacity.address)), 1);
    EXPECT_EQ (events.getPendingMappings()[0].batch, 7);
    events.handleEvent (controller (0x11, 127));
    EXPECT_EQ (log, juce::StringArray ({ "Opacity 1.000" }));

    setup.removeControllerMapping (pad.get());
    amount.setNextControllable (nullptr);
}

//==================================================================================================
TEST_F (InputMappingTest, AControllersNoteReachesTheDeckThroughItsControllerMapping)
{
    plugIn ("Ctl", "20-0");
    core::Ref<midi::MidiControllerMapping> controllerMapping (new midi::MidiControllerMapping (&centre, &aliases));
    controllerMapping->getInputDevicePin().setValue ("Ctl");
    controllerMapping->getInputEnablingPin().setValue (true);
    controllerMapping->getMidiEventSet().addMapping (mappingOf ({ note (0x30) }, { RecordingDeck::address (RecordingDeck::cue) }),
                                                     presetOf ("Holder Button"), -1);

    layer().playFromThread ("20-0", { noteOn (0x30, 100), juce::MidiMessage::noteOff (1, 0x30) });
    ASSERT_TRUE (runMessageLoopUntil ([this] { return log.size() == 2; }));
    EXPECT_EQ (log, juce::StringArray ({ "Cue on", "Cue off" }));
}

// The same on JUCE's own devices, where the machine has an ALSA sequencer.
TEST_F (InputMappingTest, AControllersNoteOnAnAlsaPortReachesTheDeck)
{
    if (! midi::JuceMidiDeviceLayer::isSequencerPresent())
        GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq) on this machine";

    midi::MidiDeviceLayer::install (nullptr);
    auto source = juce::MidiOutput::createNewDevice ("Zindo mapping source");
    ASSERT_NE (source, nullptr);
    inputs().scanDevices();
    const auto names = inputs().getOpenNames();
    const auto sourceName = names[names.indexOf ("Zindo mapping source")];

    core::Ref<midi::MidiControllerMapping> controllerMapping (new midi::MidiControllerMapping (&centre, &aliases));
    controllerMapping->getInputDevicePin().setValue (sourceName);
    controllerMapping->getInputEnablingPin().setValue (true);
    controllerMapping->getMidiEventSet().addMapping (mappingOf ({ note (0x30) }, { RecordingDeck::address (RecordingDeck::cue) }),
                                                     presetOf ("Holder Button"), -1);
    source->sendMessageNow (noteOn (0x30, 100));
    EXPECT_TRUE (runMessageLoopUntil ([this] { return log.size() == 1; }));
    EXPECT_EQ (log, juce::StringArray ({ "Cue on" }));

    controllerMapping = nullptr;
    source = nullptr;
    fakeLayer().clear();
    inputs().scanDevices();
    midi::MidiDeviceLayer::install (&fakeLayer());
}

} // namespace
