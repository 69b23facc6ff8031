#pragma once

#include "audio/Unit.h"
#include "core/PolledAsyncUpdater.h"
#include "core/Realtime.h"

#include <vector>

namespace fx
{

class Fx;

/** Re-announces an effect's output tweaks (values its audio thread computes) to the effect's
    listeners at a fixed period while audio runs: each polled entry advances with the processed
    frames and, when a period boundary is passed (strictly), raises the update flag; the
    message-thread poll (core::PolledAsyncUpdater, every 10 ms) then calls the effect's
    notifyListeners. Several requests before the poll runs give one notification.

    Driven by the effect: prepare, process and release as a unit (process on the audio thread,
    allocating, locking and posting nothing). Entries are added before the effect is prepared.
    Constructed and destroyed on the message thread. Owned by the effect. */
class AsyncTweakPoller : public audio::Unit, public core::PolledAsyncUpdater
{
public:
    explicit AsyncTweakPoller (Fx& owner);
    ~AsyncTweakPoller() override;

    /** A period of 0 or less is not polled. */
    void addEntry (int tweakIndex, double periodMs);
    int getNumEntries() const noexcept { return static_cast<int> (entries.size()); }
    int getEntryTweakIndex (int entry) const noexcept;

    void describeBuses (audio::BusLayout&) override {}
    /** Starts every entry polling at the setup's sample rate, from its origin. */
    void prepare (const audio::UnitSetup& setup) override;
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    /** Stops every entry until the next prepare. */
    void release() override;

    void handleAsyncUpdate() override;

private:
    struct Entry
    {
        int tweakIndex = 0;
        double sampleRate = 0.0; // 0: not polling
        double period = 10.0;    // ms
        double origin = 0.0;     // ms
        double elapsed = 0.0;    // ms
    };

    Fx& owner;
    std::vector<Entry> entries;
};

} // namespace fx
