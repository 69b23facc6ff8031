#include "MidiFixture.h"
#include "control/ControlCenter.h"
#include "control/Controlled.h"
#include "control/ModifierState.h"
#include "core/OutsideXml.h"
#include "midi/MidiControllerMapping.h"
#include "midi/MidiMessageInvoker.h"
#include "midi/MidiOutMappingSet.h"
#include "midi/MidiText.h"
#include "support/TestAliases.h"
#include "velqa/krelix/Module.h"
#include "support/FakeKrelix.h"

namespace
{

using namespace zindo::test;
using control::ControlAddress;
using control::ControlValue;
using midi::MidiEvent;

/** Messages as "B0 01 04" texts. */
juce::String hex (const juce::MidiMessage& message)
{
    juce::StringArray bytes;
    for (int i = 0; i < message.getRawDataSize(); ++i)
        bytes.add (juce::String::toHexString (message.getRawData()[i]).paddedLeft ('0', 2).toUpperCase());
    return bytes.joinIntoString (" ");
}

/** A chip whose output pin the code under test renders into, and whose input, connected to it,
    keeps every buffer handed over. */
struct Capture final : mapping::Chip
{
    Capture()
    {
        output = addOutput ("output", new midi::MidiBufferPin (this));
        input = addInput ("input", new midi::MidiBufferPin (this));
        output->connect (input);
        source = output;
    }
    void process (mapping::ChipPin&) override
    {
        juce::StringArray messages;
        for (const auto metadata : input->getBuffer())
            messages.add (hex (metadata.getMessage()));
        buffers.push_back (messages);
    }
    /** What was handed over since the last call, as one list; with a hand-over first. */
    juce::StringArray take()
    {
        source->handOver();
        juce::StringArray all;
        for (const auto& buffer : buffers)
            all.addArray (buffer);
        buffers.clear();
        return all;
    }

    midi::MidiBufferPin* output;
    midi::MidiBufferPin* input;
    /** The pin take hands over: the capture's own, or one connected to its input. */
    midi::MidiBufferPin* source;
    std::vector<juce::StringArray> buffers;
};

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    auto reading = core::readXml (text);
    EXPECT_TRUE (reading) << reading.error;
    return std::move (reading.root);
}

juce::String note (int number, int value) { return "<midi type=\"Note\" parameter=\"" + juce::String (number) + "\" channel=\"1\" value=\"" + juce::String (value) + "\"/>"; }

//==================================================================================================
struct TransportTest : MidiTest
{
    TransportTest()
    {
        layer().addOutput ("Port", "30-0");
        layer().addOutput ("Other", "31-0");
    }

    void enable (const juce::String& name)
    {
        invoker->getMidiOutputPin().setValue (name);
        invoker->getEnablingPin().setValue (true);
    }

    core::Ref<Capture> source { new Capture() };
    core::Ref<midi::MidiMessageInvoker> invoker { new midi::MidiMessageInvoker() };
};

TEST_F (TransportTest, MessagesOfOneLoopTurnLeaveInOneBufferUnlessAFlushSendsThemAtOnce)
{
    source->output->connect (&invoker->getMidiBufferPin());
    ChangeCounter handedOver (invoker->getMidiBufferPin());
    enable ("Port");

    for (int i = 0; i < 3; ++i)
        source->output->addMessage (juce::MidiMessage (0x90, 0x10 + i, 0x7f));
    EXPECT_EQ (handedOver.count, 0) << "not before the next turn of the loop";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return layer().getSent ("30-0").size() == 3; }));
    EXPECT_EQ (handedOver.count, 1);

    for (int i = 0; i < 3; ++i)
        source->output->addMessage (juce::MidiMessage (0x90, 0x20 + i, 0x7f));
    source->output->setFlushRequest (true);
    source->output->addMessage (juce::MidiMessage (0x90, 0x23, 0x7f));
    source->output->setFlushRequest (false);
    EXPECT_EQ (handedOver.count, 2) << "handed over before addMessage returned";
    EXPECT_EQ (invoker->getMidiBufferPin().getBuffer().getNumEvents(), 4);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return layer().getSent ("30-0").size() == 7; }));
    runMessageLoopFor (20);
    EXPECT_EQ (handedOver.count, 2) << "the pending hand-over was cancelled";
    EXPECT_EQ (hex (layer().getSent ("30-0")[6]), "90 23 7F");
}

TEST_F (TransportTest, TheTabletsOutputOpensNoPortAndQueuesForTheTablet)
{
    layer().addOutput ("KRELIX", "32-0");
    // The program-wide module is made once per process: a test before this one in the same
    // process may have ended it, as the program does at its end (ctest runs each test alone).
    auto* module = krelix::Module::getInstance();

    if (module == nullptr)
        GTEST_SKIP() << "the tablet module was ended by an earlier test of this process";

    auto& tablet = *module;
    auto session = std::make_unique<zindo::test::TabletSession> (tablet);
    session->fake.clearLog();
    enable ("KRELIX");
    EXPECT_TRUE (invoker->sendsToTablet());
    EXPECT_FALSE (invoker->isOpen());

    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage (0xb0, 0x07, 0x40), 0);
    buffer.addEvent (juce::MidiMessage (0x90, 0x3c, 0x7f), 0);
    invoker->getMidiBufferPin().setBuffer (buffer);
    EXPECT_EQ (session->drainedSends(), juce::StringArray ({ "sendMidiMessage 176 7 64", "sendMidiMessage 144 60 127" }));

    // Without a tablet the messages are dropped.
    session.reset();
    invoker->getMidiBufferPin().setBuffer (buffer);
    EXPECT_EQ (tablet.getQueuedItems(), 0);
    EXPECT_TRUE (layer().getOutputEvents().empty()) << "no port was opened";
}

TEST_F (TransportTest, AnotherNameClosesTheOldPortBeforeTheNewOneOpens)
{
    enable ("Port");
    invoker->getMidiOutputPin().setValue ("Other");
    EXPECT_EQ (layer().getOutputEvents(), (std::vector<juce::String> { "open 30-0", "close 30-0", "open 31-0" }));

    // A name that no output has: no output, nothing else.
    invoker->getMidiOutputPin().setValue ("Nowhere");
    EXPECT_FALSE (invoker->isOpen());
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage (0x90, 0x3c, 0x7f), 0);
    invoker->getMidiBufferPin().setBuffer (buffer);
    runMessageLoopFor (20);
    EXPECT_TRUE (layer().getSent ("30-0").empty() && layer().getSent ("31-0").empty());
}

TEST_F (TransportTest, ClosingWaitsForQueuedMessagesAboutASecondAtMost)
{
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage (0x90, 0x3c, 0x7f), 0);
    buffer.addEvent (juce::MidiMessage (0x90, 0x3d, 0x7f), 0);

    // Refused twice, then taken: disabling waits until both have left.
    enable ("Port");
    layer().refuseSends (2);
    invoker->getMidiBufferPin().setBuffer (buffer);
    invoker->getEnablingPin().setValue (false);
    EXPECT_EQ (layer().getSent ("30-0").size(), 2u);

    // Never taken: dropped after the checks.
    invoker->getEnablingPin().setValue (true);
    layer().refuseSends (1 << 30);
    invoker->getMidiBufferPin().setBuffer (buffer);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    invoker->getEnablingPin().setValue (false);
    const auto waited = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_GE (waited, 900.0);
    EXPECT_FALSE (invoker->isOpen());
    EXPECT_EQ (layer().getSent ("30-0").size(), 2u);
    layer().refuseSends (0);
}

//==================================================================================================
struct Steps
{
    const char* what;
    const char* document;
    double value;
    int period;
    juce::StringArray expected;
};

juce::String mapOf (const char* mode, int positions)
{
    juce::String text = juce::String ("<m><midi ") + mode + "=\"1\"/>";
    for (int i = 0; i < positions; ++i)
        text << note (0x10 + i, 127);
    for (int i = 0; i < positions; ++i)
        text << note (0x10 + i, 0);
    return text + "</m>";
}

TEST_F (MidiTest, SequencesSendWhatTheirModeAndValueChoose)
{
    static const auto eightMap = mapOf ("map", 4), eightFilling = mapOf ("fillingMap", 4);
    static const juce::String simple = "<m><midi simpleMap=\"y\"/>" + note (1, 1) + note (2, 1) + note (3, 1) + note (4, 1) + "</m>";
    static const juce::String variable = R"(<m><midi type="CC" parameter="7" channel="1"/></m>)";
    const std::vector<Steps> cases {
        { "a map at 0 switches every position off", eightMap.toRawUTF8(), 0.0, 0, { "90 10 00", "90 11 00", "90 12 00", "90 13 00" } },
        { "a map at 1 lights the last position", eightMap.toRawUTF8(), 1.0, 0, { "90 13 7F", "90 10 00", "90 11 00", "90 12 00" } },
        { "a map at 0.5 lights position 1", eightMap.toRawUTF8(), 0.5, 0, { "90 11 7F", "90 10 00", "90 12 00", "90 13 00" } },
        { "a filling map at 0.7 lights up to position 2", eightFilling.toRawUTF8(), 0.7, 0, { "90 10 7F", "90 11 7F", "90 12 7F", "90 13 00" } },
        { "a simple map at 1 sends its last step", simple.toRawUTF8(), 1.0, 0, { "90 04 01" } },
        { "a simple map at 0 sends its first step", simple.toRawUTF8(), 0.0, 0, { "90 01 01" } },
        { "a variable controller takes the value", variable.toRawUTF8(), 0.5, 0, { "B0 07 3F" } },
        { "with a period, 5 is a quarter", variable.toRawUTF8(), 5.0, 4, { "B0 07 1F" } },
        { "with a period, -1 is three quarters", variable.toRawUTF8(), -1.0, 4, { "B0 07 5F" } },
    };

    for (const auto& c : cases)
    {
        core::Ref<Capture> capture (new Capture());
        midi::MidiSequence sequence (*capture->output);
        ASSERT_TRUE (sequence.readXml (*parse (c.document))) << c.what;
        sequence.setPeriod (c.period);
        sequence.setValue (c.value);
        sequence.play (true);
        EXPECT_EQ (capture->buffers.size(), 1u) << c.what << ": one buffer, flushed at its end";
        EXPECT_EQ (capture->take(), c.expected) << c.what;
        EXPECT_FALSE (sequence.isTimerRunning()) << c.what << ": nothing timed";

        // Without flush the messages wait for the loop's turn.
        sequence.play (false);
        EXPECT_TRUE (capture->buffers.empty()) << c.what;
        EXPECT_EQ (capture->take(), c.expected) << c.what;

        sequence.stop();
        EXPECT_TRUE (capture->take().isEmpty()) << "stopping sends nothing";
    }
}

TEST_F (MidiTest, SequencesCheckTheirStepsAsTheyRead)
{
    core::Ref<Capture> capture (new Capture());
    midi::MidiSequence sequence (*capture->output);
    EXPECT_FALSE (sequence.readXml (*parse ("<m><midi map=\"1\"/>" + note (1, 1) + note (2, 1) + note (3, 1) + note (4, 1) + note (5, 1)
                                            + note (6, 1) + note (7, 1) + "</m>")))
        << "a map of seven steps";

    const juce::String timed = R"(<midi type="CC" parameter="1" channel="1" value="1" duration="250"/>)";
    EXPECT_TRUE (sequence.readXml (*parse ("<m>" + timed + "</m>")));
    EXPECT_EQ (sequence.size(), 0) << "a duration outside a loop";
    EXPECT_TRUE (sequence.readXml (*parse ("<m><midi loop=\"true\"/>" + timed + note (1, 1) + "</m>")));
    EXPECT_EQ (sequence.size(), 1) << "in a loop: the timed step only";
    EXPECT_FALSE (sequence.readXml (*parse ("<m><midi type=\"Sysex\"/></m>")));
}

TEST_F (MidiTest, LoopsOfBlinkerLengthBlinkInPhaseAndOthersRunOnTheirOwnTimer)
{
    core::Ref<Capture> capture (new Capture());
    midi::MidiSequence first (*capture->output), second (*capture->output);
    const auto twoSteps = "<m><midi loop=\"1\"/>" + note (1, 127).replace ("/>", " duration=\"500\"/>")
                          + note (1, 0).replace ("/>", " duration=\"500\"/>") + "</m>";
    ASSERT_TRUE (first.readXml (*parse (twoSteps)));
    ASSERT_TRUE (second.readXml (*parse (twoSteps.replace ("parameter=\"1\"", "parameter=\"2\""))));

    first.play (false);
    second.play (false);
    auto* slow = vice::SlowBlinker::getInstance();
    ASSERT_EQ (first.getBlinker(), slow);
    EXPECT_TRUE (first.isBlinkerSynchronised());
    EXPECT_FALSE (first.isTimerRunning());
    capture->take();

    // The blinker's phases, as its timer and the next frame give them.
    for (int phase = 0; phase < 4; ++phase)
    {
        slow->timerCallback();
        slow->refresh (0.0);
        const auto velocity = slow->isLit() ? "7F" : "00";
        auto sent = capture->take();
        sent.sort (false);
        juce::StringArray expected;
        expected.add (juce::String ("90 01 ") + velocity);
        expected.add (juce::String ("90 02 ") + velocity);
        EXPECT_EQ (sent, expected)
            << "phase " << phase;
    }
    first.stop();
    second.stop();
    EXPECT_EQ (first.getBlinker(), nullptr);

    // 200, 200 and 600 ms: the sequence's own timer, set again at every step.
    midi::MidiSequence own (*capture->output);
    ASSERT_TRUE (own.readXml (*parse ("<m><midi loop=\"1\"/>" + note (1, 1).replace ("/>", " duration=\"200\"/>")
                                      + note (2, 1).replace ("/>", " duration=\"200\"/>")
                                      + note (3, 1).replace ("/>", " duration=\"600\"/>") + "</m>")));
    own.play (false);
    EXPECT_EQ (own.getBlinker(), nullptr);
    EXPECT_EQ (own.getTimerInterval(), 200);
    EXPECT_EQ (capture->take(), juce::StringArray ({ "90 01 01" }));

    const std::vector<std::pair<const char*, int>> next { { "90 02 01", 200 }, { "90 03 01", 600 }, { "90 01 01", 200 } };
    for (const auto& [message, interval] : next)
    {
        own.timerCallback();
        EXPECT_EQ (capture->take(), juce::StringArray ({ message }));
        EXPECT_EQ (own.getTimerInterval(), interval);
    }
    own.stop();
    EXPECT_FALSE (own.isTimerRunning());
}

//==================================================================================================
juce::String textMapping (const char* kind, const char* channel)
{
    return juce::String ("<mapping><miditext kind=\"") + kind + "\" channel=\"" + channel + "\"/></mapping>";
}

TEST_F (MidiTest, TextsShowOnTheDenonDisplaysInOneBuffer)
{
    core::Ref<Capture> capture (new Capture());
    midi::MidiText hc4500 (*capture->output);
    hc4500.readXml (*parse (textMapping ("DENONHC4500_1", "1")));
    hc4500.setText ("AB");

    ASSERT_EQ (capture->buffers.size(), 1u);
    juce::StringArray expected { "B0 01 04", "B0 21 01", "B0 02 04", "B0 22 02" };
    const int high[] = { 0x03, 0x04, 0x05, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d };
    for (const auto h : high)
    {
        expected.add ("B0 " + juce::String::toHexString (h).paddedLeft ('0', 2).toUpperCase() + " 02");
        expected.add ("B0 " + juce::String::toHexString (h + 0x20).paddedLeft ('0', 2).toUpperCase() + " 00");
    }
    EXPECT_EQ (capture->take(), expected);

    hc4500.setText ("AB");
    EXPECT_TRUE (capture->take().isEmpty()) << "the same text again";

    // Character codes of the two models, on the second channel tens written in hexadecimal.
    midi::MidiText s3700 (*capture->output);
    s3700.readXml (*parse ("<mapping><miditext kind=\"DENONS3700_2\" channel=\"0xA\"/><miditext kind=\"DENONX\" channel=\"1\"/></mapping>"));
    ASSERT_EQ (s3700.getNumDisplays(), 1);
    EXPECT_EQ (s3700.getChannel (0), 10);

    const std::vector<std::tuple<const char*, const char*, const char*>> codes { { "$", "B0 01 0A", "B0 21 0B" },
                                                                                 { "z", "B0 01 07", "B0 21 0A" },
                                                                                 { "Z", "B0 01 05", "B0 21 0A" } };
    for (const auto& [character, first, second] : codes)
    {
        hc4500.setText (character);
        const auto sent = capture->take();
        EXPECT_EQ (sent[0], first) << character;
        EXPECT_EQ (sent[1], second) << character;
    }

    s3700.setText ("$z");
    const auto sent = capture->take();
    EXPECT_EQ (sent[0], "B9 0E 02");
    EXPECT_EQ (sent[1], "B9 2E 04");
    EXPECT_EQ (sent[2], "B9 0F 07");
    EXPECT_EQ (sent[3], "B9 2F 0A");

    // A channel beyond the sixteen stays a controller change.
    midi::MidiText far (*capture->output);
    far.readXml (*parse (textMapping ("DENONHC4500_2", "17")));
    EXPECT_EQ (far.getChannel (0), 16);
}

TEST_F (MidiTest, ALongTextScrollsOneCharacterAtATimeAndStartsOver)
{
    core::Ref<Capture> capture (new Capture());
    midi::MidiText text (*capture->output);
    text.readXml (*parse (textMapping ("DENONS3700_1", "1")));
    const juce::String twenty ("ABCDEFGHIJKLMNOPQRST");

    // What the display shows: the low nibbles of its sixteen characters, as letters.
    auto shown = [&] {
        const auto messages = capture->take();
        juce::String letters;
        for (int i = 0; i + 1 < messages.size(); i += 2)
            letters += (juce::juce_wchar) (messages[i].getLastCharacters (2).getHexValue32() * 16
                                          + messages[i + 1].getLastCharacters (2).getHexValue32());
        return letters;
    };

    text.setText (twenty);
    EXPECT_TRUE (text.isScrolling());
    EXPECT_EQ (shown(), "ABCDEFGHIJKLMNOP");

    text.timerCallback();
    EXPECT_EQ (shown(), "ABCDEFGHIJKLMNOP") << "the same window after the first 250 ms";
    for (int step = 1; step < 20; ++step)
    {
        text.timerCallback();
        EXPECT_EQ (shown(), (twenty.substring (step) + juce::String::repeatedString (" ", 16)).substring (0, 16)) << step;
    }
    text.timerCallback();
    EXPECT_EQ (shown(), "ABCDEFGHIJKLMNOP") << "and over again";

    text.stopScrolling();
    EXPECT_FALSE (text.isScrolling());
    EXPECT_TRUE (capture->take().isEmpty());
}

//==================================================================================================
/** A lamp and a level of the output set's tests. */
class Lights final : public control::Controlled
{
public:
    Lights()
    {
        using namespace control;
        setOwnerInfo (ControlAddress::player, 1, "Player");
        addControl (new LogicMethodValueControl<Lights> (*this, &Lights::setOn, &Lights::isOn), 0x01, "PlayPause", "Play",
                    ControlDescription::inputOutput, false);
        addControl (new IntegerMethodValueControl<Lights> (*this, &Lights::setLoop, &Lights::getLoop), 0x10, "AutoLoopSelect",
                    "Loop", ControlDescription::inputOutput, false);
        addControl (0x08, "LoopIn", "Loop In", new TriggerMethodInputControl<Lights> (*this, &Lights::trigger));
    }
    void setOn (bool v) { on = v; }
    bool isOn() const { return on; }
    void setLoop (int v) { loop = v; }
    int getLoop() const { return loop; }
    void trigger() {}
    bool on = false;
    int loop = 0;
};

struct OutputSetTest : MidiTest
{
    OutputSetTest()
    {
        control::ModifierState::clearLayout();
        control::ModifierState::defineModifierKind (1, control::ModifierState::logicKind);
        centre.defineModifier (1, "shift", "Shift", ControlValue::logicType);
        centre.setHead (&lights);
        centre.registerControls (lights);
        aliases.registerAlias ("fam(Player)[0x1].PlayPause", play);
        aliases.registerAlias ("fam(Player)[0x1].AutoLoopSelect", loop);
        aliases.registerAlias ("fam(Player)[0x1].LoopIn", loopIn);
        aliases.registerAlias ("fam(Mixer).VolumeA", volume);
        set->getOutput().connect (capture->input);
        capture->source = &set->getOutput();
    }

    ~OutputSetTest() override
    {
        set = nullptr;
        centre.setHead (nullptr);
        control::ModifierState::clearLayout();
    }

    void read (const juce::String& body) { set->readXml (*parse ("<output-mappings>" + body + "</output-mappings>"), &aliases); }
    void publish (const ControlAddress& address, const ControlValue& value) { set->getInput().setState ({ address, value }); }
    void shiftTo (bool on) { centre.perform ({ ControlAddress::makeModifier (1), { control::ControlAction::setLogic, ControlValue::makeLogic (on) } }, {}); }

    static juce::String mapping (const char* alias, const char* value, const juce::String& content, const char* modifiers = "")
    {
        return juce::String ("<mapping><control alias=\"") + alias + "\" value=\"" + value + "\" modifiers=\"" + modifiers + "\"/>"
               + content + "</mapping>";
    }

    Lights lights;
    control::ControlCenter centre;
    TestAliases aliases;
    core::Ref<Capture> capture { new Capture() };
    core::Ref<midi::MidiOutMappingSet> set { new midi::MidiOutMappingSet (&centre) };
    const ControlAddress play { ControlAddress::player, 1, 0x01 };
    const ControlAddress loop { ControlAddress::player, 1, 0x10 };
    const ControlAddress loopIn { ControlAddress::player, 1, 0x08 };
    const ControlAddress volume { ControlAddress::mixer, 1, 0x0b };
};

TEST_F (OutputSetTest, WithoutDeviceEventsStartupAndShutdownSwitchEveryOutputOff)
{
    read ("");
    set->sendDeviceEvent ("Startup", true);
    set->sendDeviceEvent ("Shutdown", true);
    EXPECT_TRUE (capture->take().isEmpty()) << "nothing mapped, nothing sent";

    read (mapping ("fam(Player)[0x1].PlayPause", "true", note (0x30, 127)) + mapping ("fam(Mixer).VolumeA", "%", R"(<midi type="CC" parameter="7" channel="2"/>)")
          + mapping ("fam(Mixer).VolumeA", "%", note (0x31, 1), "ML1"));
    for (const auto* event : { "Startup", "Shutdown" })
    {
        set->sendDeviceEvent (event, true);
        EXPECT_EQ (capture->take(), juce::StringArray ({ "90 30 00", "90 31 00", "B1 07 00" })) << event;
    }
    set->sendDeviceEvent ("StateRequest", true);
    EXPECT_TRUE (capture->take().isEmpty());
}

TEST_F (OutputSetTest, OnlyTheThreeDeviceEventsAreReadAndALaterOneReplacesTheFirst)
{
    read ("<device-event name=\"Reset\">" + note (1, 1) + "</device-event><device-event name=\"Startup\">" + note (2, 1)
          + "</device-event><device-event name=\"Startup\">" + note (3, 1) + "</device-event>"
          + mapping ("fam(Player)[0x1].PlayPause", "true", note (0x30, 127)));
    EXPECT_EQ (set->getDeviceEvent ("Reset"), nullptr);
    set->sendDeviceEvent ("Startup", true);
    EXPECT_EQ (capture->take(), juce::StringArray ({ "90 03 01" }));
    set->sendDeviceEvent ("Shutdown", true);
    EXPECT_EQ (capture->take(), juce::StringArray ({ "90 30 00" })) << "the all-off sequence";
}

TEST_F (OutputSetTest, AStateFindsTheEntryOfItsValue)
{
    read (mapping ("fam(Player)[0x1].PlayPause", "true", note (0x30, 127)) + mapping ("fam(Player)[0x1].PlayPause", "false", note (0x30, 0))
          + mapping ("fam(Player)[0x1].PlayPause", "true", note (0x40, 127)) + mapping ("fam(Mixer).VolumeA", "%", R"(<midi type="CC" parameter="7" channel="1"/>)")
          + mapping ("fam(Player)[0x1].AutoLoopSelect", "%4", note (0x41, 1)) + mapping ("fam(Player)[0x1].LoopIn", "true", note (0x42, 1)));

    publish (play, ControlValue::makeLogic (true));
    EXPECT_EQ (capture->take(), juce::StringArray ({ "90 30 7F" })) << "of two identical mappings, the first";
    publish (play, ControlValue::makeNormal (0.5));
    EXPECT_TRUE (capture->take().isEmpty()) << "no percent entry for an exact-value address";
    publish (volume, ControlValue::makeLogic (true));
    EXPECT_TRUE (capture->take().isEmpty()) << "a Logic state finds no percent entry";
    publish (volume, ControlValue::makeNormal (1.0));
    EXPECT_EQ (capture->take(), juce::StringArray ({ "B0 07 7F" }));

    auto* percent = set->findSequence (0, loop, true);
    ASSERT_NE (percent, nullptr);
    EXPECT_EQ (percent->getPeriod(), 0) << "a period only for Real controls";
    EXPECT_EQ (set->findSequence (0, loopIn, false), nullptr) << "not an output";
}

TEST_F (OutputSetTest, ADisplayMappingShowsTheTextsOfItsControl)
{
    const ControlAddress title { ControlAddress::tracker, 1, 0x20 };
    aliases.registerAlias ("fam(Tracker).Title", title);
    read (mapping ("fam(Tracker).Title", "MidiText", R"(<miditext kind="DENONHC4500_2" channel="2"/>)"));

    publish (title, ControlValue::makeString ("Hi"));
    const auto shown = capture->take();
    ASSERT_EQ (shown.size(), 24);
    EXPECT_EQ (shown[0], "B1 0E 04");
    EXPECT_EQ (shown[1], "B1 2E 08");

    // The all-off sequence blanks the display: the space's two nibbles on every position, in
    // the order of their controller numbers.
    set->sendDeviceEvent ("Shutdown", true);
    const auto blank = capture->take();
    ASSERT_EQ (blank.size(), 24);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_TRUE (blank[i].endsWith (" 02")) << blank[i];
        EXPECT_TRUE (blank[i + 12].endsWith (" 00")) << blank[i + 12];
    }
}

TEST_F (OutputSetTest, StatesWhileOutputIsOffAreNeitherShownNorKept)
{
    read (mapping ("fam(Mixer).VolumeA", "%", R"(<midi type="CC" parameter="7" channel="1"/>)")
          + mapping ("fam(Mixer).VolumeA", "%", R"(<midi type="CC" parameter="8" channel="1"/>)", "ML1"));
    set->getEnablingInput().setValue (false);
    capture->take();
    publish (volume, ControlValue::makeNormal (1.0));
    set->getEnablingInput().setValue (true);
    capture->take();

    shiftTo (true);
    EXPECT_TRUE (capture->take().isEmpty()) << "no last state to show again";
    shiftTo (false);
}

TEST_F (OutputSetTest, AnotherModifierLayerStopsTheOldOneAndShowsTheLastStatesOnce)
{
    const auto blink = note (0x30, 127).replace ("/>", " duration=\"500\"/>") + note (0x30, 0).replace ("/>", " duration=\"500\"/>");
    read (mapping ("fam(Player)[0x1].PlayPause", "true", "<midi loop=\"1\"/>" + blink)
          + mapping ("fam(Player)[0x1].PlayPause", "true", note (0x31, 127), "ML1")
          + mapping ("fam(Mixer).VolumeA", "%", R"(<midi type="CC" parameter="8" channel="1"/>)", "ML1")
          + mapping ("fam(Player)[0x1].AutoLoopSelect", "3", note (0x32, 127), "ML1"));

    publish (play, ControlValue::makeLogic (true));
    publish (volume, ControlValue::makeNormal (1.0));
    auto* blinking = set->findSequence (0, play, false);
    ASSERT_NE (blinking, nullptr);
    EXPECT_TRUE (blinking->isBlinkerSynchronised());
    EXPECT_EQ (capture->take(), juce::StringArray ({ "90 30 7F" }));

    shiftTo (true);
    EXPECT_FALSE (blinking->isBlinkerSynchronised()) << "the old layer stopped";
    auto shown = capture->take();
    shown.sort (false);
    EXPECT_EQ (shown, juce::StringArray ({ "90 31 7F", "B0 08 7F" })) << "each address of the new layer once";

    shiftTo (true);
    EXPECT_TRUE (capture->take().isEmpty()) << "no change, nothing";
    shiftTo (false);
    EXPECT_EQ (capture->take(), juce::StringArray ({ "90 30 7F" }));
}

TEST_F (OutputSetTest, PendingMappingsComeInWhenTheirControlsExist)
{
    read (mapping ("fam(Video).Opacity", "not a value", note (0x50, 1)) + mapping ("fam(Video).Opacity", "%", R"(<midi type="CC" parameter="9" channel="1"/>)"));
    ASSERT_EQ (set->getPendingMappings().size(), 2u);

    class Video final : public control::Controlled
    {
    public:
        Video()
        {
            setOwnerInfo (ControlAddress::video, 1, "Video");
            address = addControl (new control::NormalMethodValueControl<Video> (*this, &Video::set, &Video::get), 0x02, "Opacity",
                                  "Opacity", control::ControlDescription::inputOutput, false);
        }
        void set (double v) { value = v; }
        double get() const { return value; }
        double value = 0.0;
        ControlAddress address;
    } video;
    lights.setNextControllable (&video);
    centre.registerControls (video);
    aliases.registerAlias ("fam(Video).Opacity", video.address);

    set->resolvePending (3, &aliases);
    EXPECT_EQ (set->getPendingMappings()[0].batch, -1) << "a value that does not read";
    EXPECT_EQ (set->getPendingMappings()[1].batch, 3);
    publish (video.address, ControlValue::makeNormal (1.0));
    EXPECT_EQ (capture->take(), juce::StringArray ({ "B0 09 7F" }));
    set->sendDeviceEvent ("Shutdown", true);
    EXPECT_TRUE (capture->take().isEmpty()) << "resolving gives no device event";

    set->clear();
    lights.setNextControllable (nullptr);
}

TEST_F (MidiTest, DisablingSendsShutdownBeforeTheOutputCloses)
{
    layer().addOutput ("Ctl", "40-0");
    plugIn ("Ctl", "40-0");
    control::ControlCenter centre;
    TestAliases aliases;
    aliases.registerAlias ("fam(Mixer).VolumeA", { ControlAddress::mixer, 1, 0x0b });
    core::Ref<midi::MidiControllerMapping> mapping (new midi::MidiControllerMapping (&centre, &aliases));
    mapping->getMidiOutSet().readXml (*parse (R"(<output-mappings><mapping><control alias="fam(Mixer).VolumeA" value="%"/>)"
                                              R"(<midi type="CC" parameter="7" channel="1"/></mapping></output-mappings>)"),
                                      &aliases);
    mapping->getInputDevicePin().setValue ("Ctl");
    mapping->getOutputDevicePin().setValue ("Ctl");
    ChangeCounter handedOver (mapping->getInvoker().getMidiBufferPin());
    mapping->getOutputEnablingPin().setValue (true);
    EXPECT_EQ (handedOver.count, 0) << "Startup leaves on the loop's next turn";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return layer().getSent ("40-0").size() == 1; })) << "Startup";

    juce::StringArray order;
    struct Watch final : mapping::ChipPinListener
    {
        Watch (juce::StringArray& o, const char* w) : order (o), what (w) {}
        void chipPinChanged (mapping::ChipPin*) override { order.add (what); }
        juce::StringArray& order;
        const char* what;
    } buffer (order, "buffer"), enabled (order, "enabled");
    mapping->getInvoker().getMidiBufferPin().addListener (&buffer);
    mapping->getMidiOutSet().getEnabledPin().addListener (&enabled);

    mapping->getOutputEnablingPin().setValue (false);
    EXPECT_TRUE (mapping->getMidiOutSet().getEnabledPin().getValue()) << "not before the Shutdown messages left";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! mapping->getMidiOutSet().getEnabledPin().getValue(); }));
    EXPECT_EQ (order, juce::StringArray ({ "buffer", "enabled" }));
    EXPECT_EQ (layer().getSent ("40-0").size(), 2u);
    EXPECT_FALSE (mapping->getInvoker().isOpen());

    mapping->getInvoker().getMidiBufferPin().removeListener (&buffer);
    mapping->getMidiOutSet().getEnabledPin().removeListener (&enabled);
}

} // namespace
