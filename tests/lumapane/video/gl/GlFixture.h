#pragma once

#include "video/Core.h"
#include "video/CoreRenderTree.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironment.h"

#include <OgreFrameListener.h>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace zindo::test
{

/** The render tree of the tests: the real windows and scenes, plus one red quad over the left
    half of the master window, so that a frame can be seen; it records when frames and message
    batches come, and runs jobs on the render thread (posted as messages of kind 1000). */
class TestRenderTree : public video::CoreRenderTree
{
public:
    static constexpr int jobKind = 1000;

    using video::CoreRenderTree::CoreRenderTree;

    bool createPlanes() override;
    bool updateWindows() override;
    /** With the red quad, every frame is due (as a playing picture would make it). */
    bool update (bool force) override;
    void layoutChanged() override;
    bool processMessage (const video::ControlMessage& message) override;
    void frameStarted (const Ogre::FrameEvent& event) override;
    void frameEnded (const Ogre::FrameEvent& event) override;

    /** Runs the job on the render thread inside a message batch and waits for it. */
    bool runOnRenderThread (video::Core& core, const std::function<void()>& job, int timeoutMs = 10000);

    std::vector<double> frameStarts() const;
    std::vector<double> frameEnds() const;
    std::vector<double> messageTimes() const;
    void forgetTimes();

    /** The tree's own planes instead of the red quad; before the core starts. */
    static inline std::atomic<bool> treePlanes { false };
    std::atomic<bool> onScreen { true };
    /** The next frame lasts this long (in frameStarted). */
    std::atomic<int> slowFrameMs { 0 };
    std::atomic<bool> messagesChangeThePicture { true };
    std::atomic<int> layoutChanges { 0 };
    /** The tree's updates so far: one in each iteration of the render loop that may draw. */
    std::atomic<int> updates { 0 };
    /** The render loop's iterations so far: each asks whether the windows are on screen. */
    std::atomic<int> iterations { 0 };
    juce::String glRenderer, glVendor;
    juce::String adapterTextOnRenderThread;

private:
    mutable std::mutex timesLock;
    std::vector<double> starts, ends, messages;
    std::mutex jobsLock;
    std::deque<std::function<void()>> jobs;
};

/** Makes X11 windows of its own (a top-level window and two children: the master and its
    preview) and a core with the test tree on them, whose engine log goes into the test's
    folder. Each test runs on a display of its own. */
class GlTest : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Starts the core and pumps the message loop until it is ready. */
    void startAndWaitUntilReady (video::Core& toStart);
    /** The master window's pixels (BGRA rows, top first), read on the render thread. */
    std::vector<std::uint32_t> readMasterWindow();
    /** Asserts that the engine draws with llvmpipe; the pixel checks stand on it. */
    void expectSoftwareRenderer();

    TestRenderTree& tree() const { return *testTree; }

    Display* display = nullptr;
    Window topLevel = 0, master = 0, preview = 0;
    juce::File folder;
    /** Each test's own runtime folder: the private temporary files (the program cache) are its own. */
    ScopedEnvironment environment;
    std::unique_ptr<video::Core> core;
    TestRenderTree* testTree = nullptr;
};

} // namespace zindo::test
