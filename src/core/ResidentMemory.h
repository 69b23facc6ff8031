#pragma once

#include <cstddef>
#include <string>

namespace core
{

/** Memory the audio thread must find in place: a page it touches for the first time (a fresh
    buffer, a code path it has not run yet) is a page fault, which takes memory-management locks
    that any thread mapping or unmapping memory holds, and, when the page was evicted from the
    page cache, waits for the disk. Neither may happen inside the device's callback.

    Threads: any but the audio thread (both make system calls and may wait). */

/** Makes every page of [start, start + bytes) present and writable now, so that the first write
    into it does not fault. For buffers the audio thread fills. */
void makeResident (void* start, std::size_t bytes) noexcept;

/** What lockProgramCode did. */
struct CodeLock
{
    std::size_t lockedBytes = 0;  ///< bytes of the program's own files locked in memory
    std::size_t refusedBytes = 0; ///< bytes the system refused to lock (a memlock limit)
    int error = 0;                ///< errno of the first refusal, 0 when none
    std::string describe() const;
};

/** Locks in memory (and reads in now) every mapping of the running executable's own files: the
    executable itself and the libraries that lie beside it, i.e. the program's own code and
    constant tables, where the audio thread's code is. A system library is left to the system.
    A refusal (the memlock limit of a user without the audio group's rights) locks less; the
    program runs on. Once, at the start, before any other thread runs and before any plug-in is
    loaded (what is mapped later is not locked). */
CodeLock lockProgramCode() noexcept;

/** What the process's lockProgramCode did; nothing locked when it never ran. */
CodeLock lockedProgramCode() noexcept;

} // namespace core
