#pragma once

#include <cstdint>

namespace core
{

/** Version codes of the Windows family that skins test against. */
enum WindowsVersionCode : std::int32_t
{
    windowsVersionNone = 0,
    windows9x = 0x4002,
    windows2000 = 0x4105,
    windowsXP = 0x4106,
    windowsVista = 0x4107,
    windows7 = 0x4108,
    windows8OrLater = 0x4109,
};

/** The code for an operating system's version record: family (true for the NT family, false
    for the 9x family) with its major and minor version. Anything else gives 0. */
std::int32_t windowsVersionCode (bool ntFamily, bool win9xFamily, int major, int minor) noexcept;

/** The running system's code: 0 on every system outside the Windows family, Linux included,
    so that a skin's version checks take their "other system" path. */
std::int32_t getWindowsVersion() noexcept;

} // namespace core
