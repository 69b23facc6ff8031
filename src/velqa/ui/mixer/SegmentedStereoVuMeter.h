#pragma once

#include "velqa/core/audio/VuMeterView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

namespace velqa
{

/** A stereo level meter. So far a plain component: it keeps the last values a VU meter
    processor gave it for channels 0 and 1 and how many updates came, and repaints on the message
    thread when they changed. meterChanged runs on the audio thread and only stores atomics.
    Not copyable. */
class SegmentedStereoVuMeter : public juce::Component,
                               public VuMeterView,
                               private juce::Timer
{
public:
    struct Levels
    {
        float level = 0.0f, peak = 0.0f, remainingHold = 0.0f;
        bool clip = false;
    };

    explicit SegmentedStereoVuMeter (const juce::String& name);
    ~SegmentedStereoVuMeter() override;

    /** Any thread: whether the component is showing (kept by the message thread). */
    bool isMeterVisible() const noexcept override { return showing.load (std::memory_order_relaxed); }
    void meterChanged (int channel, float level, float peak, float remainingHold, bool clip) noexcept override;

    /** Message thread: the last values of channel 0 or 1. */
    Levels getLevels (int channel) const noexcept;
    /** The number of meterChanged calls so far. */
    int getNumUpdates() const noexcept { return updates.load (std::memory_order_relaxed); }

    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    struct Channel
    {
        std::atomic<float> level { 0.0f }, peak { 0.0f }, remainingHold { 0.0f };
        std::atomic<bool> clip { false };
    };

    void timerCallback() override;
    void updateShowing();

    std::array<Channel, 2> channels;
    std::atomic<int> updates { 0 };
    std::atomic<bool> dirty { false }, showing { false };

    JUCE_DECLARE_NON_COPYABLE (SegmentedStereoVuMeter)
};

} // namespace velqa
