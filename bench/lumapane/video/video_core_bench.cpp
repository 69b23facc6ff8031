// The render core's costs against its targets: an idle core at most 2 % of one core; a 1280 x 720
// master with one source plane, paced at 60 frames a second, at most 2 cores (llvmpipe's threads
// included); a message half a period after a frame carried out within 8 ms, its frame 12 to 25 ms
// after the frame before; continuous frames paced by 1000/60 ms periods (117 to 121 frames in
// 2 s, the median gap 16 to 17.4 ms, no frame ahead of the periods counted from the first by more
// than half a period); a frame longer than the period followed by the next 0.8 to 5 ms after it
// ends; 100,000 messages from three producers at most 50 ms of the draining
// thread's time.
// Run on an X server (scripts/own-display.sh); GL is Mesa's llvmpipe there.
#include "BenchSmoke.h"

#include "video/ControlMessageQueue.h"
#include "video/Core.h"
#include "video/CoreRenderTree.h"
#include "video/VideoDriver.h"

#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <time.h>
#include <vector>

namespace
{

double processCpuSeconds()
{
    rusage usage {};
    ::getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + (double) usage.ru_stime.tv_sec
           + usage.ru_stime.tv_usec * 1e-6;
}

double threadCpuMs()
{
    timespec now {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1e3 + (double) now.tv_nsec * 1e-6;
}

/** CPU seconds of the process's threads whose names start so (from /proc/self/task). */
double threadCpuSeconds (const juce::String& name)
{
    double seconds = 0;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        if (! task.getChildFile ("comm").loadFileAsString().trim().startsWith (name))
            continue;
        // Fields 14 and 15 after the name in brackets: user and system time in clock ticks.
        const auto fields = juce::StringArray::fromTokens (task.getChildFile ("stat").loadFileAsString()
                                                               .fromLastOccurrenceOf (")", false, false), " ", "");
        seconds += (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / (double) ::sysconf (_SC_CLK_TCK);
    }
    return seconds;
}

void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

/** A 1280 x 720 master window and its preview under a top-level window of the bench's own. */
struct Windows
{
    Windows()
    {
        display = ::XOpenDisplay (nullptr);
        const int screen = DefaultScreen (display);
        top = ::XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 1600, 900, 0, 0, 0);
        master = ::XCreateSimpleWindow (display, top, 0, 0, 1280, 720, 0, 0, 0);
        ::XMapWindow (display, master);
        ::XMapWindow (display, top);
        ::XSync (display, False);
    }

    ~Windows()
    {
        ::XDestroyWindow (display, top);
        ::XCloseDisplay (display);
    }

    Display* display = nullptr;
    Window top = 0, master = 0;
};

/** One source plane on the master: a quad over the whole window showing a texture that gets a
    new 854 x 480 picture every frame, as a playing video would. */
class SourcePlaneTree : public video::CoreRenderTree
{
public:
    using video::CoreRenderTree::CoreRenderTree;

    bool createPlanes() override
    {
        driver = std::make_unique<video::VideoDriverFast>();
        driver->create ("benchSource", 854, 480);
        picture.assign (854 * 480, 0xff204080u);

        auto material = Ogre::MaterialManager::getSingleton().create ("BenchPlane", "General");
        auto* pass = material->getTechnique (0)->getPass (0);
        pass->setLightingEnabled (false);
        pass->setDepthCheckEnabled (false);
        pass->setCullingMode (Ogre::CULL_NONE);
        pass->createTextureUnitState ("benchSource");

        auto* scene = getSceneManager (masterWindow);
        auto* quad = scene->createManualObject ("BenchPlane");
        quad->setUseIdentityProjection (true);
        quad->setUseIdentityView (true);
        quad->begin ("BenchPlane", Ogre::RenderOperation::OT_TRIANGLE_STRIP);
        quad->position (-1, -1, 0); quad->textureCoord (0, 1);
        quad->position (1, -1, 0); quad->textureCoord (1, 1);
        quad->position (-1, 1, 0); quad->textureCoord (0, 0);
        quad->position (1, 1, 0); quad->textureCoord (1, 0);
        quad->end();
        Ogre::AxisAlignedBox infinite;
        infinite.setInfinite();
        quad->setBoundingBox (infinite);
        scene->getRootSceneNode()->attachObject (quad);
        return true;
    }

    void frameStarted (const Ogre::FrameEvent&) override
    {
        started = juce::Time::getMillisecondCounterHiRes();
        lastFrameStart = started;
        {
            const std::lock_guard<std::mutex> guard (lock);
            starts.push_back (started);
        }
        if (const int slow = slowFrameMs.exchange (0); slow > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (slow));
        // A moving edge, so that every upload is a new picture.
        ++frame;
        std::fill (picture.begin(), picture.end(), 0xff000000u | (std::uint32_t) (frame & 0xff));
        driver->upload (picture.data(), picture.size() * 4);
    }

    void frameEnded (const Ogre::FrameEvent&) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        const double now = juce::Time::getMillisecondCounterHiRes();
        frameTimes.push_back (now - started);
        ends.push_back (now);
    }

    bool update (bool force) override { return video::CoreRenderTree::update (force) || everyFrameDue; }

    bool processMessage (const video::ControlMessage& message) override
    {
        if (message.getKind() == video::ControlMessage::InputAlpha)
            lastApplied = juce::Time::getMillisecondCounterHiRes();
        return video::CoreRenderTree::processMessage (message);
    }

    void release() override
    {
        driver.reset();
        video::CoreRenderTree::release();
    }

    double medianFrameMs()
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (frameTimes.empty())
            return 0;
        auto sorted = frameTimes;
        std::sort (sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }

    std::mutex lock;
    std::vector<double> frameTimes;
    /** When each frame started and ended. */
    std::vector<double> starts, ends;
    std::unique_ptr<video::VideoDriverFast> driver;
    std::vector<std::uint32_t> picture;
    double started = 0;
    int frame = 0;
    /** Every period's frame is due, as a playing picture makes it. */
    std::atomic<bool> everyFrameDue { false };
    /** The next frame lasts this long. */
    std::atomic<int> slowFrameMs { 0 };
    /** When the last frame started and the last InputAlpha message was carried out. */
    std::atomic<double> lastFrameStart { 0 }, lastApplied { 0 };
};

void idleCore (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    Windows windows;
    video::Core core;
    core.settingChanged ("RenderSystem", "OpenGL Rendering Subsystem");
    core.setWindowHandles (windows.master, 0, 0, 0, 0, 0);
    core.start();
    while (! core.isReady())
        pump (10);
    pump (1500); // the frames right after ready

    const int seconds = bench_support::isSmokeRun() ? 1 : 5;
    double percent = 0, renderThreadPercent = 0, rasteriserPercent = 0;

    double pumpPercent = 0;

    for (auto _ : state)
    {
        const double cpu = processCpuSeconds();
        const double renderThread = threadCpuSeconds ("video::Core");
        const double rasteriser = threadCpuSeconds ("llvmpipe");
        const double pumping = threadCpuMs();
        const double wall = juce::Time::getMillisecondCounterHiRes();
        pump (seconds * 1000);
        const double elapsed = (juce::Time::getMillisecondCounterHiRes() - wall) / 1000.0;
        percent = 100.0 * (processCpuSeconds() - cpu) / elapsed;
        renderThreadPercent = 100.0 * (threadCpuSeconds ("video::Core") - renderThread) / elapsed;
        rasteriserPercent = 100.0 * (threadCpuSeconds ("llvmpipe") - rasteriser) / elapsed;
        pumpPercent = 0.1 * (threadCpuMs() - pumping) / elapsed;
    }

    core.stop();
    // The whole process (the bench's message loop and llvmpipe's threads included) and the
    // render thread alone.
    state.counters["cpu_percent_of_one_core"] = percent;
    state.counters["render_thread_percent"] = renderThreadPercent;
    state.counters["llvmpipe_percent"] = rasteriserPercent;
    // The bench's own message loop polls (JUCE's timed dispatch sleeps a millisecond at a time),
    // which a program's blocking loop does not: the core's share is the process without it.
    state.counters["bench_loop_percent"] = pumpPercent;
    state.counters["core_percent_of_one_core"] = percent - pumpPercent;
}

struct PacedCore
{
    explicit PacedCore (int settleMs = 300)
        : core ([this] (video::Core& owner, video::DataSourceRegistrar& registrar)
          {
              auto made = std::make_unique<SourcePlaneTree> (&owner, &registrar);
              tree = made.get();
              return made;
          })
    {
        core.settingChanged ("RenderSystem", "OpenGL Rendering Subsystem");
        core.setWindowHandles (windows.master, 0, 0, 0, 0, 0);
        core.start();
        while (! core.isReady())
            pump (10);
        tree->everyFrameDue = true;
        core.requestRender();
        pump (settleMs);
    }

    ~PacedCore() { core.stop(); }

    std::vector<double> starts()
    {
        const std::lock_guard<std::mutex> guard (tree->lock);
        return tree->starts;
    }

    std::vector<double> ends()
    {
        const std::lock_guard<std::mutex> guard (tree->lock);
        return tree->ends;
    }

    Windows windows;
    SourcePlaneTree* tree = nullptr;
    video::Core core;
};

void pacedMaster (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    PacedCore paced (1000);
    auto* tree = paced.tree;

    const int seconds = bench_support::isSmokeRun() ? 1 : 5;
    double cores = 0, fps = 0;

    for (auto _ : state)
    {
        {
            const std::lock_guard<std::mutex> guard (tree->lock);
            tree->frameTimes.clear();
        }
        const double cpu = processCpuSeconds();
        const double wall = juce::Time::getMillisecondCounterHiRes();
        pump (seconds * 1000);
        const double elapsed = (juce::Time::getMillisecondCounterHiRes() - wall) / 1000.0;
        cores = (processCpuSeconds() - cpu) / elapsed;
        const std::lock_guard<std::mutex> guard (tree->lock);
        fps = (double) tree->frameTimes.size() / elapsed;
    }

    state.counters["cores"] = cores;
    state.counters["frames_per_second"] = fps;
    state.counters["median_frame_ms"] = tree->medianFrameMs();
    paced.core.stop();
}

/** A message posted half a period after a frame while the master is paced: how long it waits to
    be carried out (target: under 8 ms) and when the frame that shows it comes after the frame
    before (target: 12 to 25 ms; a frame the message brought itself would come about 9 ms after). */
void messageMidPeriod (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    PacedCore paced (300);
    auto* tree = paced.tree;

    const int rounds = bench_support::isSmokeRun() ? 5 : 100;
    std::vector<double> waits, gaps;

    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    // The tree's timers run on the message loop: it is pumped while the bench waits.
    const auto waitUntil = [&] (const std::function<bool()>& condition)
    {
        const double end = now() + 2000.0;
        while (! condition() && now() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        return condition();
    };

    for (auto _ : state)
    {
        waits.clear();
        gaps.clear();

        for (int round = 0; round < rounds; ++round)
        {
            const double frameBefore = tree->lastFrameStart;
            if (! waitUntil ([&] { return tree->lastFrameStart > frameBefore; }))
            {
                state.SkipWithError ("no frame came");
                break;
            }
            const double previousFrame = tree->lastFrameStart;
            while (now() < previousFrame + 8.0)
                std::this_thread::yield();

            const double appliedBefore = tree->lastApplied;
            const double posted = now();
            paced.core.postMessage ({ 0, video::ControlMessage::InputAlpha, 0.5f });
            if (! waitUntil ([&] { return tree->lastApplied > appliedBefore; }))
                break;
            const double applied = tree->lastApplied;
            if (! waitUntil ([&] { return tree->lastFrameStart > applied; }))
                break;
            waits.push_back (applied - posted);
            gaps.push_back (tree->lastFrameStart - previousFrame);
        }
    }

    if (waits.empty())
    {
        state.SkipWithError ("no message was carried out");
        return;
    }
    std::sort (waits.begin(), waits.end());
    std::sort (gaps.begin(), gaps.end());
    state.counters["rounds"] = (double) waits.size();
    state.counters["apply_median_ms"] = waits[waits.size() / 2];
    state.counters["apply_max_ms"] = waits.back();
    state.counters["frame_gap_min_ms"] = gaps.front();
    state.counters["frame_gap_median_ms"] = gaps[gaps.size() / 2];
    state.counters["frame_gap_max_ms"] = gaps.back();
}

/** A core on the bench's windows with the source plane tree, started, every frame due. */

/** Continuous rendering: the frames in 2 s (target: 117 to 121), the median gap between them
    (target: 16 to 17.4 ms) and how far the earliest frame is ahead of the periods counted from the
    first (target: under half a period; a loop that cut its periods short would soon be more). */
void continuousPacing (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    PacedCore paced;
    const double period = 1000.0 / 60.0;
    double frames = 0, medianGap = 0, ahead = 0;

    for (auto _ : state)
    {
        const double from = juce::Time::getMillisecondCounterHiRes();
        pump (2300);
        std::vector<double> inWindow, gaps;
        for (auto start : paced.starts())
            if (start >= from && start < from + 2000.0)
                inWindow.push_back (start);
        if (inWindow.size() < 3)
        {
            state.SkipWithError ("no frames came");
            return;
        }
        frames = (double) inWindow.size();
        ahead = 0;
        for (size_t k = 1; k < inWindow.size(); ++k)
        {
            ahead = std::max (ahead, (double) k * period - (inWindow[k] - inWindow[0]));
            gaps.push_back (inWindow[k] - inWindow[k - 1]);
        }
        std::sort (gaps.begin(), gaps.end());
        medianGap = gaps[gaps.size() / 2];
    }

    state.counters["frames_in_2_s"] = frames;
    state.counters["frame_gap_median_ms"] = medianGap;
    state.counters["most_ahead_of_periods_ms"] = ahead;
}

/** A 30 ms frame while paced at 60 frames a second: how long after its end the next frame starts
    (target: 0.8 to 5 ms; a loop that waited for a period would start it 10 ms or more after). */
void longFrame (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    PacedCore paced;
    const int rounds = bench_support::isSmokeRun() ? 3 : 30;
    std::vector<double> gaps;

    for (auto _ : state)
    {
        gaps.clear();
        for (int round = 0; round < rounds; ++round)
        {
            const auto before = paced.starts().size();
            paced.tree->slowFrameMs = 30;
            const double end = juce::Time::getMillisecondCounterHiRes() + 5000.0;
            double gap = -1;
            while (gap < 0 && juce::Time::getMillisecondCounterHiRes() < end)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                const auto starts = paced.starts();
                const auto ends = paced.ends();
                for (size_t i = before; i < ends.size() && i + 1 < starts.size() && gap < 0; ++i)
                    if (ends[i] - starts[i] >= 29.0)
                        gap = starts[i + 1] - ends[i];
            }
            if (gap < 0)
            {
                state.SkipWithError ("no slow frame was followed");
                return;
            }
            gaps.push_back (gap);
        }
    }

    std::sort (gaps.begin(), gaps.end());
    state.counters["rounds"] = (double) gaps.size();
    state.counters["next_frame_min_ms"] = gaps.front();
    state.counters["next_frame_median_ms"] = gaps[gaps.size() / 2];
    state.counters["next_frame_max_ms"] = gaps.back();
}

void messagesFromThreeProducers (benchmark::State& state)
{
    constexpr int total = 100000;
    double drainMs = 0;

    for (auto _ : state)
    {
        video::ControlMessageQueue queue;
        std::atomic<int> producing { 3 };
        std::vector<std::thread> producers;
        for (int p = 0; p < 3; ++p)
            producers.emplace_back ([&, p]
            {
                for (int i = p; i < total; i += 3)
                    queue.post ({ p, video::ControlMessage::InputAlpha, (float) i });
                --producing;
            });

        // The render thread's part: one batch per period while they post, then the rest.
        std::thread drainer ([&]
        {
            int handled = 0;
            const double before = threadCpuMs();
            // Sleeping takes no CPU time of the thread: what is counted is the draining.
            while (handled < total)
            {
                queue.drain ([&] (const video::ControlMessage&) { ++handled; return false; });
                if (producing > 0)
                    std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
            drainMs += threadCpuMs() - before;
        });

        for (auto& producer : producers)
            producer.join();
        drainer.join();
    }

    state.counters["drain_cpu_ms"] = drainMs / (double) state.iterations();
}

} // namespace

BENCHMARK (idleCore)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (pacedMaster)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (messageMidPeriod)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (continuousPacing)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (longFrame)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (messagesFromThreeProducers)->Iterations (bench_support::iterations (5))->Unit (benchmark::kMillisecond)->UseRealTime();
