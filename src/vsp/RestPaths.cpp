#include "vsp/RestPaths.h"

#include <atomic>

namespace vsp
{

namespace
{
std::atomic<bool> enabled { true };
}

bool restPathsEnabled() noexcept ZINDO_REALTIME
{
    return enabled.load (std::memory_order_relaxed);
}

void setRestPathsEnabled (bool value) noexcept
{
    enabled.store (value, std::memory_order_relaxed);
}

} // namespace vsp
