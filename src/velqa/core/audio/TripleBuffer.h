#pragma once

#include "core/Realtime.h"
#include "velqa/core/audio/EngineRest.h"

#include <atomic>
#include <type_traits>

namespace velqa
{

/** Hands the latest value of a small plain type from one writer thread to one reader thread
    without locks or allocation: the writer fills a slot of its own and swaps it in; the reader
    swaps in the newest slot when one is waiting. A value is never torn, however often the
    writer publishes while the reader copies, and the reader always ends up with the last one.
    One writer and one reader at a time; both sides are real-time safe. Not copyable. */
template <typename T>
class TripleBuffer
{
    static_assert (std::is_trivially_copyable_v<T>, "values are copied as plain bytes");

public:
    explicit TripleBuffer (const T& initial = T {})
    {
        for (auto& slot : slots)
            slot = initial;
    }

    TripleBuffer (const TripleBuffer&) = delete;
    TripleBuffer& operator= (const TripleBuffer&) = delete;

    /** Writer: publishes a value. Every writer hands a request or a table to the audio
        thread, which must run (not rest) to take it. */
    void write (const T& value) ZINDO_REALTIME
    {
        slots[back] = value;
        back = middle.exchange (back | freshBit, std::memory_order_acq_rel) & indexMask;
        EngineRest::noteControlChange();
    }

    /** Reader: takes the newest published value when there is one. True when it changed. */
    bool update() ZINDO_REALTIME
    {
        if ((middle.load (std::memory_order_relaxed) & freshBit) == 0)
            return false;
        front = middle.exchange (front, std::memory_order_acq_rel) & indexMask;
        return true;
    }

    /** Reader: the value taken by the last update. */
    const T& read() const noexcept { return slots[front]; }

private:
    static constexpr int freshBit = 4;
    static constexpr int indexMask = 3;

    T slots[3];
    int front = 0;                    // reader's
    int back = 1;                     // writer's
    std::atomic<int> middle { 2 };    // slot index, with freshBit when not yet read
};

} // namespace velqa
