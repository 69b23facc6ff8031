// Live recording: the master window (1280 x 720) and its preview, the recording's source, with
// two decks playing 854 x 480 clips
// through the tree's own planes, recorded at quality 3 (1280 x 720) and 4 (1920 x 1080) for 60 s.
// Targets: at quality 3 at most 1 % of the frame slots missed, with the render loop still at a
// median of at least 57 frames a second (per whole second of the recording); at quality 4 at most
// 5 % missed. Run on an X server (scripts/own-display.sh) with LP_NUM_THREADS=8: GL is Mesa's
// llvmpipe there.
#include "BenchSmoke.h"

#include "lumapane/video/VideoFixtures.h"

#include "video/Core.h"
#include "video/CoreRenderTree.h"
#include "video/Recorder.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace
{

void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

class FrameTimes : public video::CoreRenderTree
{
public:
    using video::CoreRenderTree::CoreRenderTree;

    void frameStarted (const Ogre::FrameEvent& event) override
    {
        video::CoreRenderTree::frameStarted (event);
        const std::lock_guard<std::mutex> guard (lock);
        starts.push_back (juce::Time::getMillisecondCounterHiRes());
    }

    /** The render thread's time in the end-of-frame event, where the recording copies its frame. */
    void frameEnded (const Ogre::FrameEvent& event) override
    {
        const double before = juce::Time::getMillisecondCounterHiRes();
        video::CoreRenderTree::frameEnded (event);
        const double spent = juce::Time::getMillisecondCounterHiRes() - before;
        const std::lock_guard<std::mutex> guard (lock);

        if (spent > 0.05)
            copies.push_back (spent);
    }

    double medianCopyMs()
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (copies.empty())
            return 0;
        std::sort (copies.begin(), copies.end());
        return copies[copies.size() / 2];
    }

    /** The frames started in each whole second of [from, to], sorted. */
    std::vector<double> framesPerSecond (double from, double to)
    {
        const std::lock_guard<std::mutex> guard (lock);
        std::vector<double> counts;
        for (double second = from; second + 1000.0 <= to; second += 1000.0)
            counts.push_back ((double) std::count_if (starts.begin(), starts.end(),
                                                      [second] (double t) { return t >= second && t < second + 1000.0; }));
        std::sort (counts.begin(), counts.end());
        return counts;
    }

    std::mutex lock;
    std::vector<double> starts, copies;
};

/** Both decks play from the moment the clock is made. */
class PlayingClock : public video::SyncClock
{
public:
    double getChannelMediaTime (int channel) override
    {
        return channel < 2 ? std::fmod (juce::Time::getMillisecondCounterHiRes() - started, 19000.0) : -1.0;
    }

    const double started = juce::Time::getMillisecondCounterHiRes();
};

class Counts : public video::RecorderListener
{
public:
    void framesMissed (int count) override { missed = count; }
    void muxingFinished() override { finished = true; }
    std::atomic<int> missed { 0 };
    std::atomic<bool> finished { false };
};

/** The master and its preview on screen. The decks' windows exist, as the skin always has them,
    but stay unmapped: the master shows the decks' pictures through their cameras' textures,
    at the clips' size. */
struct Windows
{
    Windows()
    {
        display = ::XOpenDisplay (nullptr);
        top = ::XCreateSimpleWindow (display, RootWindow (display, DefaultScreen (display)), 0, 0, 1720, 720, 0, 0, 0);
        master = ::XCreateSimpleWindow (display, top, 0, 0, 1280, 720, 0, 0, 0);
        // The recording draws the master again into the preview's texture, at its own size.
        preview = ::XCreateSimpleWindow (display, top, 1290, 0, 427, 240, 0, 0, 0);
        for (auto& deck : decks)
            deck = ::XCreateSimpleWindow (display, top, 1290, 250, 854, 480, 0, 0, 0);
        for (auto window : { master, preview, top })
            ::XMapWindow (display, window);
        ::XSync (display, False);
    }

    ~Windows()
    {
        ::XDestroyWindow (display, top);
        ::XCloseDisplay (display);
    }

    Display* display = nullptr;
    Window top = 0, master = 0, preview = 0;
    Window decks[2] {};
};

/** The master and its preview drawing both decks' clips, ready to record. */
struct LiveScene
{
    LiveScene()
        : clips { video::test::makeClip (folder.file ("a.mp4"), 854, 480, 60, 20, { "-c:v", "mpeg4", "-q:v", "3" }),
                  video::test::makeClip (folder.file ("b.mp4"), 854, 480, 60, 20, { "-c:v", "mpeg4", "-q:v", "3" }) },
          core ([this] (video::Core& owner, video::DataSourceRegistrar& registrar)
                {
                    auto made = std::make_unique<FrameTimes> (&owner, &registrar);
                    tree = made.get();
                    return made;
                })
    {
    }

    bool start()
    {
        if (! clips[0].existsAsFile() || ! clips[1].existsAsFile())
            return false;

        core.settingChanged ("RenderSystem", "OpenGL Rendering Subsystem");
        core.setSyncClock (&clock);
        core.setRecorderListener (&counts);
        core.setWindowHandles (windows.master, windows.preview, windows.decks[0], windows.decks[1], 0, 0);
        core.start();
        while (! core.isReady())
            pump (10);
        core.setSource (0, clips[0].getFullPathName(), 1, false, false);
        core.setSource (1, clips[1].getFullPathName(), 2, false, false);
        core.requestRender();
        pump (2000);
        return true;
    }

    ~LiveScene() { core.stop(); }

    double medianFps (double from, double to) const
    {
        const auto fps = tree->framesPerSecond (from, to);
        return fps.empty() ? 0 : fps[fps.size() / 2];
    }

    const juce::MessageManager* messages = juce::MessageManager::getInstance();
    video::test::TempFolder folder;
    const juce::File clips[2];
    Windows windows;
    FrameTimes* tree = nullptr;
    PlayingClock clock;
    Counts counts;
    video::Core core;
};

int measuredSeconds() { return bench_support::isSmokeRun() ? 2 : 60; }

/** The same scene without a recording: the rate the render loop reaches on its own. */
void renderLoopAlone (benchmark::State& state)
{
    LiveScene scene;

    if (! scene.start())
    {
        state.SkipWithError ("ffmpeg made no clips");
        return;
    }

    double medianFps = 0;

    for (auto _ : state)
    {
        const double from = juce::Time::getMillisecondCounterHiRes();
        pump (measuredSeconds() * 1000);
        medianFps = scene.medianFps (from, juce::Time::getMillisecondCounterHiRes());
    }
    state.counters["frames"] = (double) scene.tree->starts.size();

    state.counters["median_render_fps"] = medianFps;
}

void liveRecording (benchmark::State& state)
{
    const auto quality = (int) state.range (0);
    const int seconds = measuredSeconds();
    LiveScene scene;

    if (! scene.start())
    {
        state.SkipWithError ("ffmpeg made no clips");
        return;
    }

    auto& core = scene.core;
    double accepted = 0, missed = 0, medianFps = 0;

    for (auto _ : state)
    {
        core.settingChanged ("VideoRecordingMode", juce::String (quality));
        core.postMessage ({ -1, video::ControlMessage::RecordFolder, scene.folder.file ("").getFullPathName() });
        core.postMessage ({ -1, video::ControlMessage::RecordFileName, "live" });
        core.postMessage ({ -1, video::ControlMessage::StartRecording });
        pump (200);
        const double from = juce::Time::getMillisecondCounterHiRes();
        pump (seconds * 1000);
        const double to = juce::Time::getMillisecondCounterHiRes();
        core.postMessage ({ -1, video::ControlMessage::StopRecording });

        // No audio file goes with it: the recording ends without a mux.
        for (int i = 0; i < 6000 && ! scene.counts.finished; ++i)
            pump (10);

        medianFps = scene.medianFps (from, to);
        auto* recorder = scene.tree->getRecorder();
        accepted = recorder != nullptr ? recorder->getFramesAccepted() : 0;
        missed = scene.counts.missed;
    }

    state.counters["frames_accepted"] = accepted;
    state.counters["frames_missed"] = missed;
    state.counters["missed_percent"] = accepted + missed > 0 ? 100.0 * missed / (accepted + missed) : 0;
    state.counters["target_missed_percent"] = quality == 3 ? 1 : 5;
    state.counters["median_render_fps"] = medianFps;
    state.counters["median_copy_ms"] = scene.tree->medianCopyMs();
    // The slots of 40 ms that got a frame: a render loop below 25 frames a second leaves some empty.
    state.counters["slots_filled_percent"] = 100.0 * accepted / (seconds * 25.0);
}

} // namespace

BENCHMARK (renderLoopAlone)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
BENCHMARK (liveRecording)->ArgName ("quality")->Arg (3)->Arg (4)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
