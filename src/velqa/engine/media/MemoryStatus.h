#pragma once

#include <cstdint>

namespace velqa
{

/** What the operating system says about memory, as the media format manager's budget needs it.
    A failed query answers 0, so that nothing is loaded into memory. Tests put figures of their
    own in place (MediaFormatManager::setMemoryStatus). Any thread. */
class MemoryStatus
{
public:
    virtual ~MemoryStatus() = default;

    /** The process's total virtual address space in bytes. */
    virtual std::uint64_t getTotalAddressSpace() const = 0;
    /** The physical memory available now, in bytes. */
    virtual std::uint64_t getAvailablePhysicalMemory() const = 0;
};

/** Linux: the address space from RLIMIT_AS, or the 47-bit user address space when unlimited;
    available memory from MemAvailable in /proc/meminfo, or sysinfo when that cannot be read. */
class SystemMemoryStatus : public MemoryStatus
{
public:
    std::uint64_t getTotalAddressSpace() const override;
    std::uint64_t getAvailablePhysicalMemory() const override;
};

} // namespace velqa
