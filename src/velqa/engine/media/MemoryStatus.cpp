#include "velqa/engine/media/MemoryStatus.h"

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/sysinfo.h>

namespace velqa
{

std::uint64_t SystemMemoryStatus::getTotalAddressSpace() const
{
    rlimit limit {};
    if (getrlimit (RLIMIT_AS, &limit) != 0)
        return 0;
    if (limit.rlim_cur == RLIM_INFINITY)
        return std::uint64_t { 1 } << 47;
    return static_cast<std::uint64_t> (limit.rlim_cur);
}

std::uint64_t SystemMemoryStatus::getAvailablePhysicalMemory() const
{
    if (auto* file = std::fopen ("/proc/meminfo", "r"))
    {
        char line[256];
        unsigned long long kilobytes = 0;
        bool found = false;
        while (! found && std::fgets (line, sizeof (line), file) != nullptr)
            found = std::sscanf (line, "MemAvailable: %llu kB", &kilobytes) == 1;
        std::fclose (file);
        if (found)
            return static_cast<std::uint64_t> (kilobytes) * 1024u;
    }

    struct sysinfo info {};
    if (sysinfo (&info) != 0)
        return 0;
    return static_cast<std::uint64_t> (info.freeram) * info.mem_unit;
}

} // namespace velqa
