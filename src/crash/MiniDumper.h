#pragma once

#include "crash/CrashHandler.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>

namespace crash
{

/** Writes a dump file for a fault that escaped the program: a short text report (program,
    process, thread, signal, faulting address and instruction, exception type, backtrace) named
    "<program file name>.<seconds since 1970>.dmp", in the dump folder when one was given, else
    beside the program file. It holds no memory contents and is created with mode 0600.

    Everything the crash path needs (folder, program name, buffers) is prepared by the
    constructor, so that handle makes only async-signal-safe calls and allocates nothing.
    Failures are quiet: no dump, and the handler still answers true.

    One per process. Constructing it makes it the live dumper and appends it to the chain of
    crash handlers; destroying it takes it out again. Constructed and destroyed on the message
    thread; not copyable. */
class MiniDumper : public CrashHandler
{
public:
    explicit MiniDumper (const juce::File& dumpFolder);
    ~MiniDumper() override;

    /** Signal context. Writes the dump when this is the live dumper; answers true. */
    bool handle (int kind, const Fault& fault) override;

    /** The live dumper, or null. */
    static MiniDumper* getLive() noexcept;

    /** The folder with its final slash, or "" when none was given. */
    const char* getDumpFolder() const noexcept { return dumpFolder; }
    /** The program file's folder with its final slash. */
    const char* getProgramFolder() const noexcept { return programFolder; }
    /** The program file's name. */
    const char* getProgramName() const noexcept { return programName; }
    /** The path of the dump being (or last) written; "" before the first. */
    const char* getDumpPath() const noexcept { return dumpPath; }

private:
    static constexpr std::size_t pathCapacity = 4096;

    void writeDump (const Fault& fault);

    char dumpPath[pathCapacity] {};
    char dumpFolder[pathCapacity] {};
    char programFolder[pathCapacity] {};
    char programName[pathCapacity] {};
    char programPath[pathCapacity] {};
    /** Folder + program name + ".": the dump's path up to its time stamp. */
    char pathPrefix[pathCapacity] {};

    static std::atomic<MiniDumper*> live;
};

} // namespace crash
