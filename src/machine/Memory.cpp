#include "machine/Memory.h"

#include "core/OutsideText.h"

#include <juce_core/juce_core.h>

#include <sys/resource.h>
#include <unistd.h>

namespace machine
{

std::uint64_t getAvailablePhysicalMemory()
{
    // MemAvailable counts the page cache that can be dropped; free pages alone would make a
    // machine that has been running for a while look full.
    const auto lines = juce::StringArray::fromLines (core::readTextFile (juce::File ("/proc/meminfo"), 1 << 20).value_or (juce::String()));

    for (const auto& line : lines)
        if (line.startsWith ("MemAvailable:"))
            return static_cast<std::uint64_t> (core::largeIntFromText (line.fromFirstOccurrenceOf (":", false, false).trim()))
                   * 1024u;

    const auto pages = ::sysconf (_SC_AVPHYS_PAGES);
    const auto pageSize = ::sysconf (_SC_PAGESIZE);

    if (pages < 0 || pageSize < 0)
        return 0;

    return static_cast<std::uint64_t> (pages) * static_cast<std::uint64_t> (pageSize);
}

std::uint64_t getTotalVirtualMemory()
{
    constexpr std::uint64_t userSpace47Bit = std::uint64_t { 1 } << 47;

    rlimit limit {};

    if (::getrlimit (RLIMIT_AS, &limit) != 0)
        return 0;

    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > userSpace47Bit)
        return userSpace47Bit;

    return static_cast<std::uint64_t> (limit.rlim_cur);
}

} // namespace machine
