#pragma once

#include "core/Realtime.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace velqa
{

/** Notifications raised off the message thread, waiting for the next refresh: one preallocated
    slot per kind, merged by kind (a kind already waiting keeps its place and takes the latest
    arguments), taken out in the order their kinds were first raised.

    queue never allocates and never takes a lock, so the audio thread may call it; takeFirst
    runs on the message thread. The arguments travel as words behind a sequence count, so they
    must be trivially copyable. */
template <typename Arguments, std::size_t Count>
class PendingCallSlots
{
public:
    static_assert (std::is_trivially_copyable_v<Arguments>);

    /** Any thread. */
    void queue (std::size_t kind, const Arguments& arguments) noexcept
    {
        auto& slot = slots[kind];
        write (slot, arguments);

        std::uint64_t none = 0;
        const auto order = orderCounter.fetch_add (1, std::memory_order_relaxed) + 1;

        if (slot.order.compare_exchange_strong (none, order, std::memory_order_acq_rel))
            pendingCount.fetch_add (1, std::memory_order_relaxed);
    }

    /** The waiting kind raised first, with its latest arguments; false when none waits. */
    bool takeFirst (std::size_t& kind, Arguments& arguments) noexcept
    {
        std::size_t first = Count;
        std::uint64_t firstOrder = std::numeric_limits<std::uint64_t>::max();

        for (std::size_t i = 0; i < Count; ++i)
        {
            const auto order = slots[i].order.load (std::memory_order_acquire);

            if (order != 0 && order < firstOrder)
            {
                firstOrder = order;
                first = i;
            }
        }

        if (first == Count)
            return false;

        // Taken out before its arguments are read: a change raised meanwhile queues again.
        slots[first].order.store (0, std::memory_order_release);
        pendingCount.fetch_sub (1, std::memory_order_relaxed);
        arguments = read (slots[first]);
        kind = first;
        return true;
    }

    /** The number of kinds waiting. Any thread. */
    int size() const noexcept { return pendingCount.load (std::memory_order_relaxed); }

private:
    struct Slot
    {
        static constexpr std::size_t words = (sizeof (Arguments) + sizeof (std::uint64_t) - 1) / sizeof (std::uint64_t);
        std::atomic<std::uint64_t> order { 0 };
        std::atomic<std::uint32_t> sequence { 0 };
        std::atomic<bool> writing { false };
        std::array<std::atomic<std::uint64_t>, words> data {};
    };

    static void write (Slot& slot, const Arguments& arguments) noexcept
    {
        // Writers of one kind on two threads at once are rare; the later one waits for the copy.
        bool expected = false;

        while (! slot.writing.compare_exchange_weak (expected, true, std::memory_order_acquire))
            expected = false;

        std::uint64_t words[Slot::words] {};
        std::memcpy (words, &arguments, sizeof (Arguments));

        slot.sequence.fetch_add (1, std::memory_order_acq_rel); // odd: being written

        for (std::size_t i = 0; i < Slot::words; ++i)
            slot.data[i].store (words[i], std::memory_order_release);

        slot.sequence.fetch_add (1, std::memory_order_release);
        slot.writing.store (false, std::memory_order_release);
    }

    static Arguments read (Slot& slot) noexcept
    {
        std::uint64_t words[Slot::words] {};

        for (;;)
        {
            const auto before = slot.sequence.load (std::memory_order_acquire);

            if ((before & 1u) == 0)
            {
                // Acquire loads keep the second look at the count after the words.
                for (std::size_t i = 0; i < Slot::words; ++i)
                    words[i] = slot.data[i].load (std::memory_order_acquire);

                if (slot.sequence.load (std::memory_order_relaxed) == before)
                    break;
            }
        }

        Arguments arguments;
        std::memcpy (&arguments, words, sizeof (Arguments));
        return arguments;
    }

    std::array<Slot, Count> slots;
    std::atomic<std::uint64_t> orderCounter { 0 };
    std::atomic<int> pendingCount { 0 };
};

/** How a message-thread object (a deck, a sampler slot) hands its notifications on: on the
    thread that made it they are delivered at once; from any other thread (the audio thread
    among them) they wait in pending call slots until deliverPending, which the object's
    refresh runs. forward never allocates nor locks off the owner's thread. */
template <typename Kind, typename Arguments, std::size_t Count>
class ForwardedCalls
{
public:
    ForwardedCalls() noexcept : ownerThread (juce::Thread::getCurrentThreadId()) {}

    bool isOwnerThread() const noexcept { return juce::Thread::getCurrentThreadId() == ownerThread; }

    template <typename Deliver>
    void forward (Kind kind, const Arguments& arguments, Deliver&& deliver)
    {
        if (isOwnerThread())
        {
            // The owner's thread may block, also when it drives the engine itself (an idle deck).
            const core::NotRealtimeScope mayBlock;
            deliver (kind, arguments);
            return;
        }

        // A kind already waiting keeps its place and takes the new arguments.
        slots.queue (static_cast<std::size_t> (kind), arguments);
    }

    /** Delivers every waiting notification, in the order the kinds were first raised. */
    template <typename Deliver>
    void deliverPending (Deliver&& deliver)
    {
        std::size_t kind = 0;
        Arguments arguments {};

        while (slots.takeFirst (kind, arguments))
            deliver (static_cast<Kind> (kind), arguments);
    }

    /** The number of kinds waiting. Any thread. */
    int size() const noexcept { return slots.size(); }

private:
    const juce::Thread::ThreadID ownerThread;
    PendingCallSlots<Arguments, Count> slots;
};

} // namespace velqa
