#pragma once

#include "control/ControlValue.h"
#include "core/Realtime.h"

#include <array>
#include <atomic>

namespace velqa
{

/** One jog movement as the deck engine takes it. */
struct JogEvent
{
    /** What the movement drives. */
    enum Mode : int
    {
        comboMode = 0,
        scratchMode = 1,
        cdMode = 2,
        pitchBendMode = 3
    };

    double position = 0.0;
    double speed = 0.0;
    bool usePosition = false;
    bool touch = false;
    bool move = false;
    double timeStamp = 0.0;
    int mode = comboMode;
};

/** The hand-over of one jog control's movements from the message thread to the audio thread.
    Controllers often send several jog messages between two device blocks: a new event replaces
    the pending one, and the speeds of events of one mode and one move state are averaged,
    weighted by the time between them, so that the engine follows the mean speed since its last
    look. A pitch-bend event does not replace a pending event of another mode.

    post runs on the message thread and may wait a moment for the lock; pull runs on the audio
    thread and never waits: a mailbox whose lock is taken has nothing for this block. Not
    copyable. */
class JogMailbox
{
public:
    JogMailbox() = default;

    /** Message thread. */
    void post (const JogEvent& event);

    /** Takes the pending event out; false when none is pending or the mailbox is busy. Audio
        thread. */
    bool pull (JogEvent& event) noexcept ZINDO_REALTIME;

    /** A copy of the pending event (whether or not it is still pending) and the pending flag,
        for the message thread. */
    bool peek (JogEvent& event);

private:
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    JogEvent pending;
    double lastTimeStamp = 0.0;
    double weight = 0.0;
    bool isPending = false;

    JogMailbox (const JogMailbox&) = delete;
    JogMailbox& operator= (const JogMailbox&) = delete;
};

/** The four jog mailboxes of a deck, one per jog control: ScratchJog, CdJog, ComboJog and
    PitchBendJog, in the order the engine looks at them. */
class JogMailboxes
{
public:
    static constexpr int numMailboxes = 4;

    /** The mode of a jog control's events: 1 for ScratchJog (index 0), 2 for CdJog, 0 for
        ComboJog, 3 for PitchBendJog; the first three take mode 3 when the value asks for a
        pitch bend. */
    static int modeFor (int jogIndex, bool shouldPitchBend) noexcept;

    /** Turns a jog action's Scratch value into an event of that control's mode and posts it.
        Message thread. */
    void post (int jogIndex, const control::ControlValue::Scratch& value);

    /** The first pending event, in mailbox order; false when none is. Audio thread; it holds
        at most one mailbox's lock at a time. */
    bool pull (JogEvent& event) noexcept ZINDO_REALTIME;

    JogMailbox& operator[] (int jogIndex) noexcept { return boxes[static_cast<std::size_t> (jogIndex)]; }

private:
    std::array<JogMailbox, numMailboxes> boxes;
};

} // namespace velqa
