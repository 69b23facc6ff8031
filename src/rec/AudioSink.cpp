#include "rec/AudioSink.h"

namespace rec
{

AudioSink::AudioSink (int ringSizeToUse) : ringSize (ringSizeToUse)
{
}

void AudioSink::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const*, int, int numSamples,
                                                  const juce::AudioIODeviceCallbackContext&) ZINDO_REALTIME
{
    pushBlock (inputs, numInputs, numSamples);
}

void AudioSink::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (device == nullptr)
    {
        audioDeviceStopped();
        return;
    }

    prepare (device->getCurrentSampleRate());
}

void AudioSink::audioDeviceStopped()
{
    setActive (false);
}

void AudioSink::prepare (double)
{
    setActive (true);
    setTriggered (false);

    const juce::ScopedLock reading (readLock);
    const juce::SpinLock::ScopedLockType writing (sinkLock);
    ring.reset();
}

void AudioSink::pushBlock (const float* const* channels, int numChannels, int numSamples) noexcept ZINDO_REALTIME
{
    if (! accepting.load (std::memory_order_acquire) || numSamples <= 0)
        return;

    const juce::SpinLock::ScopedTryLockType writing (sinkLock);

    if (! writing.isLocked())
    {
        droppedBlocks.fetch_add (1, std::memory_order_relaxed);
        return;
    }

    if (numSelected == 0)
        return;

    std::array<const float*, maxChannels> sources {};

    for (int i = 0; i < numSelected; ++i)
    {
        const int channel = selectedChannels[static_cast<size_t> (i)];
        sources[static_cast<size_t> (i)] = (channels != nullptr && channel < numChannels) ? channels[channel] : nullptr;
    }

    if (! ring.write (sources.data(), numSelected, numSamples))
    {
        droppedBlocks.fetch_add (1, std::memory_order_relaxed);
        overrun();
    }
}

void AudioSink::setRecordChannels (juce::uint32 newSelection)
{
    const juce::ScopedLock reading (readLock);
    const juce::SpinLock::ScopedLockType writing (sinkLock);

    selection = newSelection;
    numSelected = 0;

    for (int ch = 0; ch < maxChannels; ++ch)
        if ((selection >> ch) & 1u)
            selectedChannels[static_cast<size_t> (numSelected++)] = ch;

    sizeRing();
}

void AudioSink::setRoom (bool shouldHaveRoom)
{
    if (roomKept == shouldHaveRoom)
        return;

    const juce::ScopedLock reading (readLock);
    const juce::SpinLock::ScopedLockType writing (sinkLock);
    roomKept = shouldHaveRoom;
    sizeRing();
}

void AudioSink::sizeRing()
{
    ring.setSize (numSelected, roomKept ? ringSize : 0);
}

bool AudioSink::readBlock (juce::AudioBuffer<float>& dest, int numSamples)
{
    const juce::ScopedLock reading (readLock);
    return numSelected > 0 && ring.read (dest, numSamples);
}

void AudioSink::discardWaiting()
{
    const juce::ScopedLock reading (readLock);
    ring.discard();
}

//==============================================================================
BufferingAudioSinkThread::BufferingAudioSinkThread (const juce::String& name, juce::Thread::Priority threadPriority,
                                                    int blockSizeToUse, int ringSizeToUse, int numChannels)
    : juce::Thread (name), AudioSink (ringSizeToUse), priority (threadPriority), blockSize (blockSizeToUse)
{
    juce::uint32 all = 0;

    for (int ch = 0; ch < juce::jmin (numChannels, maxChannels); ++ch)
        all |= 1u << ch;

    setRecordChannels (all);
}

BufferingAudioSinkThread::~BufferingAudioSinkThread()
{
    stopThread (-1);
}

void BufferingAudioSinkThread::setRecordChannels (juce::uint32 selection)
{
    AudioSink::setRecordChannels (selection);
    sizeReadBuffer();
}

void BufferingAudioSinkThread::setRoom (bool shouldHaveRoom)
{
    AudioSink::setRoom (shouldHaveRoom);
    sizeReadBuffer();
}

void BufferingAudioSinkThread::sizeReadBuffer()
{
    readBuffer.setSize (juce::jmax (1, getNumSelectedChannels()), hasRoom() ? blockSize : 0);
}

void BufferingAudioSinkThread::run()
{
    while (! threadShouldExit())
    {
        if (getNumSelectedChannels() > 0 && readBlock (readBuffer, blockSize))
        {
            processBufferedBlock (readBuffer, blockSize);
            continue;
        }

        // A block of blockSize samples takes far longer than this to arrive.
        wait (20);
    }

    threadEnding();
}

void BufferingAudioSinkThread::drain()
{
    jassert (! isThreadRunning() || juce::Thread::getCurrentThreadId() == getThreadId());

    for (;;)
    {
        const int count = juce::jmin (blockSize, getAvailable());

        if (count <= 0 || ! readBlock (readBuffer, count))
            break;

        processBufferedBlock (readBuffer, count);
    }
}

} // namespace rec
