#include "core/ResidentMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace
{

std::size_t residentPages (void* start, std::size_t bytes)
{
    const auto page = static_cast<std::size_t> (sysconf (_SC_PAGESIZE));
    std::vector<unsigned char> flags ((bytes + page - 1) / page);
    if (mincore (start, bytes, flags.data()) != 0)
        return 0;
    std::size_t count = 0;
    for (auto flag : flags)
        count += flag & 1;
    return count;
}

/** VmLck of this process, in KiB. */
long lockedKib()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmLck:", 0) == 0)
            return std::stol (line.substr (6));
    return -1;
}

// A fresh mapping has no page until it is touched; made resident, every page is there and the
// contents are untouched.
TEST (ResidentMemory, AFreshMappingHasEveryPageAfterwardsAndKeepsItsContents)
{
    const std::size_t bytes = 4 << 20;
    auto* start = static_cast<unsigned char*> (mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE (start, MAP_FAILED);
    const auto pages = bytes / static_cast<std::size_t> (sysconf (_SC_PAGESIZE));
    EXPECT_EQ (residentPages (start, bytes), 0u);
    start[12345] = 7;

    // From inside a page to inside another: every page the range touches.
    core::makeResident (start + 100, bytes - 200);
    EXPECT_EQ (residentPages (start, bytes), pages);
    EXPECT_EQ (start[12345], 7);
    EXPECT_EQ (start[bytes - 1], 0);
    munmap (start, bytes);
}

// The executable's own mappings (here the test's, which lies in its own folder) are locked, or
// the refusal is told; a system library's are not counted.
TEST (ResidentMemory, TheProgramsOwnCodeIsLockedOrTheRefusalIsTold)
{
    const auto before = lockedKib();
    const auto lock = core::lockProgramCode();
    EXPECT_GT (lock.lockedBytes + lock.refusedBytes, 0u);
    EXPECT_EQ (core::lockedProgramCode().lockedBytes, lock.lockedBytes);

    if (lock.refusedBytes == 0)
    {
        EXPECT_EQ (lock.error, 0);
        EXPECT_GE (lockedKib() - before, static_cast<long> (lock.lockedBytes / 1024));
        EXPECT_EQ (lock.describe().find ("refused"), std::string::npos) << lock.describe();
    }
    else
    {
        EXPECT_NE (lock.error, 0);
        EXPECT_NE (lock.describe().find ("refused"), std::string::npos) << lock.describe();
    }

    munlockall();
}

} // namespace
