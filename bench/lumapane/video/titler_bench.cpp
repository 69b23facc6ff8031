// The render tree's costs against its targets: an idle output (master and preview, the tree's
// own planes showing the placeholders, the selected transition's variants linked) at most 2 % of
// one core, with only timer 0's two frames a second, which draw nothing while nothing changed;
// a scrolling title creates no texture and draws its text into one only when it changes. Run on
// an X server (scripts/own-display.sh); GL is Mesa's llvmpipe there.
#include "BenchSmoke.h"

#include "video/Core.h"
#include "video/CoreRenderTree.h"
#include "video/Plane.h"
#include "video/TextTitler.h"

#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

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

/** A 1280 x 720 master and its 640 x 360 preview under a top-level window of the bench's own. */
struct Windows
{
    Windows()
    {
        display = ::XOpenDisplay (nullptr);
        const int screen = DefaultScreen (display);
        top = ::XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 1920, 800, 0, 0, 0);
        master = ::XCreateSimpleWindow (display, top, 0, 0, 1280, 720, 0, 0, 0);
        preview = ::XCreateSimpleWindow (display, top, 1280, 0, 640, 360, 0, 0, 0);
        ::XMapWindow (display, master);
        ::XMapWindow (display, preview);
        ::XMapWindow (display, top);
        ::XSync (display, False);
    }

    ~Windows()
    {
        ::XDestroyWindow (display, top);
        ::XCloseDisplay (display);
    }

    Display* display = nullptr;
    Window top = 0, master = 0, preview = 0;
};

/** The tree as the plug-in makes it, counting its frames and running jobs on the render thread
    (posted as messages of kind 1000). */
class CountingTree : public video::CoreRenderTree
{
public:
    using video::CoreRenderTree::CoreRenderTree;

    void frameStarted (const Ogre::FrameEvent& event) override
    {
        ++frames;
        video::CoreRenderTree::frameStarted (event);
    }

    bool processMessage (const video::ControlMessage& message) override
    {
        if (message.getKind() != 1000)
            return video::CoreRenderTree::processMessage (message);

        std::deque<std::function<void()>> toRun;
        {
            const std::lock_guard<std::mutex> guard (jobsLock);
            toRun.swap (jobs);
        }
        for (auto& job : toRun)
            job();
        return true;
    }

    void run (video::Core& core, std::function<void()> job)
    {
        juce::WaitableEvent done;
        {
            const std::lock_guard<std::mutex> guard (jobsLock);
            jobs.push_back ([&] { job(); done.signal(); });
        }
        core.postMessage ({ 0, 1000 });
        done.wait (10000);
    }

    std::atomic<int> frames { 0 };

private:
    std::mutex jobsLock;
    std::deque<std::function<void()>> jobs;
};

/** Counts the textures the engine creates while it is installed. */
struct TextureCreations : Ogre::ResourceGroupListener
{
    void resourceCreated (const Ogre::ResourcePtr& resource) override
    {
        if (resource->getCreator() == Ogre::TextureManager::getSingletonPtr())
            ++count;
    }

    std::atomic<int> count { 0 };
};

struct RunningTree
{
    RunningTree()
        : core ([this] (video::Core& owner, video::DataSourceRegistrar& registrar)
                {
                    auto made = std::make_unique<CountingTree> (&owner, &registrar);
                    tree = made.get();
                    return made;
                })
    {
        core.settingChanged ("RenderSystem", "OpenGL Rendering Subsystem");
        core.setWindowHandles (windows.master, windows.preview, 0, 0, 0, 0);
        core.start();
        while (! core.isReady())
            pump (10);
        pump (1500); // the frames right after ready
    }

    ~RunningTree() { core.stop(); }

    Windows windows;
    CountingTree* tree = nullptr;
    video::Core core;
};

void idleOutput (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    RunningTree running;

    // The selected transition's variants are linked first, one a frame (each job's wake-up makes
    // one): a selection's work, not the idle output's.
    auto* mixer = dynamic_cast<video::MixerPlane*> (running.tree->getPlane (video::CoreRenderTree::masterWindow));
    for (int pending = -1, iteration = 0; mixer != nullptr && pending != 0 && iteration < 40; ++iteration)
        running.tree->run (running.core, [&] { pending = mixer->getPendingVariantCount(); });
    pump (1000);
    const int seconds = bench_support::isSmokeRun() ? 1 : 10;
    double percent = 0, pumpPercent = 0, framesPerSecond = 0, renderThreadPercent = 0, rasteriserPercent = 0;

    for (auto _ : state)
    {
        const double renderThread = threadCpuSeconds ("video::Core");
        const double rasteriser = threadCpuSeconds ("llvmpipe");
        const int frames = running.tree->frames;
        const double cpu = processCpuSeconds();
        const double pumping = threadCpuMs();
        const double wall = juce::Time::getMillisecondCounterHiRes();
        pump (seconds * 1000);
        const double elapsed = (juce::Time::getMillisecondCounterHiRes() - wall) / 1000.0;
        percent = 100.0 * (processCpuSeconds() - cpu) / elapsed;
        pumpPercent = 0.1 * (threadCpuMs() - pumping) / elapsed;
        framesPerSecond = (running.tree->frames - frames) / elapsed;
        renderThreadPercent = 100.0 * (threadCpuSeconds ("video::Core") - renderThread) / elapsed;
        rasteriserPercent = 100.0 * (threadCpuSeconds ("llvmpipe") - rasteriser) / elapsed;
    }

    state.counters["render_thread_percent"] = renderThreadPercent;
    state.counters["llvmpipe_percent"] = rasteriserPercent;
    // The bench's own message loop polls, which the program's blocking loop does not: the
    // output's share is the process without it.
    state.counters["cpu_percent_of_one_core"] = percent;
    state.counters["bench_loop_percent"] = pumpPercent;
    state.counters["output_percent_of_one_core"] = percent - pumpPercent;
    state.counters["frames_per_second"] = framesPerSecond;
}

void scrollingTitle (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    RunningTree running;
    TextureCreations creations;
    video::TextTitler::settings() = {};

    running.tree->run (running.core, [&]
    {
        auto& titler = running.tree->setTextTitlerContent ("Zindo: a title that scrolls");
        titler.setSize (0.15);
        titler.setPlacement (video::placeLeft | video::placeBottom);
        video::TextTitler::setXSpeed (1.0);
        titler.setShown (true);
    });
    running.core.requestRender();
    pump (1000); // the first frames draw it at the output's size

    running.tree->run (running.core, [&] { Ogre::ResourceGroupManager::getSingleton().addResourceGroupListener (&creations); });
    const int seconds = bench_support::isSmokeRun() ? 1 : 5;
    double framesPerSecond = 0, cores = 0;
    int draws = 0;
    double moved = 0;

    for (auto _ : state)
    {
        const int frames = running.tree->frames;
        const int drawn = video::TextTitler::getDrawCount();
        double before = 0, after = 0;
        running.tree->run (running.core, [&] { before = running.tree->getTextTitler()->getScrollX(); });
        const double cpu = processCpuSeconds();
        const double wall = juce::Time::getMillisecondCounterHiRes();
        pump (seconds * 1000);
        const double elapsed = (juce::Time::getMillisecondCounterHiRes() - wall) / 1000.0;
        running.tree->run (running.core, [&] { after = running.tree->getTextTitler()->getScrollX(); });
        cores = (processCpuSeconds() - cpu) / elapsed;
        framesPerSecond = (running.tree->frames - frames) / elapsed;
        draws = video::TextTitler::getDrawCount() - drawn;
        moved = after - before;
    }

    running.tree->run (running.core, [&] { Ogre::ResourceGroupManager::getSingleton().removeResourceGroupListener (&creations); });
    state.counters["textures_created"] = creations.count.load();
    state.counters["text_draws"] = draws;
    state.counters["frames_per_second"] = framesPerSecond;
    state.counters["cores"] = cores;
    state.counters["scroll_moved"] = moved;
}

} // namespace

BENCHMARK (idleOutput)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (scrollingTitle)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
