#pragma once

#include "velqa/ui/external_control/CDJ2000NexusMapping.h"
#include "velqa/ui/external_control/CdjMappingBase.h"

#include <array>
#include <vector>

namespace velqa
{
class CDJ2000Nexus_Device;

/** The control mapping of the CDJ players whose four auto-loop buttons choose loop lengths from
    pages: the CDJ-900 (three pages, a long press of the loop mode button for the third) and the
    CDJ-850 (two pages toggled by the loop mode button). Hardware events from the driver become
    control actions on the deck and the browser; the deck's published states drive the player's
    lamps, time and tempo fields and browser (a list, or the text lines).

    The shared machinery is CdjMappingBase's; a model derives from this class with its
    PagedModel and its device's auto-loop and page lamps.

    Inert until assignPlayer. Message thread only. Timers (ids): 0 play time and previous/next
    hot cue (10 ms), 1 cue lamp blink, 2 play lamp blink, 3 search repeat (1 ms), 4 first search
    repeat (250 ms, once), 5/6/7 loop lamp blinks, 8 auto-loop button blink (90 ms), 9 slip lamp
    blink, 10 long press of the loop mode button (500 ms, once). */
class CdjPagedMapping : public CDJ2000NexusMapping, public CdjMappingBase
{
public:
    static constexpr int numTimers = 14;
    enum : int
    {
        autoLoopBlinkTimer = 8, longPressTimer = 10
    };

    /** Where the paged models differ. */
    struct PagedModel
    {
        /** Pages of the auto-loop buttons: 2 or 3 (the values of page p are autoLoopValueOf). */
        int numPages;
        /** The loop mode button turns pages on release, and held 500 ms goes to the last page;
            otherwise each press toggles pages 0 and 1. */
        bool holdForLastPage;
        /** Slip button and lamp, track texts and the waveform strip (extended mode). */
        bool slipTextsAndWaveform;
        /** Browser rows asked of the active browsable. */
        int browserRows;
        /** The rows are asked as a window around the selection. */
        bool browserWindow = false;
    };

    ~CdjPagedMapping() override;

    /** The AutoLoopSelectAndTrigger value of button 0..3 on page 0..2. */
    static int autoLoopValueOf (int page, int button) noexcept;

    // CDJ2000NexusMapping
    void assignPlayer (int playerIndex) override;
    void pushCurrentState (bool reverse, double knob1, double knob2, double pitchFader) override;
    void pushKnobAndPitch (double knob, double pitchFader) override;
    void detach() override;
    void buttonChanged (char dword, int bit, bool pressed) override;
    void knobChanged (int knob, double value) override;
    void rotaryMoved (int difference) override;
    void pitchFaderMoved (double value) override;
    void jogMoved (int difference, bool touched, bool moving, double speed) override;
    void touchStripChanged (bool touched, double position) override;

    // Read by tests and diagnostics.
    int getAutoLoopPage() const noexcept { return autoLoopPage; }
    int getActiveAutoLoopButton() const noexcept { return activeAutoLoopButton; }
    int getBlinkingAutoLoopButton() const noexcept { return blinkingAutoLoopButton; }
    bool getAutoLoopLamp (int button) const noexcept { return autoLoopLamps[static_cast<size_t> (button)]; }

protected:
    /** The mapping acts on the centre (not owned; it must outlive the mapping). */
    CdjPagedMapping (CDJ2000Nexus_Device& device, control::ControlCenter& centre, const PagedModel& model);

    /** Auto-loop button 0..3's lamp, and the page the loop mode lamps show. */
    virtual void setAutoLoopLamp (int button, bool on) = 0;
    virtual void showPage (int /*page*/) {}

    /** The deck states every paged and compact model shows the same way: play, cue, loops,
        pitch range and mode, vinyl and time modes, tempo and pitch. */
    void addSharedStates (const DeckAlias& deck);

    // CdjMappingBase
    void addStates (const DeckAlias& deck) override;
    void modelTimerCallback (int timerId) override;
    bool hasBrowser() const override;

private:
    void showLoopInLamp (bool on) override;
    void showLoopOutLamp (bool on) override;
    void loopBlinkShown (bool on) override;
    void loopStateShown() override;
    void showLoadedLamp (bool on) override;
    void trackLoaded (bool loaded) override;
    void showTempoResetLamp (bool on) override;
    void showBrowserList (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows, int selected) override;
    void showArtwork (const juce::Image& artwork) override;

    void buttonA (int bit, bool pressed);
    void buttonB (int bit, bool pressed);
    void loopModeButton (bool pressed);
    void setPage (int page);
    void showAutoLoopLamp (int button, bool on);
    void showAutoLoopLamps();
    int buttonOnOtherPage (int value) const noexcept;
    void hotCueKindChanged (int index, int kind);
    void updatePlayTime();
    void slipStateChanged (int state);
    void trackModified();

    CDJ2000Nexus_Device& device;
    const PagedModel paged;

    bool cueBlink = false, playBlink = false, slipBlink = false;
    bool cueSet = false;
    int autoLoopPage = 0, lastPageUsed = 0;
    int autoLoopValue = 0;
    int activeAutoLoopButton = -1, blinkingAutoLoopButton = -1;
    std::array<bool, 4> autoLoopLamps {};
    bool longPressDone = false, switchedOnPress = false;

    JUCE_DECLARE_NON_COPYABLE (CdjPagedMapping)
};

} // namespace velqa
