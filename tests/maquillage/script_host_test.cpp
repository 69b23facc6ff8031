#include "RecordingScriptHost.h"

#include "maquillage/LayoutManager.h"
#include "maquillage/ScriptHost.h"

#include <gtest/gtest.h>

namespace
{

using namespace maquillage;

TEST (EscapeQuotes, NoTextEndsTheLiteralEarly)
{
    struct Case
    {
        const char* in;
        const char* out;
    };

    const Case cases[] = {
        { "plain", "plain" },
        { "it's", "it\\'s" },
        { "say \"hi\"", "say \\\"hi\\\"" },
        { "ends in \\", "ends in \\\\" },
        { "\\'); alert(1); ('", "\\\\\\'); alert(1); (\\'" },
        { "C:\\Music\\a.wav", "C:\\\\Music\\\\a.wav" },
        { "two\nlines\r\tx", "two\\nlines\\r\\tx" },
        { "bell\x07", "bell\\x07" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (escapeQuotes (c.in), juce::String (c.out)) << c.in;

    const auto separators = juce::String (juce::CharPointer_UTF8 ("a\xe2\x80\xa8""b\xe2\x80\xa9"));
    EXPECT_EQ (escapeQuotes (separators), "a\\u2028b\\u2029");
}

TEST (ScriptHostCalls, QuotedCallRunsThroughTheHostAndFailuresAnswerEmpty)
{
    {
        zindo::test::RecordingScriptHost host;
        host.answerFor = [] (const juce::String&) { return zindo::test::RecordingScriptHost::Answer { "true", 0 }; };

        EXPECT_EQ (runQuotedCall ("accept", "a'b"), "true");
        EXPECT_EQ (host.snippets, juce::StringArray ("accept('a\\'b');"));

        EXPECT_EQ (runQuotedCall ({}, "x"), "");
        EXPECT_EQ (host.snippets.size(), 1) << "an empty function text runs nothing";

        host.answerFor = [] (const juce::String&) { return zindo::test::RecordingScriptHost::Answer { "true", -1 }; };
        EXPECT_EQ (runQuotedCall ("accept", "x"), "") << "a failed snippet gives no result";
    }

    EXPECT_EQ (ScriptHost::getCurrent(), nullptr);
    EXPECT_EQ (runQuotedCall ("accept", "x"), "") << "no host, no result";
}

struct CountingListener : LayoutManagerListener
{
    void layoutLoaded() override { ++loaded; }
    void layoutAboutToLoad() override { ++aboutToLoad; }
    int loaded = 0, aboutToLoad = 0;
};

TEST (LayoutManagerListeners, AreToldInOrderAndMayOutliveTheirManager)
{
    auto* manager = LayoutManager::getInstance();

    if (manager == nullptr)
        GTEST_SKIP() << "the program's manager was deleted for good in this process";

    auto listener = std::make_unique<CountingListener>();
    EXPECT_EQ (listener->getLayoutManager(), manager);

    manager->notifyLayoutAboutToLoad();
    manager->notifyLayoutLoaded();
    EXPECT_EQ (listener->aboutToLoad, 1);
    EXPECT_EQ (listener->loaded, 1);

    LayoutManager::deleteInstance();
    EXPECT_EQ (listener->getLayoutManager(), nullptr);
    listener.reset(); // must not reach the deleted manager
}

} // namespace
