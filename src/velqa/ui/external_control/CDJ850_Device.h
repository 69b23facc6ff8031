#pragma once

#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"
#include "velqa/ui/external_control/CDJ850Reports.h"

namespace velqa
{
class CDJ850_Device;

/** Moves one line's text when it is too long and highlighted: its start rests 1000 ms, then it
    moves one character every 200 ms through the text and 5 spaces, rests 1000 ms at each return
    to the start and stops there after the fifth. A long text that is not highlighted is shown
    cut. Message thread. */
class CDJ850_TextScroller final : public juce::Timer
{
public:
    CDJ850_TextScroller (CDJ850_Device& d, int lineNumber) : device (d), line (lineNumber) {}
    ~CDJ850_TextScroller() override { stopTimer(); }

    /** True when the text is too long for the line. */
    bool setText (const juce::String& text, std::uint8_t prefix, int indent, bool highlighted, bool raw);
    void step();
    void timerCallback() override;

    int getPosition() const noexcept { return position; }
    int getLoopCount() const noexcept { return loopCount; }

private:
    CDJ850_Device& device;
    int line;
    int position = -1;
    juce::String fullText, loopText;
    std::uint8_t prefix = 0;
    int indent = 0;
    bool highlighted = false;
    int width = cdj850::lineWidth;
    bool wrapped = false;
    int loopCount = 0;
};

/** One connected CDJ-850: the CDJ-2000nexus's input and state report layouts in the basic mode
    only (37-byte reports), with three text lines sent as kind-8 messages, each with its own
    scroller. What differs is in its Model: the rotary, load and back are always read (there is
    no B23), one knob, no strip, a pitch fader handed over inverted, a whole-BPM tempo with ties
    to even, and the deck choice on the text lines. All text reports of one commit travel in one
    batch, the state report in a batch of its own. Threads and ownership as
    CDJ2000Nexus_Device. */
class CDJ850_Device final : public CDJ2000Nexus_Device
{
public:
    CDJ850_Device (const juce::String& transportPath, const MappingFactory& makeMapping);
    ~CDJ850_Device() override;

    void setAutoLoopLamp (int button, bool on)
    {
        if (button >= 1 && button <= 4)
            setLamp (5, 15 + button, on);
    }

    /** Rows 0..2 on the lines, their prefixes from their flags and their texts in ASCII; lines
        without a row are cleared. */
    void showLines (const std::vector<cdj2000nexus::ListRow>& rows, int selectedRow) override;
    /** The track's title (prefix 0x11, highlighted, so that a long one scrolls), artist (0x13)
        and album (0x12) on lines 0..2, in ASCII, as the CDJ-400 marks its track texts. */
    void showTrackTexts (const juce::String& title, const juce::String& artist, const juce::String& album);
    /** Rebuilds the line's message unless its four values are unchanged; true when rebuilt (the
        committer is triggered). */
    bool setLineText (int line, const juce::String& text, std::uint8_t prefix, int indent, bool highlighted, bool raw);

    CDJ850_TextScroller& getScroller (int line) { return *scrollers[static_cast<size_t> (line)]; }

    static const Model model;

private:
    void commitFirst() override;

    struct Line
    {
        juce::String text;
        std::uint8_t prefix = 0;
        int indent = 0;
        bool highlighted = false;
        bool built = false;
        std::vector<std::uint8_t> message; // waiting to be sent; empty when nothing waits
    };
    std::array<Line, cdj850::numLines> lines;
    std::array<std::unique_ptr<CDJ850_TextScroller>, cdj850::numLines> scrollers;
};

/** The CDJ-850's HID listener: one per process, one CDJ850_Device per connected player. */
class CDJ850HIDHard final : public CDJ2000NexusHIDHard
{
public:
    explicit CDJ850HIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping);

    static void setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping);
};

/** Creates the listener if there is none and registers it with the HID transport for 08e4:0157.
    Message thread. */
void registerCdj850();
/** Deletes the listener, which blanks and closes its players. Before the transport is deleted. */
void unregisterCdj850();
CDJ850HIDHard* getCdj850Listener();

} // namespace velqa
