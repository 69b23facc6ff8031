#pragma once

#include "velqa/ui/external_control/CdjPagedMapping.h"

namespace velqa
{

/** The control mapping of the small CDJ players, the CDJ-400 and CDJ-350: no auto-loop pages,
    hot cue list, memory or waveform. Loop halve and double start the auto loop of value 8 when
    no loop plays; loop-in while a loop plays switches the reloop on; the pitch fader comes from
    the driver in the fader's own direction (its top gives 1) and goes to the deck inverted. The
    CDJ-400 adds a shift button for clearing hot cues and a slip button, the CDJ-350 a match-BPM
    button. Everything else is the paged mapping's; a model gives its listened states and its
    browser rows.

    Inert until assignPlayer. Message thread only. */
class CdjCompactMapping : public CdjPagedMapping
{
public:
    /** Where the compact models differ. */
    struct CompactModel
    {
        /** Browser rows asked of the active browsable, and whether as a window around it. */
        int browserRows;
        bool browserWindow;
        /** A22 is a shift button and B16-B19 are hot cues 1 to 4; A23 is slip. */
        bool shiftHotCuesAndSlip;
        /** B21 is match BPM. */
        bool matchBpm;
    };

    ~CdjCompactMapping() override = default;

    void buttonChanged (char dword, int bit, bool pressed) override;
    void pitchFaderMoved (double value) override;
    void pushKnobAndPitch (double knob, double pitchFader) override;

    bool isShiftHeld() const noexcept { return shift; }

protected:
    CdjCompactMapping (CDJ2000Nexus_Device& device, control::ControlCenter& centre, const CompactModel& model);

    /** The model's own listened states (its lamps, texts and display). */
    virtual void addModelStates (const DeckAlias& deck) = 0;
    /** The rows the browser gave (at least one). */
    virtual void showBrowserRows (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows) = 0;

    /** Track length on time field B, from the deck. */
    void showTrackLength();

    // CdjPagedMapping
    void addStates (const DeckAlias& deck) override;
    bool hasBrowser() const override { return true; }

private:
    void setAutoLoopLamp (int, bool) override {}
    void showBrowserList (const std::vector<vmod::TracksRackBrowsableContainer::Row>& rows, int selected) override;
    void hotCueButton (int hotCue, bool pressed);

    CDJ2000Nexus_Device& player;
    const CompactModel compact;
    bool shift = false;
};

} // namespace velqa
