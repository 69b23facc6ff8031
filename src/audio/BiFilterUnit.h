#pragma once

#include "audio/ChannelsBuffer.h"
#include "audio/Unit.h"
#include "vsp/IIRFilter.h"
#include "vsp/IIRFilterIpp.h"
#include "xfx/LinearRamp.h"

#include <atomic>
#include <vector>

namespace audio
{

/** The DJ mixer's channel filter: a resonant low-pass and a resonant high-pass, of which one or
    none is active.

    The output is dry x (1 - low share - high share) + low-passed x low share + high-passed x
    high share, both filters always running on the dry input so that one coming in carries the
    music's state. A mode change moves the shares linearly over fadeMilliseconds, whatever the
    block size; a new cutoff is reached over glideMilliseconds in equal steps of pitch, the
    filters re-designed every stepSamples while it glides. A cutoff is limited to
    floor (rate / 2) - 1. One jump of a resonant filter's cutoff, or a blend tied to the block
    size, clicks.

    The mode set before prepare plays from the first block, with no blend.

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
    static constexpr float fadeMilliseconds = 5.0f;
    static constexpr double glideMilliseconds = 20.0;
    static constexpr int stepSamples = 16;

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
    int getLowState() const noexcept { return stateOf (low); }
    int getHighState() const noexcept { return stateOf (high); }
    double getLowDesignedCutoff() const noexcept { return low.designedCutoff; }
    double getHighDesignedCutoff() const noexcept { return high.designedCutoff; }

private:
    struct Filter
    {
        std::atomic<double> cutoff { 50.0 };
        std::atomic<double> resonance { defaultResonance };
        std::atomic<bool> cutoffChanged { true };
        // Audio thread: the cutoff of the last design (0 before the first), the redesigns left
        // in a glide and the filter's share of the output.
        double designedCutoff = 0.0;
        int glideStepsLeft = 0;
        // The cutoff the running glide heads for.
        double glideTarget = 0.0;
        // What the filters hold now (a rate of 0: nothing yet): the same cutoff and resonance
        // again would give the same coefficients, so they are not designed again.
        double heldCutoff = 0.0;
        double heldResonance = 0.0;
        double heldRate = 0.0;
        xfx::LinearRamp share;
        std::vector<vsp::IIRFilter*> channelFilters;
        // The same filters where they are the optimised engine's (which can tell a twin), or null.
        std::vector<vsp::IIRFilterIpp*> engineFilters;
    };

    static void setCutoff (Filter& filter, double hertz) noexcept;
    static int stateOf (const Filter& filter) noexcept;
    void design (Filter& filter, int kind) noexcept ZINDO_REALTIME;
    void processPart (juce::AudioSampleBuffer& block, int channels, int offset, int count) noexcept ZINDO_REALTIME;
    /** Channel c holds the first's samples and its filters are twins of the first's. */
    bool isTwinOfTheFirst (const juce::AudioSampleBuffer& block, int c, int offset, int count) const noexcept ZINDO_REALTIME;

    std::atomic<int> mode { noFilter };
    std::atomic<bool> modeChanged { true };
    std::atomic<double> wetDry { 1.0 };
    Filter low;
    Filter high;

    double sampleRate = 0.0;
    int glideSteps = 1;
    ChannelsBuffer<float> lowWork;
    ChannelsBuffer<float> highWork;
    // Per channel, the channel whose filtered samples it takes in the part being processed.
    std::vector<int> sourceChannel;
};

} // namespace audio
