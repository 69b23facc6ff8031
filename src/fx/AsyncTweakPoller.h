#pragma once

#include "audio/Unit.h"
#include "core/Realtime.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace fx
{

class Fx;

/** Re-announces an effect's output tweaks (values its audio thread computes) to the effect's
    listeners at a fixed period while audio runs: each polled entry advances with the processed
    frames and, when a period boundary is passed (strictly), asks for an asynchronous update; the
    update calls the effect's notifyListeners on the message thread. Several requests before the
    message loop runs give one notification.

    Driven by the effect: prepare, process and release as a unit (process on the audio thread,
    allocating nothing). Entries are added before the effect is prepared. Owned by the effect. */
class AsyncTweakPoller : public audio::Unit, public juce::AsyncUpdater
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
