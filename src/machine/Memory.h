#pragma once

#include <cstdint>

namespace machine
{

/** Bytes of physical memory that can be had now without swapping; 0 when the query fails. */
std::uint64_t getAvailablePhysicalMemory();

/** The size of this process's user address space: its address-space limit when one is set,
    else the 47-bit user space of x86-64; 0 when the query fails. */
std::uint64_t getTotalVirtualMemory();

} // namespace machine
