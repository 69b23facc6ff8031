#include "GlFixture.h"

#include "video/GraphicsAdapter.h"
#include "video/RenderSystem.h"
#include "video/ThreadStop.h"

#include "trace/Trace.h"
#include "trace/Traces.h"

#include "vice/HeavyWeightWindowComponent.h"

#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>

#include <chrono>

namespace zindo::test
{
namespace
{

juce::StringArray threadNames()
{
    juce::StringArray names;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        names.add (task.getChildFile ("comm").loadFileAsString().trim());
    return names;
}

struct TraceLines : trace::Trace
{
    TraceLines() { trace::addTrace (this); }
    ~TraceLines() override { trace::removeTrace (this); }
    void write (const trace::TraceEntry& entry) override
    {
        const juce::ScopedLock guard (lock);
        lines.add (entry.message);
    }
    int count (const juce::String& part)
    {
        const juce::ScopedLock guard (lock);
        int n = 0;
        for (const auto& line : lines)
            n += line.contains (part) ? 1 : 0;
        return n;
    }
    juce::CriticalSection lock;
    juce::StringArray lines;
};

using VideoCore = GlTest;

// The render thread makes the engine on the GL render system, one render window per native
// window, draws the first frame, and becomes ready only once timer 2 ran on the message thread.
TEST_F (VideoCore, StartsTheRenderThreadOnTheNativeWindowsAndBecomesReadyThroughTimerTwo)
{
    EXPECT_EQ (core->getStatusText(), "");
    EXPECT_EQ (core->getFrameRate(), 0.0);

    core->start();
    zindo::test::waitUntil ([&] { return core->isLoopEntered(); }, 30000);
    ASSERT_TRUE (core->isLoopEntered()) << "no first frame";
    const auto firstFrame = juce::Time::getMillisecondCounterHiRes();

    EXPECT_TRUE (threadNames().contains ("video::Core"));

    // Without the message loop, timer 2 never runs: no ready.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_FALSE (core->isReady());
    EXPECT_FALSE (core->canLock()) << "the host moves windows without the lock until then";

    ASSERT_TRUE (runMessageLoopUntil ([&] { return core->isReady(); }, 10000));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - firstFrame, 100.0);
    EXPECT_TRUE (core->canLock());

    expectSoftwareRenderer();
    auto* root = core->getEngineRoot();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getRenderSystem()->getName(), "OpenGL Rendering Subsystem");
    EXPECT_NE (tree().getRenderWindow (video::CoreRenderTree::masterWindow), nullptr);
    EXPECT_NE (tree().getRenderWindow (video::CoreRenderTree::masterPreviewWindow), nullptr);
    for (int index : { 0, 1, 2, 3 })
        EXPECT_EQ (tree().getRenderWindow (index), nullptr) << "no native window, no render window";

    // The render windows sit on the native windows: their size is theirs.
    auto* masterWindow = tree().getRenderWindow (video::CoreRenderTree::masterWindow);
    EXPECT_EQ (masterWindow->getWidth(), 320u);
    EXPECT_EQ (masterWindow->getHeight(), 180u);

    EXPECT_EQ (core->getStatusText(), "OpenGL Rendering Subsystem");
    core->requestRender();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return core->getFrameRate() > 0.0; }, 5000));

    // The quad shows on the master's left half, and the right half stays black.
    const auto pixels = readMasterWindow();
    ASSERT_EQ (pixels.size(), 320u * 180u);
    EXPECT_EQ (pixels[90 * 320 + 40] & 0xffffffu, 0xff0000u);
    EXPECT_EQ (pixels[90 * 320 + 280] & 0xffffffu, 0x000000u);

    const auto stopping = std::chrono::steady_clock::now();
    core->stop();
    EXPECT_LT (std::chrono::steady_clock::now() - stopping, std::chrono::milliseconds (video::threadStopReportMs));
    EXPECT_FALSE (core->isThreadRunning());
    EXPECT_FALSE (core->isRendering());
    EXPECT_EQ (core->getStatusText(), "");
    EXPECT_EQ (core->getFrameRate(), 0.0);
    EXPECT_EQ (core->getEngineRoot(), nullptr);

    // A second start on the same windows works as the first.
    startAndWaitUntilReady (*core);
    EXPECT_EQ (core->getStatusText(), "OpenGL Rendering Subsystem");
    const auto again = readMasterWindow();
    ASSERT_EQ (again.size(), 320u * 180u);
    EXPECT_EQ (again[90 * 320 + 40] & 0xffffffu, 0xff0000u);
}

// The host's native window components take the core lock for their moves once the core is
// ready, and the render thread then lays the output out anew: the render window follows.
TEST_F (VideoCore, TheHostsWindowComponentsMoveTheirWindowsUnderTheCoreLock)
{
    juce::Component top;
    vice::HeavyWeightWindowComponent masterView, previewView;
    top.setBounds (60, 60, 800, 500);
    masterView.setBounds (0, 0, 320, 180);
    previewView.setBounds (400, 0, 160, 90);
    top.addAndMakeVisible (masterView);
    top.addAndMakeVisible (previewView);
    top.addToDesktop (0);
    top.setVisible (true);
    ASSERT_TRUE (masterView.openNativeWindow());
    ASSERT_TRUE (previewView.openNativeWindow());

    for (auto* view : { &masterView, &previewView })
    {
        view->setResizeLocker (core.get());
        view->addHeavyWeightListener (core.get());
    }

    core->setWindowHandles (masterView.getNativeWindowHandle(), previewView.getNativeWindowHandle(), 0, 0, 0, 0);
    startAndWaitUntilReady (*core);
    EXPECT_TRUE (core->canLock());

    const int before = tree().layoutChanges;
    // The render thread is kept inside the core lock for a while: the move must wait for it.
    juce::WaitableEvent inside;
    std::thread holder ([&] { tree().runOnRenderThread (*core, [&] { inside.signal(); std::this_thread::sleep_for (std::chrono::milliseconds (200)); }); });
    ASSERT_TRUE (inside.wait (5000));
    const auto moving = std::chrono::steady_clock::now();
    masterView.setBounds (0, 0, 400, 240);
    EXPECT_GE (std::chrono::steady_clock::now() - moving, std::chrono::milliseconds (100)) << "the move did not wait for the lock";
    holder.join();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree().layoutChanges > before; }, 5000));
    ASSERT_TRUE (runMessageLoopUntil ([&]
    {
        bool follows = false;
        tree().runOnRenderThread (*core, [&]
        {
            auto* window = tree().getRenderWindow (video::CoreRenderTree::masterWindow);
            follows = window->getWidth() == 400 && window->getHeight() == 240;
        });
        return follows;
    }, 5000)) << "the render window keeps its old size";

    // It draws at the new size: the quad fills the new left half.
    expectSoftwareRenderer();
    const auto pixels = readMasterWindow();
    ASSERT_EQ (pixels.size(), 400u * 240u);
    EXPECT_EQ (pixels[120 * 400 + 190] & 0xffffffu, 0xff0000u);
    EXPECT_EQ (pixels[120 * 400 + 210] & 0xffffffu, 0x000000u);

    core->stop();
    for (auto* view : { &masterView, &previewView })
    {
        view->removeHeavyWeightListener (core.get());
        view->setResizeLocker (nullptr);
    }
}

// Started before any of its windows was handed over (the skin had none to give), the render
// thread ends without building anything, and the core never becomes ready; started again on
// its windows, it renders.
TEST_F (VideoCore, WithoutAnyWindowTheRenderThreadEndsAndTheCoreNeverBecomesReadyUntilStartedOnWindows)
{
    core->setWindowHandles (0, 0, 0, 0, 0, 0);
    core->start();
    zindo::test::waitUntil ([&] { return ! core->isThreadRunning(); }, 30000);

    EXPECT_FALSE (core->isThreadRunning());
    EXPECT_FALSE (core->isLoopEntered());
    EXPECT_FALSE (core->isRendering());
    runMessageLoopFor (300);
    EXPECT_FALSE (core->isReady());

    for (int index = 0; index < 6; ++index)
        EXPECT_EQ (tree().getRenderWindow (index), nullptr) << index;

    core->stop();

    core->setWindowHandles (master, preview, 0, 0, 0, 0);
    startAndWaitUntilReady (*core);
    EXPECT_TRUE (core->isLoopEntered());
}

TEST_F (VideoCore, ACoreWhoseThreadNeverRanStopsAtOnceAndEmptiesItsQueues)
{
    for (int i = 0; i < 5; ++i)
        core->postMessage ({ 0, video::ControlMessage::InputAlpha, 0.5f });
    core->showTitlerText (true);
    EXPECT_FALSE (core->areQueuesEmpty());

    const auto stopping = std::chrono::steady_clock::now();
    core->stop();
    EXPECT_LT (std::chrono::steady_clock::now() - stopping, std::chrono::milliseconds (100));
    EXPECT_TRUE (core->areQueuesEmpty());
}

TEST_F (VideoCore, StoppingARunningCoreDropsWhatItsQueuesHeld)
{
    startAndWaitUntilReady (*core);
    // Messages that the render thread will not get to: it is held up by a long job.
    juce::WaitableEvent release;
    std::thread blocker ([&] { tree().runOnRenderThread (*core, [&] { release.wait (2000); }, 5000); });
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    juce::ReferenceCountedObjectPtr<juce::DynamicObject> held (new juce::DynamicObject());
    for (int i = 0; i < 3; ++i)
        core->postMessage ({ 0, video::ControlMessage::ChannelSource, juce::var (held.get()) });
    EXPECT_EQ (held->getReferenceCount(), 4);

    release.signal();
    blocker.join();
    core->stop();
    EXPECT_TRUE (core->areQueuesEmpty());
    EXPECT_EQ (held->getReferenceCount(), 1) << "the queued messages are destroyed";
}

// A stop while the render thread is in a frame longer than any timeout waits for that frame and
// the thread's end: the thread is never killed halfway (its engine and windows half torn down,
// the tree deleted under it).
TEST_F (VideoCore, AStopDuringALongFrameWaitsForTheRenderThreadToEnd)
{
    startAndWaitUntilReady (*core);
    core->requestRender();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! tree().frameStarts().empty(); }, 20000));

    // Longer than the framework's own stop timeout this core used to give (10 s).
    tree().slowFrameMs = 11000;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return tree().slowFrameMs == 0; }, 20000)) << "no frame took the long time";
    core->stop();

    EXPECT_FALSE (core->isThreadRunning());
    EXPECT_EQ (tree().frameEnds().size(), tree().frameStarts().size()) << "the long frame was cut short";
    EXPECT_EQ (core->getEngineRoot(), nullptr) << "the render thread did not shut its engine down";
}

// Sources given before the start wait for it; the last one for a slot counts.
TEST_F (VideoCore, SourcesGivenBeforeTheStartAreLoadedWhenRenderingBegins)
{
    struct LoadRecorder : TestRenderTree
    {
        using TestRenderTree::TestRenderTree;
        bool loadChannel (int slot, const juce::String& address, bool, bool) override
        {
            const juce::ScopedLock guard (lock);
            loads.add (juce::String (slot) + " " + address);
            return true;
        }
        juce::CriticalSection lock;
        juce::StringArray loads;
    };

    LoadRecorder* recorder = nullptr;
    core = std::make_unique<video::Core> ([&] (video::Core& owner, video::DataSourceRegistrar& registrar)
    {
        auto made = std::make_unique<LoadRecorder> (&owner, &registrar);
        recorder = made.get();
        testTree = made.get();
        return made;
    });
    core->setWindowHandles (master, preview, 0, 0, 0, 0);

    EXPECT_TRUE (core->setSource (3, "first", 1, false, false));
    EXPECT_TRUE (core->setSource (3, "second", 2, false, false));
    EXPECT_TRUE (core->setSource (0, "deck A", 3, true, false));
    EXPECT_FALSE (core->setSource (10, "no such slot", 4, false, false));

    startAndWaitUntilReady (*core);
    EXPECT_TRUE (core->setSource (1, "while rendering", 5, false, false));

    const juce::ScopedLock guard (recorder->lock);
    EXPECT_EQ (recorder->loads.joinIntoString ("|"), "0 deck A|3 second|1 while rendering");
}

// Whatever the choice, only OpenGL exists here; a Direct3D 9 choice is traced once, and the
// render system gets its options.
TEST_F (VideoCore, EveryChoiceInstallsOpenGLAndTracesTheSubstitutionOnce)
{
    TraceLines traces;

    for (const auto* choice : { "Direct3D9 Rendering Subsystem", "Automatic Rendering Subsystem", "OpenGL Rendering Subsystem" })
    {
        core->settingChanged ("RenderSystem", choice);
        core->settingChanged ("VSync", juce::String (choice).startsWith ("A") ? "No" : "Yes");
        startAndWaitUntilReady (*core);

        auto* system = core->getEngineRoot()->getRenderSystem();
        ASSERT_NE (system, nullptr) << choice;
        EXPECT_EQ (system->getName(), "OpenGL Rendering Subsystem") << choice;
        const auto options = system->getConfigOptions();
        EXPECT_EQ (options.at ("Full Screen").currentValue, "No");
        EXPECT_EQ (options.at ("VSync").currentValue, juce::String (choice).startsWith ("A") ? "No" : "Yes") << choice;
        EXPECT_EQ (core->getStatusText(), "OpenGL Rendering Subsystem");
        core->stop();
    }

    EXPECT_LE (traces.count ("Direct3D 9"), 1);
}

// Under Xvfb the GL strings are Mesa's; the adapter text made of them answers OpenGL by the rule.
TEST_F (VideoCore, TheAdapterTextOfTheRunningContextComesFromTheGlStrings)
{
    startAndWaitUntilReady (*core);
    expectSoftwareRenderer();
    EXPECT_EQ (tree().adapterTextOnRenderThread, tree().glVendor + " " + tree().glRenderer + " " + tree().glRenderer);
    EXPECT_EQ (tree().glVendor, "Mesa/X.org");
    EXPECT_EQ (video::automaticRenderSystemFor (tree().adapterTextOnRenderThread), video::openGLRenderSystem);
}

// The compiled-program cache: a file of size 0 is not read, a missing one is written at the end.
TEST_F (VideoCore, TheShaderCacheIsWrittenAtShutdownAndAnEmptyOneIsNotRead)
{
    const auto cache = video::Core::getShaderCacheFile();
    ASSERT_NE (cache, juce::File());
    EXPECT_TRUE (cache.getFileName().startsWith ("brelvox_shadercache_"));
    cache.deleteFile();

    // An empty file stays unread: the start goes through and the file is then written.
    ASSERT_TRUE (cache.replaceWithData ("", 0));
    startAndWaitUntilReady (*core);
    ASSERT_TRUE (tree().runOnRenderThread (*core, [] {}));
    core->stop();
    EXPECT_GT (cache.getSize(), 0) << "llvmpipe supports program binaries";

    // A missing file is written anew.
    const auto written = cache.getSize();
    cache.deleteFile();
    startAndWaitUntilReady (*core);
    core->stop();
    EXPECT_TRUE (cache.existsAsFile());
    EXPECT_EQ (cache.getSize(), written);

    // The next start reads it back.
    startAndWaitUntilReady (*core);
    EXPECT_TRUE (core->isRendering());
    core->stop();
}

} // namespace
} // namespace zindo::test
