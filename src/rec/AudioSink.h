#pragma once

#include "rec/AudioRingBuffer.h"

#include "core/Realtime.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>

namespace rec
{

/** The receiving end of recorded audio: the audio thread hands it blocks of the callback's
    channels, of which it keeps the selected ones in a ring for a reading thread.

    Threads: pushBlock and audioDeviceIOCallbackWithContext run on the audio thread and neither
    allocate nor wait (a block that meets a reconfiguration in progress, or finds the ring full,
    is dropped and counted). Reading happens on the thread that empties the ring, or on the
    message thread while that thread is stopped. Everything else is message thread. */
class AudioSink : public juce::AudioIODeviceCallback
{
public:
    static constexpr int maxChannels = 32;

    /** ringSize samples per selected channel. */
    explicit AudioSink (int ringSize);
    ~AudioSink() override = default;

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) ZINDO_REALTIME override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void audioDeviceError (const juce::String&) override {}

    /** Active, nothing triggered yet, the ring emptied. */
    virtual void prepare (double sampleRate);

    /** Writes the selected channels of the block into the ring (silence for a selected channel
        the block does not carry). Audio thread. */
    virtual void pushBlock (const float* const* channels, int numChannels, int numSamples) noexcept ZINDO_REALTIME;

    /** Selects the callback channels to keep (bit i = channel i) and sizes the ring and the
        read buffer for them. Message thread, while the reading thread is stopped. */
    void setRecordChannels (juce::uint32 selection);

    /** Gives the ring its room of ringSize samples for each selected channel (true), or takes
        that memory back (false): a sink that nobody reads needs none, and while it has none
        every pushed block is dropped and counted. A sink starts without. Message thread, while
        the reading thread is stopped. */
    void setRoom (bool shouldHaveRoom);
    bool hasRoom() const noexcept { return roomKept; }
    juce::uint32 getRecordChannels() const noexcept { return selection; }
    int getNumSelectedChannels() const noexcept { return numSelected; }

    /** Stops or resumes taking blocks; a block pushed while closed is ignored. */
    void setAccepting (bool shouldAccept) noexcept { accepting.store (shouldAccept, std::memory_order_release); }

    bool isActive() const noexcept { return active.load (std::memory_order_acquire); }
    void setActive (bool isNowActive) noexcept { active.store (isNowActive, std::memory_order_release); }
    bool isTriggered() const noexcept { return triggered.load (std::memory_order_acquire); }
    void setTriggered (bool isNowTriggered) noexcept { triggered.store (isNowTriggered, std::memory_order_release); }

    /** Blocks lost because the ring was full or being reconfigured. Any thread. */
    int getDroppedBlocks() const noexcept { return droppedBlocks.load (std::memory_order_relaxed); }

    /** Samples per channel waiting in the ring. */
    int getAvailable() const noexcept { return ring.getAvailable(); }

protected:
    /** Reads numSamples into the buffer when that many wait. Reading side only. */
    bool readBlock (juce::AudioBuffer<float>& dest, int numSamples);

    /** Drops everything waiting. Reading side only. */
    void discardWaiting();

    /** Called after a block was dropped because the ring was full; audio thread. */
    virtual void overrun() noexcept ZINDO_REALTIME {}

private:
    void sizeRing();

    const int ringSize;
    AudioRingBuffer ring;
    bool roomKept = false;
    juce::uint32 selection = 0;
    int numSelected = 0;
    std::array<int, maxChannels> selectedChannels {};
    std::atomic<bool> active { false };
    std::atomic<bool> triggered { false };
    std::atomic<bool> accepting { true };
    std::atomic<int> droppedBlocks { 0 };
    // The audio thread only tries it; whoever resizes or resets the ring holds it briefly.
    juce::SpinLock sinkLock;
    // Between the reading thread and the message thread, never the audio thread.
    juce::CriticalSection readLock;

    JUCE_DECLARE_NON_COPYABLE (AudioSink)
};

/** A sink with a thread of its own that takes blocks of blockSize samples out of the ring and
    hands them to processBufferedBlock. The thread polls the ring every few milliseconds: the
    audio thread never signals it, since waking a thread takes a lock. */
class BufferingAudioSinkThread : public juce::Thread, public AudioSink
{
public:
    BufferingAudioSinkThread (const juce::String& name, juce::Thread::Priority priority, int blockSize,
                              int ringSize, int numChannels);
    ~BufferingAudioSinkThread() override;

    void run() override;

    /** Wakes the thread to look at the ring at once. */
    void wake() { notify(); }

    /** Starts the thread at its priority. */
    void start() { startThread (priority); }

    /** Hands every sample still waiting to processBufferedBlock on the calling thread, in
        blocks of at most blockSize. With the thread stopped, or on the thread itself. */
    void drain();

    int getBlockSize() const noexcept { return blockSize; }

    /** Sets the channel selection and sizes the read buffer to it. Thread stopped. */
    void setRecordChannels (juce::uint32 selection);

    /** The ring's room and the read buffer together (AudioSink::setRoom). Thread stopped. */
    void setRoom (bool shouldHaveRoom);

protected:
    /** A block of the selected channels, numSamples long. Reading side. */
    virtual void processBufferedBlock (const juce::AudioBuffer<float>& block, int numSamples) = 0;

    /** The thread's last act, after it was asked to exit; on the thread. */
    virtual void threadEnding() {}

private:
    void sizeReadBuffer();

    const juce::Thread::Priority priority;
    const int blockSize;
    juce::AudioBuffer<float> readBuffer;

    JUCE_DECLARE_NON_COPYABLE (BufferingAudioSinkThread)
};

} // namespace rec
