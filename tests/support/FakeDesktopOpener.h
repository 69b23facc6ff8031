#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace zindo::test
{

/** Puts a recording "xdg-open" first in PATH while it lives, so that a test sees exactly which
    arguments the desktop opener got, and nothing is opened on the machine. Each start of the
    opener leaves its argument list in a private folder; PATH is restored on destruction.

    A recording "gdbus" stands in for the file manager's D-Bus service the same way: it answers
    as a file manager that shows the item when fileManagerAnswers is set, else as a session
    without one (exit code 1).

    One at a time per process; construct it on the test's thread before anything is opened. */
class FakeDesktopOpener
{
public:
    explicit FakeDesktopOpener (bool fileManagerAnswers = false);
    ~FakeDesktopOpener();

    /** The argument lists of the starts that have finished writing, oldest first. */
    std::vector<juce::StringArray> getCalls() const;

    /** Waits until at least count starts were seen or the time ran out, then answers getCalls. */
    std::vector<juce::StringArray> waitForCalls (size_t count, int timeoutMs = 5000) const;

    /** The argument lists "gdbus" was started with, oldest first. */
    std::vector<juce::StringArray> getFileManagerCalls() const;

    FakeDesktopOpener (const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator= (const FakeDesktopOpener&) = delete;

private:
    std::vector<juce::StringArray> callsNamed (const juce::String& prefix) const;

    juce::File folder;
    std::string previousPath;
    bool hadPath = false;
};

} // namespace zindo::test
