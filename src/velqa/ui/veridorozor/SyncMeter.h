#pragma once

#include "control/ControlAddress.h"
#include "settings/SettingsListener.h"
#include "velqa/core/audio/BeatClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <vector>

namespace settings { class SettingsManager; }

namespace velqa
{

/** The round indicator that compares the musical positions of two beat clocks (a deck's or a
    sampler's own and the master's, or decks A and B in the beat matcher).

    Each clock's place in its bar (or, with "Sync Mode" 2, in its 16 beats) is a phase of 0..399
    drawn as a sector that grows clockwise from 12 o'clock in the clock's deck colour; when the
    two agree within the tolerance one grey sector shows instead. Their circular distance is the
    offset (0..0.5 of a cycle), read by the owner and published to the control address when one
    is set.

    Sector masks are rendered once per percentage and size and kept until the next resize.
    Clocks must notify on the message thread; owners detach the meter before deleting it.
    Not copyable. */
class SyncMeter : public juce::Component,
                  public settings::SettingsListener,
                  public BeatClockListener
{
public:
    static constexpr int syncModeSetting = static_cast<int> (0xff020069);
    static constexpr int phaseSteps = 400;

    /** With a store, the meter follows its "Sync Mode" and reads every setting once at once. */
    explicit SyncMeter (const juce::String& componentName, settings::SettingsManager* store = nullptr);
    ~SyncMeter() override;

    /** Joins the clock's listeners; position 0 is the meter's own clock, 1 the reference; the
        identifier picks the ring colour. */
    void attachClock (BeatClock* clock, int identifier, int position);
    void detachClock (BeatClock* clock);
    bool isAttachedTo (const BeatClock* clock) const;
    /** The identifier attached at position 0 or 1; 0 until attached. */
    int getIdentifier (int position) const noexcept { return position == 0 ? deckA : position == 1 ? deckB : 0; }

    void setControlAddress (const control::ControlAddress& address) noexcept { controlAddress = address; }
    const control::ControlAddress& getControlAddress() const noexcept { return controlAddress; }

    /** The phase distance of the two clocks, 0 to 0.5 of a cycle. */
    float getOffset() const noexcept { return offset; }
    /** What goes to the control address: 0.508 in sync, else 0.5 + offset / 2 (up to 0.75). */
    double getControlValue() const noexcept { return offset > 0.008f ? double (offset) * 0.5 + 0.5 : 0.508; }

    /** A clock update: reads the clock's bar and 16-beat phases for that identifier. */
    void beatClockTick (BeatClock* clock, int identifier);
    /** A clock started or stopped. */
    void beatClockRunning (int identifier, bool running);

    bool isActive() const noexcept { return active; }
    int getShownPhase (int position) const noexcept { return position == 0 ? shownA : shownB; }
    int getSyncMode() const noexcept { return syncMode; }
    /** How many sector masks were rendered since construction. */
    int getMaskRenderCount() const noexcept { return maskRenders; }

    /** The sector region for a phase at the current size (cached). */
    const juce::RectangleList<int>& getSectorMask (int phase);

    /** The ring picture for an identifier: yellow, red, grey, or null for an unknown one. */
    static juce::Image getRingFor (int identifier);

    void paint (juce::Graphics& g) override;
    void resized() override;

    void settingChanged (settings::SettingsManager* manager, int key) override;

    void tempoChanged (BeatClock* clock, int ownerId) override;
    void positionChanged (BeatClock* clock, int ownerId, double, double) override;
    void runningChanged (BeatClock*, int ownerId, bool running) override { beatClockRunning (ownerId, running); }

protected:
    virtual void updateOffset();

private:
    struct Attached
    {
        BeatClock* clock;
        bool running;
    };

    settings::SettingsManager* store = nullptr;
    int syncMode = 1;
    bool active = false;
    int deckA = 0, deckB = 0;
    std::uint16_t shownA = 0, shownB = 0;
    std::uint16_t barPhaseA = 0, phrasePhaseA = 0, barPhaseB = 0, phrasePhaseB = 0;
    control::ControlAddress controlAddress;
    float offset = 0.0f;
    juce::Image imageA, imageB, inSyncImage;
    std::map<int, juce::RectangleList<int>> maskCache;
    std::uint16_t tolerance = 4;
    std::vector<Attached> clocks;
    int maskRenders = 0;

    JUCE_DECLARE_NON_COPYABLE (SyncMeter)
};

} // namespace velqa
