#include "control/ModifierState.h"
#include "midi/MidiEvent.h"
#include "midi/MidiEventModifierDecorator.h"

#include <gtest/gtest.h>

namespace
{

using midi::MidiEvent;
using juce::MidiMessage;

struct ModifierLayout : ::testing::Test
{
    ModifierLayout()
    {
        control::ModifierState::clearLayout();
        control::ModifierState::defineModifierKind (1, control::ModifierState::logicKind);
    }
    ~ModifierLayout() override { control::ModifierState::clearLayout(); }
};

juce::String pinText (const MidiEvent& event)
{
    midi::MidiEventPin pin;
    pin.setEvent (event);
    juce::String text;
    return pin.getText (text) ? text : juce::String ("(none)");
}

TEST (MidiEvent, MessageTextsNameTheKindAndTheChannel)
{
    const std::uint8_t wideController[] = { 0xb3, 0x90, 0x10 };
    const std::uint8_t clock[] = { 0xf8 };
    const std::uint8_t songSelect[] = { 0xf3, 0x05 };

    const struct
    {
        MidiMessage message;
        const char* longText;
        const char* shortText;
    } cases[] = {
        { MidiMessage::noteOn (1, 60, (juce::uint8) 100), "Channel 1 - Note 0x3C", "N3C CH1" },
        { MidiMessage::noteOff (3, 0x0b), "Channel 3 - Note 0xB", "NB CH3" },
        { MidiMessage::controllerEvent (2, 7, 1), "Channel 2 - Controller 0x7", "CC7 CH2" },
        { MidiMessage::pitchWheel (16, 8192), "Channel 16 - Pitch Wheel", "PW CH16" },
        { MidiMessage::programChange (10, 0x2a), "Channel 10 - Program Change 0x2A", "PG2A CH10" },
        { MidiMessage (wideController, 3), "Channel 4 - Controller 0x7F", "CC7F CH4" },
        { MidiMessage (clock, 1), "Channel 0 - ", " CH0" },
        { MidiMessage (songSelect, 2), "Channel 0 - ", " CH0" },
        { MidiMessage::aftertouchChange (5, 60, 3), "Channel 5 - ", " CH5" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (midi::describeMidiMessage (c.message), c.longText);
        EXPECT_EQ (midi::shortMidiMessageText (c.message), c.shortText);
        // The event's own texts are the same, with no modifier in front.
        EXPECT_EQ (MidiEvent (c.message, MidiEvent::Plain).getLongDescription(), c.longText);
        EXPECT_EQ (MidiEvent (c.message, MidiEvent::Plain).getShortDescription(), c.shortText);
    }
}

TEST (MidiEvent, OnlyNotesAreModifierKeysAndAZeroVelocityNoteOnIsARelease)
{
    const midi::MidiEventModifierDecorator decorator;
    const struct
    {
        MidiMessage message;
        bool modifier, press, release;
    } cases[] = {
        { MidiMessage (0x90, 0x30, 0x40), true, true, false },
        { MidiMessage (0x90, 0x30, 0x00), true, false, true },
        { MidiMessage (0x8f, 0x30, 0x40), true, false, true },
        { MidiMessage::controllerEvent (1, 0x30, 0x7f), false, false, false },
        { MidiMessage::pitchWheel (1, 16383), false, false, false },
    };

    for (const auto& c : cases)
    {
        const MidiEvent event (c.message, MidiEvent::Plain);
        const auto text = event.getShortDescription() + " " + juce::String (c.message.getRawData()[2]);
        EXPECT_EQ (decorator.canDecorate (event), c.modifier) << text;
        EXPECT_EQ (decorator.isPress (event), c.press) << text;
        EXPECT_EQ (decorator.isRelease (event), c.release) << text;
    }
}

TEST (MidiEvent, KeysAndTexts)
{
    struct Case
    {
        MidiMessage message;
        std::uint32_t key;
        const char* shortText;
        const char* longText;
        const char* pin;
    };

    const Case cases[] = {
        { MidiMessage (0x90, 0x3c, 0x7f), 0x9003c, "N3C CH1", "Channel 1 - Note 0x3C", "C4ON" },
        { MidiMessage (0x90, 0x3c, 0x00), 0x9003c, "N3C CH1", "Channel 1 - Note 0x3C", "C4OFF" },
        { MidiMessage (0x80, 0x3c, 0x40), 0x9003c, "N3C CH1", "Channel 1 - Note 0x3C", "C4OFF" },
        { MidiMessage::controllerEvent (2, 7, 99), 0xb0107, "CC7 CH2", "Channel 2 - Controller 0x7", "Volume (coarse)" },
        { MidiMessage::pitchWheel (1, 0), 0xe0000, "PW CH1", "Channel 1 - Pitch Wheel", "(none)" },
        { MidiMessage::pitchWheel (1, 12345), 0xe0000, "PW CH1", "Channel 1 - Pitch Wheel", "(none)" },
        { MidiMessage::programChange (1, 5), 0xc0005, "PG5 CH1", "Channel 1 - Program Change 0x5", "(none)" },
        { MidiMessage::controllerEvent (1, 3, 0), 0xb0003, "CC3 CH1", "Channel 1 - Controller 0x3", "" },
        { MidiMessage::noteOn (16, 0x7f, (juce::uint8) 1), 0x90f7f, "N7F CH16", "Channel 16 - Note 0x7F", "G9ON" },
    };

    for (const auto& c : cases)
    {
        const MidiEvent event (c.message, MidiEvent::Plain);
        EXPECT_EQ (event.getKey(), c.key) << c.shortText;
        EXPECT_EQ (event.getShortDescription(), c.shortText);
        EXPECT_EQ (event.getLongDescription(), c.longText);
        EXPECT_EQ (pinText (event), c.pin) << c.shortText;
    }

    // A one-byte real-time message is keyed by its byte, whatever the modifiers.
    MidiEvent clock (MidiMessage (0xf8), MidiEvent::Plain);
    clock.setModifiers (0x5);
    EXPECT_EQ (clock.getKey(), 0xf8u);
}

TEST_F (ModifierLayout, ModifiersGoIntoTheKeyAndTheTexts)
{
    MidiEvent event (MidiMessage (0x90, 0x3c, 0x7f), MidiEvent::Plain);
    event.setModifiers (1);
    EXPECT_EQ (event.getKey(), 0x9003cu | (1u << 20));
    EXPECT_EQ (event.getShortDescription(), "ML1 + N3C CH1");
    EXPECT_EQ (event.getLongDescription(), "ML1 + Channel 1 - Note 0x3C");

    // Only the low 12 bits of the word fit.
    event.setModifiers (0xfff | 0x1000);
    EXPECT_EQ (event.getKey() >> 20, 0xfffu);
}

TEST (MidiEvent, AKeyGivesItsEventBack)
{
    for (const std::uint32_t key : { 0x9003cu, 0x90f7fu, 0xb0107u, 0xb0f40u, 0xc0005u, 0x9003cu | (3u << 20) })
    {
        const MidiEvent event (key);
        EXPECT_EQ (event.getKey(), key) << juce::String::toHexString ((juce::int64) key);
        EXPECT_FALSE (event.hasValue());
    }

    const MidiEvent note (0x9003cu);
    EXPECT_TRUE (note.getMessage().isNoteOn (true));
    EXPECT_EQ (note.getMessage().getVelocity(), 0);
}

TEST (MidiEvent, PairsCarryTheirMostSignificantController)
{
    const MidiEvent msb (MidiMessage::controllerEvent (1, 7, 100));
    EXPECT_EQ (msb.getKind(), MidiEvent::HiResMsb);
    EXPECT_EQ (msb.getHiResValue(), 12800);

    const MidiEvent pair (MidiMessage::controllerEvent (1, 39, 5), msb);
    EXPECT_EQ (pair.getKind(), MidiEvent::HiResPair);
    EXPECT_EQ (pair.getHiResValue(), 12805);
    EXPECT_EQ (pair.getKey(), msb.getKey());
    EXPECT_EQ (pair.getControllerNumber(), 7);
    EXPECT_EQ (pair.getShortDescription(), "CC7 CH1");
    EXPECT_EQ (pair.getLongDescription(), "Channel 1 - Controller 0x7");
    EXPECT_TRUE (pair.isHiRes());

    const MidiEvent wheel (MidiMessage::pitchWheel (1, 8192), MidiEvent::Plain);
    EXPECT_EQ (wheel.getHiResValue(), 8192);
    EXPECT_TRUE (wheel.isHiRes());
}

TEST (MidiEvent, CopyingAnEmptyMessageDropsThePartner)
{
    const MidiEvent msb (MidiMessage::controllerEvent (1, 7, 100));
    MidiEvent pair (MidiMessage::controllerEvent (1, 39, 5), msb);
    EXPECT_TRUE (MidiEvent (pair).hasPartner());

    pair.setMessage (MidiMessage (MidiMessage::controllerEvent (1, 39, 5)));
    auto moved = pair.getMessage();
    auto emptied = std::move (moved); // the moved-from message has no bytes
    pair.setMessage (moved);
    ASSERT_EQ (pair.getMessage().getRawDataSize(), 0);

    const MidiEvent copy (pair);
    EXPECT_FALSE (copy.hasPartner());
    MidiEvent assigned;
    assigned = pair;
    EXPECT_FALSE (assigned.hasPartner());
}

TEST (MidiEvent, SetValueFillsTheDataBytes)
{
    MidiEvent note (0x90010u);
    note.setValue (127);
    EXPECT_EQ (note.getMessage().getRawData()[2], 0x7f);
    note.setValue (300);
    EXPECT_EQ (note.getMessage().getRawData()[2], 0x7f);

    MidiEvent wheel (MidiMessage::pitchWheel (1, 0), MidiEvent::Plain);
    wheel.setValue (12805);
    EXPECT_EQ (wheel.getMessage().getPitchWheelValue(), 12805);
}

TEST (MidiEvent, WritesXml)
{
    const MidiEvent event (MidiMessage::controllerEvent (16, 64, 20), MidiEvent::Plain);
    EXPECT_EQ (event.writeXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<midi type=\"CC\" parameter=\"0x40\" channel=\"0x10\"/>");

    const MidiEvent wheel (MidiMessage::pitchWheel (3, 100), MidiEvent::Plain);
    EXPECT_EQ (wheel.writeXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<midi type=\"PW\" channel=\"0x3\"/>");
}

TEST_F (ModifierLayout, ReadsXml)
{
    struct Case
    {
        const char* xml;
        bool ok;
        int status, data1, data2;
        bool hasValue;
    };

    const Case cases[] = {
        { R"(<midi type="CC" parameter="0x40" channel="0x11"/>)", true, 0xbf, 64, 0, false },
        { R"(<midi type=" cc " parameter="64" channel="16" value="50%"/>)", true, 0xbf, 64, 0, false },
        { R"(<midi type="CC" parameter="0x40" channel="0x1" value="0x7F"/>)", true, 0xb0, 64, 127, true },
        { R"(<midi type="CC" parameter="0x40" channel="0" value="200"/>)", true, 0xb0, 64, 127, true },
        { R"(<midi type="Note" parameter="0x3c" channel="0x1"/>)", true, 0x90, 0x3c, 0, false },
        { R"(<midi type="PG" parameter="300" channel="2"/>)", true, 0xc1, 127, -1, false },
        { R"(<midi type="PW" channel="1" value="16383"/>)", true, 0xe0, 0x7f, 0x7f, true },
        { R"(<midi type="SysEx" parameter="1" channel="1"/>)", false, 0x90, 0x10, 0x7f, false },
        { R"(<midi parameter="1" channel="1"/>)", false, 0x90, 0x10, 0x7f, true },
        { R"(<midi type="CC" parameter="1" channel="1" modifiers="ML"/>)", false, 0x90, 0x10, 0x7f, false },
        { R"(<keyboard type="CC" parameter="1" channel="1"/>)", false, 0x90, 0x10, 0x7f, true },
    };

    for (const auto& c : cases)
    {
        MidiEvent event (MidiMessage (0x90, 0x10, 0x7f), MidiEvent::Plain);
        const auto element = juce::parseXML (c.xml);
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (event.readXml (*element), c.ok) << c.xml;
        const auto* bytes = event.getMessage().getRawData();
        EXPECT_EQ (bytes[0], c.status) << c.xml;
        EXPECT_EQ (bytes[1], c.data1) << c.xml;
        if (c.data2 >= 0)
            EXPECT_EQ (bytes[2], c.data2) << c.xml;
        EXPECT_EQ (event.hasValue(), c.hasValue) << c.xml;
    }

    MidiEvent modified;
    ASSERT_TRUE (modified.readXml (*juce::parseXML (R"(<midi type="Note" parameter="0x3c" channel="0x1" modifiers="ML1"/>)")));
    EXPECT_EQ (modified.getModifiers(), 1u);
    EXPECT_EQ (modified.writeXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<midi type=\"Note\" parameter=\"0x3c\" modifiers=\"ML1\" channel=\"0x1\"/>");
}

TEST (MidiEventPin, TakesOnlyMidiEvents)
{
    midi::MidiEventPin source, destination;
    mapping::LogicPin logic;
    EXPECT_TRUE (source.isCompatibleWith (destination));
    EXPECT_FALSE (source.isCompatibleWith (logic));
    EXPECT_FALSE (destination.assignFrom (logic));
    EXPECT_FALSE (destination.setFromText ("N3C CH1", true));

    // A new pin holds 0x00 0x00: no note, controller, wheel or program change.
    juce::String text;
    EXPECT_FALSE (destination.getText (text));
    EXPECT_EQ (destination.getEvent().getKey(), 0u);

    source.setEvent (MidiEvent (MidiMessage (0x90, 0x3c, 0x7f), MidiEvent::Plain));
    EXPECT_TRUE (destination.assignFrom (source));
    EXPECT_EQ (destination.getEvent().getKey(), 0x9003cu);
}

} // namespace
