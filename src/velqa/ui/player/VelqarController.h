#pragma once

#include <array>

namespace velqa
{

/** The deck view's companion for its loop section and its locators: which loop length the
    length buttons select, whether the loop it engaged runs, and which locator buttons are held.

    For now the state and the small operations the deck views read; the buttons and the deck
    operations come with the deck views. Message thread. Not copyable. */
class VelqarController
{
public:
    /** Loop lengths by index: 0 to 10 the powers of two from 1/32 to 32 beats, 11 a third of a
        beat, 12 three quarters of a beat. */
    static constexpr int numPowerOfTwoLengths = 11;
    static constexpr int numLengths = 13;
    static constexpr int numLocators = 8;

    VelqarController() = default;

    /** 11 with only the power-of-two lengths, else 13. A length that arrives as a control value
        (1 to this number, for index 0 upwards) is checked against it. */
    static int getNumLengths (bool powerOfTwoOnly) noexcept { return powerOfTwoOnly ? numPowerOfTwoLengths : numLengths; }

    /** The length in beats of a length index; 0 for an index outside 0 to 12. */
    static double getLengthInBeats (int lengthIndex) noexcept;

    /** The n-th length button selects length index n. */
    static int lengthForButton (int buttonNumber) noexcept { return buttonNumber; }

    /** The loop this controller engaged runs. */
    bool isLoopEngaged() const noexcept { return loopEngaged; }

    /** Picking a length engages a loop of it; picking the engaged length again leaves it. */
    void lengthPicked (int lengthIndex);
    /** The deck's active loop changed: one of a known length (index, or -1) takes over its state. */
    void activeLoopChanged (int lengthIndex, bool running);
    void reset();
    int getSelectedLength() const noexcept { return selectedLength; }

    /** A locator's button was pressed to play its cue loop: it counts as held while the deck
        neither plays nor is externally controlled, or while another locator is held already. */
    void locatorPressed (int locator, bool deckPlaying, bool externallyControlled);
    void locatorReleased (int locator);

    /** The held flag of a locator (0 to 7); -1 asks whether any is held. */
    bool isLocatorHeld (int locator) const noexcept;

private:
    bool loopEngaged = false;
    int selectedLength = -1;
    std::array<bool, numLocators> held {};
};

} // namespace velqa
