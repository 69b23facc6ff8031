#pragma once

#include "audio/Unit.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace audio
{

/** Six first-order all-pass stages per channel whose break frequency a sine oscillator sweeps
    between two bounds, with feedback from the chain's output to its input, mixed with the dry
    signal by depth. Runs only while started; start and stop take effect at the next block, and a
    start clears the sweep's phase and the feedback memory (the stage states carry on).

    The setters run on the thread that applies tweaks: they store the value and raise its change
    flag; the audio thread applies the raised flags before each sub-block of at most 32 samples.
    A new depth or feedback is reached by a linear ramp across that sub-block, so that neither
    clicks. prepare and release off the audio thread, process on it. */
class PhaserUnit : public BusUnit
{
public:
    enum ChangeFlag : std::uint8_t
    {
        depthChanged = 1,
        feedbackChanged = 2,
        rangeChanged = 4,
        rateChanged = 8,
        allChanged = 15
    };

    static constexpr int subBlock = 32;
    static constexpr int stageCount = 6;
    static constexpr float twoPi = 6.2831855f;

    explicit PhaserUnit (int channels = 2);

    void prepare (const UnitSetup& setup) override;
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void release() override {}

    void setFeedback (double value) noexcept;
    void setDepth (double value) noexcept;
    void setMinFrequency (double hertz) noexcept;
    void setMaxFrequency (double hertz) noexcept;
    void setRate (double hertz) noexcept;
    void start() noexcept { requested.store (true, std::memory_order_relaxed); }
    void stop() noexcept { requested.store (false, std::memory_order_relaxed); }

    double getFeedback() const noexcept { return feedback.load (std::memory_order_relaxed); }
    double getDepth() const noexcept { return depth.load (std::memory_order_relaxed); }
    double getMinFrequency() const noexcept { return minFrequency.load (std::memory_order_relaxed); }
    double getMaxFrequency() const noexcept { return maxFrequency.load (std::memory_order_relaxed); }
    double getRate() const noexcept { return rate.load (std::memory_order_relaxed); }
    bool isActive() const noexcept { return active; }

    struct Stage
    {
        float coefficient = 0.0f;
        float state = 0.0f;
    };

    /** One channel's sweep and stages; audio thread. */
    struct ChannelState
    {
        float minNorm = 80.0f / 22050.0f;
        float maxNorm = 12000.0f / 22050.0f;
        float rangeNorm = 12000.0f / 22050.0f - 80.0f / 22050.0f;
        float feedback = 0.5f;
        float depth = 0.5f;
        float last = 0.0f;
        float phaseIncrement = twoPi * 0.5f / 44100.0f;
        float phase = 0.0f;
        Stage stages[stageCount];
        // Where the ramps of depth and feedback go.
        float feedbackTarget = 0.5f;
        float depthTarget = 0.5f;
    };

    /** For tests and views, while audio does not run. */
    const ChannelState& getChannelState (int channel) const { return states[static_cast<std::size_t> (channel)]; }

private:
    void storeIfChanged (std::atomic<double>& field, double value, std::uint8_t flag) noexcept;
    void applyChanges() noexcept;

    std::atomic<double> feedback { 0.5 };
    std::atomic<double> depth { 0.5 };
    std::atomic<double> minFrequency { 80.0 };
    std::atomic<double> maxFrequency { 12000.0 };
    std::atomic<double> rate { 0.5 };
    std::atomic<std::uint8_t> changed { allChanged };
    std::atomic<bool> requested { false };

    // Audio thread (prepare sets the rate before audio runs).
    double sampleRate = 0.0;
    bool active = false;
    std::vector<ChannelState> states;
};

} // namespace audio
