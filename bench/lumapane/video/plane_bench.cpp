// The planes' costs against their targets, on Mesa's llvmpipe (run with LP_NUM_THREADS=8 on an
// X server, scripts/own-display.sh):
// - stagedPlane: the master mixer plane drawing its transition, then two active effect stages,
//   each pass into a 1280 x 720 render texture (the last one a texture of the bench's own
//   standing in for the window: no swap), at most 4 ms a frame; `trivialPlane` is the same with
//   the identity program everywhere, the anchor (about 1 ms). Read against
//   `lumapane_gl_probe_bench --passes 3 --upload 16x16 --offscreen --chain --border`, the same
//   three passes without the engine: without --chain the probe's passes draw over each other
//   into one texture, which llvmpipe draws about once (it drops a tile's earlier work when an
//   opaque rectangle covers the tile), and sample a picture that fits its caches.
// - programCompile: the first frame of a transition variant nobody drew before (GLSL compile and
//   link of one variant, at most 20 ms); the frames after a transition is selected, each linking
//   at most one of its 16 variants; then the slowest frame right after a route change, which must
//   stay within one period (16.7 ms), with its processor time against a plain frame's: a compile
//   there would add tens of ms, where a loaded machine's stall adds none.
// Mesa's disk cache of compiled programs is off, so that every compile is a real one (unless
// MESA_SHADER_CACHE_DISABLE is set already: "false", with MESA_SHADER_CACHE_DIR, measures a run
// whose programs a run before it compiled).
#include "BenchSmoke.h"

#include "video/Core.h"
#include "video/CoreRenderTree.h"
#include "video/Plane.h"

#include <OgreCamera.h>
#include <OgreDepthBuffer.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderTexture.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace
{

constexpr int width = 1280, height = 720;
constexpr int jobKind = 1000;

void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

double nowMs()
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

/** The process's processor time (every thread: the rasterizer's too), in ms: frame work that a
    loaded machine stretches less than the wall clock. */
double cpuMs()
{
    rusage usage {};
    ::getrusage (RUSAGE_SELF, &usage);
    return (double) (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
           + (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

/** A tree that runs the bench's jobs on the render thread. */
class JobTree : public video::CoreRenderTree
{
public:
    using video::CoreRenderTree::CoreRenderTree;

    bool processMessage (const video::ControlMessage& message) override
    {
        if (message.getKind() != jobKind)
            return false;

        std::deque<std::function<void()>> toRun;
        {
            const std::lock_guard<std::mutex> guard (lock);
            toRun.swap (jobs);
        }
        for (auto& job : toRun)
            job();
        return false;
    }

    void run (video::Core& core, const std::function<void()>& job)
    {
        auto done = std::make_shared<juce::WaitableEvent>();
        {
            const std::lock_guard<std::mutex> guard (lock);
            jobs.push_back ([job, done] { job(); done->signal(); });
        }
        core.postMessage ({ 0, jobKind });
        while (! done->wait (0))
            pump (5);
    }

    Ogre::Viewport* mainViewport() const { return windows[masterWindow].mainViewport; }
    Ogre::Viewport* backgroundViewport() const { return windows[masterWindow].backgroundViewport; }

private:
    std::mutex lock;
    std::deque<std::function<void()>> jobs;
};

struct Bench
{
    Bench()
    {
        ::setenv ("MESA_SHADER_CACHE_DISABLE", "true", 0);
        juce::MessageManager::getInstance();
        display = ::XOpenDisplay (nullptr);
        const int screen = DefaultScreen (display);
        top = ::XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 1600, 900, 0, 0, 0);
        master = ::XCreateSimpleWindow (display, top, 0, 0, width, height, 0, 0, 0);
        ::XMapWindow (display, master);
        ::XMapWindow (display, top);
        ::XSync (display, False);

        core = std::make_unique<video::Core> ([this] (video::Core& owner, video::DataSourceRegistrar& registrar)
        {
            auto made = std::make_unique<JobTree> (&owner, &registrar);
            tree = made.get();
            return made;
        });
        core->settingChanged ("RenderSystem", "OpenGL Rendering Subsystem");
        core->setWindowHandles (master, 0, 0, 0, 0, 0);
        core->start();
        while (! core->isReady())
            pump (10);

        tree->run (*core, [this]
        {
            plane = std::make_unique<video::MixerPlane> ("BenchMixerPlane", tree->getSceneManager (video::CoreRenderTree::masterWindow),
                                                         tree->mainViewport(), tree->backgroundViewport(), core->lock);
            auto input = Ogre::TextureManager::getSingleton().createManual ("benchInput", "General", Ogre::TEX_TYPE_2D,
                                                                            width, height, 0, Ogre::PF_A8R8G8B8);
            std::vector<std::uint32_t> pixels ((size_t) (width * height), 0xff336699u);
            input->getBuffer()->blitFromMemory ({ width, height, 1, Ogre::PF_A8R8G8B8, pixels.data() });
            plane->setTexture ("benchInput", 0, 1);

            // The window's stand-in: the last pass goes into a texture of its own.
            output = Ogre::TextureManager::getSingleton().createManual ("benchOutput", "General", Ogre::TEX_TYPE_2D,
                                                                        width, height, 0, Ogre::PF_A8R8G8B8,
                                                                        Ogre::TU_RENDERTARGET);
            // Like the probe's window: no depth buffer, and only the colour cleared.
            auto* target = output->getBuffer()->getRenderTarget();
            target->setDepthBufferPool (Ogre::DepthBuffer::POOL_NO_DEPTH);
            auto* viewport = target->addViewport (tree->mainViewport()->getCamera());
            viewport->setOverlaysEnabled (false);
            viewport->setClearEveryFrame (true, Ogre::FBT_COLOUR);
            target->setAutoUpdated (false);
        });
    }

    ~Bench()
    {
        tree->run (*core, [this]
        {
            plane.reset();
            output.reset();
            Ogre::TextureManager::getSingleton().remove ("benchOutput", "General");
            Ogre::TextureManager::getSingleton().remove ("benchInput", "General");
        });
        core->stop();
        core.reset();
        ::XDestroyWindow (display, top);
        ::XCloseDisplay (display);
    }

    void useEffects (const juce::String& first, const juce::String& second)
    {
        firstModel.setFx (0, first);
        firstModel.setEnabled (true);
        secondModel.setFx (1, second);
        secondModel.setEnabled (true);
        plane->applyFx (0, &firstModel, true, true, true, true);
        plane->applyFx (1, &secondModel, true, true, true, true);
    }

    /** One frame of the plane: its transition and the two stages into their textures, the last
        material into the output texture; the time until GL has finished. Render thread. */
    double frame()
    {
        const double start = nowMs();
        for (int stage = 0; stage < 2; ++stage)
            if (plane->isStageActive (stage))
                plane->getStageTarget (stage)->update (false);
        output->getBuffer()->getRenderTarget()->update (false);
        ::glFinish();
        return nowMs() - start;
    }

    std::vector<double> frames (int count)
    {
        std::vector<double> times;
        for (int i = 0; i < count; ++i)
            times.push_back (frame());
        return times;
    }

    Display* display = nullptr;
    Window top = 0, master = 0;
    std::unique_ptr<video::Core> core;
    JobTree* tree = nullptr;
    std::unique_ptr<video::MixerPlane> plane;
    Ogre::TexturePtr output;
    video::FxModel firstModel, secondModel;
};

/** One core for the whole run, ended by main once the benchmarks ran: the figures are of the
    planes, not of a core's start. */
Bench* shared = nullptr;

Bench& sharedBench()
{
    if (shared == nullptr)
        shared = new Bench();
    return *shared;
}

void planeFrames (benchmark::State& state, const char* transition, const char* first, const char* second)
{
    auto& bench = sharedBench();
    const int count = bench_support::isSmokeRun() ? 3 : 200;
    double medianMs = 0, worstMs = 0, cpuPerFrameMs = 0;

    for (auto _ : state)
    {
        std::vector<double> times;
        bench.tree->run (*bench.core, [&]
        {
            bench.plane->setShaderUri (transition);
            bench.useEffects (first, second);
            bench.frames (5); // compiles and first uses
            const double cpuBefore = cpuMs();
            times = bench.frames (count);
            cpuPerFrameMs = (cpuMs() - cpuBefore) / count;
        });
        medianMs = median (times);
        worstMs = *std::max_element (times.begin(), times.end());
    }

    state.counters["median_frame_ms"] = medianMs;
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["cpu_ms_per_frame"] = cpuPerFrameMs;
}

void stagedPlane (benchmark::State& state)
{
    planeFrames (state, "brelvox_transition_fade/?progress=0.5", "brelvox_fx_swirl/?time=1", "brelvox_fx_bloom/");
}

void trivialPlane (benchmark::State& state)
{
    planeFrames (state, "brelvox_fx_identity", "brelvox_fx_identity/", "brelvox_fx_identity/");
}

void programCompile (benchmark::State& state)
{
    auto& bench = sharedBench();
    double firstFrameMs = 0, plainFrameMs = 0, prepareMs = 0, worstPreparingFrameMs = 0, worstAfterRouteChangeMs = 0;
    // Processor time (every thread) of a frame: a compile in a route change's frame shows there,
    // where a loaded machine's stall does not.
    double plainCpuMs = 0, worstCpuAfterRouteChangeMs = 0;

    for (auto _ : state)
    {
        bench.tree->run (*bench.core, [&]
        {
            bench.useEffects ("brelvox_fx_identity/", "brelvox_fx_identity/");
            bench.plane->setShaderUri ("brelvox_fx_identity");
            bench.frames (5);
            plainFrameMs = median (bench.frames (bench_support::isSmokeRun() ? 3 : 20));

            // A variant nobody drew or prepared: the plain modifier's program change skips the
            // mixer plane's preparation.
            bench.plane->video::Modifier::setShader ("brelvox_transition_push_AL_CL_BR_DR");
            firstFrameMs = bench.frame() - plainFrameMs;

            // Selecting a transition: its variants are compiled, then linked one per frame.
            const double before = nowMs();
            bench.plane->setShaderUri ("brelvox_transition_wipe/?softEdge=0.1&angle=0.0");
            prepareMs = nowMs() - before;
            worstPreparingFrameMs = 0;
            do
            {
                const double start = nowMs();
                bench.plane->prepareNextVariant();
                bench.frame();
                worstPreparingFrameMs = std::max (worstPreparingFrameMs, nowMs() - start);
            } while (bench.plane->getPendingVariantCount() > 0);

            worstAfterRouteChangeMs = 0;
            worstCpuAfterRouteChangeMs = 0;
            plainCpuMs = cpuMs();
            bench.frames (8);
            plainCpuMs = (cpuMs() - plainCpuMs) / 8;
            for (int a : { -1, 0 })
                for (int b : { 1, 0 })
                    for (int c : { -1, 0 })
                        for (int d : { 1, 0 })
                        {
                            const double start = nowMs(), cpuStart = cpuMs();
                            bench.plane->setParam ("routeA", (float) a, true, false);
                            bench.plane->setParam ("routeB", (float) b, true, false);
                            bench.plane->setParam ("routeC", (float) c, true, false);
                            bench.plane->setParam ("routeD", (float) d, true, false);
                            bench.frame();
                            worstAfterRouteChangeMs = std::max (worstAfterRouteChangeMs, nowMs() - start);
                            worstCpuAfterRouteChangeMs = std::max (worstCpuAfterRouteChangeMs, cpuMs() - cpuStart);
                        }
        });
    }

    state.counters["plain_frame_ms"] = plainFrameMs;
    state.counters["compile_one_variant_ms"] = firstFrameMs;
    state.counters["select_transition_ms"] = prepareMs;
    state.counters["worst_frame_while_linking_variants_ms"] = worstPreparingFrameMs;
    state.counters["worst_frame_after_route_change_ms"] = worstAfterRouteChangeMs;
    state.counters["plain_frame_cpu_ms"] = plainCpuMs;
    state.counters["worst_route_change_frame_cpu_ms"] = worstCpuAfterRouteChangeMs;
}

} // namespace

BENCHMARK (stagedPlane)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (trivialPlane)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (programCompile)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

// The core ends before the process exits. At exit the GL driver's compiler loses its static
// tables first, and the core, which goes on rendering its windows while the bench waits for it,
// may still compile a program for a frame: that compile crashed the process.
int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    delete shared;
    shared = nullptr;
    benchmark::Shutdown();
    return 0;
}
