#pragma once

#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"

namespace velqa
{
class CDJ400_Device;

namespace cdj400
{
constexpr std::uint16_t productId = 0x0143;
constexpr int fieldWidth = 12; ///< characters of the text field (bytes 25-36 of the state report)

/** The prefix code of a browser row from its flags: 0 for exactly 0x10000, then 0x11 for 0x80
    or 0x40, 0x15 for 0x400, 0x10 for 0x200, otherwise 0x20. */
std::uint8_t browsePrefixOf (int flags) noexcept;
/** What the field shows of a text: cut to 12 characters with prefix 0; otherwise the prefix
    code, a space and the text cut to 10. */
juce::String fieldText (const juce::String& text, std::uint8_t prefix);
} // namespace cdj400

/** Moves a text that does not fit the field: its start rests 2000 ms, then it loses one leading
    character every 400 ms until one is left, and starts again from its beginning. A fitting text
    is shown as it is. Message thread. */
class CDJ400_TextScroller final : public juce::Timer
{
public:
    explicit CDJ400_TextScroller (CDJ400_Device& d) : device (d) {}
    ~CDJ400_TextScroller() override { stopTimer(); }

    /** True when the text scrolls. */
    bool setText (const juce::String& text, std::uint8_t prefix);
    void step();
    void timerCallback() override;

    int getPosition() const noexcept { return position; }
    int getWidth() const noexcept { return width; }

private:
    CDJ400_Device& device;
    int position = -1;
    juce::String text;
    std::uint8_t prefix = 0;
    int width = 10;
    bool endReached = false;
};

/** One connected CDJ-400: the CDJ-2000nexus's input and state report layouts in 37-byte reports,
    the state report the only output. Its one line of text is the 12-character field, showing one
    of four texts chosen by the display mode (0 the browser row, 1 the track name, 2 the album,
    3 the artist). The deck choice starts when the device is made and is shown in the field;
    the rotary and jog wrap with 0xffff. Threads and ownership as CDJ2000Nexus_Device. */
class CDJ400_Device final : public CDJ2000Nexus_Device
{
public:
    CDJ400_Device (const juce::String& transportPath, const MappingFactory& makeMapping);
    ~CDJ400_Device() override;

    // Setters of the mapping beyond the common ones.
    /** Hot cue 1..3: S bits 0..2. */
    void setHotCueLamp (int hotCue, bool on)
    {
        if (hotCue >= 1 && hotCue <= 3)
            setLamp (9, hotCue - 1, on);
    }
    void setAutoLoopActiveLamp (bool on) { setLamp (9, 3, on); }
    void setVinylModeLamp (bool on) { setLamp (5, 22, on); }
    void setTrackTexts (const juce::String& name, const juce::String& album, const juce::String& artist);
    void setLoaded (bool loaded);
    void setBrowseItem (const cdj2000nexus::ListRow& row);

    /** Writes the field unless text and prefix are those written last. */
    void setLine (const juce::String& text, std::uint8_t prefix);
    void showDisplayMode();

    int getDisplayMode() const noexcept { return displayMode; }
    CDJ400_TextScroller& getScroller() noexcept { return *scroller; }
    /** The field as the state report holds it. */
    juce::String getField() const;

    static const Model model;

    bool buttonTaken (char dword, int bit, bool pressed) override;
    void buttonHandled (char dword, int bit, bool pressed) override;
    bool rotaryTaken (int difference) override;
    bool showOwnDeckChoice (int choice) override;

private:
    int displayMode = 0;
    juce::String browseText, nameText, albumText, artistText, lastShownText;
    std::uint8_t browsePrefix = 0, lastShownPrefix = 0;
    std::unique_ptr<CDJ400_TextScroller> scroller;
};

/** The CDJ-400's HID listener: one per process, one CDJ400_Device per connected player. */
class CDJ400HIDHard final : public CDJ2000NexusHIDHard
{
public:
    explicit CDJ400HIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping);

    static void setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping);
};

/** Creates the listener if there is none and registers it with the HID transport for 08e4:0143.
    Message thread. */
void registerCdj400();
/** Deletes the listener, which blanks and closes its players. Before the transport is deleted. */
void unregisterCdj400();
CDJ400HIDHard* getCdj400Listener();

} // namespace velqa
