#pragma once

namespace velqa
{

/** Which CDJ mapping controls each of the four decks A to D: the decks a player chooses from
    and steps through. Program-wide; message thread only. */
class PlayerSlots
{
public:
    static constexpr int numSlots = 4;
    /** What nextFree and previousFree answer when every slot is taken. */
    static constexpr int noneFree = 5;

    /** Records the owner of slot 0 to 3; null releases it. Other slots are ignored. */
    static void claim (int slot, const void* owner) noexcept;
    /** Slot 0 to 3 has an owner; false for any other number. */
    static bool isTaken (int slot) noexcept;
    /** The first free slot from the index (taken modulo 4) upward, cyclically; noneFree when
        all four are taken. */
    static int nextFree (int index) noexcept;
    /** The same downward. */
    static int previousFree (int index) noexcept;
};

} // namespace velqa
