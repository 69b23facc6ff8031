#include "FakePluginLog.h"

#include "core/OutsideXml.h"
#include "pluginsdk/PluginInterface.h"
#include "support/MessageLoop.h"
#include "velqa/core/plugin/host/PluginLoader.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using InitPluginInstance = pluginsdk::PluginInterface* (*)();
using ShutdownPlugin = void (*)();
using VersionExport = int (*) (char*);

/** The real plug-in, bound the way the host binds it. */
struct Lumapane
{
    Lumapane() : module (dlopen (LUMAPANE_PATH, RTLD_NOW | RTLD_LOCAL))
    {
        if (module == nullptr)
            std::fprintf (stderr, "%s\n", dlerror());
    }
    ~Lumapane()
    {
        if (module != nullptr)
            dlclose (module);
    }

    template <typename Function>
    Function get (const char* name) const
    {
        return module != nullptr ? reinterpret_cast<Function> (dlsym (module, name)) : nullptr;
    }

    pluginsdk::PluginInterface* init() const { return get<InitPluginInstance> ("initPluginInstance")(); }
    void shutdown() const { get<ShutdownPlugin> ("shutdownPlugin")(); }

    void* module;
};

bool isLumapaneMapped()
{
    std::ifstream maps ("/proc/self/maps");
    for (std::string line; std::getline (maps, line);)
        if (line.ends_with ("/LumapaneFull.so"))
            return true;
    return false;
}

/** Runs a case in a fresh process: the message manager and the vector layer are process-wide.
    The case answers what went wrong, nothing when all held. */
void inOwnProcess (std::string (*scenario)())
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            const auto failure = scenario();
            if (! failure.empty())
                std::fprintf (stderr, "%s\n", failure.c_str());
            std::_Exit (failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

std::string hostWithMessageManagerKeepsIt()
{
    auto* manager = juce::MessageManager::getInstance();
    Lumapane plugin;
    auto* object = plugin.init();
    if (object == nullptr)
        return "no plug-in object";
    delete object;
    plugin.shutdown();
    if (juce::MessageManager::getInstanceWithoutCreating() != manager)
        return "shutdownPlugin deleted the host's message manager";
    return {};
}

std::string bareHostGetsGuiSupportOnceAndBackAfter()
{
    Lumapane plugin;
    auto* first = plugin.init();
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (first == nullptr || manager == nullptr)
        return "the first start made no object or no message manager";
    if (vsp::getContext()->getBackendId() == vsp::noBackend)
        return "the start chose no vector back end";
    auto* second = plugin.init();
    if (juce::MessageManager::getInstanceWithoutCreating() != manager)
        return "the second start changed the message manager";
    delete first;
    delete second;
    plugin.shutdown();
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        return "shutdownPlugin left the GUI support it started";

    // Shut down, the next start starts the support again.
    delete plugin.init();
    const bool startedAgain = juce::MessageManager::getInstanceWithoutCreating() != nullptr;
    plugin.shutdown();
    if (! startedAgain || juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        return "a start after shutdownPlugin did not start and stop the GUI support again";
    return {};
}

std::string shutdownWithoutStartFreesOnlyTheVectorLayer()
{
    vsp::initialise();
    auto* manager = juce::MessageManager::getInstance();
    Lumapane plugin;
    plugin.shutdown();
    if (vsp::getContext()->getBackendId() != vsp::noBackend)
        return "the vector layer was not freed";
    if (juce::MessageManager::getInstanceWithoutCreating() != manager)
        return "the GUI support was shut down";
    return {};
}

std::string loadUnloadLoadGivesAWorkingSecondObject()
{
    juce::MessageManager::getInstance();
    for (int round = 0; round < 2; ++round)
    {
        {
            Lumapane plugin;
            auto* object = plugin.init();
            if (object == nullptr || std::string (object->getVersion()) != "0.1")
                return "round " + std::to_string (round) + " made no working object";
            delete object;
            plugin.shutdown();
        }
        if (isLumapaneMapped())
            return "the library is still mapped after round " + std::to_string (round);
    }
    return {};
}
} // namespace

TEST (LumapaneExports, DescriptorReadsAsOnePluginElement)
{
    Lumapane plugin;
    ASSERT_NE (plugin.module, nullptr);
    auto versioner = plugin.get<VersionExport> ("pluginVersioner");
    ASSERT_NE (versioner, nullptr);

    const int length = versioner (nullptr);
    ASSERT_EQ (length, 598);
    std::vector<char> buffer ((std::size_t) length + 1, '\x7f');
    ASSERT_EQ (versioner (buffer.data()), length);
    ASSERT_EQ (buffer.back(), 0);

    auto reading = core::readXml (buffer.data(), (std::size_t) length);
    ASSERT_NE (reading.root, nullptr) << reading.error;
    const auto& element = *reading.root;
    EXPECT_EQ (element.getTagName(), "Plugin");
    EXPECT_EQ (element.getStringAttribute ("name"), "Lumapane");
    EXPECT_EQ (element.getStringAttribute ("version"), "1.2.0");
    EXPECT_EQ (element.getStringAttribute ("versionString"), "1.2.0 ");
    EXPECT_EQ (element.getStringAttribute ("zindoVersion"), "2.5.1");
    EXPECT_EQ (element.getStringAttribute ("productId"), "ZINDO_VIDEO");

    // The host's reader takes the version text the same way.
    EXPECT_EQ (velqa::readPluginVersion (LUMAPANE_PATH), "1.2.0 ");
}

TEST (LumapaneStartup, HostWithMessageManagerKeepsIt) { inOwnProcess (hostWithMessageManagerKeepsIt); }

TEST (LumapaneStartup, BareHostGetsGuiSupportOnceAndBackAfter) { inOwnProcess (bareHostGetsGuiSupportOnceAndBackAfter); }

TEST (LumapaneStartup, ShutdownWithoutStartFreesOnlyTheVectorLayer)
{
    inOwnProcess (shutdownWithoutStartFreesOnlyTheVectorLayer);
}

TEST (LumapaneStartup, LoadUnloadLoadGivesAWorkingSecondObject) { inOwnProcess (loadUnloadLoadGivesAWorkingSecondObject); }

TEST (LumapaneStartup, PluginTimersAndMessagesRunOnTheHostsLoop)
{
    inOwnProcess ([]() -> std::string
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        fakeplugin::clearLog();
        velqa::PluginLoader loader (FAKE_MESSAGES_PATH);
        if (loader.getHostObject() == nullptr)
            return "no plug-in object";

        std::vector<std::string> seen;
        zindo::test::runMessageLoopUntil ([&]
        {
            for (auto& line : fakeplugin::takeLog())
                seen.push_back (line);
            return std::find (seen.begin(), seen.end(), "timer") != seen.end()
                   && std::find (seen.begin(), seen.end(), "posted message") != seen.end();
        });
        for (const char* expected : { "timer", "posted message" })
            if (std::find (seen.begin(), seen.end(), expected) == seen.end())
                return std::string ("the host's loop never ran the plug-in's ") + expected;
        return {};
    });
}
