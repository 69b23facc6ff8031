#pragma once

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
class CdjPagedMapping : public CdjMappingBase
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
    /** The loaded track's texts on a player whose browser is its text lines; they stay until
        the browser's selection moves or the deck is emptied. */
    virtual void showTrackTexts (const juce::String& /*title*/, const juce::String& /*artist*/, const juce::String& /*album*/) {}

    // CdjMappingBase
    void addStates (const DeckAlias& deck) override;
    void modelTimerCallback (int timerId) override;
    bool modelButton (char dword, int bit, bool pressed) override;
    bool hasBrowser() const override;

private:
    void loopBlinkShown (bool on) override;
    void loopStateShown() override;
    void trackLoaded (bool loaded) override;
    void showBrowserList (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows, int selected) override;
    void showArtwork (const juce::Image& artwork) override;

    void loopModeButton (bool pressed);
    void setPage (int page);
    void showAutoLoopLamp (int button, bool on);
    void showAutoLoopLamps();
    int buttonOnOtherPage (int value) const noexcept;
    void hotCueKindChanged (int index, int kind) override;
    void updatePlayTime();
    void slipStateChanged (int state);
    void trackModified() override;

    CDJ2000Nexus_Device& device;
    const PagedModel paged;

    bool slipBlink = false;
    int autoLoopPage = 0, lastPageUsed = 0;
    int autoLoopValue = 0;
    int activeAutoLoopButton = -1, blinkingAutoLoopButton = -1;
    std::array<bool, 4> autoLoopLamps {};
    bool longPressDone = false, switchedOnPress = false;

    JUCE_DECLARE_NON_COPYABLE (CdjPagedMapping)
};

} // namespace velqa
