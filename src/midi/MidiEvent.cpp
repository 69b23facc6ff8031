#include "midi/MidiEvent.h"

#include "control/ModifierState.h"

#include <algorithm>

namespace midi
{

namespace
{
int byteAt (const juce::MidiMessage& message, int index) noexcept
{
    return index < message.getRawDataSize() ? message.getRawData()[index] : 0;
}

int statusOf (const juce::MidiMessage& message) noexcept { return byteAt (message, 0); }

bool isNote (const juce::MidiMessage& message) noexcept
{
    const auto type = statusOf (message) & 0xf0;
    return message.getRawDataSize() >= 2 && (type == 0x80 || type == 0x90);
}

bool isOfType (const juce::MidiMessage& message, int type) noexcept
{
    return message.getRawDataSize() >= 2 && (statusOf (message) & 0xf0) == type;
}

int channelOf (const juce::MidiMessage& message) noexcept { return (statusOf (message) & 0x0f) + 1; }

juce::String upperHex (int value) { return juce::String::toHexString (value).toUpperCase(); }

/** "0x" and hexadecimal, else decimal; 0 for an empty or unreadable text. */
int readNumber (const juce::String& text)
{
    if (text.startsWithIgnoreCase ("0x"))
        return text.substring (2).getHexValue32();

    return text.getIntValue();
}
} // namespace

MidiEvent::MidiEvent() : message (0x00, 0x00) {}

MidiEvent::MidiEvent (const juce::MidiMessage& m, std::int32_t k) : message (m), kind (k) {}

MidiEvent::MidiEvent (const juce::MidiMessage& m) : message (m), kind (HiResMsb) {}

MidiEvent::MidiEvent (const juce::MidiMessage& m, const MidiEvent& partner)
    : message (m),
      kind (HiResPair),
      partnerPresent (true),
      partnerMessage (partner.message),
      partnerKind (partner.kind),
      partnerModifiers (partner.modifiers)
{
}

MidiEvent::MidiEvent (std::uint32_t key)
    : message (static_cast<int> (((key >> 12) & 0xff) | ((key >> 8) & 0x0f)), static_cast<int> (key & 0xff), 0),
      modifiers (key >> 20),
      kind (Plain),
      valueGiven (false)
{
}

MidiEvent::MidiEvent (const MidiEvent& other)
    : control::Event (other),
      message (other.message),
      modifiers (other.modifiers),
      kind (other.kind),
      valueGiven (other.valueGiven)
{
    if (other.partnerPresent && other.message.getRawDataSize() > 0)
    {
        partnerPresent = true;
        partnerMessage = other.partnerMessage;
        partnerKind = other.partnerKind;
        partnerModifiers = other.partnerModifiers;
    }
}

MidiEvent& MidiEvent::operator= (const MidiEvent& other)
{
    if (this == &other)
        return *this;

    message = other.message;
    modifiers = other.modifiers;
    kind = other.kind;
    valueGiven = other.valueGiven;
    partnerPresent = other.partnerPresent && other.message.getRawDataSize() > 0;

    if (partnerPresent)
    {
        partnerMessage = other.partnerMessage;
        partnerKind = other.partnerKind;
        partnerModifiers = other.partnerModifiers;
    }

    return *this;
}

MidiEvent MidiEvent::getPartner() const
{
    if (! partnerPresent)
        return {};

    MidiEvent partner (partnerMessage, partnerKind);
    partner.modifiers = partnerModifiers;
    return partner;
}

std::uint32_t MidiEvent::getKey() const noexcept
{
    if (message.getRawDataSize() < 2)
        return static_cast<std::uint32_t> (byteAt (message, 0));

    const auto status = statusOf (message);
    const auto type = static_cast<std::uint32_t> (isNote (message) ? 0x90 : (status & 0xf0));
    const auto channel = static_cast<std::uint32_t> (status & 0x0f);
    const auto head = (modifiers << 20) | (type << 12) | (channel << 8);

    if (type == 0xe0)
        return head;

    std::uint32_t data = 0;

    if (type == 0xb0)
        data = static_cast<std::uint32_t> (getControllerNumber());
    else
        data = static_cast<std::uint32_t> (byteAt (message, 1));

    return head | data;
}

namespace
{
/** 1 to 16, and 0 for system messages. */
int textChannelOf (const juce::MidiMessage& message) noexcept
{
    return statusOf (message) >= 0xf0 ? 0 : channelOf (message);
}

/** The first data byte as the texts write it: a byte of 0x80 or more counts as 127. */
juce::String dataByteText (const juce::MidiMessage& message)
{
    return upperHex (juce::jmin (byteAt (message, 1), 127));
}
} // namespace

juce::String describeMidiMessage (const juce::MidiMessage& message)
{
    juce::String text;
    text << "Channel " << textChannelOf (message) << " - ";

    if (isNote (message))
        text << "Note 0x" << dataByteText (message);
    else if (isOfType (message, 0xb0))
        text << "Controller 0x" << dataByteText (message);
    else if (isOfType (message, 0xe0))
        text << "Pitch Wheel";
    else if (isOfType (message, 0xc0))
        text << "Program Change 0x" << dataByteText (message);

    return text;
}

juce::String shortMidiMessageText (const juce::MidiMessage& message)
{
    juce::String text;

    if (isNote (message))
        text << "N" << dataByteText (message);
    else if (isOfType (message, 0xb0))
        text << "CC" << dataByteText (message);
    else if (isOfType (message, 0xe0))
        text << "PW";
    else if (isOfType (message, 0xc0))
        text << "PG" << dataByteText (message);

    return text << " CH" << textChannelOf (message);
}

const juce::MidiMessage& MidiEvent::namingMessage() const noexcept
{
    return kind == HiResPair && partnerPresent ? partnerMessage : message;
}

juce::String MidiEvent::modifierPrefix() const
{
    if (modifiers == 0)
        return {};

    return control::ModifierState (modifiers).toText() + " + ";
}

juce::String MidiEvent::getShortDescription (bool) const
{
    return modifierPrefix() + shortMidiMessageText (namingMessage());
}

juce::String MidiEvent::getLongDescription() const
{
    return modifierPrefix() + describeMidiMessage (namingMessage());
}

std::unique_ptr<juce::XmlElement> MidiEvent::writeXml() const
{
    const auto& named = namingMessage();
    auto element = std::make_unique<juce::XmlElement> ("midi");
    const auto parameter = "0x" + juce::String::toHexString (byteAt (named, 1));

    if (isNote (named))
    {
        element->setAttribute ("type", "Note");
        element->setAttribute ("parameter", parameter);
    }
    else if (isOfType (named, 0xb0))
    {
        element->setAttribute ("type", "CC");
        element->setAttribute ("parameter", parameter);
    }
    else if (isOfType (named, 0xe0))
    {
        element->setAttribute ("type", "PW");
    }
    else if (isOfType (named, 0xc0))
    {
        element->setAttribute ("type", "PG");
        element->setAttribute ("parameter", parameter);
    }

    control::ModifierState (modifiers).writeXml (*element);
    element->setAttribute ("channel", "0x" + juce::String::toHexString (channelOf (named)));
    return element;
}

bool MidiEvent::readXml (const juce::XmlElement& element)
{
    const auto type = element.getStringAttribute ("type").trim();

    if (! element.hasTagName ("midi") || type.isEmpty())
        return false;

    auto parameter = readNumber (element.getStringAttribute ("parameter").trim());
    auto channel = readNumber (element.getStringAttribute ("channel").trim());
    const auto valueText = element.getStringAttribute ("value").trim();
    int value = 0;

    if (valueText.startsWithIgnoreCase ("0x"))
    {
        value = readNumber (valueText);
        valueGiven = true;
    }
    else if (valueText.isNotEmpty() && ! valueText.containsChar ('%'))
    {
        value = valueText.getIntValue();
        valueGiven = true;
    }
    else
    {
        valueGiven = false;
    }

    control::ModifierState state;
    if (! state.readXml (element))
        return false;

    channel = juce::jlimit (1, 16, channel);
    parameter = juce::jlimit (0, 127, parameter);
    const bool pitchWheel = type.equalsIgnoreCase ("PW");
    value = juce::jlimit (0, pitchWheel ? 16383 : 127, value);

    if (type.equalsIgnoreCase ("Note"))
        message = juce::MidiMessage::noteOn (channel, parameter, static_cast<juce::uint8> (value));
    else if (type.equalsIgnoreCase ("CC"))
        message = juce::MidiMessage::controllerEvent (channel, parameter, value);
    else if (pitchWheel)
        message = juce::MidiMessage::pitchWheel (channel, value);
    else if (type.equalsIgnoreCase ("PG"))
        message = juce::MidiMessage::programChange (channel, parameter);
    else
        return false;

    modifiers = state.getBits();
    return true;
}

int MidiEvent::getHiResValue() const noexcept
{
    const auto controllerValue = isOfType (message, 0xb0) ? std::min (byteAt (message, 2), 127) : 0;

    switch (kind)
    {
        case Plain:
            if (isOfType (message, 0xe0))
                return std::min (byteAt (message, 1), 127) | (std::min (byteAt (message, 2), 127) << 7);
            return controllerValue << 7;

        case HiResMsb:
            return controllerValue << 7;

        case HiResPair:
            return (partnerPresent ? getPartner().getHiResValue() : 0) | controllerValue;

        default:
            return 0;
    }
}

bool MidiEvent::isHiRes() const noexcept
{
    return kind == HiResPair || kind == HiResMsb || isOfType (message, 0xe0);
}

int MidiEvent::getControllerNumber() const noexcept
{
    if (kind == Plain || kind == HiResMsb)
        return isOfType (message, 0xb0) ? byteAt (message, 1) : 0;

    if (kind == HiResPair && partnerPresent)
        return isOfType (partnerMessage, 0xb0) ? byteAt (partnerMessage, 1) : 0;

    return 0;
}

bool MidiEvent::isSystemMessage() const noexcept
{
    return message.getRawDataSize() >= 1 && statusOf (message) >= 0xf0;
}

void MidiEvent::setValue (int value)
{
    const auto status = statusOf (message);
    const auto stamp = message.getTimeStamp();
    const auto clamped = juce::jlimit (0, 127, value);

    if (isOfType (message, 0xb0) || isNote (message))
        message = juce::MidiMessage (status, byteAt (message, 1), clamped, stamp);
    else if (isOfType (message, 0xe0))
        message = juce::MidiMessage (status, std::max (value, 0) & 0x7f, juce::jlimit (0, 127, value >> 7), stamp);
}

//==================================================================================================
void MidiEventPin::setEvent (const MidiEvent& newEvent)
{
    event = newEvent;
    propagate();
}

bool MidiEventPin::isCompatibleWith (const mapping::ChipPin& other) const
{
    return dynamic_cast<const MidiEventPin*> (&other) != nullptr;
}

bool MidiEventPin::assignFrom (const mapping::ChipPin& source)
{
    const auto* other = dynamic_cast<const MidiEventPin*> (&source);

    if (other == nullptr)
        return false;

    event = other->event;
    propagate();
    return true;
}

bool MidiEventPin::getText (juce::String& text) const
{
    const auto& message = event.getMessage();

    if (isNote (message))
    {
        const bool pressed = (statusOf (message) & 0xf0) == 0x90 && byteAt (message, 2) > 0;
        text = juce::MidiMessage::getMidiNoteName (byteAt (message, 1), true, true, 4) + (pressed ? "ON" : "OFF");
        return true;
    }

    if (isOfType (message, 0xb0))
    {
        const auto* name = juce::MidiMessage::getControllerName (byteAt (message, 1));
        text = name != nullptr ? juce::String (name) : juce::String();
        return true;
    }

    return false;
}

//==================================================================================================
MidiBufferPin::~MidiBufferPin()
{
    cancelPendingUpdate();
}

void MidiBufferPin::setBuffer (const juce::MidiBuffer& newBuffer)
{
    buffer = newBuffer;
    propagate();
}

void MidiBufferPin::addMessage (const juce::MidiMessage& message)
{
    buffer.addEvent (message, 0);

    if (flushRequest)
        handOver();
    else
        triggerAsyncUpdate();
}

void MidiBufferPin::handOver()
{
    cancelPendingUpdate();

    if (buffer.isEmpty())
        return;

    propagate();
    buffer.clear();
}

bool MidiBufferPin::isCompatibleWith (const mapping::ChipPin& other) const
{
    return dynamic_cast<const MidiBufferPin*> (&other) != nullptr;
}

bool MidiBufferPin::assignFrom (const mapping::ChipPin& source)
{
    const auto* other = dynamic_cast<const MidiBufferPin*> (&source);

    if (other == nullptr)
        return false;

    buffer = other->buffer;
    propagate();
    return true;
}

} // namespace midi
