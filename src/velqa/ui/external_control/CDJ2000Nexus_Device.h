#pragma once

#include "velqa/ui/external_control/CDJ2000NexusMapping.h"
#include "velqa/ui/external_control/CDJ2000NexusReports.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace velqa
{
class CDJ2000Nexus_Device;
class CDJ2000NexusInitStateMachine;

/** Sends, on the message thread, whatever output its device has marked as changed. */
class CDJ2000Nexus_DeviceCommitter final : public juce::AsyncUpdater
{
public:
    explicit CDJ2000Nexus_DeviceCommitter (CDJ2000Nexus_Device& d) : device (d) {}
    void handleAsyncUpdate() override;

private:
    CDJ2000Nexus_Device& device;
};

/** One connected CDJ-2000nexus: its input report history, its output report images and
    display content, its mapping, committer and deck choice. Made and deleted on the message
    thread by the listener; inputReceived runs on the transport's reader thread, everything
    else on the message thread. Setters only change the images and trigger the committer,
    which sends what differs from what was sent last. Not copyable.

    The players that share the CDJ-2000nexus's report layouts (the CDJ-2000) derive from it
    and give their differences as a Model. */
class CDJ2000Nexus_Device : public juce::AsyncUpdater
{
public:
    using MappingFactory = std::function<std::unique_ptr<CDJ2000NexusMapping> (CDJ2000Nexus_Device&)>;

    /** Where a model on these report layouts differs from the CDJ-2000nexus. */
    struct Model
    {
        /** The button bits of dwords A and B handed to the mapping (A29 and A30 only while the
            browse section is valid). The flags of B (23, 26, 29, 30, 31) never are. */
        std::uint32_t buttonsA = 0xffffffffu;
        std::uint32_t buttonsB = 0x1b7fffffu;
        /** Knob 2 (byte 10) and the touch strip (B26, bytes 19-20) are read. */
        bool readsKnob2 = true;
        bool readsStrip = true;
        /** Lifting the finger off the touch strip is handed to the mapping. */
        bool stripReportsRelease = true;
        /** The fader is handed over as 1 - (v + 1000) / 2000: its top gives 1. */
        bool pitchInverted = false;
        /** L21 echoes the jog top's touch while the vinyl mode is on. */
        bool jogTouchEcho = true;
        /** The deck choice hands over the reverse switch and both knobs, not only knob 1. */
        bool pushesReverseAndKnob2 = true;
        /** The symbol code of a list row, and the characters a row is cut to. */
        int (*listSymbol) (int flags, int listKind) noexcept = cdj2000nexus::listSymbolCode;
        int listRowLength = cdj2000nexus::maximumListRowLength;
        /** Every strip column is round(t x 400 / length); the cue mark covers its column and
            the next, and stops at 398. Otherwise columns scale by 399 (loop lengths by 400). */
        bool stripColumnsBy400 = false;
        /** The strip always shows its marks in the normal colour, whatever setWaveform asks. */
        bool stripAlwaysFull = false;
        /** The loop region is drawn even at column 0 with no length (no loop at all). */
        bool loopRegionAlwaysDrawn = false;
        /** A new start beyond the old region resets the loop length first. */
        bool loopStartResetsLength = true;
        /** The track length marks the track report for sending. */
        bool trackLengthSendsTrackReport = true;
        /** Blanking the player also blanks the artwork; the blank list payload's length. */
        bool blanksArtwork = true;
        int blankListBytes = 1;
        /** The tempo field holds whole beats per minute, and the tempo and pitch fields round
            ties to even (127.5 gives 128, 120.5 gives 120). */
        bool wholeTempoTiesToEven = false;
        /** Columns of the waveform strip. A strip of fewer than 400 columns has no marks: each
            column is (round(level x 14 / 256) + 1) x 8, ties to even. */
        int waveformColumns = cdj2000nexus::waveformColumns;
        /** The deck choice shows a window of two players (no pictures), and one choice is
            remembered by every player of the model. */
        bool deckChoiceWindows = false;
        /** The browse section (rotary, load and back) is read whatever B23 says. */
        bool browseAlwaysRead = false;
        /** The display is three text lines (showLines): the deck choice goes there, and the
            blanking sends the state report with S27-S31 and three empty lines. */
        bool lineDisplay = false;
        /** Knob 1 (byte 9) is read. */
        bool readsKnob1 = true;
        /** The differences of the rotary (bytes 11-12) and the jog (bytes 15-16) positions. */
        int (*rotaryDifference) (std::uint16_t newValue, std::uint16_t oldValue) noexcept = cdj2000nexus::wrappedDifference;
        int (*jogDifference) (std::uint16_t newValue, std::uint16_t oldValue) noexcept = cdj2000nexus::wrappedDifference;
        /** The tempo and pitch fields, when the model writes them its own way. */
        std::uint16_t (*tempoField) (double beatsPerMinute) noexcept = nullptr;
        std::int16_t (*pitchField) (double percent) noexcept = nullptr;
        /** The deck choice starts on Player A, free or not, and follows the free players from
            there: with none free it stands on none (noFreeCdjDeckSlot), shows nothing new
            and a push assigns nothing. */
        bool choiceFromPlayerA = false;
        /** The kinds (bit k for kind k) of the zero reports that blank a basic-mode player. */
        std::uint32_t blankKinds = 0x7eu;
    };

    CDJ2000Nexus_Device (const juce::String& transportPath, bool extendedMode, const MappingFactory& makeMapping);
    ~CDJ2000Nexus_Device() override;

    /** Reader thread: one input report. A report shorter than the 21 bytes of the layout, or
        with another report id than the player's first report, is dropped (counted, and traced
        once per device on the message thread): the last good state stays. Every button edge
        goes into a fixed queue, so a press and its release between two interpretations both
        reach the mapping. Nothing here allocates or waits for a lock. */
    void inputReceived (const std::uint8_t* data, int length);
    /** Reports dropped so far (any thread). */
    int getDroppedReportCount() const noexcept { return droppedReports.load(); }
    /** Button edges the queue holds at the most between two interpretations; beyond them the
        mapping is handed the buttons' latest state instead. */
    static constexpr int edgeQueueSize = 127;

    // --- setters of the mapping (message thread) --------------------------------------------
    void setTimeModeLamp (bool on) { setLamp (5, 1, on); }
    void setLoadedLamp (bool on) { setLamp (5, 2, on); }
    void setReloopLamp (bool on) { setLamp (5, 3, on); }
    void setLoopOutLamp (bool on) { setLamp (5, 4, on); }
    void setLoopInLamp (bool on) { setLamp (5, 5, on); }
    void setCueLamp (bool on) { setLamp (5, 6, on); }
    void setPlayLamp (bool on) { setLamp (5, 7, on); }
    void setSlipLamp (bool on) { setLamp (5, 9, on); }
    void setTempoResetLamp (bool on) { setLamp (5, 10, on); }
    void setPitchModeLamp (bool on) { setLamp (5, 15, on); }
    void setReverseLamp (bool on) { setLamp (5, 20, on); }
    void setSyncLamp (bool on) { setLamp (9, 0, on); }
    void setMasterLamp (bool on) { setLamp (9, 1, on); }
    void setQuantizeLamp (bool on) { setLamp (9, 2, on); }
    void setStripModeLamp (bool on) { setLamp (9, 3, on); }
    /** Hot cue 0 (A), 1 (B) or 2 (C): a 2-bit code. */
    void setHotCueLamp (int hotCue, int code);
    void setVinylMode (int mode);
    /** Position 0..3 lights one of the four pitch range lamps; 4 clears them. */
    void setPitchRangeLamps (int position);
    void setTrackPresent (bool present);
    void setPlayState (int state);
    void setTimeA (int minutes, int seconds, int hundredths);
    /** The track length: also the track report's length and the scale of every column. */
    void setTimeB (int minutes, int seconds, int hundredths);
    void setTempo (double beatsPerMinute);
    void setPitchDisplay (double percent);
    void setTitle (const juce::String& text);
    /** Line 1..5; lines 1, 2, 3 and 5 are sent. */
    void setTextLine (int line, const juce::String& text);
    void setTextLine (int line, double number) { setTextLine (line, juce::String (number, 1)); }
    void setMenuList (const std::vector<cdj2000nexus::ListRow>& rows, int selectedRow, int listKind);
    void setArtwork (const juce::Image& image);
    void setWaveform (const std::uint8_t* levels, bool full, bool alternativeColour);
    void setCuePosition (double milliseconds);
    void setPlayheadPosition (double milliseconds);
    void setLoop (double startMs, double lengthMs, bool active);
    void setHotCue (int slot, int minutes, int seconds, int hundredths, int count, bool redraw);
    bool isExtended() const noexcept { return extended; }
    int waveformWidth() const noexcept { return model.waveformColumns; }
    const Model& getModel() const noexcept { return model; }
    /** Hands the mapping the present reverse switch, knobs and fader, from the last report. */
    void pushCurrentState();
    /** On players with a line display: up to three rows, one highlighted (-1 for none). */
    virtual void showLines (const std::vector<cdj2000nexus::ListRow>& /*rows*/, int /*selectedRow*/) {}

    const juce::String& getPath() const noexcept { return path; }
    CDJ2000NexusMapping& getMapping() noexcept { return *mapping; }
    CDJ2000NexusInitStateMachine& getInitStateMachine() noexcept { return *initStateMachine; }
    CDJ2000Nexus_DeviceCommitter& getCommitter() noexcept { return *committer; }
    const std::array<std::uint8_t, cdj2000nexus::ledStateLength>& getLedState() const noexcept { return ledState; }
    const std::array<int, 8>& getHotCueColumns() const noexcept { return hotCueColumns; }
    int getLoopStartColumn() const noexcept { return loopStartColumn; }
    int getLoopLengthColumns() const noexcept { return loopLengthColumns; }
    int getCueColumn() const noexcept { return cueColumn; }
    int getPlayheadColumn() const noexcept { return playheadColumn; }
    /** Reports handed over by the reader thread so far. */
    int getInputCount() const noexcept { return inputCount.load(); }
    /** The payloads waiting for the committer. */
    const std::vector<std::uint8_t>& getWaveformPayload() const noexcept { return waveformPayloadBytes; }

    void handleAsyncUpdate() override;

protected:
    /** A model of its own; the derived device makes its mapping with installMapping. */
    CDJ2000Nexus_Device (const juce::String& transportPath, bool extendedMode, const Model& differences);
    void installMapping (const MappingFactory& makeMapping);
    void setLamp (int dwordByte, int bit, bool on);
    /** Sends a report unless it equals the last one of its kind queued; the second starts a
        batch and says whether it did. */
    void sendReport (const std::uint8_t* report);
    bool sendReportStartingBatch (const std::uint8_t* report);
    void endBatch();
    /** Run first by each commit: the model's own reports. */
    virtual void commitFirst() {}
    /** Run last by each commit, after the state report. */
    virtual void commitLast() {}

    /** Players whose deck choice starts when they are made, not at their first report: the
        derived device calls this at the end of its constructor. The first report is then
        compared with an all-zero one. */
    void startDeckChoiceNow();

public:
    /** Hooks of the models whose device keeps display state of its own (message thread). A
        button the device takes (true) is not handed to the mapping; buttonHandled follows every
        button handed over; a rotary turn the device takes is not handed over either. */
    virtual bool buttonTaken (char /*dword*/, int /*bit*/, bool /*pressed*/) { return false; }
    virtual void buttonHandled (char /*dword*/, int /*bit*/, bool /*pressed*/) {}
    virtual bool rotaryTaken (int /*difference*/) { return false; }
    /** The deck choice on a model's own display: choice -1 is the title screen, 0..3 a player.
        False when the model shows it the common way. */
    virtual bool showOwnDeckChoice (int /*choice*/) { return false; }

private:
    friend class CDJ2000Nexus_DeviceCommitter;

    void changed();
    void commit();
    void sendText (int line, int kind);
    void sendPayload (int kind, std::vector<std::uint8_t>& payload);
    void renderWaveform();
    void clearDisplay();
    int columnOf (double milliseconds, double scale, bool rounded) const noexcept;
    double faderOf (const std::uint8_t* report) const noexcept;
    void queueButtonEdges (const cdj2000nexus::InputReport& before, const cdj2000nexus::InputReport& now) noexcept;
    void publishReport (const cdj2000nexus::InputReport& report) noexcept;
    cdj2000nexus::InputReport latestReport() const noexcept;
    void handButtons (const std::uint8_t* edges, int count, bool overflowed, const cdj2000nexus::InputReport& now);
    int sendLength() const noexcept { return extended ? cdj2000nexus::reportLength : cdj2000nexus::basicReportLength; }

    std::array<std::uint8_t, cdj2000nexus::reportLength> sent {}, work {};
    /** The report queued last of each kind (byte 1): the player keeps one state per kind, so a
        lamp or text report is compared with its own kind's only. A payload's reports (the list,
        artwork and waveform chunks) are compared with the report queued last. */
    std::array<std::array<std::uint8_t, cdj2000nexus::reportLength>, 32> sentOfKind {};
    std::array<bool, 32> kindSent {};
    bool alreadySent (const std::uint8_t* report) const noexcept;
    void noteSent (const std::uint8_t* report) noexcept;
    // From the reader thread to the message thread without a lock: the latest report behind a
    // sequence counter (odd while it is written), the button edges in a single-reader,
    // single-writer queue (bit | 0x20 for dword B | 0x40 pressed | 0x80 browse section valid).
    std::atomic<std::uint32_t> reportSequence { 0 };
    std::array<std::atomic<std::uint32_t>, 6> reportWords {};
    juce::AbstractFifo edgeFifo { edgeQueueSize + 1 };
    std::array<std::uint8_t, edgeQueueSize + 1> edgeQueue {};
    std::atomic<bool> edgesOverflowed { false };
    /** 0 before the first report, 1 while the reader stores it, 2 after. */
    std::atomic<int> startState { 0 };
    std::atomic<int> droppedReports { 0 };
    // Reader thread (firstInput written once, before startState becomes 2).
    cdj2000nexus::InputReport firstInput {}, readerLast {};
    std::uint8_t reportId = 0;
    bool reportIdKnown = false;
    // Message thread.
    cdj2000nexus::InputReport previousInput {};
    std::uint64_t handedButtons = 0; // A in bits 0-31, B in 32-63: what the mapping was handed
    bool primed = false, dropTraced = false;
    std::array<std::uint8_t, cdj2000nexus::ledStateLength> ledState {};
    bool ledDirty = false;
    std::array<std::uint8_t, cdj2000nexus::reportLength> trackReportImage {};
    bool trackReportDirty = false;
    struct TextLine
    {
        juce::String text;
        bool dirty = false;
    };
    std::array<TextLine, 5> textLines;
    juce::String path;
    bool extended;
    Model model;
    std::unique_ptr<CDJ2000NexusMapping> mapping;
    std::unique_ptr<CDJ2000NexusInitStateMachine> initStateMachine;
    std::atomic<bool> startRequested { false };
    bool machineStarted = false;
    juce::Image artworkImage;
    std::vector<std::uint8_t> artworkPayloadBytes, listPayloadBytes, waveformPayloadBytes;
    bool waveformFull = true;
    bool waveformAltColour = false;
    int cueColumn = -1, playheadColumn = -1, loopStartColumn = 0, loopLengthColumns = 0;
    bool loopActive = false;
    std::array<int, 8> hotCueColumns;
    double trackLengthMs = 0;
    bool hasWaveform = false;
    std::array<std::uint8_t, cdj2000nexus::waveformColumns> waveformLevels {};
    std::atomic<bool> shuttingDown { false };
    std::atomic<int> inputCount { 0 };
    std::unique_ptr<CDJ2000Nexus_DeviceCommitter> committer;

    JUCE_DECLARE_NON_COPYABLE (CDJ2000Nexus_Device)
};

} // namespace velqa
