#pragma once

#include "control/EventPins.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <cstdint>

namespace midi
{

/** The long text of a MIDI message: "Channel 1 - Note 0x3C", "Channel 2 - Controller 0x7",
    "Channel 16 - Pitch Wheel", "Channel 1 - Program Change 0x5"; other messages only
    "Channel n - ". Numbers in upper-case hexadecimal (a data byte of 0x80 or more reads 127),
    the channel 1 to 16, 0 for system messages. */
juce::String describeMidiMessage (const juce::MidiMessage& message);
/** The short text of a MIDI message, as lists show it: "N3C CH1", "CC7 CH2", "PW CH16", "PG5 CH1". */
juce::String shortMidiMessageText (const juce::MidiMessage& message);

/** One MIDI message on its way from a device to the mappings (or from the feedback mappings to
    a device), with the modifier state it arrived under. A 14-bit controller travels as one
    event: the least significant message carries its most significant partner.

    The key (getKey) is what mapping sets look events up by: bits 0-7 the data byte, 8-11 the
    channel, 16-19 the message type (note-on and note-off share 9), 20-31 the modifier word. A
    pair has the key of its most significant controller, so one mapping serves both forms.

    A plain value. Copying never allocates for messages of up to eight bytes: the partner is
    kept inside the event, so events can be made and queued on a device thread. */
class MidiEvent : public control::Event
{
public:
    enum Kind : std::int32_t
    {
        Plain = 0,
        HiResMsb = 1,
        HiResPair = 2
    };

    /** A Plain event of the message 0x00 0x00 (no status). */
    MidiEvent();
    MidiEvent (const juce::MidiMessage& message, std::int32_t kind);
    /** A HiResMsb event. */
    explicit MidiEvent (const juce::MidiMessage& message);
    /** A HiResPair event of the least significant message and its most significant partner. */
    MidiEvent (const juce::MidiMessage& message, const MidiEvent& partner);
    /** The event a key stands for: a note key gives a note-on of velocity 0; no value. */
    explicit MidiEvent (std::uint32_t key);

    /** The partner is copied only when the source's message has bytes. */
    MidiEvent (const MidiEvent& other);
    MidiEvent& operator= (const MidiEvent& other);
    ~MidiEvent() override = default;

    control::Event* clone() const override { return new MidiEvent (*this); }

    std::uint32_t getKey() const noexcept;
    std::int32_t getEventId() const override { return static_cast<std::int32_t> (getKey()); }

    /** "N3C CH1", "CC7 CH2", "PW CH1", "PG5 CH1", after the modifier text and " + ". */
    juce::String getShortDescription (bool localised = false) const override;
    /** "Channel 1 - Note 0x3C", "Channel 2 - Controller 0x7", "Channel 1 - Pitch Wheel". */
    juce::String getLongDescription() const;
    juce::String getDescription (bool) const override { return getLongDescription(); }

    /** <midi type="CC" parameter="0x40" modifiers="ML1" channel="0x10"/>; no value. */
    std::unique_ptr<juce::XmlElement> writeXml() const;
    /** Replaces the message from a "midi" element; false (message unchanged) when the type is
        missing or unknown, or the modifiers do not read. Kind and partner stay. */
    bool readXml (const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createXml() const override { return writeXml(); }
    bool loadFromXml (const juce::XmlElement& element) override { return readXml (element); }

    /** 0 to 16383. */
    int getHiResValue() const noexcept;
    bool isHiRes() const noexcept;
    bool isHiResMsb() const noexcept { return kind == HiResMsb; }
    int getControllerNumber() const noexcept;
    bool isController() const noexcept { return message.isController(); }
    /** At least one byte, with a status of 0xF0 or more. */
    bool isSystemMessage() const noexcept;
    bool hasValue() const noexcept { return valueGiven; }
    /** Writes a control state's value into the message (clamped to its data bytes). */
    void setValue (int value);

    std::uint32_t getModifiers() const noexcept { return modifiers; }
    void setModifiers (std::uint32_t word) noexcept { modifiers = word; }

    std::int32_t getKind() const noexcept { return kind; }
    const juce::MidiMessage& getMessage() const noexcept { return message; }
    void setMessage (const juce::MidiMessage& newMessage) { message = newMessage; }

    bool hasPartner() const noexcept { return partnerPresent; }
    /** The partner as an event of its own; a Plain 0x00 0x00 event when there is none. */
    MidiEvent getPartner() const;

private:
    /** The message whose number and channel name the event: the partner's for a pair. */
    const juce::MidiMessage& namingMessage() const noexcept;
    juce::String modifierPrefix() const;

    juce::MidiMessage message;
    std::uint32_t modifiers = 0;
    std::int32_t kind = Plain;
    bool valueGiven = true;

    // The partner is always a HiResMsb event of its own; it is held by value.
    bool partnerPresent = false;
    juce::MidiMessage partnerMessage;
    std::int32_t partnerKind = HiResMsb;
    std::uint32_t partnerModifiers = 0;
};

/** The chip pin that carries one MIDI event. Its text is the note name ("C4ON", "C4OFF") or the
    controller's standard name; it reads no text. */
class MidiEventPin : public control::ControlEventPin
{
public:
    using ControlEventPin::ControlEventPin;

    const MidiEvent& getEvent() const noexcept { return event; }
    /** Copies the event and propagates. */
    void setEvent (const MidiEvent& newEvent);

    bool isCompatibleWith (const mapping::ChipPin& other) const override;
    bool assignFrom (const mapping::ChipPin& source) override;
    bool setFromText (const juce::String&, bool) override { return false; }
    bool getText (juce::String& text) const override;
    juce::String getDefaultText() const override { return {}; }

private:
    MidiEvent event;
};

/** Carries a buffer of MIDI messages (feedback) from an output mapping set to the device. The
    messages added during one turn of the message loop leave together: the first addMessage
    triggers a hand-over on the next turn, in which every connected pin copies the buffer and
    tells its chip, and the buffer is emptied. With the flush request on, addMessage hands the
    buffer on at once instead. Message thread only. */
class MidiBufferPin : public mapping::ChipPin,
                      private juce::AsyncUpdater
{
public:
    using ChipPin::ChipPin;
    ~MidiBufferPin() override;

    const juce::MidiBuffer& getBuffer() const noexcept { return buffer; }
    /** Replaces the buffer and propagates at once. */
    void setBuffer (const juce::MidiBuffer& newBuffer);

    /** Adds the message at sample position 0; see the class for when the buffer leaves. */
    void addMessage (const juce::MidiMessage& message);
    void setFlushRequest (bool shouldFlush) noexcept { flushRequest = shouldFlush; }
    bool isFlushRequested() const noexcept { return flushRequest; }
    /** Hands a buffer that holds messages on now, then empties it. */
    void handOver();

    bool isCompatibleWith (const mapping::ChipPin& other) const override;
    bool assignFrom (const mapping::ChipPin& source) override;
    bool setFromText (const juce::String&, bool) override { return false; }
    bool getText (juce::String&) const override { return false; }
    juce::String getDefaultText() const override { return {}; }

private:
    void handleAsyncUpdate() override { handOver(); }

    juce::MidiBuffer buffer;
    bool flushRequest = false;
};

} // namespace midi
