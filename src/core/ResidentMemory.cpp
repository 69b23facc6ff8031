#include "core/ResidentMemory.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <limits.h>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
 #define MADV_POPULATE_WRITE 23
#endif

namespace core
{

namespace
{
std::size_t pageSize() noexcept
{
    const auto size = ::sysconf (_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t> (size) : 4096;
}

/** The folder of the running executable, with its trailing slash; empty when unknown. */
std::string programFolder()
{
    char path[PATH_MAX];
    const auto length = ::readlink ("/proc/self/exe", path, sizeof (path) - 1);
    if (length <= 0)
        return {};
    const std::string exe (path, static_cast<std::size_t> (length));
    const auto slash = exe.rfind ('/');
    return slash == std::string::npos ? std::string() : exe.substr (0, slash + 1);
}

CodeLock locked;
} // namespace

void makeResident (void* start, std::size_t bytes) noexcept
{
    if (start == nullptr || bytes == 0)
        return;

    const auto page = pageSize();
    const auto first = reinterpret_cast<std::uintptr_t> (start) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t> (start) + bytes;

    // One system call where the kernel knows it (Linux 5.14 on); otherwise a write into each
    // page, which the compiler may not leave out. The buffer's contents stay as they are.
    if (::madvise (reinterpret_cast<void*> (first), end - first, MADV_POPULATE_WRITE) == 0)
        return;

    for (auto address = reinterpret_cast<std::uintptr_t> (start); address < end; address = (address & ~(page - 1)) + page)
    {
        auto* byte = reinterpret_cast<volatile unsigned char*> (address);
        *byte = *byte;
    }
}

CodeLock lockProgramCode() noexcept
{
    CodeLock result;

    try
    {
        const auto folder = programFolder();
        if (folder.empty())
            return result;

        std::FILE* maps = std::fopen ("/proc/self/maps", "re");
        if (maps == nullptr)
            return result;

        char line[PATH_MAX + 256];
        while (std::fgets (line, sizeof (line), maps) != nullptr)
        {
            unsigned long from = 0, to = 0;
            int pathStart = 0;
            // "from-to perms offset dev inode   path"
            if (std::sscanf (line, "%lx-%lx %*s %*s %*s %*s %n", &from, &to, &pathStart) < 2 || pathStart <= 0)
                continue;
            std::string path (line + pathStart);
            while (! path.empty() && (path.back() == '\n' || path.back() == ' '))
                path.pop_back();
            // Only files in the executable's own folder: the program and its own libraries.
            if (path.compare (0, folder.size(), folder) != 0 || path.find ('/', folder.size()) != std::string::npos)
                continue;

            const auto bytes = static_cast<std::size_t> (to - from);
            if (::mlock (reinterpret_cast<void*> (from), bytes) == 0)
            {
                result.lockedBytes += bytes;
            }
            else
            {
                result.refusedBytes += bytes;
                if (result.error == 0)
                    result.error = errno;
            }
        }
        std::fclose (maps);
    }
    catch (...)
    {
        // Out of memory for a path: what was locked stays locked.
    }

    locked = result;
    return result;
}

CodeLock lockedProgramCode() noexcept
{
    return locked;
}

std::string CodeLock::describe() const
{
    auto text = "Program code: " + std::to_string (lockedBytes / 1024) + " KiB locked in memory";
    if (refusedBytes > 0)
        text += ", " + std::to_string (refusedBytes / 1024) + " KiB refused (" + std::strerror (error)
                + "): a memlock limit (the audio group's rights in /etc/security/limits.d lift it); "
                  "under memory pressure the sound may drop out while that code is read back";
    return text;
}

} // namespace core
