// Skins written to hurt: each fixture under hostile/ is a skin folder. None may end the process,
// hold the message thread, or take memory beyond the skin's bounds; the program says what it
// stopped and why, and the skin's next script still runs.
#include "FakeDialogs.h"
#include "FakeDisplays.h"

#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/SkinSource.h"
#include "maquillage/SkinSourceFile.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

using namespace maquillage;

juce::String fixture (const char* name)
{
    return juce::File (ZINDO_HOSTILE_SKINS).getChildFile (name).getFullPathName();
}

class HostileSkinTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        host = std::make_unique<GuiActionManager>();
        host->setLimits (limits);
        host->setLayoutManager (&manager, nullptr);
    }

    void TearDown() override
    {
        manager.unload (true, true, true);
        host.reset();
    }

    int load (const char* name)
    {
        manager.unload (true, true, true);
        return manager.load (fixture (name), true, true, true);
    }

    juce::String run (const juce::String& snippet)
    {
        juce::String result;
        return host->executeSnippet (snippet, result, 0) == 0 ? result : juce::String ("<failed>");
    }

    static std::int64_t msSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count();
    }

    GuiActionManager::Limits limits;
    zindo::test::FakeDisplays displays { { { 0, 0, 1920, 1080 } } };
    zindo::test::FakeDialogs dialogs;
    LayoutManager manager;
    std::unique_ptr<GuiActionManager> host;
};

//==================================================================================================
// Memory: scripts that ask for more than the heap's bound at once, or keep it.
TEST_F (HostileSkinTest, ScriptsThatExhaustMemoryAreStoppedAndTheNextScriptRuns)
{
    // A sparse fill and an array made of a huge array-like are refused before they start;
    // strings past the heap's bound stop the script, and the user is told.
    const struct
    {
        const char* skin;
        const char* lastError;
        bool told;
    } cases[] = { { "array-fill", "fill: more than", false },
                  { "array-from", "from: more than", false },
                  { "big-strings", "out of script memory", true } };

    // Only the memory bound is meant to stop these: a loaded machine can take longer than the
    // usual time bound to fill the heap.
    limits.scriptElementBudgetMs = 60000;
    host->setLimits (limits);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.skin);
        dialogs.notices.clear();
        ASSERT_EQ (load (c.skin), skinBuilt);
        EXPECT_TRUE (host->getLastError().contains (c.lastError)) << host->getLastError();
        EXPECT_EQ (run ("after"), "ran");
        EXPECT_EQ (dialogs.notices.size(), c.told ? 1u : 0u);

        if (c.told && ! dialogs.notices.empty())
            EXPECT_TRUE (dialogs.notices.front().text.contains ("stopped")) << dialogs.notices.front().text;

        EXPECT_EQ (run ("1 + 1"), "2");
    }
}

TEST_F (HostileSkinTest, ArrayBuffersAreBoundedAndWebAssemblyIsNotOffered)
{
    ASSERT_EQ (load ("array-buffers"), skinBuilt);
    EXPECT_EQ (run ("refused"), "true") << "the allocation past the bound is a RangeError";
    EXPECT_LE (run ("buffers.length").getIntValue() * (64 << 20), (int) limits.arrayBufferLimitBytes);
    EXPECT_EQ (run ("after"), "ran");

    ASSERT_EQ (load ("wasm-memory"), skinBuilt);
    EXPECT_EQ (run ("typeof WebAssembly"), "undefined");
    EXPECT_EQ (run ("memories.length"), "0");
    EXPECT_EQ (run ("after"), "ran");
}

//==================================================================================================
// Time: the message thread comes back.
TEST_F (HostileSkinTest, ATimeoutThatReArmsItselfIsStoppedAfterRepeatedStops)
{
    ASSERT_EQ (load ("self-arming-timer"), skinBuilt);

    // Each run is stopped after its budget; after a few in a row the skin's timeouts stop.
    // The wait is ten times what those stops take, for a loaded machine.
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([this] { return host->areTimeoutsStopped(); },
                                                   10 * limits.snippetBudgetMs * (limits.stoppedTimeoutsBeforeTimersStop + 4)));

    // The thread is free again: the loop runs no script, and none can be armed.
    zindo::test::runMessageLoopFor (500);
    EXPECT_TRUE (host->areTimeoutsStopped());
    EXPECT_EQ (run ("setTimeout ('1', 1)"), "-1") << "no new timeouts until the next load";

    bool told = false;

    for (const auto& notice : dialogs.notices)
        told = told || notice.text.contains ("timed scripts");

    EXPECT_TRUE (told);

    ASSERT_EQ (load ("native-loop"), skinBuilt);
    EXPECT_FALSE (host->areTimeoutsStopped()) << "a new load starts them again";
}

TEST_F (HostileSkinTest, AnEndlessRowOfMessageBoxesIsCappedAndTheLoadReturns)
{
    // The user takes a while over each box: that time is not the script's.
    dialogs.whileOpen = [] { juce::Thread::sleep (2); };
    ASSERT_EQ (load ("alert-loop"), skinBuilt);
    EXPECT_EQ ((int) dialogs.messages.size(), limits.alertsPerRun);
    EXPECT_EQ (run ("after"), "ran");
    EXPECT_FALSE (dialogs.notices.empty());
}

TEST_F (HostileSkinTest, ALoopThroughNativesIsStoppedByItsOwnBudget)
{
    // A long budget armed before the short one must not hold the short one back.
    limits.scriptElementBudgetMs = 20000;
    host->setLimits (limits);
    ASSERT_EQ (load ("native-loop"), skinBuilt);

    // Stopped by its own budget, not by the long one: the bound lies halfway between the two,
    // so that only a stop at the wrong budget fails it.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ (run ("while (true) { getComponent ('green').width = 10; }"), "<failed>");
    EXPECT_LT (msSince (start), limits.scriptElementBudgetMs / 2);
    EXPECT_EQ (run ("after"), "ran");
}

//==================================================================================================
// Documents: each is bounded in what it costs (the speed is bench/maquillage's).
TEST_F (HostileSkinTest, IncludesBeyondTheBoundAreLeftOutAndTheUserIsTold)
{
    // Fifteen documents, each including the next twice: 65,534 includes if followed.
    ASSERT_EQ (load ("include-bomb"), skinBuilt);
    EXPECT_LE (manager.getIncludedDocuments().size(), LayoutManager::maxIncludedDocuments + 1);
    ASSERT_EQ (dialogs.notices.size(), 1u);
    EXPECT_TRUE (dialogs.notices.front().text.contains ("includes")) << dialogs.notices.front().text;

    // Parameters whose values hold their own names double the text forty times.
    dialogs.notices.clear();
    ASSERT_EQ (load ("parameter-bomb"), skinBuilt);
    EXPECT_NE (manager.getComponentById ("bombed"), nullptr) << "built as an ordinary element";
}

/** One text for every path the skin names: each include names a new document. */
class OneTextSkin : public SkinSource
{
public:
    explicit OneTextSkin (juce::String content) : text (std::move (content)) {}

    juce::String getRootDocument() override { return text; }
    juce::String getText (const juce::String&) override { return text; }
    juce::Image loadImage (const juce::String&) override { return {}; }
    std::unique_ptr<juce::Drawable> createDrawable (const juce::String&) override { return nullptr; }

private:
    juce::String text;
};

TEST_F (HostileSkinTest, DocumentsThatDoubleAtEveryIncludeShareOneSize)
{
    // Every include renames the next one and passes parameters that double the text: each
    // level is new and within the size of one file (a document the fuzzer found).
    const auto text = juce::File (fixture ("include-growth")).getChildFile ("application.xml").loadFileAsString();
    ASSERT_EQ (manager.build (std::make_unique<OneTextSkin> (text), true, true, true), skinBuilt);
    ASSERT_EQ (dialogs.notices.size(), 1u) << manager.getIncludedDocuments().size();
    EXPECT_TRUE (dialogs.notices.front().text.contains ("larger than 8 MB")) << dialogs.notices.front().text;

    // An include of thousands of parameters passes the first 64.
    juce::String many ("<application><body><block source=\"p.xml?");

    for (int i = 0; i < 5000; ++i)
        many << "n" << i << "=" << i << "&amp;";

    manager.unload (true, true, true);
    dialogs.notices.clear();
    ASSERT_EQ (manager.build (std::make_unique<OneTextSkin> (many + "\"/></body></application>"), true, true, true), skinBuilt);
    ASSERT_EQ (manager.getIncludedDocuments().size(), 2) << "the root and the one include";
    EXPECT_TRUE (manager.getIncludedDocuments()[1].endsWith ("&n63=63")) << manager.getIncludedDocuments()[1].getLastCharacters (40);
}

TEST_F (HostileSkinTest, AChainOfInheritingStylesPassesItsPropertiesDownToTheLast)
{
    ASSERT_EQ (load ("inherit-chain"), skinBuilt);
    const auto style = manager.resolveClassStyle ("s3999");
    ASSERT_TRUE (style.color.isSet);
    EXPECT_EQ (style.color.get(), 0xff102030u);
    EXPECT_EQ (style.width.get().number, 10);
    EXPECT_EQ (style.height.get().number, 3999 % 50);
}

TEST_F (HostileSkinTest, ARowOfManyAutoCellsSharesItsWidthAndStaysInside)
{
    ASSERT_EQ (load ("auto-row"), skinBuilt);
    auto* row = manager.getComponentsByComponentId ("row").getFirst();
    ASSERT_NE (row, nullptr);

    for (int round = 0; round < 2; ++round)
    {
        manager.getBodyComponent()->setSize (round == 0 ? 1100 : 1280, 720);
        auto* last = dynamic_cast<LayoutComponent*> (row->getChildComponent (row->getNumChildComponents() - 1));
        ASSERT_NE (last, nullptr);
        EXPECT_LE (last->getRight(), row->getWidth());
    }
}

//==================================================================================================
// Memory of images: four 8192 x 8192 pictures in 800 KB of files would decode to 1 GB.
TEST_F (HostileSkinTest, DecodedImagesStayWithinTheSkinsPixelBudget)
{
    juce::ImageCache::releaseUnusedImages();
    ASSERT_EQ (load ("image-budget"), skinBuilt);
    auto* source = manager.getSkinSource();
    ASSERT_NE (source, nullptr);
    EXPECT_GT (source->getImageBudget().getUsedPixels(), 0) << "what fits is shown";
    EXPECT_LE (source->getImageBudget().getUsedPixels(), skindata::maxSkinImagePixels);

    int shown = 0;

    for (int i = 0; i < 4; ++i)
        shown += source->getImage ("images/big" + juce::String (i) + ".png").isValid() ? 1 : 0;

    EXPECT_LT (shown, 4);
    ASSERT_EQ (dialogs.notices.size(), 1u);
    EXPECT_TRUE (dialogs.notices.front().text.contains ("images")) << dialogs.notices.front().text;

    manager.unload (true, true, true);
    juce::ImageCache::releaseUnusedImages();
}

//==================================================================================================
// A folder skin with a link inside it to a folder outside.
TEST_F (HostileSkinTest, ALinkInsideTheFolderReadsNothingOutsideIt)
{
    ASSERT_TRUE (juce::File (fixture ("symlink-escape")).getChildFile ("outsidelink").isSymbolicLink())
        << "the fixture's link was not checked out as a link";
    ASSERT_EQ (load ("symlink-escape"), skinBuilt);
    EXPECT_EQ (run ("typeof stolen"), "undefined") << "a script through the link";
    EXPECT_EQ (run ("own"), "inside");
    EXPECT_EQ (manager.getComponentById ("included"), nullptr) << "an include through the link";
    EXPECT_FALSE (manager.resolveClassStyle ("stolen").width.isSet) << "a style sheet through the link";

    SkinSourceFile source (fixture ("symlink-escape"));
    EXPECT_EQ (source.getText ("outsidelink/x.js"), "");
    EXPECT_EQ (source.getText ("own.js").trim(), "var own = 'inside';");
    EXPECT_EQ (source.getDrawable ("outsidelink/doc.xml"), nullptr);
}

} // namespace
