#include "audio/PhaserUnit.h"

#include <algorithm>
#include <cmath>

namespace audio
{

PhaserUnit::PhaserUnit (int channels) : BusUnit (channels), states (static_cast<std::size_t> (std::max (channels, 0))) {}

void PhaserUnit::prepare (const UnitSetup& setup)
{
    sampleRate = setup.sampleRate;
    // Nothing is playing yet: start from the current settings instead of ramping to them.
    for (auto& st : states)
    {
        st.depth = st.depthTarget = static_cast<float> (depth.load (std::memory_order_relaxed));
        st.feedback = st.feedbackTarget = static_cast<float> (feedback.load (std::memory_order_relaxed));
    }
    changed.fetch_or (allChanged, std::memory_order_relaxed);
}

void PhaserUnit::storeIfChanged (std::atomic<double>& field, double value, std::uint8_t flag) noexcept
{
    if (std::fabs (field.load (std::memory_order_relaxed) - value) > 2.220446e-16)
    {
        field.store (value, std::memory_order_relaxed);
        changed.fetch_or (flag, std::memory_order_release);
    }
}

void PhaserUnit::setFeedback (double value) noexcept { storeIfChanged (feedback, value, feedbackChanged); }
void PhaserUnit::setDepth (double value) noexcept { storeIfChanged (depth, value, depthChanged); }
void PhaserUnit::setMinFrequency (double hertz) noexcept { storeIfChanged (minFrequency, hertz, rangeChanged); }
void PhaserUnit::setMaxFrequency (double hertz) noexcept { storeIfChanged (maxFrequency, hertz, rangeChanged); }
void PhaserUnit::setRate (double hertz) noexcept { storeIfChanged (rate, hertz, rateChanged); }

void PhaserUnit::applyChanges() noexcept
{
    const std::uint8_t flags = changed.exchange (0, std::memory_order_acquire);
    if (flags == 0)
        return;

    const float nyquist = static_cast<float> (sampleRate / 2.0);
    for (auto& s : states)
    {
        if ((flags & feedbackChanged) != 0)
            s.feedbackTarget = static_cast<float> (feedback.load (std::memory_order_relaxed));
        if ((flags & depthChanged) != 0)
            s.depthTarget = static_cast<float> (depth.load (std::memory_order_relaxed));
        if ((flags & rangeChanged) != 0)
        {
            s.minNorm = static_cast<float> (minFrequency.load (std::memory_order_relaxed)) / nyquist;
            s.maxNorm = static_cast<float> (maxFrequency.load (std::memory_order_relaxed)) / nyquist;
            s.rangeNorm = s.maxNorm - s.minNorm;
        }
        if ((flags & rateChanged) != 0)
            s.phaseIncrement = static_cast<float> (rate.load (std::memory_order_relaxed)) / static_cast<float> (sampleRate) * twoPi;
    }
}

void PhaserUnit::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    const bool wanted = requested.load (std::memory_order_relaxed);
    if (active && ! wanted)
        active = false;
    else if (! active && wanted)
    {
        active = true;
        for (auto& s : states)
            s.last = s.rangeNorm = s.phaseIncrement = s.phase = 0.0f;
        changed.fetch_or (allChanged, std::memory_order_relaxed);
    }
    if (! active || sampleRate <= 0.0)
        return;

    const int n = block.getNumSamples();
    const int channels = std::min (block.getNumChannels(), channelCount);
    for (int start = 0; start < n; start += subBlock)
    {
        const int c = std::min (subBlock, n - start);
        applyChanges();

        for (int ch = 0; ch < channels; ++ch)
        {
            auto& s = states[static_cast<std::size_t> (ch)];
            float* x = block.getWritePointer (ch, start);

            const float depthStep = (s.depthTarget - s.depth) / static_cast<float> (c);
            const float feedbackStep = (s.feedbackTarget - s.feedback) / static_cast<float> (c);
            const bool ramping = s.depth != s.depthTarget || s.feedback != s.feedbackTarget;

            for (int i = 0; i < c; ++i)
            {
                if (ramping)
                {
                    s.depth += depthStep;
                    s.feedback += feedbackStep;
                }

                const float d = s.minNorm + s.rangeNorm * (std::sin (s.phase) + 1.0f) / 2.0f;
                s.phase += s.phaseIncrement;
                if (s.phase > twoPi)
                    s.phase -= twoPi;

                const float a = (1.0f - d) / (1.0f + d);
                float u = x[i] + s.feedback * s.last;
                for (auto& stage : s.stages)
                {
                    stage.coefficient = a;
                    const float y = stage.state - a * u;
                    stage.state = u + a * y;
                    u = y;
                }
                s.last = u;
                x[i] = x[i] * (1.0f - s.depth) + s.depth * u;
            }

            // The float steps rarely add up to the target exactly; land on it.
            s.depth = s.depthTarget;
            s.feedback = s.feedbackTarget;
        }
    }
}

} // namespace audio
