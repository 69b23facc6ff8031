#include "core/Atomic.h"

#include <bit>

namespace core
{

std::int32_t atomicIncrement (std::atomic<std::int32_t>& cell) noexcept
{
    return cell.fetch_add (1, std::memory_order_acq_rel) + 1;
}

std::int32_t atomicDecrement (std::atomic<std::int32_t>& cell) noexcept
{
    return cell.fetch_sub (1, std::memory_order_acq_rel) - 1;
}

std::int32_t atomicExchange (std::atomic<std::int32_t>& cell, std::int32_t value) noexcept
{
    return cell.exchange (value, std::memory_order_acq_rel);
}

std::int32_t atomicCompareExchange (std::atomic<std::int32_t>& cell, std::int32_t comparand,
                                    std::int32_t exchange) noexcept
{
    auto expected = comparand;
    cell.compare_exchange_strong (expected, exchange, std::memory_order_acq_rel, std::memory_order_acquire);
    return expected; // on success this is still comparand, on failure the value found
}

float atomicCompareExchangeFloat (std::atomic<float>& cell, float comparand, float exchange) noexcept
{
    // std::atomic<float> compares by bits (memcmp semantics), which is what callers expect:
    // -0.0 and 0.0 differ, and a NaN can be matched by its own bit pattern.
    static_assert (std::atomic<float>::is_always_lock_free);
    auto expected = comparand;
    cell.compare_exchange_strong (expected, exchange, std::memory_order_acq_rel, std::memory_order_acquire);
    return expected;
}

} // namespace core
