#include "NeedsDisplay.h"
#include "control/ControlCenter.h"
#include "core/DisplaySession.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/ExternalControlFactory.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/main/VirtualAudioIO.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/ui/session/SessionComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vmod/VModSettingsProvider.h"

#include "rec/RecorderThread.h"
#include "vsp/Vsp.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace
{

constexpr double sampleRate = 44100.0;
constexpr int deviceBlock = 512;
constexpr int subBlock = 256;
constexpr double subBlockPeriodMs = 1000.0 * subBlock / sampleRate;
// A smoke run records two seconds in real time instead of the minute.
const int audioSeconds = static_cast<int> (bench_support::argument (60, 2));
const int deviceBlocks = static_cast<int> (audioSeconds * sampleRate) / deviceBlock;

/** A deck that plays a sine of its own, as a deck with a decoded source would fill its buffer. */
class SineDeck : public velqa::PlayerAudioProcessor
{
public:
    SineDeck (int deck, double frequencyHz) : PlayerAudioProcessor (deck), frequency (frequencyHz)
    {
        setParameter (playbackStateParam, 0.0f);
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME override
    {
        const double step = 2.0 * juce::MathConstants<double>::pi * frequency / deckSampleRate;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float value = 0.3f * static_cast<float> (std::sin (phase));
            buffer.setSample (0, i, value);
            buffer.setSample (1, i, value);
            phase += step;
        }
        phase = std::fmod (phase, 2.0 * juce::MathConstants<double>::pi);
    }

private:
    double frequency;
    double phase = 0.0;
};

/** A float reader of a generated stereo sine, one second long by default (a pad's short
    sample), or as long as a deck's track. */
class LoopReader : public juce::AudioFormatReader
{
public:
    explicit LoopReader (double frequency, double seconds = 1.0)
        : juce::AudioFormatReader (nullptr, "Loop"), step (2.0 * juce::MathConstants<double>::pi * frequency / ::sampleRate)
    {
        sampleRate = ::sampleRate;
        bitsPerSample = 32;
        lengthInSamples = static_cast<juce::int64> (seconds * ::sampleRate);
        numChannels = 2;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64 start, int count) override
    {
        for (int c = 0; c < numDestinations; ++c)
            if (destinations[c] != nullptr)
                for (int i = 0; i < count; ++i)
                    reinterpret_cast<float*> (destinations[c])[offset + i] =
                        0.05f * static_cast<float> (std::sin (step * static_cast<double> (start + i) + c));
        return true;
    }

private:
    double step;
};

/** The reader's samples held in memory, once it has read them all. */
velqa::ExtendedCachedAudioFormatReader* loadedWhole (juce::AudioFormatReader* reader)
{
    auto* cached = new velqa::ExtendedCachedAudioFormatReader (reader);
    for (bool complete = false; ! complete; juce::Thread::sleep (2))
        cached->getLoadedRange (complete);
    return cached;
}

/** Every pad of the sampler plays its own looped one-second sample in the pitch mode given
    (0 resampling, 1 time-stretching). Message thread, while no block runs. */
void playAllPads (velqa::SamplerAudioProcessor& sampler, int pitchMode, double baseFrequency)
{
    for (int p = 0; p < velqa::SamplerAudioProcessor::padCount; ++p)
    {
        auto source = std::make_unique<velqa::MediaSource> (loadedWhole (new LoopReader (baseFrequency * (p + 1))));
        source->setTempo (124.0f);
        auto* pad = sampler.getSamplePlayer (p);
        pad->setMediaSource (std::move (source));
        pad->processIdle();
        pad->reset();
        pad->setParameter (velqa::SamplePlayerAudioProcessor::pitchModeParam, static_cast<float> (pitchMode));
        pad->setLoopingWanted (true);
        pad->setParameter (velqa::SamplePlayerAudioProcessor::playbackStateParam, 0.0f);
    }
}

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
}

juce::BigInteger channels (int count)
{
    juce::BigInteger set;
    set.setRange (0, count, true);
    return set;
}

/** Runs the session and keeps the wall-clock time of every sub-block it renders (up to the
    prepared count; the audio thread never grows the list). */
class TimedSession : public velqa::VelqaAudioProcessor
{
public:
    TimedSession (juce::AudioProcessor& sessionToTime, int maximumSubBlocks)
        : VelqaAudioProcessor ("Timed session", 12, 12), session (sessionToTime)
    {
        times.resize (static_cast<std::size_t> (maximumSubBlocks));
    }

    void prepareToPlay (double rate, int block) override { session.prepareToPlay (rate, block); }
    void releaseResources() override { session.releaseResources(); }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override
    {
        const auto before = std::chrono::steady_clock::now();
        session.processBlock (buffer, midi);
        const auto after = std::chrono::steady_clock::now();
        if (recording && count < times.size())
            times[count++] = std::chrono::duration<double, std::milli> (after - before).count();
    }

    /** Starts keeping times (message thread, while no block runs). */
    void startTiming() noexcept
    {
        count = 0;
        recording = true;
    }

    /** The kept times, sorted. */
    std::vector<double> sortedTimes() const
    {
        std::vector<double> sorted (times.begin(), times.begin() + static_cast<std::ptrdiff_t> (count));
        std::sort (sorted.begin(), sorted.end());
        return sorted;
    }

private:
    juce::AudioProcessor& session;
    std::vector<double> times;
    std::size_t count = 0;
    bool recording = false;
};

/** Hands the session's twelve recorder channels to the recorder's audio callback. */
struct RecorderTapToCallback : velqa::RecorderTap
{
    explicit RecorderTapToCallback (rec::RecorderCallback& callbackToFeed) : callback (callbackToFeed) {}
    void recordBlock (const float* const* data, int numSamples) ZINDO_REALTIME override
    {
        callback.audioDeviceIOCallbackWithContext (data, channelCount, nullptr, 0, numSamples, {});
    }
    rec::RecorderCallback& callback;
};

/** The recorder writing all six channels (WAV) into a folder of its own, its thread running. */
struct RunningRecorder
{
    RunningRecorder()
    {
        folder.createDirectory();
        thread.setBaseFolder (folder);
        thread.setSampleRate (sampleRate);
        thread.setRecordChannels (0xfff);
        thread.startWriting (std::make_unique<juce::WavAudioFormat>(), 63);
        thread.beginTaking();
        callback.prepare (sampleRate);
        thread.start();
    }

    /** Stops the thread, writes the tail and closes the files; answers the samples written
        per channel. */
    juce::int64 finish()
    {
        thread.stopAndDrain();
        const auto samples = thread.getRecordedSamples();
        thread.closeAllOutputs();
        return samples;
    }

    /** The WAV files written and their total size. */
    std::pair<int, juce::int64> files() const
    {
        const auto found = folder.findChildFiles (juce::File::findFiles, true, "*.wav");
        juce::int64 bytes = 0;
        for (const auto& file : found)
            bytes += file.getSize();
        return { found.size(), bytes };
    }

    ~RunningRecorder() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-session-bench-" + juce::Uuid().toString());
    rec::RecorderThread thread;
    rec::RecorderCallback callback { thread };
    RecorderTapToCallback tap { callback };
};

/** The mixing of the whole engine: "Dual Stereo", "DJM" equalisers off the centre, every filter
    engaged, both mini effects in their slots. Message thread, before the device starts. */
void setUpMixing (velqa::SessionAudioProcessor& session)
{
    auto& routing = session.getSessionRouting();
    routing.setParameter (routing.getPresetParameterIndex(), velqa::VelqaAudioProcessor::choiceToValue (velqa::dualStereoPreset, 8));

    auto& mixer = session.getMixer();
    mixer.setEqPreset (1);
    for (int ch = 1; ch <= 4; ++ch)
    {
        mixer.setBassGain (0.3f, ch);
        mixer.setMidGain (0.7f, ch);
        mixer.setTrebleGain (0.6f, ch);
        mixer.setFilter (ch % 2 == 0 ? 0.3 : 0.7, ch);
        mixer.setFilterOn (true, ch);
    }
    mixer.setFxChannel (0, 1);
    mixer.setFxChannel (2, 2);
}

/** The sub-block times as counters: p99 and maximum, in ms and as a share of the period. */
void reportTimes (benchmark::State& state, const TimedSession& timed)
{
    const auto times = timed.sortedTimes();
    if (times.empty())
        return;
    const double p99 = times[std::min (times.size() - 1, static_cast<std::size_t> (0.99 * static_cast<double> (times.size())))];
    state.counters["sub_block_p99_ms"] = p99;
    state.counters["sub_block_max_ms"] = times.back();
    state.counters["p99_of_period"] = p99 / subBlockPeriodMs;
    state.counters["max_of_period"] = times.back() / subBlockPeriodMs;
}

/** The whole engine: front end, virtual input/output with its four limiters, the session with
    sine decks A and B, both samplers in slots 3 and 4 with all sixteen pads playing (the
    session renders four slots: decks C and D idle while the samplers hold them), the preview
    silent, the mixer in full-mix mode ("Dual Stereo") with "DJM" equalisers off the centre,
    every filter engaged, both mini effects in their slots, and the recorder writing all six
    channels. */
struct WholeEngine
{
    WholeEngine (velqa::SilentAudioIODevice::Mode mode, int padPitchMode)
    {
        vsp::initialise();
        juce::MessageManager::getInstance();

        velqa::SessionAudioProcessor::Services services;
        services.makeDeck = [] (int d) { return std::make_unique<SineDeck> (d, 220.0 * (d + 1)); };
        session = std::make_unique<velqa::SessionAudioProcessor> (4, 8, services);
        setUpMixing (*session);

        timed = std::make_unique<TimedSession> (*session, 2 * deviceBlocks + 64);
        virtualIO.setProcessor (timed.get());
        front.setCallback (&virtualIO);

        device = std::make_unique<velqa::SilentAudioIODevice> (6, 8, mode);
        device->open (channels (6), channels (8), sampleRate, deviceBlock);
        // Prepares the session before the pads get their samples.
        session->prepareToPlay (sampleRate, 2 * subBlock);
        if (padPitchMode >= 0)
            for (int s = 0; s < velqa::SessionAudioProcessor::samplerCount; ++s)
                playAllPads (*session->getSampler (s), padPitchMode, 110.0 * (s + 1));
        session->setRecorderTap (&recorder.tap);
    }

    ~WholeEngine()
    {
        device->stop();
        session->setRecorderTap (nullptr);
        front.setCallback (nullptr);
        virtualIO.setProcessor (nullptr);
        timed.reset();
        session.reset();
    }

    void reportSubBlocks (benchmark::State& state) const
    {
        int playing = 0;
        for (int s = 0; s < velqa::SessionAudioProcessor::samplerCount; ++s)
            for (int p = 0; p < velqa::SamplerAudioProcessor::padCount; ++p)
                playing += session->getSampler (s)->getSamplePlayer (p)->isPlaying() ? 1 : 0;
        state.counters["pads_playing"] = playing;
        reportTimes (state, *timed);
    }

    std::vector<velqa::AudioDeviceValidator*> noValidators;
    velqa::ConcreteAudioIO front { std::make_unique<velqa::VelqaAudioDeviceManager> (
                                       [] (juce::OwnedArray<juce::AudioIODeviceType>&) {}, &noValidators),
                                   [] (const juce::String&) {} };
    std::unique_ptr<velqa::SessionAudioProcessor> session;
    std::unique_ptr<TimedSession> timed;
    velqa::VirtualAudioIO virtualIO { 6, 12 };
    std::unique_ptr<velqa::SilentAudioIODevice> device;
    RunningRecorder recorder;
};

/** Session CPU: the whole engine (WholeEngine) for 60 s of audio at 44.1 kHz in 512-sample
    device blocks (two 256-sample sub-blocks each), rendered on the benchmark's thread as fast as
    it goes (the Silent device's manual mode: free-running, but on a thread whose CPU time is
    measured). Argument: the pads' "Pitch Mode" (0 resampling, 1 time-stretching; -1 leaves the
    pads empty, the engine's cost without the samplers' playing).
    Counters: "cpu_per_audio_second", CPU seconds of the rendering thread per second of audio
    (the recording thread's disk work is not in it); the p99 and maximum sub-block time in ms
    and as a share of the 5.8 ms sub-block period; "dropped_blocks", recorder blocks lost;
    "pads_playing", 16 when every pad still plays at the end. */
void sessionCpu (benchmark::State& state)
{
    WholeEngine engine (velqa::SilentAudioIODevice::Mode::manual, static_cast<int> (state.range (0)));
    engine.device->start (&engine.front);
    engine.device->renderBlocks (8);
    engine.timed->startTiming();

    std::int64_t blocks = 0;
    const double cpuBefore = threadCpuSeconds();
    for (auto _ : state)
    {
        engine.device->renderBlocks (1);
        ++blocks;
    }
    const double cpuSeconds = threadCpuSeconds() - cpuBefore;
    const double renderedSeconds = static_cast<double> (blocks) * deviceBlock / sampleRate;

    engine.device->stop();
    engine.recorder.finish();
    state.counters["cpu_per_audio_second"] = cpuSeconds / renderedSeconds;
    state.counters["dropped_blocks"] = engine.recorder.thread.getDroppedBlocks();
    engine.reportSubBlocks (state);
    state.SetItemsProcessed (blocks * deviceBlock);
}

/** Recorder throughput: the same engine on the Silent device in paced mode (its own thread,
    one block per 11.6 ms deadline: real time; the device has no faster paced mode), the
    recorder writing all six channels as WAV for 60 s of audio. Counters: "dropped_blocks"
    (must be 0: no ring overrun), "recorded_seconds" per channel, "blocks_rendered", "wav_files"
    and "wav_megabytes" (6 files of 16-bit stereo: about 63.5 MB for 60 s). */
void recorderPaced (benchmark::State& state)
{
    for (auto _ : state)
    {
        WholeEngine engine (velqa::SilentAudioIODevice::Mode::paced, 0);
        engine.timed->startTiming();
        engine.device->start (&engine.front);
        while (engine.device->getBlocksRendered() < deviceBlocks)
            juce::Thread::sleep (20);
        engine.device->stop();
        const auto samples = engine.recorder.finish();

        state.counters["dropped_blocks"] = engine.recorder.thread.getDroppedBlocks();
        state.counters["recorded_seconds"] = static_cast<double> (samples) / sampleRate;
        const auto [count, bytes] = engine.recorder.files();
        state.counters["wav_files"] = count;
        state.counters["wav_megabytes"] = static_cast<double> (bytes) / 1.0e6;
        state.counters["blocks_rendered"] = static_cast<double> (engine.device->getBlocksRendered());
        engine.reportSubBlocks (state);
    }
}

/** A turntable's control vinyl on the device's first input pair, silence on the others. */
struct TurntableInput : velqa::SilentAudioIODevice::InputSource
{
    void fillInputs (float* const* data, int numChannels, int numSamples) override
    {
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::clear (data[c], numSamples);
        if (numChannels >= 2)
            signal.render (data[0], data[1], numSamples);
    }

    velqa::signals::VinylSignal signal { sampleRate, velqa::signals::Motion::constant (1.0, 2.0 * audioSeconds + 60.0), {}, 20000.0 };
};

/** The engine as the session desk builds it, with the real decks, on a Silent device in manual
    mode: either the desk itself, every view present and listening to its processors, its two
    HUD turntables registered with its control-media manager; or the same engine (session
    processor, control-media manager of the same factory, virtual input/output on the same
    settings) without any view. Decks A and B play a 70 s sine each, both samplers' sixteen pads
    play (resampling), the mixing is the whole engine's (setUpMixing) and the recorder writes all
    six channels. With timecode, control vinyl plays on the left input pair and the left side
    drives deck A (relative), so that each block is decoded and handed to the left turntable. */
struct DeskEngine
{
    DeskEngine (bool withDesk, bool withTimecode)
    {
        // The desk's program audio is the Silent device; this engine renders on one of its own.
        setenv ("ZINDO_SILENT_AUDIO", "1", 1);
        vsp::initialise();
        {
            vmod::VModSettingsProvider provider;
            store.registerProvider (provider);
        }
        {
            velqa::BrelvoxSettingsProvider provider (0);
            store.registerProvider (provider);
        }

        // Both engines see the program's audio as the desk does (its inputs decide what the
        // timecode sides and the input routing may use), but render on the bench's own device.
        velqa::AudioIO::getInstance();

        if (withDesk)
        {
            desk = velqa::createSessionComponent (nullptr, store);
            velqa::connectSessionAudio();
            session = desk->getSessionProcessor();
            virtualIO = desk->getVirtualAudioIO();
        }
        else
        {
            media.reset (velqa::ExternalControlFactory::getInstance().createControlMediaManager (store));
            velqa::SessionAudioProcessor::Services services;
            services.store = &store;
            ownSession = std::make_unique<velqa::SessionAudioProcessor> (4, 8, services);
            ownSession->setControlMediaManager (media.get());
            ownVirtualIO = std::make_unique<velqa::VirtualAudioIO> (6, 12, &store);
            session = ownSession.get();
            virtualIO = ownVirtualIO.get();
        }

        if (withTimecode)
        {
            store.setProperty (velqa::SessionRoutingAudioProcessor::routingModeSetting, settings::PropertyValue (1));
            store.setProperty (velqa::BrelvoxSettingsProvider::controlMediaLeft, settings::PropertyValue (0));
            store.setProperty (velqa::BrelvoxSettingsProvider::controlDeckLeft, settings::PropertyValue (true));
            store.setProperty (velqa::SessionAudioProcessor::leftDeckControlsASetting, settings::PropertyValue (true));
        }
        if (auto* audio = velqa::AudioIO::getInstanceWithoutCreating())
            audio->setCallback (nullptr);

        setUpMixing (*session);
        timed = std::make_unique<TimedSession> (*session, 2 * deviceBlocks + 64);
        virtualIO->setProcessor (timed.get());
        front.setCallback (virtualIO);

        device = std::make_unique<velqa::SilentAudioIODevice> (6, 8, velqa::SilentAudioIODevice::Mode::manual);
        device->open (channels (6), channels (8), sampleRate, deviceBlock);
        if (withTimecode)
            device->setInputSource (&input);
        session->prepareToPlay (sampleRate, 2 * subBlock);

        for (int d = 0; d < 2; ++d)
        {
            auto& deck = *session->getDeck (d);
            deck.setMedia (std::make_unique<velqa::MediaSource> (loadedWhole (new LoopReader (220.0 * (d + 1), 70.0))));
            deck.setParameter (velqa::PlayerAudioProcessor::playbackStateParam, 0.0f);
        }
        for (int s = 0; s < velqa::SessionAudioProcessor::samplerCount; ++s)
            playAllPads (*session->getSampler (s), 0, 110.0 * (s + 1));
        session->setRecorderTap (&recorder.tap);
    }

    ~DeskEngine()
    {
        device->stop();
        device->setInputSource (nullptr);
        session->setRecorderTap (nullptr);
        front.setCallback (nullptr);
        if (desk != nullptr)
        {
            velqa::deleteSessionComponent();
        }
        else
        {
            virtualIO->setProcessor (nullptr);
            ownSession.reset();
            media.reset();
        }
        timed.reset();
    }

    settings::SettingsManager store;
    control::ControlCenter centre;
    velqa::SessionComponent* desk = nullptr;
    std::unique_ptr<velqa::ControlMediaManager> media;
    std::unique_ptr<velqa::SessionAudioProcessor> ownSession;
    std::unique_ptr<velqa::VirtualAudioIO> ownVirtualIO;
    velqa::SessionAudioProcessor* session = nullptr;
    velqa::VirtualAudioIO* virtualIO = nullptr;
    std::unique_ptr<TimedSession> timed;
    std::vector<velqa::AudioDeviceValidator*> noValidators;
    velqa::ConcreteAudioIO front { std::make_unique<velqa::VelqaAudioDeviceManager> (
                                       [] (juce::OwnedArray<juce::AudioIODeviceType>&) {}, &noValidators),
                                   [] (const juce::String&) {} };
    TurntableInput input;
    std::unique_ptr<velqa::SilentAudioIODevice> device;
    RunningRecorder recorder;
};

/** Session CPU with and without the session desk: DeskEngine for 60 s of audio, rendered as
    sessionCpu renders. Arguments: desk (0 the engine without any view, 1 the real desk) and
    timecode (0 none, 1 control vinyl driving deck A). "cpu_per_audio_second" is the fraction of
    real time the rendering thread takes; the views must leave it as it is. Also the sub-block
    times, "dropped_blocks", "decks_playing" (2 when A and B play to the end) and "deck_a_
    controlled" (1 when the timecode drove deck A). Needs an X display (xvfb-run). */
void sessionCpuWithDesk (benchmark::State& state)
{
    if (! core::openDisplaySession())
    {
        bench_support::skipWantingADisplay (state, "no X display: run under xvfb-run");
        return;
    }

    // JUCE stays up for the whole run: the program's audio, made once per process, goes with
    // its shutdown.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);

    DeskEngine engine (state.range (0) != 0, state.range (1) != 0);
    engine.device->start (&engine.front);
    engine.device->renderBlocks (8);
    engine.timed->startTiming();

    std::int64_t blocks = 0;
    const double cpuBefore = threadCpuSeconds();
    for (auto _ : state)
    {
        engine.device->renderBlocks (1);
        ++blocks;
    }
    const double cpuSeconds = threadCpuSeconds() - cpuBefore;
    const double renderedSeconds = static_cast<double> (blocks) * deviceBlock / sampleRate;

    engine.device->stop();
    engine.recorder.finish();
    state.counters["cpu_per_audio_second"] = cpuSeconds / renderedSeconds;
    state.counters["dropped_blocks"] = engine.recorder.thread.getDroppedBlocks();
    int playing = 0;
    for (int d = 0; d < 2; ++d)
        playing += engine.session->getDeck (d)->isPlaying() ? 1 : 0;
    state.counters["decks_playing"] = playing;
    state.counters["deck_a_controlled"] =
        engine.session->getDeck (0)->getParameter (velqa::PlayerAudioProcessor::externallyControlledParam);
    reportTimes (state, *engine.timed);
    state.SetItemsProcessed (blocks * deviceBlock);
}

} // namespace

BENCHMARK (sessionCpu)->ArgName ("padPitchMode")->Arg (0)->Arg (1)->Arg (-1)->Iterations (bench_support::iterations (deviceBlocks))->Unit (benchmark::kMicrosecond);
BENCHMARK (recorderPaced)->Iterations (bench_support::iterations (1))->UseRealTime()->Unit (benchmark::kSecond);
BENCHMARK (sessionCpuWithDesk)->ArgNames ({ "desk", "timecode" })->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->Iterations (bench_support::iterations (deviceBlocks))->Unit (benchmark::kMicrosecond);
