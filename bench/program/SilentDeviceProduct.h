#pragma once

// Starting the built product for a benchmark: bin/Zindo beside the benchmark's build folder, on
// the Silent device (ZINDO_SILENT_AUDIO=1) or the default one, in a home and runtime folder of the
// caller's, its trace written to a file, its output dropped; waiting for a trace line; ending it.

#include <juce_core/juce_core.h>

#include "core/ProgramFile.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace bench_support
{

inline juce::File findProduct()
{
    const auto here = core::getProgramFile();
    return here.getParentDirectory().getParentDirectory().getParentDirectory().getChildFile ("bin/Zindo");
}

/** The product's trace line that ends its start-up. */
inline const juce::String productStarted { "Application initialisation done." };

/** Starts the product; -1 when it could not be started. */
inline pid_t startProduct (const juce::File& product, const juce::File& home, const juce::File& runtime, const juce::File& trace,
                           bool silentDevice)
{
    std::vector<std::string> variables { "HOME=" + home.getFullPathName().toStdString(),
                                         "XDG_RUNTIME_DIR=" + runtime.getFullPathName().toStdString(),
                                         "ZINDO_TRACE=" + trace.getFullPathName().toStdString(), "LANG=C" };
    if (silentDevice)
        variables.push_back ("ZINDO_SILENT_AUDIO=1");

    for (const char* name : { "DISPLAY", "XAUTHORITY", "PATH" })
        if (const char* value = std::getenv (name))
            variables.push_back (std::string (name) + "=" + value);

    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back (variable.data());
    envp.push_back (nullptr);

    auto path = product.getFullPathName().toStdString();
    char* argv[] = { path.data(), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn (&pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy (&actions);
    return pid;
}

inline pid_t startOnSilentDevice (const juce::File& product, const juce::File& home, const juce::File& runtime, const juce::File& trace)
{
    return startProduct (product, home, runtime, trace, true);
}

/** Waits until the trace holds `line`, looking every `pollMs`; false after `timeoutMs`. */
inline bool waitForTrace (const juce::File& trace, const juce::String& line, int timeoutMs = 30000, int pollMs = 10)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! trace.loadFileAsString().contains (line))
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::Thread::sleep (pollMs);
    }
    return true;
}

/** Ends the product: asked with SIGTERM, or at once with SIGKILL; waits for it. */
inline void endProduct (pid_t pid, bool atOnce = false)
{
    if (pid <= 0)
        return;
    kill (pid, atOnce ? SIGKILL : SIGTERM);
    int status = 0;
    waitpid (pid, &status, 0);
}

} // namespace bench_support
