#pragma once

#include <juce_core/juce_core.h>

namespace zindo::test
{

/** A folder of iTunes library files written by tests/itracks/itunes_fixtures.py (python3
    plistlib): "iTunes Music Library.xml" (Windows iTunes 12), "Music Library.xml" (Music.app),
    "playlists-first.xml" and the damaged "cut.xml", "not-well-formed.xml", "not-utf8.xml",
    "subset.xml". Removed with the object. */
class ITunesFixtures
{
public:
    ITunesFixtures()
    {
        juce::ChildProcess python;
        written = folder.getFile().createDirectory()
                  && python.start (juce::StringArray { "python3", ZINDO_ITUNES_FIXTURES, "write", folder.getFile().getFullPathName() })
                  && python.waitForProcessToFinish (60000) && python.getExitCode() == 0;
    }

    bool isWritten() const noexcept { return written; }
    juce::File operator[] (const char* name) const { return folder.getFile().getChildFile (name); }
    juce::File getFolder() const { return folder.getFile(); }

private:
    juce::TemporaryFile folder;
    bool written = false;
};

} // namespace zindo::test
