#pragma once

#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"

namespace velqa
{
class CDJ350_Device;

namespace cdj350
{
constexpr std::uint16_t productId = 0x0156;
constexpr std::uint8_t textReportKind = 7;
constexpr std::uint8_t markerEntry = 0x2d, markerLast = 0x5c;
} // namespace cdj350

/** Moves the text of one display line when it does not fit: its start rests 2 s, then it moves
    one character every 200 ms until only its last character shows, and its start rests 30 s
    before it moves again. Message thread. */
class CDJ350_TextScroller final : public juce::Timer
{
public:
    CDJ350_TextScroller (CDJ350_Device& d, int lineIndex) : device (d), line (lineIndex) {}
    ~CDJ350_TextScroller() override { stopTimer(); }

    /** True when the text scrolls. */
    bool setText (const juce::String& text, std::uint8_t symbol, int marker);
    void step();
    void timerCallback() override;

    int getPosition() const noexcept { return position; }
    int getWidth() const noexcept { return width; }

private:
    void show (const juce::String& window);

    CDJ350_Device& device;
    int line; // 0 for line 1, 1 for line 2
    int position = -1;
    juce::String text;
    std::uint8_t symbol = 0;
    int marker = 0;
    int width = 11;
    bool endReached = false;
};

/** One connected CDJ-350: the state report of the CDJ-2000nexus's layout and a kind-7 text
    report with the player's two display lines, both 37 bytes. The device keeps a display page
    (0 the browser, 1 the track title and artist, 2 the title and album) switched by its page
    button, by the rotary on pages 1 and 2 and by the deck's Loaded state. The deck choice starts
    when the device is made and shows on the two lines; the rotary and jog wrap with 0xffff.
    Threads and ownership as CDJ2000Nexus_Device. */
class CDJ350_Device final : public CDJ2000Nexus_Device
{
public:
    CDJ350_Device (const juce::String& transportPath, const MappingFactory& makeMapping);
    ~CDJ350_Device() override;

    // Setters of the mapping beyond the common ones.
    void setMatchBpmLamp (bool on) { setLamp (9, 1, on); }
    void setAutoLoopActiveLamp (bool on) { setLamp (9, 3, on); }
    void setBrowserLines (const cdj2000nexus::ListRow& row0, const cdj2000nexus::ListRow& row1);
    void setTrackTexts (const juce::String& title, const juce::String& artist, const juce::String& album);
    void setDisplayPageForLoaded (bool loaded);

    /** The lines of the text report; true when the line changed (the committer is triggered). */
    bool setLine1Text (const juce::String& text, std::uint8_t symbol);
    bool setLine2Text (const juce::String& text, std::uint8_t symbol, int marker);
    void refreshDisplay();

    int getDisplayPage() const noexcept { return displayPage; }
    CDJ350_TextScroller& getScroller (int line) noexcept { return line == 0 ? *scroller1 : *scroller2; }
    const std::array<std::uint8_t, cdj2000nexus::basicReportLength>& getTextReport() const noexcept { return textReport; }

    static const Model model;

    bool buttonTaken (char dword, int bit, bool pressed) override;
    bool rotaryTaken (int difference) override;
    bool showOwnDeckChoice (int choice) override;

private:
    void commitLast() override;
    void setPage (int page, bool refresh);

    int displayPage = 0;
    std::array<juce::String, 2> browserLines;
    std::uint8_t line1Symbol = 0, line2Symbol = 0;
    int line2Marker = 0;
    std::array<juce::String, 3> trackTexts;
    juce::String lastLine1Text, lastLine2Text;
    std::uint8_t lastLine1Symbol = 0, lastLine2Symbol = 0, lastLine2Marker = 0;
    std::array<std::uint8_t, cdj2000nexus::basicReportLength> textReport {};
    bool textDirty = false;
    std::unique_ptr<CDJ350_TextScroller> scroller1, scroller2;
};

/** The CDJ-350's HID listener: one per process, one CDJ350_Device per connected player. */
class CDJ350HIDHard final : public CDJ2000NexusHIDHard
{
public:
    explicit CDJ350HIDHard (CDJ2000Nexus_Device::MappingFactory makeMapping);

    static void setMappingFactory (CDJ2000Nexus_Device::MappingFactory makeMapping);
};

/** Creates the listener if there is none and registers it with the HID transport for 08e4:0156.
    Message thread. */
void registerCdj350();
/** Deletes the listener, which blanks and closes its players. Before the transport is deleted. */
void unregisterCdj350();
CDJ350HIDHard* getCdj350Listener();

} // namespace velqa
