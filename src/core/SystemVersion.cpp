#include "core/SystemVersion.h"

namespace core
{

std::int32_t windowsVersionCode (bool ntFamily, bool win9xFamily, int major, int minor) noexcept
{
    if (win9xFamily)
        return windows9x;

    if (! ntFamily)
        return windowsVersionNone;

    if (major == 5)
        return minor == 0 ? windows2000 : windowsXP;

    if (major == 6)
    {
        if (minor == 0) return windowsVista;
        if (minor == 1) return windows7;
        return windows8OrLater;
    }

    return windowsVersionNone;
}

std::int32_t getWindowsVersion() noexcept
{
    return windowsVersionNone;
}

} // namespace core
