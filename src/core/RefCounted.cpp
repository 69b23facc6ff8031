#include "core/RefCounted.h"

#include "core/Atomic.h"

#include <cstdio>

namespace core
{

RefCounted::~RefCounted()
{
    if (count.load (std::memory_order_acquire) != 0)
    {
        std::fputs ("~RefCounted: count != 0 !!!", stdout);
        std::fflush (stdout);
    }
}

void RefCounted::addReference() noexcept
{
    atomicIncrement (count);
}

bool RefCounted::release() noexcept
{
    if (atomicCompareExchange (count, 1, 0) == 1)
        return true;

    // Read before the count drops: from then on another thread's release may delete the object.
    auto* const ownedBy = owner;
    atomicDecrement (count);

    if (ownedBy != nullptr && atomicCompareExchange (count, 1, 1) == 1)
        ownedBy->lastReferenceLeft (this);

    return false;
}

bool RefCounted::dropReference() noexcept
{
    const auto newCount = count.load (std::memory_order_relaxed) - 1;
    count.store (newCount, std::memory_order_relaxed);
    return newCount == 0;
}

} // namespace core
