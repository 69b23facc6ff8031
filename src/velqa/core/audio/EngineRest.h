#pragma once

#include "core/Realtime.h"

#include <atomic>
#include <cstdint>

namespace velqa
{

/** The engine's rest: while nothing plays and nothing is audible, the engine skips its blocks
    (they are silence and its state is the one it would keep), and a device that paces itself
    may sleep through its deadlines instead of keeping them to the microsecond.

    Any control that can change what the engine plays notes its change here; the engine leaves
    its rest at the next block and takes up its full processing again until it has settled.
    Every call is lock-free and may be made on any thread. */
class EngineRest
{
public:
    /** A control changed (a parameter, a mixer control, a request to the session). */
    static void noteControlChange() noexcept ZINDO_REALTIME { changes.fetch_add (1, std::memory_order_release); }
    static std::uint32_t getControlChanges() noexcept ZINDO_REALTIME { return changes.load (std::memory_order_acquire); }

    /** Set by the engine on each device block: whether it rested on that one. */
    static void setResting (bool resting) noexcept ZINDO_REALTIME { restingNow.store (resting, std::memory_order_relaxed); }
    static bool isResting() noexcept ZINDO_REALTIME { return restingNow.load (std::memory_order_relaxed); }

    /** What the engine asks of its processor before it rests: true while nothing in it plays or
        can start to sound without a control change (no deck holds a track, no pad, preview or
        recording runs, every meter reads nothing). Audio thread. */
    class Quiet
    {
    public:
        virtual ~Quiet() = default;
        virtual bool isQuiet() noexcept ZINDO_REALTIME = 0;
    };

private:
    static inline std::atomic<std::uint32_t> changes { 0 };
    static inline std::atomic<bool> restingNow { false };
};

} // namespace velqa
