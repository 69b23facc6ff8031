#include "support/FakeDesktopOpener.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace zindo::test
{

FakeDesktopOpener::FakeDesktopOpener (bool fileManagerAnswers)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("zindo-opener-XXXXXX")
                       .getFullPathName()
                       .toStdString();

    if (mkdtemp (pattern.data()) == nullptr)
    {
        ADD_FAILURE() << "cannot create the fake opener's folder";
        return;
    }

    folder = juce::File (pattern);

    // Each call is written under a temporary name and renamed when complete, so a reader never
    // sees half a call; the name starts with the time so that calls sort in order.
    const auto writeRecorder = [this] (const char* program, const char* prefix, int exitCode)
    {
        const auto script = folder.getChildFile (program);
        script.replaceWithText ("#!/bin/sh\n"
                                "d='" + folder.getFullPathName() + "'\n"
                                "f=$(mktemp \"$d/.call.XXXXXX\") || exit 1\n"
                                "printf '%s\\0' \"$@\" > \"$f\"\n"
                                "mv \"$f\" \"$d/" + juce::String (prefix) + ".$(date +%s%N).${f##*.}\"\n"
                                "exit " + juce::String (exitCode) + "\n",
                                false, false, "\n");
        chmod (script.getFullPathName().toRawUTF8(), 0700);
    };

    writeRecorder ("xdg-open", "call", 0);
    writeRecorder ("gdbus", "dbus", fileManagerAnswers ? 0 : 1);

    if (const char* path = std::getenv ("PATH"))
    {
        previousPath = path;
        hadPath = true;
    }

    const auto newPath = folder.getFullPathName().toStdString() + (hadPath ? ":" + previousPath : std::string());
    setenv ("PATH", newPath.c_str(), 1);
}

FakeDesktopOpener::~FakeDesktopOpener()
{
    if (hadPath)
        setenv ("PATH", previousPath.c_str(), 1);
    else
        unsetenv ("PATH");

    if (folder != juce::File())
        folder.deleteRecursively();
}

std::vector<juce::StringArray> FakeDesktopOpener::getCalls() const
{
    return callsNamed ("call");
}

std::vector<juce::StringArray> FakeDesktopOpener::getFileManagerCalls() const
{
    return callsNamed ("dbus");
}

std::vector<juce::StringArray> FakeDesktopOpener::callsNamed (const juce::String& prefix) const
{
    std::vector<juce::StringArray> calls;

    if (folder == juce::File())
        return calls;

    auto files = folder.findChildFiles (juce::File::findFiles, false, prefix + ".*");
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFileName() < b.getFileName();
    });

    for (const auto& file : files)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);

        juce::StringArray arguments;
        const auto* text = static_cast<const char*> (data.getData());
        size_t start = 0;

        for (size_t i = 0; i < data.getSize(); ++i)
        {
            if (text[i] == '\0')
            {
                arguments.add (juce::String::fromUTF8 (text + start, (int) (i - start)));
                start = i + 1;
            }
        }

        calls.push_back (arguments);
    }

    return calls;
}

std::vector<juce::StringArray> FakeDesktopOpener::waitForCalls (size_t count, int timeoutMs) const
{
    waitUntil ([&] { return getCalls().size() >= count; }, timeoutMs, 10);
    return getCalls();
}

} // namespace zindo::test
