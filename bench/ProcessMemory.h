#pragma once

// The benchmark process's own memory figures, from /proc/self (Linux).

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace bench_support
{

/** A "VmRSS:"/"VmHWM:"-style field of /proc/self/status, in kB; 0 when it is missing. */
inline std::int64_t statusKb (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind (field, 0) == 0)
            return std::stoll (line.substr (std::strlen (field)));
    return 0;
}

/** Resets the peak resident size to the current one (Linux 4.0 on). */
inline void resetPeak()
{
    std::ofstream clear ("/proc/self/clear_refs");
    clear << "5";
}

} // namespace bench_support
