#pragma once

#include "velqa/engine/player/PlayerListener.h"
#include "velqa/ui/player/ButtonBlinkers.h"
#include "velqa/ui/player/TriggerButtonManager.h"

namespace velqa
{

class PlayerComponent;

/** The deck view's lights and momentary buttons: the cue button and the CueDisplayOutput
    control blink on the slow blinker while the cue state is 2, the loop-in and loop-out buttons
    on the very fast blinker while the loop adjust mode is 1 or 2, the sync button flashes for
    100 ms; and play/pause, cue, cue-play, bend up and bend down act on press (and cue and the
    bends on release) through a trigger button manager. The buttons are the layout's, not
    owned, set when it is built. Message thread. Not copyable. */
class DeckBlinkers : public PlayerListener, public TriggerButtonListener
{
public:
    static constexpr int syncFlashPeriodMs = 100;

    struct Buttons
    {
        juce::Button* playPause = nullptr;
        juce::Button* cue = nullptr;
        juce::Button* cuePlay = nullptr;
        juce::Button* bendUp = nullptr;
        juce::Button* bendDown = nullptr;
        juce::Button* loopIn = nullptr;
        juce::Button* loopOut = nullptr;
        juce::Button* sync = nullptr;
    };

    explicit DeckBlinkers (PlayerComponent& deckView);
    ~DeckBlinkers() override;

    /** The layout's buttons; null ones are left alone. Replaces earlier ones. */
    void setButtons (const Buttons& buttons);

    /** Lights the sync button for 100 ms (a second flash within them keeps it lit until 100 ms
        after that one). */
    void flashSync() { syncFlasher.flash(); }

    ButtonFlasher& getSyncFlasher() noexcept { return syncFlasher; }

    // PlayerListener: what the lights follow.
    void cueStateChanged (Player*, int state) override;
    void loopAdjustModeChanged (Player*, int mode) override;
    void trackChanged (Player*) override {}
    void positionChanged (Player*, double) override {}
    void directionChanged (Player*, bool) override {}
    void playbackStateChanged (Player*, int, bool) override {}
    void pitchChanged (Player*, double, double, bool) override {}
    void pitchModeChanged (Player*, int) override {}
    void vinylModeChanged (Player*, int) override {}
    void loopActivated (Player*) override {}
    void loopDeactivated (Player*) override {}
    void activeLoopChanged (Player*, Loop) override {}
    void bpmChanged (Player*, double) override {}

    // TriggerButtonListener
    void triggerPressed (juce::Button* button) override;
    void triggerReleased (juce::Button* button) override;

private:
    /** Publishes CueDisplayOutput with the blink state. */
    class BlinkingCueControl : public vice::BlinkingElement
    {
    public:
        explicit BlinkingCueControl (PlayerComponent& deckView) : deck (deckView) {}
        void blink (bool lit) override;

    private:
        PlayerComponent& deck;
    };

    static void blinkOn (vice::BlinkingElement& element, vice::Blinker* blinker, bool on);

    PlayerComponent& deck;
    Buttons buttons;
    TriggerButtonManager triggers;
    ButtonFlasher syncFlasher { syncFlashPeriodMs };
    BlinkingButton cueButton, loopInButton, loopOutButton;
    BlinkingCueControl cueControl;

    JUCE_DECLARE_NON_COPYABLE (DeckBlinkers)
};

} // namespace velqa
