#pragma once

#include "midi/MidiSequence.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace midi
{

/** One character of a Denon display: two controller messages of three bytes, the high and the
    low nibble of the device's character code, to the controller numbers of a position. */
class MidiCharacter
{
public:
    explicit MidiCharacter (std::array<std::uint8_t, 6> bytes) : bytes (bytes) {}
    virtual ~MidiCharacter() = default;

    /** Writes the controller numbers of display position i into both messages. */
    virtual void setPosition (int position) = 0;
    void setChannel (int channel) noexcept;

    juce::MidiMessage getFirst() const { return juce::MidiMessage (bytes[0], bytes[1], bytes[2]); }
    juce::MidiMessage getSecond() const { return juce::MidiMessage (bytes[3], bytes[4], bytes[5]); }

protected:
    void setControllers (std::uint8_t high, std::uint8_t low) noexcept
    {
        bytes[1] = high;
        bytes[4] = low;
    }

private:
    std::array<std::uint8_t, 6> bytes;
};

class DenonHC4500_MidiCharacter : public MidiCharacter
{
public:
    using MidiCharacter::MidiCharacter;
};

class DenonHC4500_1_MidiCharacter final : public DenonHC4500_MidiCharacter
{
public:
    using DenonHC4500_MidiCharacter::DenonHC4500_MidiCharacter;
    void setPosition (int position) override;
};

class DenonHC4500_2_MidiCharacter final : public DenonHC4500_MidiCharacter
{
public:
    using DenonHC4500_MidiCharacter::DenonHC4500_MidiCharacter;
    void setPosition (int position) override;
};

class DenonS3700_MidiCharacter : public MidiCharacter
{
public:
    using MidiCharacter::MidiCharacter;
};

class DenonS3700_1_MidiCharacter final : public DenonS3700_MidiCharacter
{
public:
    using DenonS3700_MidiCharacter::DenonS3700_MidiCharacter;
    void setPosition (int position) override;
};

class DenonS3700_2_MidiCharacter final : public DenonS3700_MidiCharacter
{
public:
    using DenonS3700_MidiCharacter::DenonS3700_MidiCharacter;
    void setPosition (int position) override;
};

/** One character display of a controller: shows a text, or spaces, on a MIDI channel. The
    elements are process-wide, each created with its character table on first use; a character
    the table lacks is added to it with the model's default code (the table is keyed by 16-bit
    codes, so it stays bounded). Message thread only. */
class MidiTextElement
{
public:
    virtual ~MidiTextElement();

    /** Adds the messages that show the text (cut to the display, spaces after it) to the
        sequence, on channel 1 to 16. */
    virtual void render (const juce::String& text, MidiSequence& sequence, int channel);
    /** Appends the messages that show spaces on the whole display. */
    virtual void blank (std::vector<MidiEvent>& events, int channel);
    virtual int length() const = 0;

    /** The element of a kind text ("DENONHC4500_1" ...), compared exactly; null for another. */
    static MidiTextElement* forKind (const juce::String& kind);

protected:
    /** The device code of a character, where it differs from the character's own. */
    virtual std::uint8_t codeOf (std::uint16_t character) const = 0;
    virtual std::unique_ptr<MidiCharacter> makeCharacter (std::uint8_t code) const = 0;

private:
    MidiCharacter& characterOf (std::uint16_t character, int position, int channel);

    std::map<std::uint16_t, std::unique_ptr<MidiCharacter>> table;
};

class DenonHC4500_1MidiTextElement;
class DenonHC4500_2MidiTextElement;
class DenonS3700_1MidiTextElement;
class DenonS3700_2MidiTextElement;

/** The display text of an output mapping: the String states of its control shown on the
    displays its "miditext" children name, each text in one buffer; a text longer than a display
    scrolls one character every scrollIntervalMs. Message thread only. */
class MidiText : private juce::Timer
{
public:
    static constexpr int scrollIntervalMs = 250;

    /** The pin is not owned and must outlive the text. */
    explicit MidiText (MidiBufferPin& output);
    ~MidiText() override;

    /** The displays of the mapping element's "miditext" children of a known kind, with their
        channels (decimal, or hexadecimal after "0x"; kept within 1 to 16). Always true. */
    bool readXml (const juce::XmlElement& mappingElement);
    /** Shows the text on every display; the same text again sends nothing. */
    void setText (const juce::String& text);
    /** Appends the messages that blank every display. */
    void collectBlanks (std::vector<MidiEvent>& events) const;
    /** Stops scrolling and sends nothing; the next setText shows its text even when it is the
        same (another modifier layer may have used the displays meanwhile). */
    void stopScrolling();

    int getNumDisplays() const noexcept { return static_cast<int> (displays.size()); }
    int getChannel (int display) const { return displays[static_cast<std::size_t> (display)].channel; }
    const juce::String& getText() const noexcept { return text; }
    bool isScrolling() const noexcept { return juce::Timer::isTimerRunning(); }

    /** The scroll step: public so that a test can step through time itself. */
    void timerCallback() override;

private:
    struct Display
    {
        MidiTextElement* element;
        int channel;
    };

    struct Scroll
    {
        std::size_t display;
        int position;
    };

    juce::String text;
    // Whether the displays show the text: not before the first text, nor after stopScrolling.
    bool shown = false;
    MidiSequence sequence;
    std::vector<Display> displays;
    std::vector<Scroll> scrolls;
};

} // namespace midi
