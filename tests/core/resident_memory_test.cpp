#include "core/ResidentMemory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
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

struct Mapping
{
    std::string path;
    long sizeKib = 0, rssKib = 0;
    bool locked = false; // the mapping's "lo" flag
};

/** This process's file mappings, with their size, how much of each is in memory and whether it
    is locked. Not smaps' "Locked:" figure: that is the mapping's proportional share, so a
    library other processes map too (tests run side by side) reads less than it holds. */
std::vector<Mapping> fileMappings()
{
    std::vector<Mapping> mappings;
    std::ifstream smaps ("/proc/self/smaps");
    for (std::string line; std::getline (smaps, line);)
    {
        if (line.empty())
            continue;
        if (std::isxdigit (static_cast<unsigned char> (line[0])) && line.find ('-') < line.find (' '))
        {
            const auto slash = line.find (" /");
            mappings.push_back ({ slash == std::string::npos ? std::string() : line.substr (slash + 1) });
        }
        else if (! mappings.empty() && line.rfind ("Size:", 0) == 0)
            mappings.back().sizeKib = std::stol (line.substr (5));
        else if (! mappings.empty() && line.rfind ("Rss:", 0) == 0)
            mappings.back().rssKib = std::stol (line.substr (4));
        else if (! mappings.empty() && line.rfind ("VmFlags:", 0) == 0)
            mappings.back().locked = (line + " ").find (" lo ") != std::string::npos;
    }
    return mappings;
}

std::string executableFolder()
{
    char path[4096];
    const auto length = readlink ("/proc/self/exe", path, sizeof (path) - 1);
    const std::string exe (path, length > 0 ? static_cast<std::size_t> (length) : 0);
    return exe.substr (0, exe.rfind ('/') + 1);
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

    // Without a memlock limit (or with the right to lock past it) nothing may be refused.
    rlimit limit {};
    getrlimit (RLIMIT_MEMLOCK, &limit);
    const bool unlimited = limit.rlim_cur == RLIM_INFINITY || geteuid() == 0;
    if (unlimited)
        EXPECT_EQ (lock.refusedBytes, 0u) << lock.describe();

    if (lock.refusedBytes == 0)
    {
        EXPECT_EQ (lock.error, 0);
        EXPECT_GE (lockedKib() - before, static_cast<long> (lock.lockedBytes / 1024));
        EXPECT_EQ (lock.describe().find ("refused"), std::string::npos) << lock.describe();

        // Every mapping of a file in the executable's folder is in memory and locked (but for a
        // page or two: the tail past the file's end, pages the loader shares between mappings);
        // a system library's (the C library's, say) is not locked at all.
        const auto folder = executableFolder();
        long ownKib = 0, systemMappings = 0;
        for (const auto& mapping : fileMappings())
        {
            if (mapping.path.rfind (folder, 0) == 0 && mapping.path.find ('/', folder.size()) == std::string::npos)
            {
                ownKib += mapping.sizeKib;
                EXPECT_TRUE (mapping.locked) << mapping.path;
                EXPECT_GE (mapping.rssKib, mapping.sizeKib - 8) << mapping.path;
            }
            else if (mapping.path.find ("libc.so") != std::string::npos)
            {
                ++systemMappings;
                EXPECT_FALSE (mapping.locked) << mapping.path;
            }
        }
        EXPECT_GT (systemMappings, 0);
        EXPECT_EQ (static_cast<long> (lock.lockedBytes / 1024), ownKib);
    }
    else
    {
        EXPECT_NE (lock.error, 0);
        EXPECT_NE (lock.describe().find ("refused"), std::string::npos) << lock.describe();
    }

    munlockall();
}

} // namespace
