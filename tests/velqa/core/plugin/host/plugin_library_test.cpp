#include "velqa/core/plugin/host/PluginLoader.h"

#include "FakePluginLog.h"

#include "core/ProgramFile.h"

#include "stuff/Questions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

juce::File testFolder()
{
    return core::getProgramFile().getParentDirectory();
}

juce::String fakePath (const char* name)
{
    return testFolder().getChildFile (juce::String (name) + ".so").getFullPathName();
}

/** Whether the process maps a file of that name. */
bool isMapped (const juce::String& fileName)
{
    std::ifstream maps ("/proc/self/maps");
    for (std::string line; std::getline (maps, line);)
        if (juce::String (line).endsWith ("/" + fileName))
            return true;
    return false;
}

std::string currentDirectory()
{
    char buffer[4096] = {};
    return getcwd (buffer, sizeof (buffer)) != nullptr ? buffer : "";
}

/** Collects what is told to the user while it lives. */
struct ToldNotices
{
    ToldNotices()
    {
        stuff::setNoticeTeller ([this] (const stuff::Notice& notice) { notices.push_back (notice); });
    }
    ~ToldNotices() { stuff::setNoticeTeller ({}); }

    std::vector<stuff::Notice> notices;
};

class PluginLibraryTest : public ::testing::Test
{
protected:
    PluginLibraryTest() : messageManager (juce::MessageManager::getInstance())
    {
        messageManager->setCurrentThreadAsMessageThread();
        fakeplugin::clearLog();
    }

    juce::MessageManager* messageManager;
    ToldNotices told;
};
} // namespace

TEST_F (PluginLibraryTest, LoaderLifecycleForEachKindOfLibrary)
{
    struct Case
    {
        const char* library;
        bool hostObject;
        Log logAfterLoad;
        Log logAfterDestruction;
        bool noticeTold;
    };

    const Case cases[] = {
        // The plug-in object goes first, then shutdownPlugin, then the library.
        { "FakeMinimal", true, { "initPluginInstance" }, { "~object", "shutdownPlugin" }, false },
        // No object, yet the library is still shut down and released.
        { "FakeNull", false, { "initPluginInstance" }, { "shutdownPlugin" }, false },
        { "FakeThrows", false, { "initPluginInstance" }, { "shutdownPlugin" }, true },
        // Without an entry the module is kept until the loader goes.
        { "FakeNoEntry", false, {}, { "shutdownPlugin" }, false },
        { "FakeNoShutdown", true, { "initPluginInstance" }, { "~object" }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.library);
        const auto fileName = juce::String (c.library) + ".so";
        told.notices.clear();

        auto loader = std::make_unique<velqa::PluginLoader> (fakePath (c.library));
        EXPECT_EQ (loader->getHostObject() != nullptr, c.hostObject);
        EXPECT_TRUE (loader->getLibrary()->wasFileFound());
        EXPECT_TRUE (isMapped (fileName));
        EXPECT_EQ (fakeplugin::takeLog(), c.logAfterLoad);

        if (c.noticeTold)
        {
            ASSERT_EQ (told.notices.size(), 1u);
            EXPECT_EQ (told.notices[0].title, "Load failed");
            EXPECT_EQ (told.notices[0].text, "Failed to load plugin " + fileName);
            EXPECT_EQ (told.notices[0].button, "ok");
        }
        else
        {
            EXPECT_TRUE (told.notices.empty());
        }

        loader.reset();
        EXPECT_EQ (fakeplugin::takeLog(), c.logAfterDestruction);
        EXPECT_FALSE (isMapped (fileName));
    }
}

TEST_F (PluginLibraryTest, HostObjectHandsThePluginItsShellFirst)
{
    velqa::PluginLoader loader (fakePath ("FakeRecording"));
    ASSERT_NE (loader.getHostObject(), nullptr);

    const auto log = fakeplugin::takeLog();
    ASSERT_GE (log.size(), 3u);
    EXPECT_EQ (log[0], "initPluginInstance");
    EXPECT_EQ (log[1], "setPluginShell");
    EXPECT_EQ (log[2], "setControlCenter");
}

TEST_F (PluginLibraryTest, PathsResolveOnlyToTheGivenFileOrTheProgramsFolder)
{
    const auto before = currentDirectory();

    // A bare name is looked for beside the program, where the fakes are built.
    {
        velqa::PluginLoader loader ("FakeMinimal.so");
        EXPECT_NE (loader.getHostObject(), nullptr);
    }
    EXPECT_EQ (currentDirectory(), before);
    fakeplugin::clearLog();

    // A library that is only in the working directory is never loaded, and nothing is told.
    juce::TemporaryFile folder;
    const auto workFolder = folder.getFile();
    ASSERT_TRUE (workFolder.createDirectory());
    ASSERT_TRUE (juce::File (fakePath ("FakeMinimal")).copyFileTo (workFolder.getChildFile ("OnlyHere.so")));
    ASSERT_TRUE (workFolder.setAsCurrentWorkingDirectory());
    {
        velqa::PluginLoader loader ("OnlyHere.so");
        EXPECT_EQ (loader.getHostObject(), nullptr);
        EXPECT_FALSE (loader.getLibrary()->wasFileFound());
        EXPECT_FALSE (isMapped ("OnlyHere.so"));
        EXPECT_TRUE (fakeplugin::takeLog().empty());
    }
    EXPECT_EQ (currentDirectory(), workFolder.getFullPathName().toStdString());
    ASSERT_TRUE (juce::File (before).setAsCurrentWorkingDirectory());

    // Neither a folder nor a missing file counts as found.
    for (const auto& path : { workFolder.getFullPathName(), workFolder.getChildFile ("Missing.so").getFullPathName() })
    {
        velqa::PluginLoader loader (path);
        EXPECT_EQ (loader.getHostObject(), nullptr);
        EXPECT_FALSE (loader.getLibrary()->wasFileFound());
    }
    workFolder.deleteRecursively();
    EXPECT_TRUE (told.notices.empty());
}

TEST_F (PluginLibraryTest, ReadingTheVersionNeverStartsThePlugin)
{
    struct Case
    {
        juce::String path;
        const char* version;
    };

    const Case cases[] = {
        { fakePath ("FakeMinimal"), "fake 1.0" },
        { fakePath ("FakeNull"), "" },            // no pluginVersion
        { fakePath ("FakeEmptyVersion"), "" },    // length 0
        { fakePath ("FakeLongestVersion"), nullptr },   // the longest taken: 4096 characters
        { fakePath ("FakeHugeVersion"), "" },     // one above the bound
        { fakePath ("Missing"), "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto expected = c.version != nullptr ? juce::String (c.version) : juce::String::repeatedString ("x", 4096);
        EXPECT_EQ (velqa::readPluginVersion (c.path), expected);

        for (const auto& line : fakeplugin::takeLog())
            EXPECT_EQ (line, "pluginVersion");

        EXPECT_FALSE (isMapped (juce::File (c.path).getFileName()));
    }
}

TEST_F (PluginLibraryTest, LoadUnloadLoadStartsFromFreshStatics)
{
    // The fake refuses to start again once shut down, until the library is really unloaded.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        velqa::PluginLoader loader (fakePath ("FakeMinimal"));
        EXPECT_NE (loader.getHostObject(), nullptr);
    }
    EXPECT_FALSE (isMapped ("FakeMinimal.so"));
}

TEST_F (PluginLibraryTest, ARecordLoadedAgainOrDroppedStillReleasesItsLibrary)
{
    {
        velqa::PluginLibrary library;
        EXPECT_EQ (library.load (fakePath ("FakeNull")), nullptr);
        // The module held is released first, without its shutdownPlugin.
        EXPECT_NE (library.load (fakePath ("FakeRecording")), nullptr);
        EXPECT_FALSE (isMapped ("FakeNull.so"));
        EXPECT_EQ (fakeplugin::takeLog(), (Log { "initPluginInstance", "initPluginInstance" }));
        delete library.getPluginObject();
        fakeplugin::clearLog();
    }
    // Dropped without unload: still shut down and released.
    EXPECT_EQ (fakeplugin::takeLog(), (Log { "shutdownPlugin" }));
    EXPECT_FALSE (isMapped ("FakeRecording.so"));
}
