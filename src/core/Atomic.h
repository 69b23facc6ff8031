#pragma once

#include <atomic>
#include <cstdint>

namespace core
{

// Interlocked operations on 32-bit cells. Safe from any thread, lock-free, and usable on the
// audio thread.

/** Increments the cell and returns the new value. */
std::int32_t atomicIncrement (std::atomic<std::int32_t>& cell) noexcept;

/** Decrements the cell and returns the new value. */
std::int32_t atomicDecrement (std::atomic<std::int32_t>& cell) noexcept;

/** Stores value and returns the value the cell held before. */
std::int32_t atomicExchange (std::atomic<std::int32_t>& cell, std::int32_t value) noexcept;

/** Stores exchange only when the cell holds comparand; returns the value the cell held.
    Note the argument order: destination, comparand, exchange. */
std::int32_t atomicCompareExchange (std::atomic<std::int32_t>& cell, std::int32_t comparand,
                                    std::int32_t exchange) noexcept;

/** The same on a float compared and stored by its bits. Returns the value the cell held when
    the call began. With comparand == exchange == current value it is an atomic read. */
float atomicCompareExchangeFloat (std::atomic<float>& cell, float comparand, float exchange) noexcept;

} // namespace core
