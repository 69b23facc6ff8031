#pragma once

#include "velqa/core/audio/AsioDriverApi.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace zindo::test
{

/** A scripted ASIO driver: buffer size limits, accepted rates, channel counts and formats are
    fields the test sets; its buffer-switch thread calls the host while started, or the test
    calls switchBuffers itself. Records which calls reached it. */
class FakeAsioDriver : public pace::AsioDriverApi
{
public:
    FakeAsioDriver();
    ~FakeAsioDriver() override;

    // Script
    juce::StringArray names { "Fake ASIO" };
    bool loadSucceeds = true, initSucceeds = true;
    juce::String initMessage;
    int minimumSize = 64, maximumSize = 2048, preferredSize = 512, granularity = -1;
    std::set<double> acceptedRates { 44100.0, 48000.0 };
    double rate = 48000.0;
    int inputs = 2, outputs = 2;
    int sampleType = pace::asioInt32LSB;
    int channelInfoError = pace::asioOK;
    bool runThread = true;   // false: the test switches buffers itself

    // Record
    std::atomic<int> starts { 0 }, stops { 0 }, loads { 0 }, exits { 0 };
    int createdBufferSize = 0;
    int createdBufferCount = 0;

    /** Runs the host's buffer switch for `count` blocks, alternating buffer halves, with the
        inputs filled with `inputValue` (full scale 1). */
    void switchBuffers (int count, float inputValue = 0.0f);

    /** The driver's output buffer of a channel (index among active outputs) after the last
        switch, as floats. */
    std::vector<float> lastOutput (int activeOutputIndex) const;

    /** The driver calls the host's message callback / rate change callback. */
    int sendMessage (int selector, int value = 0);
    void announceRate (double newRate);

    bool isStarted() const noexcept { return started; }

    // AsioDriverApi
    juce::StringArray getDriverNames() override { return names; }
    bool loadDriver (const juce::String& name) override;
    void removeCurrentDriver() override {}
    bool init (void*, char (&errorMessage)[124]) override;
    int exit() override { ++exits; return pace::asioOK; }
    int start() override;
    int stop() override;
    int getChannels (int& in, int& out) override { in = inputs; out = outputs; return pace::asioOK; }
    int getLatencies (int& in, int& out) override { in = 32; out = 64; return pace::asioOK; }
    int getBufferSize (int& minimum, int& maximum, int& preferred, int& gran) override;
    int canSampleRate (double r) override { return acceptedRates.count (r) != 0 ? pace::asioOK : pace::asioNoClock; }
    int getSampleRate (double& r) override { r = rate; return pace::asioOK; }
    int setSampleRate (double r) override { rate = r; return pace::asioOK; }
    int getClockSources (int& count) override { count = 1; return pace::asioOK; }
    int getSamplePosition (std::int64_t& position, std::int64_t& time) override;
    int getChannelInfo (pace::AsioChannelInfo& info) override;
    int createBuffers (pace::AsioBufferInfo* infos, int count, int size, const pace::AsioCallbacks& callbacks) override;
    int disposeBuffers() override;
    int controlPanel() override { return pace::asioOK; }
    int outputReady() override { return pace::asioOK; }

private:
    int bytesPerSample() const noexcept;
    void threadLoop();

    std::vector<pace::AsioBufferInfo> infos;
    std::vector<std::vector<unsigned char>> memory;
    pace::AsioCallbacks host {};
    std::atomic<bool> started { false }, quit { false };
    std::atomic<std::int64_t> position { 0 };
    std::atomic<int> nextHalf { 0 };
    mutable std::mutex switchLock;   // the test's switches and the thread's never overlap
    std::unique_ptr<std::thread> thread;
};

} // namespace zindo::test
