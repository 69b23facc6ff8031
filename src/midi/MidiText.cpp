#include "midi/MidiText.h"

#include "core/OutsideText.h"

namespace midi
{

namespace
{
// Controller numbers of each display position, left to right.
constexpr std::uint8_t hc4500High1[] = { 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d };
constexpr std::uint8_t hc4500Low1[] = { 0x21, 0x22, 0x23, 0x24, 0x25, 0x27, 0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2d };
constexpr std::uint8_t hc4500High2[] = { 0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19 };
constexpr std::uint8_t hc4500Low2[] = { 0x2e, 0x2f, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39 };
constexpr std::uint8_t s3700High1[] = { 0x01, 0x02, 0x03, 0x04, 0x05, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x58, 0x59, 0x5a, 0x5b };
constexpr std::uint8_t s3700Low1[] = { 0x21, 0x22, 0x23, 0x24, 0x25, 0x27, 0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2d, 0x5c, 0x5d, 0x5e, 0x5f };
constexpr std::uint8_t s3700High2[] = { 0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x6c, 0x6d, 0x6e, 0x6f };
constexpr std::uint8_t s3700Low2[] = { 0x2e, 0x2f, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x70, 0x75, 0x76, 0x77 };

template <std::size_t length>
std::uint8_t at (const std::uint8_t (&table)[length], int position) noexcept
{
    return table[static_cast<std::size_t> (juce::jlimit (0, static_cast<int> (length) - 1, position))];
}

std::array<std::uint8_t, 6> bytesOf (std::uint8_t code) noexcept
{
    return { 0xb0, 0xff, static_cast<std::uint8_t> (code >> 4), 0xb0, 0xff, static_cast<std::uint8_t> (code & 0x0f) };
}

/** The printable ASCII range that both models show as themselves, and the tilde. */
bool isShownAsItself (std::uint16_t character) noexcept
{
    return (character >= 0x20 && character <= 0x7d) || character == 0x7e;
}

template <class Character>
class DenonElement : public MidiTextElement
{
public:
    DenonElement (int displayLength, std::uint8_t defaultCodeOfModel, bool dollarAsAB)
        : displayLength (displayLength), defaultCode (defaultCodeOfModel), dollar (dollarAsAB)
    {
    }

    int length() const override { return displayLength; }

protected:
    std::uint8_t codeOf (std::uint16_t character) const override
    {
        if (dollar && character == '$')
            return 0xab;
        return isShownAsItself (character) ? static_cast<std::uint8_t> (character) : defaultCode;
    }

    std::unique_ptr<MidiCharacter> makeCharacter (std::uint8_t code) const override
    {
        return std::make_unique<Character> (bytesOf (code));
    }

private:
    int displayLength;
    std::uint8_t defaultCode;
    bool dollar;
};
} // namespace

void MidiCharacter::setChannel (int channel) noexcept
{
    const auto status = static_cast<std::uint8_t> (0xb0 + juce::jlimit (1, 16, channel) - 1);
    bytes[0] = status;
    bytes[3] = status;
}

void DenonHC4500_1_MidiCharacter::setPosition (int i) { setControllers (at (hc4500High1, i), at (hc4500Low1, i)); }
void DenonHC4500_2_MidiCharacter::setPosition (int i) { setControllers (at (hc4500High2, i), at (hc4500Low2, i)); }
void DenonS3700_1_MidiCharacter::setPosition (int i) { setControllers (at (s3700High1, i), at (s3700Low1, i)); }
void DenonS3700_2_MidiCharacter::setPosition (int i) { setControllers (at (s3700High2, i), at (s3700Low2, i)); }

class DenonHC4500_1MidiTextElement final : public DenonElement<DenonHC4500_1_MidiCharacter>
{
public:
    DenonHC4500_1MidiTextElement() : DenonElement (12, 0x10, true) {}
};

class DenonHC4500_2MidiTextElement final : public DenonElement<DenonHC4500_2_MidiCharacter>
{
public:
    DenonHC4500_2MidiTextElement() : DenonElement (12, 0x10, true) {}
};

class DenonS3700_1MidiTextElement final : public DenonElement<DenonS3700_1_MidiCharacter>
{
public:
    DenonS3700_1MidiTextElement() : DenonElement (16, 0x00, false) {}
};

class DenonS3700_2MidiTextElement final : public DenonElement<DenonS3700_2_MidiCharacter>
{
public:
    DenonS3700_2MidiTextElement() : DenonElement (16, 0x00, false) {}
};

//==================================================================================================
MidiTextElement::~MidiTextElement() = default;

MidiTextElement* MidiTextElement::forKind (const juce::String& kind)
{
    if (kind == "DENONHC4500_1")
    {
        static DenonHC4500_1MidiTextElement element;
        return &element;
    }
    if (kind == "DENONHC4500_2")
    {
        static DenonHC4500_2MidiTextElement element;
        return &element;
    }
    if (kind == "DENONS3700_1")
    {
        static DenonS3700_1MidiTextElement element;
        return &element;
    }
    if (kind == "DENONS3700_2")
    {
        static DenonS3700_2MidiTextElement element;
        return &element;
    }
    return nullptr;
}

MidiCharacter& MidiTextElement::characterOf (std::uint16_t character, int position, int channel)
{
    auto& entry = table[character];

    if (entry == nullptr)
        entry = makeCharacter (codeOf (character));

    entry->setChannel (channel);
    entry->setPosition (position);
    return *entry;
}

void MidiTextElement::render (const juce::String& text, MidiSequence& sequence, int channel)
{
    const auto shown = std::min (length(), text.length());
    auto next = text.getCharPointer();

    for (int i = 0; i < length(); ++i)
    {
        const auto character = i < shown ? static_cast<std::uint16_t> (next.getAndAdvance() & 0xffff) : std::uint16_t (' ');
        const auto& c = characterOf (character, i, channel);
        sequence.add (MidiEvent (c.getFirst(), MidiEvent::Plain), 0);
        sequence.add (MidiEvent (c.getSecond(), MidiEvent::Plain), 0);
    }
}

void MidiTextElement::blank (std::vector<MidiEvent>& events, int channel)
{
    for (int i = 0; i < length(); ++i)
    {
        const auto& c = characterOf (' ', i, channel);
        events.emplace_back (c.getFirst(), MidiEvent::Plain);
        events.emplace_back (c.getSecond(), MidiEvent::Plain);
    }
}

//==================================================================================================
MidiText::MidiText (MidiBufferPin& output) : sequence (output) {}

MidiText::~MidiText()
{
    stopTimer();
}

bool MidiText::readXml (const juce::XmlElement& mappingElement)
{
    displays.clear();
    sequence.clear();

    for (const auto* child : mappingElement.getChildWithTagNameIterator ("miditext"))
    {
        auto* element = MidiTextElement::forKind (child->getStringAttribute ("kind"));

        if (element == nullptr)
            continue;

        const auto channelText = child->getStringAttribute ("channel").trim();
        const auto channel = channelText.startsWithIgnoreCase ("0x") ? channelText.substring (2).getHexValue32()
                                                                     : core::intFromText (channelText);
        // Beyond 1 to 16 the status byte would be another message, not a controller change.
        displays.push_back ({ element, juce::jlimit (1, 16, channel) });
    }

    return true;
}

void MidiText::setText (const juce::String& newText)
{
    if (shown && newText == text)
        return;

    text = newText;
    shown = true;
    stopTimer();
    scrolls.clear();
    sequence.stop();
    sequence.clear();

    for (std::size_t d = 0; d < displays.size(); ++d)
    {
        auto& display = displays[d];
        display.element->render (text, sequence, display.channel);

        if (text.length() > display.element->length())
        {
            scrolls.push_back ({ d, 0 });

            if (! isTimerRunning())
                startTimer (scrollIntervalMs);
        }
    }

    sequence.play (true);
}

void MidiText::timerCallback()
{
    sequence.stop();
    sequence.clear();

    for (auto& scroll : scrolls)
    {
        const auto& display = displays[scroll.display];
        const auto window = text.substring (scroll.position, scroll.position + display.element->length());

        if (++scroll.position >= text.length())
            scroll.position = 0;

        display.element->render (window, sequence, display.channel);
    }

    sequence.play (true);
}

void MidiText::collectBlanks (std::vector<MidiEvent>& events) const
{
    for (const auto& display : displays)
        display.element->blank (events, display.channel);
}

void MidiText::stopScrolling()
{
    stopTimer();
    scrolls.clear();
    sequence.stop();
    sequence.clear();
    shown = false;
}

} // namespace midi
