#pragma once

#include "settings/SettingsListener.h"
#include "velqa/engine/player/PlayerListener.h"
#include "velqa/ui/player/TriggerButtonManager.h"
#include "velqa/ui/widgets/VelqaButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace velqa
{

class AutoLoopDisplay;
class Player;

/** The deck view's companion for the deck's loop section and its locators: Loop In, Loop Out,
    the LOOP switch, the auto-loop size display with Shrink and Extend, the eight Set/Play
    Locator and eight Reset Locator buttons and the two smart-seek buttons. It turns their
    clicks and presses into deck operations, keeps the size display in step with the deck's
    loop (a loop made by other means shows its size when it has one of the thirteen), and
    publishes the size as the deck's AutoLoopSelect and AutoLoopSelectAndTrigger controls.

    The deck's control actions use the same operations, so a controller and the mouse act
    alike. Every loop and locator operation does nothing while the deck has no media.

    The buttons are the deck view's, not owned; releaseButtons must run before they go. The
    size lives only as the display's text. Message thread. Not copyable. */
class VelqarController : public juce::Button::Listener,
                         public TriggerButtonListener,
                         public VelqaButtonListener,
                         public PlayerListener,
                         public LocatorButtonActionCallback,
                         public settings::SettingsListener
{
public:
    /** The button slots; 0 and 1 stay empty. */
    enum Slot
    {
        firstLocatorSlot = 2,   // 2 to 9: Set/Play Locator 1 to 8 (momentary)
        firstDelocatorSlot = 10, // 10 to 17: Reset Locator 1 to 8, each with its index in "id"
        loopInSlot = 18,
        loopOutSlot = 19,
        loopSlot = 20,
        seekBackwardSlot = 21, // momentary
        seekForwardSlot = 22,  // momentary
        shrinkSlot = 23,
        extendSlot = 24,
        displaySlot = 25,
        numSlots = 26
    };

    static constexpr int numLocators = 8;
    /** Sizes 0 to 10 are the doubling series from 1/32 to 32 beats, 11 a third of a beat and 12
        three quarters. */
    static constexpr int numFractions = 13;
    static constexpr int lastDoublingFraction = 10;
    static constexpr int fourBeats = 7;
    /** "Locator Colors": the locator buttons repaint when it changes. */
    static constexpr int locatorColorsKey = static_cast<int> (0xff020086);

    /** Listens to the deck, and to "Locator Colors" in the store the deck follows. */
    VelqarController (Player& deck, std::uint8_t deckInstance);
    ~VelqarController() override;

    //==============================================================================
    // Buttons.

    /** A click slot (every slot but the locator and smart-seek ones). The display's slot also
        shows "4", off, and sets the deck's auto-loop size to 4 beats. */
    void setButton (int slot, juce::Button* button);
    /** Slot 21 or 22. */
    void setTriggerButton (int slot, juce::Button* button);
    /** Slots 2 to 9; the controller becomes the button's locator callback. */
    void setLocatorButton (int slot, LocatorButton* button);
    /** Lets go of every button and empties every slot. */
    void releaseButtons();
    juce::Button* getButton (int slot) const noexcept;
    LocatorButton* getLocatorButton (int locator) const noexcept;

    //==============================================================================
    // Sizes.

    static juce::String getFractionLabel (int index);
    /** 0 beats outside 0 to 12. */
    static double getFractionBeats (int index) noexcept;
    /** 11 when limited to the doubling series, else 13. */
    static int getFractionCount (bool limited) noexcept { return limited ? lastDoublingFraction + 1 : numFractions; }

    /** The size whose label the display shows; -1 without a display or for another text. */
    int getFractionIndex() const;
    bool isAutoLoopActive() const noexcept { return autoLoopActive; }

    /** Shows a size: the display's toggle, its text and the deck's auto-loop size (a size
        outside 0 to 12 keeps the text and the size), the two published controls, and whether
        Shrink and Extend can step. */
    void showFraction (int index, bool active);
    /** Starts an auto loop of that size at the play position (startHere) or from the loop's in
        point, or ends the running one of the same size. */
    void applyFraction (int index, bool enable, bool startHere);
    /** False when the size is shown already; otherwise a running auto loop takes the size and
        otherwise only the display changes. */
    bool selectFraction (int index);
    void stepFractionDown (bool limited);
    void stepFractionUp (bool limited);
    /** Clicks the display at once, as a user would; startHere false keeps the loop's in point. */
    void triggerAutoLoop (bool startHere);
    void resetFractionToFourBeats();
    /** Shows the size of the deck's loop when it has one; answers whether that loop runs. */
    bool syncWithDeckLoop();
    void clearAutoLoop();

    //==============================================================================
    // Loops.

    void loopIn();
    void loopOut();
    void halveLoop();
    void doubleLoop();
    void setLoopOn (bool on);
    void setReloopOn (bool on);

    //==============================================================================
    // Locators.

    /** Whether locator index (0 to 7) is held for its preview; -1: whether any is. */
    bool isLocatorHeld (int index) const noexcept;
    void clearHeldLocators() noexcept { held.fill (false); }

    void pressLocator (LocatorButton& button, bool pressed);
    void locatorDown (LocatorButton& button, bool pressed, bool clickPending);
    void locatorUp (LocatorButton& button, bool fromClick);

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void velqaButtonValueChanged (VelqaButton& button) override { buttonClicked (&button); }
    void triggerPressed (juce::Button* button) override;
    void triggerReleased (juce::Button* button) override;
    void locatorDropped (int targetIndex, int draggedIndex) override;
    void locatorRenamed (int index, const juce::String& newName) override;
    void settingChanged (settings::SettingsManager* store, int key) override;

    void activeLoopChanged (Player*, Loop) override { syncWithDeckLoop(); }
    void trackChanged (Player*) override {}
    void positionChanged (Player*, double) override {}
    void directionChanged (Player*, bool) override {}
    void playbackStateChanged (Player*, int, bool) override {}
    void pitchChanged (Player*, double, double, bool) override {}
    void pitchModeChanged (Player*, int) override {}
    void vinylModeChanged (Player*, int) override {}
    void loopActivated (Player*) override {}
    void loopDeactivated (Player*) override {}
    void bpmChanged (Player*, double) override {}

private:
    AutoLoopDisplay* getDisplay() const noexcept;
    /** One size down (-1) or up (1), wrapping round: below the shortest to 32 beats, past the
        last (32 beats when limited) to the shortest. */
    void stepFraction (int step, bool limited);
    /** The loop's in point (1) or out point (2): at once, or left to the deck's adjust mode
        while it plays; pressed again, the pending point is called off. */
    void placeLoopPoint (int end);
    bool isPositionInLoop();
    /** Ends every loop operation: a loop of no known size ends the auto loop. */
    void afterLoopOperation();
    void publishSize (int index, bool active);
    int locatorOf (const juce::Button* button) const noexcept;
    bool anotherLocatorHeld (int index) const noexcept;

    Player& deck;
    const std::uint8_t instance;
    settings::SettingsManager* store = nullptr;
    std::array<juce::Button*, numSlots> slots {};
    bool autoLoopActive = false;
    bool startHere = true;
    std::array<bool, numLocators> held {}, pressing {}, clickPending {};
    TriggerButtonManager triggers;

    JUCE_DECLARE_NON_COPYABLE (VelqarController)
};

} // namespace velqa
