// The program's own JACK device on a server the test starts (jackd -d dummy), ends by its PID
// and starts again: the client and its ports, bit-exact sound, the server going away and back.

#include "support/JackServer.h"
#include "support/MessageLoop.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/AudioThreadPriority.h"
#include "velqa/core/audio/JackAudioIODevice.h"
#include "velqa/core/audio/SilentAudioIODevice.h"

#include <gtest/gtest.h>

#include <jack/jack.h>

#include <sched.h>

#include <array>
#include <atomic>
#include <cmath>

using velqa::JackAudioIODevice;
using velqa::JackAudioIODeviceType;
using zindo::test::JackServer;

namespace
{

/** Writes a ramp that every block continues: sample k is k / 2^20, exact in a float. */
struct RampCallback : juce::AudioIODeviceCallback
{
    std::atomic<int> blocks { 0 }, stops { 0 };
    std::atomic<float> lastThirdInput { 0.0f };
    std::int64_t next = 0;

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) ZINDO_REALTIME override
    {
        if (numInputs > 2 && numSamples > 0)
            lastThirdInput.store (inputs[2][numSamples - 1]);

        for (int i = 0; i < numSamples; ++i, ++next)
            for (int c = 0; c < numOutputs; ++c)
                outputs[c][i] = static_cast<float> ((next + c * 1000) % (1 << 23)) / static_cast<float> (1 << 20);

        blocks.fetch_add (1);
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override { stops.fetch_add (1); }
};

int zindoJackProbeProcess (jack_nframes_t frames, void* probe);

/** A second JACK client of the test's: its input ports take what another client plays. */
class Probe
{
public:
    static constexpr int capacity = 1 << 16;

    Probe()
    {
        jack_status_t status {};
        client = jack_client_open ("zindo-probe", JackNoStartServer, &status);
        if (client == nullptr)
            return;

        for (int c = 0; c < 2; ++c)
            ports[static_cast<size_t> (c)] = jack_port_register (client, c == 0 ? "left" : "right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        output = jack_port_register (client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);

        jack_set_process_callback (client, zindoJackProbeProcess, this);
        jack_activate (client);
    }

    ~Probe()
    {
        if (client != nullptr)
        {
            jack_deactivate (client);
            jack_client_close (client);
        }
    }

    /** Starts taking what the ports hear, then connects them to the given ports. */
    bool connectFrom (const char* left, const char* right)
    {
        listening.store (true);
        return client != nullptr && jack_connect (client, left, jack_port_name (ports[0])) == 0
            && jack_connect (client, right, jack_port_name (ports[1])) == 0;
    }

    jack_client_t* client = nullptr;
    std::array<jack_port_t*, 2> ports {};
    jack_port_t* output = nullptr;
    static constexpr float played = 0.375f;
    std::array<std::array<float, capacity>, 2> taken {};
    std::atomic<int> count { 0 };
    std::atomic<bool> listening { false };

    /** Copies what the ports took, up to the capacity, from the moment it listens. JACK's
        process thread. */
    void take (jack_nframes_t frames)
    {
        if (listening.load())
        {
            const int start = count.load();
            const int n = std::min (static_cast<int> (frames), capacity - start);

            for (size_t c = 0; c < 2; ++c)
            {
                const auto* in = static_cast<const float*> (jack_port_get_buffer (ports[c], frames));
                for (int i = 0; i < n; ++i)
                    taken[c][static_cast<size_t> (start + i)] = in[i];
            }

            count.store (start + n);
        }

        auto* out = static_cast<float*> (jack_port_get_buffer (output, frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
            out[i] = played;
    }
};

// Named for the sanitizer's suppressions (scripts/tsan.supp): the probe reads the program's
// port through JACK's shared buffers, whose ordering the sanitizer cannot see.
int zindoJackProbeProcess (jack_nframes_t frames, void* probe)
{
    static_cast<Probe*> (probe)->take (frames);
    return 0;
}

juce::StringArray connectionsOf (jack_client_t* client, const juce::String& port)
{
    juce::StringArray names;
    if (auto* p = jack_port_by_name (client, port.toRawUTF8()))
        if (const char** all = jack_port_get_all_connections (client, p))
        {
            for (int i = 0; all[i] != nullptr; ++i)
                names.add (all[i]);
            jack_free (all);
        }
    return names;
}

// The maker's cards are not this test's: their validators stay out of it.
std::vector<velqa::AudioDeviceValidator*> noValidators;

juce::BigInteger firstChannels (int count)
{
    juce::BigInteger set;
    set.setRange (0, count, true);
    return set;
}

class JackDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! JackServer::isInstalled())
            GTEST_SKIP() << "jackd is not installed (scripts/install-deps.sh installs it)";
    }

    JackServer server;
};

} // namespace

TEST_F (JackDeviceTest, ListsTheServersHardwareClientAndNothingWithoutAServer)
{
    JackAudioIODeviceType type;
    type.scanForDevices();
    EXPECT_TRUE (type.getDeviceNames (false).isEmpty());
    EXPECT_EQ (type.createDevice ("system", {}), nullptr);

    ASSERT_TRUE (server.start());
    type.scanForDevices();
    EXPECT_EQ (type.getDeviceNames (false), juce::StringArray { "system" });
    EXPECT_EQ (type.getDeviceNames (true), juce::StringArray { "system" });

    std::unique_ptr<juce::AudioIODevice> device (type.createDevice ("system", "system"));
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getAvailableSampleRates(), juce::Array<double> { 44100.0 });
    EXPECT_EQ (device->getAvailableBufferSizes(), juce::Array<int> { 256 });
    EXPECT_EQ (device->getOutputChannelNames().size(), 8);
    EXPECT_EQ (device->getInputChannelNames().size(), 6);
}

TEST_F (JackDeviceTest, PlaysBitExactlyAsAClientNamedZindoWithAPortPerProgramChannel)
{
    ASSERT_TRUE (server.start());
    JackAudioIODeviceType type;
    type.scanForDevices();
    std::unique_ptr<juce::AudioIODevice> device (type.createDevice ("system", "system"));
    ASSERT_NE (device, nullptr);

    // The server's rate and block size, whatever is asked for.
    ASSERT_EQ (device->open (firstChannels (6), firstChannels (8), 48000.0, 1024), "");
    EXPECT_DOUBLE_EQ (device->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), 256);
    EXPECT_EQ (dynamic_cast<JackAudioIODevice&> (*device).getClientName(), "Zindo");

    Probe probe;
    ASSERT_NE (probe.client, nullptr);

    // Listed again while it is open: other programs' clients, never the program itself.
    type.scanForDevices();
    EXPECT_EQ (type.getDeviceNames (false), (juce::StringArray { "system", "zindo-probe" }));

    for (int i = 1; i <= 8; ++i)
        EXPECT_NE (jack_port_by_name (probe.client, ("Zindo:out_" + std::to_string (i)).c_str()), nullptr) << i;
    for (int i = 1; i <= 6; ++i)
        EXPECT_NE (jack_port_by_name (probe.client, ("Zindo:in_" + std::to_string (i)).c_str()), nullptr) << i;

    // The first outputs play to the hardware, the hardware's captures feed the first inputs.
    EXPECT_EQ (connectionsOf (probe.client, "Zindo:out_1"), juce::StringArray { "system:playback_1" });
    EXPECT_EQ (connectionsOf (probe.client, "Zindo:out_2"), juce::StringArray { "system:playback_2" });
    EXPECT_TRUE (connectionsOf (probe.client, "Zindo:out_3").isEmpty());
    EXPECT_EQ (connectionsOf (probe.client, "Zindo:in_1"), juce::StringArray { "system:capture_1" });

    RampCallback ramp;
    device->start (&ramp);
    ASSERT_TRUE (probe.connectFrom ("Zindo:out_1", "Zindo:out_2"));
    // The probe listens from just before its two connections, which a loaded machine can take
    // a while to make: it takes twice what is compared.
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return probe.count.load() >= 16384; }, 10000));
    // What another client plays into an input of the program's reaches the callback.
    ASSERT_EQ (jack_connect (probe.client, jack_port_name (probe.output), "Zindo:in_3"), 0);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ramp.lastThirdInput.load() == Probe::played; }, 5000));

    device->stop();
    EXPECT_EQ (ramp.stops.load(), 1) << "the callback is told it stopped";
    const int blocksAtStop = ramp.blocks.load();
    juce::Thread::sleep (50);
    EXPECT_EQ (ramp.blocks.load(), blocksAtStop) << "no block after stop";

    // Every sample is the one written, bit for bit, and follows the one before, except where
    // the server dropped a cycle (an xrun). The probe counts from before its two connections.
    int first = 0;
    while (first < 8192 && probe.taken[1][static_cast<size_t> (first)] == 0.0f)
        ++first;
    const int from = first + 256;
    ASSERT_LT (from, 8192) << "the probe heard the program late";
    const int to = from + 8192;

    const auto step = 1.0f / static_cast<float> (1 << 20);
    int exact = 0, breaks = 0;
    for (int i = from; i < to; ++i)
    {
        const auto left = probe.taken[0][static_cast<size_t> (i)];
        const auto right = probe.taken[1][static_cast<size_t> (i)];
        const auto units = left / step;
        exact += units == std::floor (units) && right == left + 1000.0f * step;
        breaks += left != probe.taken[0][static_cast<size_t> (i - 1)] + step;
    }
    // A lost cycle leaves its block of the probe's input as the server had it.
    const int lost = device->getXRunCount();
    EXPECT_GE (exact, to - from - 256 * lost) << lost << " cycles lost";
    EXPECT_LE (breaks, lost) << "a break only where a cycle was lost";

    device->close();
    EXPECT_EQ (jack_port_by_name (probe.client, "Zindo:out_1"), nullptr) << "the client leaves with close";
}

TEST_F (JackDeviceTest, AStoppedServerIsNoticedTheEnginePlaysOnAndTheDeviceComesBackByItself)
{
#if defined(__has_feature)
 #if __has_feature(realtime_sanitizer)
    // JUCE's own device manager takes its callback lock around every block it hands on (an
    // uncontended lock of JUCE's, not ours); RealtimeSanitizer would stop at it.
    GTEST_SKIP() << "JUCE's AudioDeviceManager locks in its device callback";
 #endif
#endif

    ASSERT_TRUE (server.start());

    juce::StringArray notices;
    auto manager = std::make_unique<velqa::VelqaAudioDeviceManager> (
        [] (juce::OwnedArray<juce::AudioIODeviceType>& types)
        {
            types.add (new JackAudioIODeviceType());
            types.add (new velqa::SilentAudioIODeviceType());
        },
        &noValidators);
    auto* managerPointer = manager.get();
    velqa::ConcreteAudioIO io (std::move (manager), [&] (const juce::String& text) { notices.add (text); });
    RampCallback engine;
    io.setCallback (&engine);

    ASSERT_NE (io.getCurrentDevice(), nullptr);
    EXPECT_EQ (io.getCurrentDevice()->getTypeName(), "JACK");
    EXPECT_EQ (io.getCurrentDevice()->getName(), "system");
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("|");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return engine.blocks.load() > 20; }));

    // Killed as a crash would end it.
    // Noticed within about a second: the watch's tick after a stall at most. The wait below is
    // only a bound for a loaded machine, ten times that.
    static_assert (velqa::VelqaAudioDeviceManager::stallMs + velqa::VelqaAudioDeviceManager::watchIntervalMs <= 1000);
    server.kill();
    const auto killedAt = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! notices.isEmpty(); }, 10000));
    RecordProperty ("noticedAfterMs", (int) (juce::Time::getMillisecondCounter() - killedAt));
    EXPECT_TRUE (notices[0].contains ("\"system\"")) << notices[0];
    EXPECT_TRUE (notices[0].contains ("lost")) << notices[0];
    EXPECT_TRUE (notices[0].contains ("The JACK server has stopped.")) << "it says why: " << notices[0];
    EXPECT_EQ (managerPointer->getAwaitedDeviceName(), "system");

    // The engine runs on, paced at the lost device's rate and block size.
    ASSERT_NE (io.getCurrentDevice(), nullptr);
    EXPECT_EQ (io.getCurrentDevice()->getName(), velqa::SilentAudioIODevice::deviceName);
    EXPECT_DOUBLE_EQ (io.getCurrentDevice()->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (io.getCurrentDevice()->getCurrentBufferSizeSamples(), 256);
    const int blocksOnStandIn = engine.blocks.load();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return engine.blocks.load() > blocksOnStandIn + 10; }, 30000));

    // Back under the same name: the chosen device opens again, without the user.
    ASSERT_TRUE (server.start());
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return notices.size() >= 2; }, 5000));
    EXPECT_TRUE (notices[1].contains ("\"system\" is back")) << notices[1];
    ASSERT_NE (io.getCurrentDevice(), nullptr);
    EXPECT_EQ (io.getCurrentDevice()->getTypeName(), "JACK");
    EXPECT_FALSE (managerPointer->isAwaitingDevice());

    const int blocksBack = engine.blocks.load();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return engine.blocks.load() > blocksBack + 20; }));

    Probe probe;
    ASSERT_NE (probe.client, nullptr);
    EXPECT_EQ (connectionsOf (probe.client, "Zindo:out_1"), juce::StringArray { "system:playback_1" });

    io.setCallback (nullptr);
}

TEST_F (JackDeviceTest, TheProcessThreadRunsRealTimeWhenTheServerDoesOtherwiseItIsAsked)
{
    ASSERT_TRUE (server.start());
    JackAudioIODeviceType type;
    type.scanForDevices();
    std::unique_ptr<juce::AudioIODevice> device (type.createDevice ("system", "system"));
    ASSERT_NE (device, nullptr);
    ASSERT_EQ (device->open (firstChannels (6), firstChannels (8), 44100.0, 256), "");

    // The callback notes its thread on every block, as the program's does.
    struct NotingCallback : RampCallback
    {
        void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                               int numSamples, const juce::AudioIODeviceCallbackContext& context) ZINDO_REALTIME override
        {
            RampCallback::audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);
            priority.noteCallbackThread();
        }
        velqa::AudioThreadPriority priority;
    } callback;
    device->start (&callback);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return callback.priority.update (true); }, 5000));
    const auto state = callback.priority.getState();

    Probe probe;
    ASSERT_NE (probe.client, nullptr);
    if (jack_is_realtime (probe.client) != 0 && state.outcome == velqa::AudioThreadPriority::Outcome::alreadyRealtime)
    {
        // libjack's process thread under the server's own.
        EXPECT_TRUE (state.policy == SCHED_FIFO || state.policy == SCHED_RR);
        EXPECT_FALSE (state.asked);
    }
    else
    {
        // A server without real-time scheduling (or refused it): asked, granted or refused.
        EXPECT_TRUE (state.asked) << velqa::AudioThreadPriority::describe (state);
    }
    device->close();
}
