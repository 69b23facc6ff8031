#include "velqa/core/audio/analysis/GainAnalyser.h"

#include "velqa/core/audio/analysis/EqualLoudnessFilterBank.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <map>
#include <vector>

namespace velqa
{

namespace
{

// ReplayGain floors a window's mean square so that digital silence lands in the quietest
// bucket (-370 dB) instead of turning into -infinity.
constexpr double meanSquareFloor = 1.0e-37;

int clampChannels (int channelCount) { return std::clamp (channelCount, 1, 2); }

/** A gain from a linear level, or no gain when the level is 0 (silence). */
float gainFromLevel (double offsetDb, double level)
{
    if (! (level > 0.0))
        return 0.0f;
    return static_cast<float> (offsetDb - 20.0 * std::log10 (level));
}

/** The fed channels (at most the process's count) as pointers at the fed first sample. */
int fedChannels (const juce::AudioSourceChannelInfo& info, int wanted)
{
    return info.buffer == nullptr ? 0 : std::min (wanted, info.buffer->getNumChannels());
}

/** The samples of the first one or two channels, copied and optionally loudness-weighted, then
    cut into 50 ms windows counted over all channels. */
class WindowedProcess : public GainAnalyser::AudioGainProcess
{
public:
    WindowedProcess (double sampleRate, int channelCount, bool filtered)
        : channels (clampChannels (channelCount)),
          windowSize (static_cast<int> (std::lround (sampleRate * 50.0 * channels / 1000.0))),
          filters (filtered ? std::make_unique<EqualLoudnessFilterBank> (channels) : nullptr)
    {
        if (filters != nullptr)
            filters->design (sampleRate);
    }

    int process (const juce::AudioSourceChannelInfo& info) override
    {
        const int n = info.numSamples;
        const int fed = fedChannels (info, channels);
        if (! isValid() || n <= 0 || fed == 0)
            return std::max (0, n);

        if (work.size() != static_cast<std::size_t> (channels) * static_cast<std::size_t> (n))
            work.assign (static_cast<std::size_t> (channels) * static_cast<std::size_t> (n), 0.0f);

        for (int c = 0; c < channels; ++c)
        {
            // A mono buffer given to a stereo process feeds its one channel to both.
            const float* source = info.buffer->getReadPointer (std::min (c, fed - 1), info.startSample);
            float* destination = work.data() + static_cast<std::size_t> (c) * static_cast<std::size_t> (n);
            std::copy (source, source + n, destination);
        }
        if (filters != nullptr)
        {
            if (channels == 2)
                filters->processBoth (work.data(), work.data() + n, n);
            else
                filters->process (0, work.data(), n);
        }
        weightedCount = n;

        // The running sum in a local: as a member it went through memory for every sample.
        const float* first = work.data();
        const float* second = work.data() + static_cast<std::size_t> (channels - 1) * static_cast<std::size_t> (n);
        float running = sum;
        int counted = count;
        for (int i = 0; i < n; ++i)
        {
            running += first[i] * first[i];
            if (channels == 2)
                running += second[i] * second[i];
            counted += channels;
            if (counted >= windowSize)
            {
                closeWindow (static_cast<double> (running) / counted);
                running = 0.0f;
                counted = 0;
            }
        }
        sum = running;
        count = counted;
        return n;
    }

    bool isValid() const override { return filters == nullptr || filters->isValid(); }

    const float* getWeighted (int channel, int& count) const override
    {
        count = 0;
        if (filters == nullptr || ! filters->isValid() || weightedCount <= 0)
            return nullptr;
        count = weightedCount;
        return work.data() + static_cast<std::size_t> (std::clamp (channel, 0, channels - 1)) * static_cast<std::size_t> (weightedCount);
    }

protected:
    virtual void closeWindow (double meanSquare) = 0;

    int channels;
    int windowSize;

private:
    std::unique_ptr<EqualLoudnessFilterBank> filters;
    std::vector<float> work;
    int weightedCount = 0;
    float sum = 0.0f;
    int count = 0;
};

class ReplayGainProcess final : public WindowedProcess
{
public:
    ReplayGainProcess (double sampleRate, int channelCount) : WindowedProcess (sampleRate, channelCount, true) {}

    float getGainDb() const override
    {
        if (! isValid() || histogram.empty())
            return 0.0f;

        // 95th percentile: the level below which 95 % of the windows lie. nearbyint rounds
        // halves to even under the default rounding mode.
        auto target = static_cast<std::int64_t> (std::nearbyint (0.05 * static_cast<double> (windowCount)));
        for (auto it = histogram.rbegin(); it != histogram.rend(); ++it)
        {
            target -= it->second;
            if (target <= 0)
                return static_cast<float> (-31.46 - it->first / 100.0 + 14.0);
        }
        return 0.0f;
    }

private:
    void closeWindow (double meanSquare) override
    {
        const double level = 10.0 * std::log10 (std::max (meanSquare, meanSquareFloor)) * 100.0;
        ++histogram[static_cast<int> (std::lround (level))];
        ++windowCount;
    }

    std::map<int, std::int64_t> histogram;
    std::int64_t windowCount = 0;
};

class LocalRMSGainProcess final : public WindowedProcess
{
public:
    LocalRMSGainProcess (double sampleRate, int channelCount, bool filtered)
        : WindowedProcess (sampleRate, channelCount, filtered)
    {
    }

    float getGainDb() const override { return gainFromLevel (-5.0, highest); }

private:
    void closeWindow (double meanSquare) override
    {
        highest = std::max (highest, static_cast<float> (std::sqrt (meanSquare)));
    }

    float highest = 0.0f;
};

class EnvGainProcess final : public GainAnalyser::AudioGainProcess
{
public:
    EnvGainProcess (double sampleRate, int channelCount)
        : channels (clampChannels (channelCount)),
          coefficient (sampleRate > 0.0 ? static_cast<float> (std::exp (-1.0 / (0.025 * sampleRate))) : 0.0f)
    {
    }

    int process (const juce::AudioSourceChannelInfo& info) override
    {
        const int n = info.numSamples;
        const int fed = fedChannels (info, channels);
        for (int c = 0; c < fed; ++c)
        {
            const float* samples = info.buffer->getReadPointer (c, info.startSample);
            float env = envelope[static_cast<std::size_t> (c)];
            for (int i = 0; i < n; ++i)
            {
                // Attack and release share one time, so one coefficient serves both.
                env = env * coefficient + std::abs (samples[i]) * (1.0f - coefficient);
                highest = std::max (highest, env);
            }
            envelope[static_cast<std::size_t> (c)] = env;
        }
        return std::max (0, n);
    }

    float getGainDb() const override { return gainFromLevel (-6.0, highest); }
    bool isValid() const override { return true; }

private:
    int channels;
    float coefficient;
    float envelope[2] {};
    float highest = 0.0f;
};

class PeakGainProcess final : public GainAnalyser::AudioGainProcess
{
public:
    int process (const juce::AudioSourceChannelInfo& info) override
    {
        if (info.buffer != nullptr && info.numSamples > 0)
            peak = std::max (peak, info.buffer->getMagnitude (info.startSample, info.numSamples));
        return std::max (0, info.numSamples);
    }

    float getGainDb() const override { return gainFromLevel (0.0, peak); }
    bool isValid() const override { return true; }

private:
    float peak = 0.0f;
};

std::unique_ptr<GainAnalyser::AudioGainProcess> makeProcess (int mode, double sampleRate, int channelCount)
{
    switch (mode)
    {
        case 0: return std::make_unique<PeakGainProcess>();
        case 1: return std::make_unique<ReplayGainProcess> (sampleRate, channelCount);
        case 2: return std::make_unique<EnvGainProcess> (sampleRate, channelCount);
        case 3: return std::make_unique<LocalRMSGainProcess> (sampleRate, channelCount, false);
        case 4: return std::make_unique<LocalRMSGainProcess> (sampleRate, channelCount, true);
        default: return nullptr;
    }
}

} // namespace

GainAnalyser::GainAnalyser (int mode, double sampleRate, int channelCount)
    : gainProcess (makeProcess (mode, sampleRate, channelCount))
{
}

GainAnalyser::~GainAnalyser() = default;

const float* GainAnalyser::getWeighted (int channel, int& count) const
{
    count = 0;
    return gainProcess != nullptr ? gainProcess->getWeighted (channel, count) : nullptr;
}

int GainAnalyser::process (const juce::AudioSourceChannelInfo& info)
{
    if (isValid())
        return gainProcess->process (info);
    return info.numSamples;
}

double GainAnalyser::getGainDb() const { return isValid() ? gainProcess->getGainDb() : 0.0; }

bool GainAnalyser::isValid() const { return gainProcess != nullptr && gainProcess->isValid(); }

} // namespace velqa
