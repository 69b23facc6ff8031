#include "velqa/core/plugin/host/PluginLoader.h"

#include "FakePluginLog.h"

#include "core/ProgramFile.h"
#include "InterfaceOperations.h"
#include "OperationCalls.h"

#include "pluginsdk/BoundaryText.h"
#include "trace/Traces.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace
{
juce::String fakePath (const char* name)
{
    return core::getProgramFile()
        .getSiblingFile (juce::String (name) + ".so")
        .getFullPathName();
}

std::vector<std::string> names (std::initializer_list<const char*> list)
{
    return { list.begin(), list.end() };
}

#define OPERATION_NAME(result, name, parameters) #name,
const std::vector<std::string> interfaceOrder = names ({ ZINDO_PLUGIN_INTERFACE_OPERATIONS (OPERATION_NAME) });
const std::vector<std::string> shellOrder = names ({ ZINDO_PLUGIN_SHELL_OPERATIONS (OPERATION_NAME) });
#undef OPERATION_NAME

/** A shell that logs the name of every operation called on it and keeps the 8-bit texts that
    reach isDeckTrackFile. */
class RecordingShell : public pluginsdk::PluginShell
{
public:
#define SHELL_OVERRIDE(result, name, parameters) \
    result name parameters override             \
    {                                           \
        fakeplugin::log (#name);                \
        return fakeplugin::answer<result>();    \
    }
    ZINDO_PLUGIN_SHELL_OPERATIONS (SHELL_OVERRIDE)
#undef SHELL_OVERRIDE
};

class TextShell : public RecordingShell
{
public:
    bool isDeckTrackFile (int, pluginsdk::ByteText path) override
    {
        received.add (pluginsdk::boundaryText (path));
        return true;
    }

    juce::StringArray received;
};

struct RecordingTrace : trace::Trace
{
    RecordingTrace() { trace::addTrace (this); }
    ~RecordingTrace() override { trace::removeTrace (this); }
    void write (const trace::TraceEntry& entry) override
    {
        const juce::ScopedLock hold (lock);
        messages.add (entry.message);
    }

    juce::CriticalSection lock;
    juce::StringArray messages;
};

class PluginBoundaryTest : public ::testing::Test
{
protected:
    PluginBoundaryTest()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        fakeplugin::clearLog();
    }
};
} // namespace

TEST_F (PluginBoundaryTest, AbstractOnlyPluginAnswersTheInterfaceDefaultsThroughTheHost)
{
    velqa::PluginLoader loader (fakePath ("FakeMinimal"));
    auto* host = loader.getHostObject();
    ASSERT_NE (host, nullptr);
    auto* plugin = host->getPluginObject();

    EXPECT_TRUE (host->getAudioFormats().isEmpty());
    int count = 7;
    EXPECT_EQ (plugin->getAudioFormats (&count), nullptr);
    EXPECT_EQ (count, 7);   // untouched: the host must not read it

    EXPECT_EQ (host->getHotSamplingMode(), 3);
    EXPECT_FALSE (host->isDeckVideoInUse (1));
    EXPECT_EQ (host->getFxGateFirstValue (0), 0.0);
    EXPECT_TRUE (host->getSettingChoices (0x2000).isEmpty());
    EXPECT_EQ (&plugin->getSettingChoices (1), &plugin->getSettingChoices (2));   // one shared list

    // A host object without a plug-in object answers without calling anything.
    velqa::PluginShellHost empty (nullptr, nullptr);
    EXPECT_EQ (empty.getHotSamplingMode(), -1);
    EXPECT_TRUE (empty.getAudioFormats().isEmpty());
}

TEST_F (PluginBoundaryTest, BothSidesAgreeOnTheOrderOfEveryOperation)
{
    velqa::PluginLoader loader (fakePath ("FakeRecording"));
    ASSERT_NE (loader.getHostObject(), nullptr);
    pluginsdk::PluginInterface& plugin = *loader.getHostObject()->getPluginObject();
    fakeplugin::clearLog();

    // Each operation once, through the base class, with no arguments where it takes none: the
    // plug-in logs which of its bodies ran.
#define CALL_OPERATION(result, name, parameters) fakeplugin::callWithDefaults (plugin, &pluginsdk::PluginInterface::name);
    ZINDO_PLUGIN_INTERFACE_OPERATIONS (CALL_OPERATION)
#undef CALL_OPERATION
    EXPECT_EQ (fakeplugin::takeLog(), interfaceOrder);
    EXPECT_EQ (interfaceOrder.size(), 156u);

    // And the plug-in calls each shell operation of the host's side once.
    void* module = dlopen (fakePath ("FakeRecording").toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE (module, nullptr);
    auto callShell = reinterpret_cast<void (*) (pluginsdk::PluginShell*)> (dlsym (module, "callEveryShellOperation"));
    ASSERT_NE (callShell, nullptr);
    RecordingShell shell;
    callShell (&shell);
    dlclose (module);
    EXPECT_EQ (fakeplugin::takeLog(), shellOrder);
    EXPECT_EQ (shellOrder.size(), 64u);
}

TEST_F (PluginBoundaryTest, TextsCrossBothWaysAsTheSameUtf8)
{
    RecordingTrace traces;

    // A path as read from outside, with an accent, CJK and one byte that is no UTF-8.
    const char bytes[] = "/music/caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac-\xff.mp3";
    const auto path = pluginsdk::boundaryText (bytes);
    EXPECT_EQ (path, juce::String (juce::CharPointer_UTF8 ("/music/caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac-\xef\xbf\xbd.mp3")));
    int repairs = 0;
    for (const auto& message : traces.messages)
        repairs += message.contains ("not valid UTF-8") ? 1 : 0;
    EXPECT_EQ (repairs, 1);

    velqa::PluginLoader loader (fakePath ("FakeMinimal"));
    auto* plugin = loader.getHostObject()->getPluginObject();
    TextShell shell;
    plugin->setPluginShell (&shell);

    // Host to plug-in as a wide text, back as an 8-bit text.
    plugin->deckTrackInfo (1, pluginsdk::wideText (path), 0, false, false);
    ASSERT_EQ (shell.received.size(), 1);
    EXPECT_EQ (shell.received[0], path);
    EXPECT_EQ (shell.received[0].toStdString(), path.toStdString());

    // And the plug-in makes a string of its own from a wide text.
    juce::String made;
    EXPECT_EQ (plugin->createString (&made, pluginsdk::wideText (path)), &made);
    EXPECT_EQ (made, path);

    plugin->setPluginShell (loader.getHostObject());
}

TEST (BoundaryText, RepairsEachInvalidByteAndKeepsValidSequences)
{
    struct Case
    {
        const char* bytes;
        const char* expected;
    };

    const Case cases[] = {
        { "plain", "plain" },
        { "caf\xc3\xa9", "caf\xc3\xa9" },
        { "a\xff" "b", "a\xef\xbf\xbd" "b" },
        { "\xc3", "\xef\xbf\xbd" },                       // a cut sequence
        { "\xf0\x9f\x8e\xb5\xff", "\xf0\x9f\x8e\xb5\xef\xbf\xbd" },   // four bytes kept beside a bad one
        { "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd" },       // an overlong slash
        { "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },  // a surrogate
        { "\xef\xbb\xbf" "a", "a" },                   // a byte order mark is no text...
        { "\xef\xbb\xbf\xf6" "a", "\xef\xbf\xbd" "a" },     // ...in a text repaired too...
        { "\xef\xbb\xbf\xef\xbb\xbf" "a\xef\xbb\xbf", "a\xef\xbb\xbf" },   // ...however many lead it
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pluginsdk::boundaryText (c.bytes), juce::String (juce::CharPointer_UTF8 (c.expected))) << c.bytes;

    EXPECT_EQ (pluginsdk::boundaryText (static_cast<pluginsdk::ByteText> (nullptr)), "");
    EXPECT_EQ (pluginsdk::boundaryText (static_cast<pluginsdk::WideText> (nullptr)), "");
}
