// A channel load while the render thread draws: the target is at most one missed render period
// per load. The master (1280 x 720) and player 1's window (854 x 480) render continuously with
// the tree's own planes; a load thread, as the plug-in's, loads 854 x 480 MPEG-4 clips into deck
// channel A. Each load's window runs from the call to 250 ms after it returned; the longest gap
// between two frame starts in it, in periods of 1/60 s, less one, is the load's missed periods.
// Three ways in: a new source into the placeholder's channel, the parked source opened again,
// and the shown video replaced by another file (its source reused).
// The other deck is taken to play: every period is due.
// Run on an X server (scripts/own-display.sh); GL is Mesa's llvmpipe there.
#include "BenchSmoke.h"

#include "lumapane/video/VideoFixtures.h"

#include "video/Core.h"
#include "video/CoreRenderTree.h"
#include "video/Source.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

constexpr double periodMs = 1000.0 / 60.0;

void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

class TimedTree : public video::CoreRenderTree
{
public:
    using video::CoreRenderTree::CoreRenderTree;

    /** Every period is due, as with a video playing on the other deck. */
    bool update (bool force) override
    {
        video::CoreRenderTree::update (force);
        return true;
    }

    void frameStarted (const Ogre::FrameEvent& event) override
    {
        video::CoreRenderTree::frameStarted (event);
        const std::lock_guard<std::mutex> guard (lock);
        starts.push_back (juce::Time::getMillisecondCounterHiRes());
    }

    /** How long the render thread spends showing a loaded source. */
    bool processMessage (const video::ControlMessage& message) override
    {
        if (message.getKind() != video::ControlMessage::ChannelSource)
            return video::CoreRenderTree::processMessage (message);

        const double before = juce::Time::getMillisecondCounterHiRes();
        const bool result = video::CoreRenderTree::processMessage (message);
        const std::lock_guard<std::mutex> guard (lock);
        showMs.push_back (juce::Time::getMillisecondCounterHiRes() - before);
        return result;
    }

    double longestShow()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return showMs.empty() ? 0.0 : *std::max_element (showMs.begin(), showMs.end());
    }

    /** The longest gap between frame starts that touch [from, to]. */
    double longestGap (double from, double to)
    {
        const std::lock_guard<std::mutex> guard (lock);
        double longest = 0;
        for (size_t i = 1; i < starts.size(); ++i)
            if (starts[i] >= from && starts[i - 1] <= to)
                longest = std::max (longest, starts[i] - starts[i - 1]);
        return longest;
    }

    std::mutex lock;
    std::vector<double> starts, showMs;
};

struct Windows
{
    Windows()
    {
        display = ::XOpenDisplay (nullptr);
        const int screen = DefaultScreen (display);
        top = ::XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 1900, 1000, 0, 0, 0);
        master = ::XCreateSimpleWindow (display, top, 0, 0, 1280, 720, 0, 0, 0);
        player = ::XCreateSimpleWindow (display, top, 0, 730, 427, 240, 0, 0, 0);
        for (auto window : { master, player, top })
            ::XMapWindow (display, window);
        ::XSync (display, False);
    }

    ~Windows()
    {
        ::XDestroyWindow (display, top);
        ::XCloseDisplay (display);
    }

    Display* display = nullptr;
    Window top = 0, master = 0, player = 0;
};

enum Way
{
    newSource = 0,
    parkedSource = 1,
    shownSource = 2
};

void channelLoad (benchmark::State& state)
{
    const auto way = (Way) state.range (0);
    juce::MessageManager::getInstance();
    video::test::TempFolder folder;
    const juce::File clips[] = {
        video::test::makeClip (folder.file ("a.mp4"), 854, 480, 30, 20, { "-c:v", "mpeg4", "-q:v", "3" }),
        video::test::makeClip (folder.file ("b.mp4"), 854, 480, 30, 20, { "-c:v", "mpeg4", "-q:v", "3" }),
    };

    if (! clips[0].existsAsFile() || ! clips[1].existsAsFile())
    {
        state.SkipWithError ("ffmpeg made no clips");
        return;
    }

    Windows windows;
    TimedTree* tree = nullptr;
    video::Core core ([&] (video::Core& owner, video::DataSourceRegistrar& registrar)
    {
        auto made = std::make_unique<TimedTree> (&owner, &registrar);
        tree = made.get();
        return made;
    });
    core.settingChanged ("RenderSystem", "OpenGL Rendering Subsystem");
    core.setWindowHandles (windows.master, 0, windows.player, 0, 0, 0);
    core.start();
    while (! core.isReady())
        pump (10);
    core.requestRender();
    pump (1000);

    const int loads = bench_support::isSmokeRun() ? 2 : 20;
    std::vector<double> missed, callMs;
    const double baselineFrom = juce::Time::getMillisecondCounterHiRes();
    pump (1000);
    const double baseline = tree->longestGap (baselineFrom, juce::Time::getMillisecondCounterHiRes());
    double baselineFrames = 0;
    {
        const std::lock_guard<std::mutex> guard (tree->lock);
        baselineFrames = (double) std::count_if (tree->starts.begin(), tree->starts.end(), [&] (double t) { return t >= baselineFrom; });
    }

    const auto loadOnThread = [&] (const juce::String& address, double& from, double& to)
    {
        std::thread loader ([&]
        {
            from = juce::Time::getMillisecondCounterHiRes();
            core.setSource (0, address, 1, false, false);
            to = juce::Time::getMillisecondCounterHiRes();
        });
        // The message thread stays free, as the program's would.
        while (to == 0)
            pump (5);
        loader.join();
    };

    for (auto _ : state)
    {
        for (int i = 0; i < loads; ++i)
        {
            double from = 0, to = 0, ignoredFrom = 0, ignoredTo = 0;

            // Bring the channel into the state the way starts from: empty, a parked video, or a
            // video shown.
            if (way == newSource || way == parkedSource)
            {
                if (way == parkedSource)
                {
                    loadOnThread (clips[(i + 1) % 2].getFullPathName(), ignoredFrom, ignoredTo);
                    pump (400);
                }
                loadOnThread ({}, ignoredFrom, ignoredTo);
                pump (400);
            }

            loadOnThread (clips[i % 2].getFullPathName(), from, to);
            pump (250);
            callMs.push_back (to - from);
            const double gap = tree->longestGap (from, to + 250);
            missed.push_back (std::max (0.0, std::round (gap / periodMs) - 1.0));
            pump (300);

            // A new source each time: the previous one goes for good.
            if (way == newSource)
            {
                loadOnThread ("device://none", ignoredFrom, ignoredTo);
                pump (200);
            }
        }
    }

    core.stop();
    std::sort (missed.begin(), missed.end());
    std::sort (callMs.begin(), callMs.end());
    state.counters["loads"] = (double) missed.size();
    state.counters["max_missed_periods"] = missed.back();
    state.counters["median_missed_periods"] = missed[missed.size() / 2];
    state.counters["median_load_call_ms"] = callMs[callMs.size() / 2];
    state.counters["baseline_longest_gap_ms"] = baseline;
    state.counters["longest_show_ms"] = tree->longestShow();
    state.counters["baseline_frames_per_second"] = baselineFrames;
}

} // namespace

BENCHMARK (channelLoad)->ArgName ("way")->Arg (newSource)->Arg (parkedSource)->Arg (shownSource)
    ->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
