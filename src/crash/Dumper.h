#pragma once

#include "crash/MiniDumper.h"

#include <memory>

namespace crash
{

/** Owns the process's MiniDumper. Not copyable; message thread. */
class Dumper
{
public:
    /** Creates the MiniDumper for the folder ("" or a default File: beside the program file). */
    explicit Dumper (const juce::File& dumpFolder);
    ~Dumper();

    Dumper (const Dumper&) = delete;
    Dumper& operator= (const Dumper&) = delete;

    MiniDumper& getMiniDumper() noexcept { return *dumper; }

    /** The program's dumper: the first call creates it with its folder (the "Crashes" folder
        of the program's data folder), later calls answer it and ignore the folder. It lives
        until exit. Message thread. */
    static Dumper& getInstance (const juce::File& dumpFolder);

private:
    std::unique_ptr<MiniDumper> dumper;
};

} // namespace crash
