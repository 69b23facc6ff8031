// zindo-engine [--collection FILE] SCRIPT OUTPUT: plays an engine script (a file, or "-" for
// standard input) on the program's real session over the Silent device and records the master
// mix into OUTPUT (.wav, .aiff, .ogg or .flac). A loaded track is analysed first, as the program
// does, unless the collection given holds it with its analysis. For developers, not installed.
// A script holds one step a line:
//
//     load A tone.wav
//     @ctl[0x1][0x1][][0x1] .= SetLogic(true)
//     wait 2.5
//
// "wait" lets the engine play on for that many seconds of audio; control commands are those
// of the control system, in its text form.

#include "core/DisplaySession.h"
#include "core/OutsideText.h"
#include "engine/EngineRun.h"
#include "program/TerminationSignals.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <unistd.h>

namespace
{
constexpr const char* usage = "usage: zindo-engine [--collection FILE] SCRIPT|- OUTPUT.wav";

std::optional<juce::MemoryBlock> readStandardInput (std::size_t maximum)
{
    juce::MemoryBlock bytes;
    char chunk[65536];

    for (;;)
    {
        const auto n = ::read (0, chunk, sizeof (chunk));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        if (bytes.getSize() + static_cast<std::size_t> (n) > maximum + 1)
            return bytes; // the reader refuses it as too long
        bytes.append (chunk, static_cast<std::size_t> (n));
    }
}
} // namespace

int main (int argc, char* argv[])
{
    core::stayOffTheDisplay();

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (core::utf8OrLatin1Text (argv[i]));

    juce::File collection;
    if (arguments.size() >= 2 && arguments[0] == "--collection")
    {
        collection = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]);
        arguments.removeRange (0, 2);
    }

    // An option is never taken for a file name (a script named "-x" is given as "./-x").
    if (arguments.size() != 2 || (arguments[0].startsWith ("-") && arguments[0] != "-") || arguments[1].startsWith ("-"))
    {
        std::cerr << usage << std::endl;
        return 2;
    }

    // Ctrl-C or a SIGTERM stops the script where it is and keeps what was recorded.
    program::handleTerminationSignals();
    juce::ScopedJuceInitialiser_GUI messageManager;

    const juce::String scriptArgument = arguments[0];
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]);

    std::optional<juce::MemoryBlock> bytes;
    juce::File folder = juce::File::getCurrentWorkingDirectory();

    if (scriptArgument == "-")
    {
        bytes = readStandardInput (zindo::engine::EngineScript::maxBytes);
    }
    else
    {
        const auto file = folder.getChildFile (scriptArgument);
        folder = file.getParentDirectory();
        bytes = core::readFileBytes (file, zindo::engine::EngineScript::maxBytes + 1);

        if (! bytes.has_value())
        {
            std::cerr << "zindo-engine: cannot read the script " << file.getFullPathName() << std::endl;
            return 1;
        }
    }

    if (! bytes.has_value())
    {
        std::cerr << "zindo-engine: cannot read the script from standard input" << std::endl;
        return 1;
    }

    zindo::engine::EngineScript script;

    if (! script.read (*bytes, folder))
    {
        std::cerr << "zindo-engine: " << script.getError() << std::endl;
        return 1;
    }

    zindo::engine::EngineRun run;
    bool stopped = false;
    const auto error = run.run (
        script, output, [] (const juce::String& note) { std::cout << note << std::endl; },
        [&stopped] { return stopped = stopped || program::takePendingQuitRequest(); }, collection);

    if (error.isNotEmpty())
    {
        std::cerr << "zindo-engine: " << error << std::endl;
        return 1;
    }

    std::cout << "recorded " << juce::String (script.getTotalSeconds(), 3) << " s into " << output.getFullPathName() << std::endl;
    return 0;
}
