#pragma once

// A settings file of its own in a scratch folder, with the token settings attached, and a trace
// file beside it: the tests look for the token text in both.

#include "remote_media/RemoteSettings.h"

#include "settings/CmdLineOptions.h"
#include "settings/SettingsFile.h"
#include "trace/FileTrace.h"
#include "trace/Traces.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace zindo::test
{

class TokenSettingsFixture : public ::testing::Test
{
protected:
    TokenSettingsFixture() { trace::addTrace (&traceFile); }

    ~TokenSettingsFixture() override
    {
        trace::removeTrace (&traceFile);
        tokens.reset();
        store.reset();
        folder.deleteRecursively();
    }

    /** A program start: the settings file read, the token settings attached. */
    void start()
    {
        tokens.reset();
        store.reset();
        store = std::make_unique<settings::SettingsFile> (settings::CmdLineOptions(), settingsFile());
        tokens = std::make_unique<remote_media::RemoteSettings>();
        tokens->attachTo (*store);
        store->loadPhase (false, false);
        store->loadPhase (true, true);
    }

    /** Applies what other threads queued and writes the file now. */
    void save()
    {
        store->applyPendingChanges();
        store->saveNow();
    }

    juce::File settingsFile() const { return folder.getChildFile ("settings.xml"); }
    juce::String onDisk() const { return settingsFile().loadFileAsString(); }
    juce::String traced() const { return folder.getChildFile ("trace.txt").loadFileAsString(); }

    juce::ScopedJuceInitialiser_GUI juce;
    static juce::File makeFolder()
    {
        auto made = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-tokens-" + juce::String (getpid()));
        made.deleteRecursively();
        made.createDirectory();
        return made;
    }

    juce::File folder = makeFolder();
    trace::FileTrace traceFile { folder.getChildFile ("trace.txt") };
    std::unique_ptr<settings::SettingsFile> store;
    std::unique_ptr<remote_media::RemoteSettings> tokens;
};

} // namespace zindo::test
