#pragma once

#include "velqa/core/audio/BeatDevice.h"
#include "velqa/core/audio/VelqaAudioProcessor.h"

#include <atomic>

namespace velqa
{

/** An engine processor that is also a beat device: the base of the deck and sampler engines.
    The hold flag is set by a deck while it must not pass the master on this block; the session
    reads it. Constructed and destroyed on the message thread. Not copyable. */
class BeatDeviceAudioProcessor : public VelqaAudioProcessor, public BeatDevice
{
public:
    BeatDeviceAudioProcessor (const juce::String& name, int numberOfInputs, int numberOfOutputs);
    ~BeatDeviceAudioProcessor() override;

    // Both listener lists stay reachable: the processor's and the beat device's.
    using BeatDevice::addListener;
    using BeatDevice::removeListener;
    using VelqaAudioProcessor::addListener;
    using VelqaAudioProcessor::removeListener;

    /** Takes over pending work without producing audio; nothing here. Audio thread. */
    virtual void idle() ZINDO_REALTIME {}
    /** A clock other than the device's own that it offers, or none. */
    virtual BeatClock* getExportedClock() ZINDO_REALTIME = 0;

    bool getHoldFlag() const noexcept ZINDO_REALTIME { return hold.load (std::memory_order_relaxed); }
    void setHoldFlag (bool shouldHold) noexcept ZINDO_REALTIME { hold.store (shouldHold, std::memory_order_relaxed); }

private:
    std::atomic<bool> hold{false};
};

} // namespace velqa
