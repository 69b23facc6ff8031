#include "velqa/core/audio/SilentAudioIODevice.h"

#include "velqa/core/audio/AudioThreadPriority.h"
#include "velqa/core/audio/EngineRest.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <sys/prctl.h>
#include <time.h>

namespace velqa
{

using Clock = std::chrono::steady_clock;

namespace
{
/** The last stretch before a deadline that is waited out awake, since a sleep may end a little
    late even on an idle machine: 50 us a block costs half a percent of a core at 512 samples,
    and the blocks then start within about 0.1 ms of their deadlines. */
constexpr auto finalStretch = std::chrono::microseconds (50);

/** How long the thread sleeps at a time while the engine rests: a control that wakes the engine
    is heard at most this much later. */
constexpr auto restingSleep = std::chrono::duration<double> (0.05);

/** Sleeps until the time of the steady clock (CLOCK_MONOTONIC on Linux) on the system's
    high-resolution timer, an absolute deadline, so that a wake-up by a signal sleeps on to it. */
void sleepUntil (Clock::time_point until)
{
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds> (until.time_since_epoch()).count();

    if (since <= 0)
        return;

    timespec when {};
    when.tv_sec = static_cast<time_t> (since / 1000000000);
    when.tv_nsec = static_cast<long> (since % 1000000000);

    while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR)
    {
    }
}
} // namespace

/** The device's own thread: paced to the block deadlines, or free-running. */
class SilentAudioIODevice::RenderThread : public juce::Thread
{
public:
    explicit RenderThread (SilentAudioIODevice& d) : juce::Thread ("Silent Device"), device (d) {}

    void run() override
    {
        const auto blockDuration = std::chrono::duration<double> (device.bufferSize / device.sampleRate);
        auto deadline = Clock::now();

        // An ordinary thread's sleeps may end up to 50 us late by default, to save wake-ups;
        // the device keeps time better than that.
        ::prctl (PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        // Paced, the thread keeps a card's deadlines: real-time scheduling, asked for as JACK
        // gives it to its clients. Free running it takes all the time it gets, and stays
        // ordinary.
        if (device.mode == Mode::paced)
            AudioThreadPriority::askForCallingThread();

        // While the engine rests its blocks are silence that nobody times: the thread sleeps
        // through a few deadlines and runs their blocks at once, which the resting engine
        // answers at once; the block count keeps to the time all the same.
        const int restBatch = juce::jmax (1, static_cast<int> (restingSleep / blockDuration));
        int batchLeft = 0;

        while (! threadShouldExit())
        {
            if (device.mode == Mode::paced)
            {
                if (batchLeft > 0)
                {
                    --batchLeft;
                }
                else if (EngineRest::isResting() && restBatch > 1)
                {
                    sleepUntil (deadline + std::chrono::duration_cast<Clock::duration> (blockDuration * (restBatch - 1)));
                    batchLeft = restBatch - 1;
                }
                else
                {
                    // Asleep until just before the deadline, the rest in short turns: the device
                    // takes no more of a core than its blocks need.
                    sleepUntil (deadline - finalStretch);

                    while (Clock::now() < deadline && ! threadShouldExit())
                        std::this_thread::yield();

                    const auto late = std::chrono::duration_cast<std::chrono::microseconds> (Clock::now() - deadline).count();
                    const int index = device.latenessCount.fetch_add (1) % jitterHistory;
                    device.lateness[static_cast<size_t> (index)] = late;
                }
            }

            device.renderBlock();

            if (device.mode == Mode::paced)
            {
                deadline += std::chrono::duration_cast<Clock::duration> (blockDuration);
                const auto behind = Clock::now() - deadline;

                // A block that ends past the next one's deadline is an overrun (not one of a
                // resting batch, which runs late on purpose). The clock keeps its schedule, as a
                // card's does, and the late blocks follow at once, so that the block count keeps
                // to the time; only after a long stall (the system slept) does it start again
                // from now.
                if (behind > std::chrono::duration_cast<Clock::duration> (blockDuration) && batchLeft == 0)
                    ++device.xruns;

                if (behind > std::chrono::seconds (1))
                {
                    deadline = Clock::now();
                    batchLeft = 0;
                }
            }
            else if ((device.blocksRendered.load() & 63) == 0)
            {
                std::this_thread::yield();
            }
        }
    }

private:
    SilentAudioIODevice& device;
};

SilentAudioIODevice::SilentAudioIODevice (int inputs, int outputs, Mode deviceMode)
    : juce::AudioIODevice (deviceName, SilentAudioIODeviceType::typeName), numInputs (juce::jmax (0, inputs)),
      numOutputs (juce::jmax (0, outputs)), mode (deviceMode), lateness (new std::int64_t[jitterHistory]())
{
}

SilentAudioIODevice::~SilentAudioIODevice()
{
    close();
}

juce::StringArray SilentAudioIODevice::getOutputChannelNames()
{
    juce::StringArray names;

    for (int i = 0; i < numOutputs; ++i)
        names.add ("Output " + juce::String (i + 1));

    return names;
}

juce::StringArray SilentAudioIODevice::getInputChannelNames()
{
    juce::StringArray names;

    for (int i = 0; i < numInputs; ++i)
        names.add ("Input " + juce::String (i + 1));

    return names;
}

juce::String SilentAudioIODevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                        double rate, int size)
{
    close();

    sampleRate = getAvailableSampleRates().contains (rate) ? rate : 44100.0;
    bufferSize = size > 0 ? juce::jlimit (64, 4096, size) : defaultBufferSize;

    activeInputs = inputChannels;
    activeInputs.setRange (numInputs, juce::jmax (0, activeInputs.getHighestBit() + 1 - numInputs), false);
    activeOutputs = outputChannels;
    activeOutputs.setRange (numOutputs, juce::jmax (0, activeOutputs.getHighestBit() + 1 - numOutputs), false);

    const int ins = activeInputs.countNumberOfSetBits(), outs = activeOutputs.countNumberOfSetBits();
    inputBuffer.setSize (juce::jmax (1, ins), bufferSize);
    outputBuffer.setSize (juce::jmax (1, outs), bufferSize);
    inputBuffer.clear();
    outputBuffer.clear();
    inputPointers.assign (static_cast<size_t> (ins), nullptr);
    outputPointers.assign (static_cast<size_t> (outs), nullptr);
    capturePointers.assign (static_cast<size_t> (outs), nullptr);

    for (int i = 0; i < ins; ++i)
        inputPointers[static_cast<size_t> (i)] = inputBuffer.getReadPointer (i);

    for (int i = 0; i < outs; ++i)
    {
        outputPointers[static_cast<size_t> (i)] = outputBuffer.getWritePointer (i);
        capturePointers[static_cast<size_t> (i)] = outputBuffer.getReadPointer (i);
    }

    opened = true;
    return {};
}

void SilentAudioIODevice::close()
{
    stop();
    opened = false;
}

void SilentAudioIODevice::start (juce::AudioIODeviceCallback* newCallback)
{
    if (! opened || newCallback == nullptr || callback.load() == newCallback)
        return;

    stop();
    newCallback->audioDeviceAboutToStart (this);
    blocksRendered = 0;
    latenessCount = 0;
    callback = newCallback;

    if (mode != Mode::manual)
    {
        // A paced thread asks for real-time scheduling itself when it starts; without the
        // right to it, it plays on as high as an ordinary thread goes.
        thread = std::make_unique<RenderThread> (*this);
        thread->startThread (juce::Thread::Priority::highest);
    }
}

void SilentAudioIODevice::stop()
{
    if (thread != nullptr)
    {
        thread->stopThread (2000);
        thread.reset();
    }

    juce::AudioIODeviceCallback* old = nullptr;

    {
        const juce::ScopedLock sl (renderLock);
        old = callback.exchange (nullptr);
    }

    if (old != nullptr)
        old->audioDeviceStopped();
}

void SilentAudioIODevice::renderBlocks (int count)
{
    if (mode != Mode::manual)
        return;

    const juce::ScopedLock sl (renderLock);

    for (int i = 0; i < count && callback.load() != nullptr; ++i)
        renderBlock();
}

void SilentAudioIODevice::renderBlock()
{
    const juce::ScopedNoDenormals noDenormals;
    auto* current = callback.load (std::memory_order_acquire);

    if (current == nullptr)
        return;

    const int ins = static_cast<int> (inputPointers.size()), outs = static_cast<int> (outputPointers.size());

    if (auto* source = inputSource.load (std::memory_order_acquire))
        source->fillInputs (inputBuffer.getArrayOfWritePointers(), ins, bufferSize);
    else
        for (int c = 0; c < ins; ++c)
            juce::FloatVectorOperations::clear (inputBuffer.getWritePointer (c), bufferSize);

    for (int c = 0; c < outs; ++c)
        juce::FloatVectorOperations::clear (outputPointers[static_cast<size_t> (c)], bufferSize);

    const juce::AudioIODeviceCallbackContext context {};
    current->audioDeviceIOCallbackWithContext (inputPointers.data(), ins, outputPointers.data(), outs, bufferSize, context);

    if (auto* sink = captureSink.load (std::memory_order_acquire))
        sink->captureOutputs (capturePointers.data(), outs, bufferSize);

    blocksRendered.fetch_add (1, std::memory_order_release);
}

int SilentAudioIODevice::copyLateness (std::int64_t* target, int maximum) const
{
    const int count = juce::jmin (latenessCount.load(), jitterHistory, maximum);

    for (int i = 0; i < count; ++i)
        target[i] = lateness[static_cast<size_t> (i)];

    return count;
}

//==============================================================================
SilentAudioIODeviceType::SilentAudioIODeviceType() : SilentAudioIODeviceType (Options {}) {}

SilentAudioIODeviceType::SilentAudioIODeviceType (Options typeOptions)
    : juce::AudioIODeviceType (typeName), options (typeOptions)
{
}

juce::StringArray SilentAudioIODeviceType::getDeviceNames (bool) const
{
    return { SilentAudioIODevice::deviceName };
}

int SilentAudioIODeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool) const
{
    return device != nullptr && device->getName() == SilentAudioIODevice::deviceName ? 0 : -1;
}

juce::AudioIODevice* SilentAudioIODeviceType::createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName)
{
    const juce::String wanted (SilentAudioIODevice::deviceName);

    if ((outputDeviceName.isNotEmpty() && outputDeviceName != wanted) || (inputDeviceName.isNotEmpty() && inputDeviceName != wanted))
        return nullptr;

    return new SilentAudioIODevice (options.numInputs, options.numOutputs, options.mode);
}

} // namespace velqa
