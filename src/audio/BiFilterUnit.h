#pragma once

#include "audio/ChannelsBuffer.h"
#include "audio/Unit.h"
#include "vsp/IIRFilter.h"

#include <atomic>
#include <vector>

namespace audio
{

/** The DJ mixer's channel filter: a resonant low-pass and a resonant high-pass, of which one or
    none is active. Switching the active filter blends linearly over exactly one block (the
    filter leaving fades out while the one arriving fades in, or the dry signal takes its
    place); a cutoff change reaches its value over two blocks, through the midpoint. Both
    filters are re-designed at the start of every block, their cutoff limited to
    floor (rate / 2) - 1.

    Setters run on the thread that applies tweaks and only store values; the audio thread picks
    them up at its next block. prepare and release off the audio thread, process on it. */
class BiFilterUnit : public BusUnit
{
public:
    enum Mode
    {
        noFilter = 0,
        lowPassMode = 1,
        highPassMode = 2
    };

    enum FilterState
    {
        off = 0,
        on = 1,
        fadingIn = 2,
        fadingOut = 3
    };

    static constexpr double defaultResonance = static_cast<double> (3.1622777f);

    explicit BiFilterUnit (int channels);
    ~BiFilterUnit() override;

    void prepare (const UnitSetup& setup) override;
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void release() override;

    void setMode (int mode) noexcept;
    void setLowCutoff (double hertz) noexcept { setCutoff (low, hertz); }
    void setHighCutoff (double hertz) noexcept { setCutoff (high, hertz); }
    void setLowResonance (double q) noexcept { low.resonance.store (q, std::memory_order_relaxed); }
    void setHighResonance (double q) noexcept { high.resonance.store (q, std::memory_order_relaxed); }
    /** Stored and reported; the processing does not use it. */
    void setWetDry (double mix) noexcept { wetDry.store (mix, std::memory_order_relaxed); }

    int getMode() const noexcept { return mode.load (std::memory_order_relaxed); }
    double getLowCutoff() const noexcept { return low.cutoff.load (std::memory_order_relaxed); }
    double getHighCutoff() const noexcept { return high.cutoff.load (std::memory_order_relaxed); }
    double getLowResonance() const noexcept { return low.resonance.load (std::memory_order_relaxed); }
    double getHighResonance() const noexcept { return high.resonance.load (std::memory_order_relaxed); }
    double getWetDry() const noexcept { return wetDry.load (std::memory_order_relaxed); }

    /** What the audio thread last did, for tests and views while audio does not run. */
    int getLowState() const noexcept { return low.state; }
    int getHighState() const noexcept { return high.state; }
    double getLowDesignedCutoff() const noexcept { return low.designedCutoff; }
    double getHighDesignedCutoff() const noexcept { return high.designedCutoff; }

private:
    struct Filter
    {
        std::atomic<double> cutoff { 50.0 };
        std::atomic<double> resonance { defaultResonance };
        std::atomic<bool> cutoffChanged { true };
        // Audio thread: the cutoff the last design headed for (the midpoint's other end).
        double previousCutoff = 0.0;
        double designedCutoff = 0.0;
        int state = off;
        std::vector<vsp::IIRFilter*> channelFilters;
    };

    static void setCutoff (Filter& filter, double hertz) noexcept;
    void design (Filter& filter, int kind) noexcept;
    void runFilter (Filter& filter, int channelIndex, float* channel, float* work, int frames) noexcept;

    std::atomic<int> mode { noFilter };
    std::atomic<bool> modeChanged { true };
    std::atomic<double> wetDry { 1.0 };
    Filter low;
    Filter high;

    double sampleRate = 0.0;
    ChannelsBuffer<float> lowWork;
    ChannelsBuffer<float> highWork;
};

} // namespace audio
