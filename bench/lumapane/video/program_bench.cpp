// The picture programs at work, on Mesa's llvmpipe (run with LP_NUM_THREADS=8 on an X server,
// scripts/own-display.sh). Each part then runs the plain-GL probe (lumapane_gl_probe_bench,
// beside this program) on the same display for the same work without the engine, and prints
// its frame time (`probe_frame_ms`) and ours over it (`ratio_to_probe`): on a loaded machine
// only figures taken together compare.
// - headlineMaster: the master window alone at 1280 x 720, two 854 x 480 sources playing (a new
//   picture uploaded into each every frame), "Wipe H." with the crossfader moving, and one effect
//   stage (bloom). Paced at 60 frames a second for 30 s: the median of the per-second frame
//   counts (at least 57) and the share of periods missed (at most 2 %); then unpaced, the median
//   frame time, at most 1.5 times the probe's
//   `--uploads 2 --passes 1 --samples 4,7 --chain --border`: both uploads, the transition into
//   the stage's texture reading its four inputs, the bloom at knob 0 into the window reading
//   seven texels, the swap. `probe_passes_frame_ms` is the probe's older pairing,
//   `--passes 2 --upload 854x480 --chain --border` (one upload, one-texel passes).
// - videoBar: the six windows (master 1280 x 720 and its preview 320 x 180, players 1 and 2 and
//   samplers C and D at 240 x 135, the samplers drawing "Split" over four pads), unpaced: at
//   least 25 frames a second, read against six of the probe's windows (`--windows 6`, each
//   1280 x 720 with one pass: its frame is six window frames) and its floor of six windows that
//   only swap (`--windows 6 --width 240 --height 135 --passes 0`, `probe_swaps_frame_ms`).
// - stretchMaster: as the headline, master at 1920 x 1080, unpaced: at least 60 frames a second;
//   probe as the headline's at 1920 x 1080.
// - ffmpegPeer: "Wipe H." without an effect, both sources decoded from a.mp4 and b.mp4 by ffmpeg processes (raw BGRA through
//   pipes) while the master draws unpaced, against
//   `ffmpeg -i a.mp4 -i b.mp4 -filter_complex "[0][1]xfade=transition=wipeleft:duration=4:offset=1,scale=1280:720" -f null -`
//   on the same files: our frames a second over the peer's, at least 1; the probe draws the
//   wipe alone (`--uploads 2 --passes 0 --samples 4`) and gives the frames a second GL allows
//   without decoding (`probe_fps`).
// ZINDO_BENCH_SMOKE=1 runs every part for a moment.
#include "BenchSmoke.h"

#include "video/Core.h"
#include "video/CoreRenderTree.h"
#include "video/Plane.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderWindow.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

constexpr int jobKind = 1000;
constexpr int sourceWidth = 854, sourceHeight = 480;
constexpr double periodMs = 1000.0 / 60.0;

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

/** The plain-GL probe's median frame time for one configuration, in ms: a window frame times
    the windows it draws. 0 when the probe is missing or prints nothing. */
double probeFrameMs (const juce::StringArray& arguments, int windows = 1)
{
    // The running program's own file, whatever folder it was started from.
    const auto probe = juce::File ("/proc/self/exe").getLinkedTarget().getSiblingFile ("lumapane_gl_probe_bench");
    juce::StringArray command { probe.getFullPathName() };
    command.addArray (arguments);
    juce::ChildProcess process;
    if (! probe.existsAsFile() || ! process.start (command, juce::ChildProcess::wantStdOut))
        return 0;
    const auto output = process.readAllProcessOutput();
    return output.fromFirstOccurrenceOf ("median_frame_ms ", false, false).getDoubleValue() * windows;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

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

    Ogre::Viewport* mainViewport (int window) const { return windows[(size_t) window].mainViewport; }
    Ogre::Viewport* backgroundViewport (int window) const { return windows[(size_t) window].backgroundViewport; }

private:
    std::mutex lock;
    std::deque<std::function<void()>> jobs;
};

/** A core on windows of its own, with the master's mixer plane (and, for the whole bar, the
    other windows' planes) drawing pictures the bench uploads. */
struct Bench
{
    Bench (int masterWidth, int masterHeight, bool wholeBar, bool withEffect = true) : bar (wholeBar)
    {
        ::setenv ("MESA_SHADER_CACHE_DISABLE", "true", 0);
        juce::MessageManager::getInstance();
        display = ::XOpenDisplay (nullptr);
        const int screen = DefaultScreen (display);
        top = ::XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 1920, 1080, 0, 0, 0);
        const auto child = [this] (int x, int y, int w, int h)
        {
            const auto made = ::XCreateSimpleWindow (display, top, x, y, (unsigned) w, (unsigned) h, 0, 0, 0);
            ::XMapWindow (display, made);
            return made;
        };
        const auto master = child (0, 0, masterWidth, masterHeight);
        Window preview = 0, player1 = 0, player2 = 0, samplerC = 0, samplerD = 0;
        if (bar)
        {
            preview = child (1290, 0, 320, 180);
            player1 = child (0, 730, 240, 135);
            player2 = child (250, 730, 240, 135);
            samplerC = child (500, 730, 240, 135);
            samplerD = child (750, 730, 240, 135);
        }
        ::XMapWindow (display, top);
        ::XSync (display, False);

        core = std::make_unique<video::Core> ([this] (video::Core& owner, video::DataSourceRegistrar& registrar)
        {
            auto made = std::make_unique<JobTree> (&owner, &registrar);
            tree = made.get();
            return made;
        });
        core->settingChanged ("RenderSystem", "OpenGL Rendering Subsystem");
        core->setWindowHandles (master, preview, player1, player2, samplerC, samplerD);
        core->start();
        while (! core->isReady())
            pump (10);

        tree->run (*core, [this, withEffect]
        {
            for (int i = 0; i < 2; ++i)
                sources.push_back (makeSource ("benchSource" + juce::String (i)));

            mixer = addPlane<video::MixerPlane> ("BenchMaster", video::CoreRenderTree::masterWindow);
            mixer->setTexture ("benchSource0", 0, 1);
            mixer->setTexture ("benchSource1", 1, 1);
            mixer->setParam ("routeA", -1.0f, true, false);
            mixer->setParam ("routeB", 1.0f, true, false);
            mixer->setParam ("routeC", 0.0f, true, false);
            mixer->setParam ("routeD", 0.0f, true, false);
            mixer->setShaderUri ("brelvox_transition_wipe/?softEdge=0.1&angle=0.0");
            mixer->setRouteAlpha (2, 0.0f);
            mixer->setRouteAlpha (3, 0.0f);
            mixer->setParam ("alphaM", 1.0f, true, false);
            effect.setFx (0, "brelvox_fx_bloom/");
            effect.setEnabled (withEffect);
            if (withEffect)
                mixer->applyFx (0, &effect, true, true, true, true);

            if (bar)
            {
                auto* previewPlane = addPlane<video::MixerPlane> ("BenchPreview", video::CoreRenderTree::masterPreviewWindow);
                previewPlane->setTexture ("benchSource0", 0, 1);
                previewPlane->setTexture ("benchSource1", 1, 1);
                previewPlane->setShaderUri ("brelvox_transition_fade/");
                for (int player = 0; player < 2; ++player)
                    addPlane<video::SourcePlane> ("BenchPlayer" + juce::String (player), player)
                        ->setTexture ("benchSource" + juce::String (player), 0, 1);
                for (int sampler = 2; sampler < 4; ++sampler)
                {
                    auto* pads = addPlane<video::MixerPlane> ("BenchSampler" + juce::String (sampler), sampler);
                    for (int pad = 0; pad < 4; ++pad)
                        pads->setTexture ("benchSource" + juce::String (pad % 2), pad, 1);
                    for (const char* route : { "routeA", "routeB", "routeC", "routeD" })
                        pads->setParam (route, 0.0f, true, false);
                    pads->setShaderUri ("brelvox_sampler_mixer_split/");
                }
            }
            frames (10); // compiles and first uses
        });
    }

    ~Bench()
    {
        tree->run (*core, [this]
        {
            planes.clear();
            for (auto& source : sources)
                Ogre::TextureManager::getSingleton().remove (source);
            sources.clear();
        });
        core->stop();
        core.reset();
        ::XDestroyWindow (display, top);
        ::XCloseDisplay (display);
    }

    template <typename PlaneType>
    PlaneType* addPlane (const juce::String& name, int window)
    {
        auto plane = std::make_unique<PlaneType> (name, tree->getSceneManager (window), tree->mainViewport (window),
                                                  tree->backgroundViewport (window), core->lock);
        auto* made = plane.get();
        planes.push_back (std::move (plane));
        return made;
    }

    static Ogre::TexturePtr makeSource (const juce::String& name)
    {
        return Ogre::TextureManager::getSingleton().createManual (name.toStdString(), "General", Ogre::TEX_TYPE_2D, sourceWidth,
                                                                  sourceHeight, 0, Ogre::PF_A8R8G8B8, Ogre::TU_DYNAMIC_WRITE_ONLY);
    }

    /** A playing source's next picture: a bar that moves a little every frame. */
    void nextPictures()
    {
        picture.resize ((size_t) (sourceWidth * sourceHeight));
        for (size_t i = 0; i < sources.size(); ++i)
        {
            const int bar = (frameNumber * 7 + (int) i * 300) % sourceWidth;
            std::fill (picture.begin(), picture.end(), i == 0 ? 0xff336699u : 0xff996633u);
            for (int y = 0; y < sourceHeight; ++y)
                std::fill_n (picture.begin() + y * sourceWidth + bar, std::min (40, sourceWidth - bar), 0xffeeeeeeu);
            upload (i, picture.data());
        }
    }

    void upload (size_t source, const void* bgra)
    {
        sources[source]->getBuffer()->blitFromMemory ({ sourceWidth, sourceHeight, 1, Ogre::PF_A8R8G8B8, const_cast<void*> (bgra) });
    }

    /** One frame: the crossfader moves, the stages draw, every window draws and swaps. Render
        thread; answers when GL has finished. */
    void frame (bool newPictures = true)
    {
        if (newPictures)
            nextPictures();
        ++frameNumber;
        const float progress = (float) (frameNumber % 240) / 240.0f;
        mixer->setParam ("progress", progress, true, false);
        for (auto& plane : planes)
            if (auto* staged = dynamic_cast<video::SourcePlane*> (plane.get()))
                for (int stage = 0; stage < video::SourcePlane::stageCount; ++stage)
                    if (staged->isStageActive (stage))
                        staged->getStageTarget (stage)->update (false);
        for (int window = 0; window < video::CoreRenderTree::windowCount; ++window)
            if (auto* target = tree->getRenderWindow (window); target != nullptr && target->isActive())
                target->update (true);
        ::glFinish();
    }

    std::vector<double> frames (int count)
    {
        std::vector<double> times;
        for (int i = 0; i < count; ++i)
        {
            const double start = nowMs();
            frame();
            times.push_back (nowMs() - start);
        }
        return times;
    }

    bool bar;
    Display* display = nullptr;
    Window top = 0;
    std::unique_ptr<video::Core> core;
    JobTree* tree = nullptr;
    std::vector<Ogre::TexturePtr> sources;
    std::vector<std::unique_ptr<video::Modifier>> planes;
    video::MixerPlane* mixer = nullptr;
    video::FxModel effect;
    std::vector<std::uint32_t> picture;
    int frameNumber = 0;
};

/** The probe's counters: its frame time for the same work and ours over it. */
void probeCounters (benchmark::State& state, double ourMs, const juce::StringArray& arguments, int windows = 1)
{
    const double probeMs = probeFrameMs (arguments, windows);
    state.counters["probe_frame_ms"] = probeMs;
    state.counters["ratio_to_probe"] = probeMs > 0 ? ourMs / probeMs : 0;
}

const juce::StringArray masterWork { "--uploads", "2", "--passes", "1", "--samples", "4,7", "--upload", "854x480", "--chain", "--border" };

void unpaced (benchmark::State& state, int width, int height, bool bar)
{
    const int count = bench_support::isSmokeRun() ? 3 : 300;
    double medianMs = 0;
    {
        Bench bench (width, height, bar);
        for (auto _ : state)
        {
            std::vector<double> times;
            bench.tree->run (*bench.core, [&] { times = bench.frames (count); });
            medianMs = median (times);
        }
    }
    state.counters["median_frame_ms"] = medianMs;
    state.counters["fps"] = medianMs > 0 ? 1000.0 / medianMs : 0;
    if (bar)
    {
        probeCounters (state, medianMs, { "--windows", "6" }, 6);
        state.counters["probe_swaps_frame_ms"] = probeFrameMs ({ "--windows", "6", "--width", "240", "--height", "135", "--passes", "0" }, 6);
    }
    else
    {
        auto arguments = masterWork;
        arguments.addArray ({ "--width", juce::String (width), "--height", juce::String (height) });
        probeCounters (state, medianMs, arguments);
    }
}

void headlineMaster (benchmark::State& state)
{
    const double durationMs = bench_support::isSmokeRun() ? 500 : 30000;
    double medianFps = 0, missedPercent = 0, unpacedMs = 0;

    for (auto _ : state)
    {
        Bench bench (1280, 720, false);
        bench.tree->run (*bench.core, [&]
        {
            // Paced: each frame has its period; one that ends after its deadline misses it, and
            // the next starts at once.
            std::vector<double> ends;
            int periods = 0, missed = 0;
            const double start = nowMs();
            while (nowMs() - start < durationMs)
            {
                const double deadline = start + (periods + 1) * periodMs;
                bench.frame();
                const double end = nowMs();
                ends.push_back (end - start);
                if (end > deadline)
                {
                    const int late = (int) ((end - deadline) / periodMs) + 1;
                    missed += late;
                    periods += late + 1;
                }
                else
                {
                    ++periods;
                    std::this_thread::sleep_for (std::chrono::duration<double, std::milli> (deadline - end));
                }
            }
            std::vector<double> perSecond ((size_t) std::max (1.0, durationMs / 1000.0), 0.0);
            for (double end : ends)
                if (auto second = (size_t) (end / 1000.0); second < perSecond.size())
                    perSecond[second] += 1;
            medianFps = durationMs >= 1000 ? median (perSecond) : (double) ends.size() * 1000.0 / durationMs;
            missedPercent = 100.0 * missed / std::max (1, periods);
            unpacedMs = median (bench.frames (bench_support::isSmokeRun() ? 3 : 300));
        });
    }
    state.counters["paced_median_fps"] = medianFps;
    state.counters["missed_periods_percent"] = missedPercent;
    state.counters["unpaced_median_frame_ms"] = unpacedMs;
    probeCounters (state, unpacedMs, masterWork);
    state.counters["probe_passes_frame_ms"] = probeFrameMs ({ "--passes", "2", "--upload", "854x480", "--chain", "--border" });
}

void videoBar (benchmark::State& state)
{
    unpaced (state, 1280, 720, true);
}

void stretchMaster (benchmark::State& state)
{
    unpaced (state, 1920, 1080, false);
}

/** An ffmpeg process that decodes a file into raw BGRA pictures of the sources' size, read on a
    thread of its own a few pictures ahead, as a playing deck's decoder works beside the render
    thread. */
struct Decoder
{
    static constexpr size_t ahead = 4;

    explicit Decoder (const juce::File& file)
    {
        process.start (juce::StringArray { "ffmpeg", "-loglevel", "error", "-nostats", "-i", file.getFullPathName(), "-f", "rawvideo",
                                           "-pix_fmt", "bgra", "-s", juce::String (sourceWidth) + "x" + juce::String (sourceHeight), "-" },
                       juce::ChildProcess::wantStdOut);
        reader = std::thread ([this] { readAll(); });
    }

    ~Decoder()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            stopping = true;
        }
        changed.notify_all();
        process.kill();
        reader.join();
    }

    /** The next picture, false at the end of the file. */
    bool next (std::vector<std::uint8_t>& into)
    {
        std::unique_lock<std::mutex> guard (lock);
        changed.wait (guard, [this] { return ! ready.empty() || ended; });
        if (ready.empty())
            return false;
        into.swap (ready.front());
        ready.pop_front();
        changed.notify_all();
        return true;
    }

private:
    void readAll()
    {
        for (;;)
        {
            std::vector<std::uint8_t> picture ((size_t) (sourceWidth * sourceHeight * 4));
            size_t got = 0;
            while (got < picture.size())
            {
                const int read = process.readProcessOutput (picture.data() + got, (int) (picture.size() - got));
                if (read <= 0)
                    break;
                got += (size_t) read;
            }
            std::unique_lock<std::mutex> guard (lock);
            if (got < picture.size() || stopping)
            {
                ended = true;
                changed.notify_all();
                return;
            }
            changed.wait (guard, [this] { return ready.size() < ahead || stopping; });
            ready.push_back (std::move (picture));
            changed.notify_all();
        }
    }

    juce::ChildProcess process;
    std::thread reader;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<std::uint8_t>> ready;
    bool ended = false, stopping = false;
};

void ffmpegPeer (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("programbench");
    folder.createDirectory();
    const int seconds = bench_support::isSmokeRun() ? 6 : 20;
    for (const auto& [name, source] : { std::pair { "a.mp4", "testsrc2" }, std::pair { "b.mp4", "mandelbrot" } })
    {
        juce::ChildProcess make;
        make.start (juce::StringArray { "ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        juce::String (source) + "=size=854x480:rate=30", "-t", juce::String (seconds), "-pix_fmt",
                                        "yuv420p", "-c:v", "libx264", "-preset", "veryfast", folder.getChildFile (name).getFullPathName() });
        make.waitForProcessToFinish (120000);
    }

    double peerFps = 0, ourFps = 0;
    for (auto _ : state)
    {
        // The peer: decoding, the wipe and the scaling, no output.
        juce::ChildProcess peer;
        const double peerStart = nowMs();
        peer.start (juce::StringArray { "ffmpeg", "-nostdin", "-i", folder.getChildFile ("a.mp4").getFullPathName(), "-i",
                                        folder.getChildFile ("b.mp4").getFullPathName(), "-filter_complex",
                                        "[0][1]xfade=transition=wipeleft:duration=4:offset=1,scale=1280:720", "-f", "null", "-" },
                    juce::ChildProcess::wantStdErr);
        const auto report = peer.readAllProcessOutput();
        const double peerMs = nowMs() - peerStart;
        const auto lastFrame = report.fromLastOccurrenceOf ("frame=", false, false).trimStart().getIntValue();
        peerFps = lastFrame * 1000.0 / peerMs;

        // Ours: the same files decoded while the master draws the wipe unpaced (no effect: the
        // peer has none).
        Bench bench (1280, 720, false, false);
        Decoder a (folder.getChildFile ("a.mp4")), b (folder.getChildFile ("b.mp4"));
        std::vector<std::uint8_t> pictureA, pictureB;
        int frames = 0;
        const double start = nowMs();
        bench.tree->run (*bench.core, [&]
        {
            while (a.next (pictureA) && b.next (pictureB))
            {
                bench.upload (0, pictureA.data());
                bench.upload (1, pictureB.data());
                bench.frame (false);
                ++frames;
            }
        });
        ourFps = frames * 1000.0 / (nowMs() - start);
    }
    const double probeMs = probeFrameMs ({ "--uploads", "2", "--passes", "0", "--samples", "4", "--upload", "854x480", "--border" });
    state.counters["probe_fps"] = probeMs > 0 ? 1000.0 / probeMs : 0;
    folder.deleteRecursively();
    state.counters["peer_fps"] = peerFps;
    state.counters["our_fps"] = ourFps;
    state.counters["ratio_to_peer"] = peerFps > 0 ? ourFps / peerFps : 0;
}

} // namespace

BENCHMARK (headlineMaster)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (videoBar)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (stretchMaster)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (ffmpegPeer)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
