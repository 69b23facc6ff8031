#include "velqa/core/audio/analysis/PeakAnalyser.h"

#include "vsp/IIRFilterIpp.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velqa
{

namespace
{

int windowFor (int sampleRate, double resolutionMs)
{
    // The tiny bias makes 220.5 (44100 Hz, 5 ms) round up, as a half would anyway, but keeps
    // rates whose product is a hair below .5 from flipping with the platform's arithmetic.
    const double samples = std::max (sampleRate, 200) * resolutionMs / 1000.0 + 1e-10;
    return std::max (1, static_cast<int> (std::lround (samples)));
}

int entriesFor (std::int64_t length, int window)
{
    if (length <= 0)
        return 0;
    const std::int64_t n = (length + window - 1) / window;
    return static_cast<int> (std::min<std::int64_t> (n, std::numeric_limits<int>::max()));
}

// The filters keep a tiny offset in their state against denormals; a window whose weighted
// signal stays below -140 dBFS is silence, not a share of that offset.
constexpr double silentMeanSquare = 1.0e-14;

unsigned char bandByte (double excess, double reference, int samples)
{
    const double value = reference > silentMeanSquare * samples ? std::clamp (excess / reference * 0.5, 0.0, 1.0) : 0.0;
    return static_cast<unsigned char> (std::nearbyint (255.0 * value));
}

} // namespace

PeakAnalyser::PeakAnalyser (std::int64_t lengthInSamples, double rate, double resolution)
    : sampleRate (static_cast<int> (std::lround (rate))),
      entriesPerSecond (resolution > 0.0 ? static_cast<int> (std::lround (1000.0 / resolution)) : 0),
      resolutionMs (resolution > 0.0 ? resolution : 5.0),
      length (std::max<std::int64_t> (0, lengthInSamples)),
      window (windowFor (sampleRate, resolutionMs)),
      entryCount (entriesFor (length, window)),
      peaks (std::make_unique<AudioPeakSampleBuffer> (5, entryCount))
{
    // The float levels are kept for finish, which scales them to the loudest.
    sampler.start (entryCount, static_cast<double> (sampleRate), peaks.get(), window, true);
    loudness.design (sampleRate);

    const double rateValue = sampleRate;
    vsp::IIRShelfDesc low (vsp::lowShelf, rateValue, 350.0, 0.707107, 2.0);
    vsp::IIRShelfDesc high (vsp::highShelf, rateValue, 2700.0, 0.707107, 2.0);
    vsp::IIRPeakingDesc middle (rateValue, 972.111105, 0.413664, 2.0);
    vsp::IIRFilterDesc* descs[] = { &low, &high, &middle };
    const int channels[] = { 2, 4, 3 };
    for (std::size_t b = 0; b < bands.size(); ++b)
    {
        // Designed in place: the design reads the kind's parameters from the full descriptor.
        auto* filter = bands[b].filter.get();
        if (vsp::designIIRFilter (*descs[b]))
            vsp::setIIRFilterDesc (filter, *descs[b]);
        else
            filter->setBypass (true);
        bands[b].channel = channels[b];
    }
}

PeakAnalyser::~PeakAnalyser() = default;

int PeakAnalyser::process (const juce::AudioSourceChannelInfo& info)
{
    return process (info, nullptr, nullptr);
}

int PeakAnalyser::process (const juce::AudioSourceChannelInfo& info, const float* weightedLeft, const float* weightedRight)
{
    const int n = info.numSamples;
    if (info.buffer == nullptr || n <= 0 || info.buffer->getNumChannels() == 0)
        return std::max (0, n);

    // Samples beyond the track's length belong to no entry.
    const auto usable = static_cast<int> (std::clamp<std::int64_t> (length - consumed, 0, n));
    if (usable == 0 || entry >= entryCount)
        return n;

    if (mono.size() < static_cast<std::size_t> (usable))
    {
        mono.resize (static_cast<std::size_t> (usable));
        weighted.resize (static_cast<std::size_t> (usable));
        for (auto& b : banded)
            b.resize (static_cast<std::size_t> (usable));
    }

    const float* left = info.buffer->getReadPointer (0, info.startSample);
    if (info.buffer->getNumChannels() >= 2)
    {
        const float* right = info.buffer->getReadPointer (1, info.startSample);
        for (int i = 0; i < usable; ++i)
            mono[static_cast<std::size_t> (i)] = (left[i] + right[i]) * 0.5f;
    }
    else
    {
        std::copy (left, left + usable, mono.begin());
    }

    if (weightedLeft != nullptr && weightedRight != nullptr)
    {
        for (int i = 0; i < usable; ++i)
            weighted[static_cast<std::size_t> (i)] = (weightedLeft[i] + weightedRight[i]) * 0.5f;
    }
    else
    {
        std::copy (mono.begin(), mono.begin() + usable, weighted.begin());
        loudness.process (0, weighted.data(), usable);
    }

    // The bands' filters: the first two in one loop, their recursions overlapping.
    for (auto& b : banded)
        std::copy (weighted.begin(), weighted.begin() + usable, b.begin());
    if (! vsp::IIRFilterIpp::processPair (bands[0].filter.get(), banded[0].data(), bands[1].filter.get(), banded[1].data(), usable))
    {
        bands[0].filter.get()->process (banded[0].data(), usable);
        bands[1].filter.get()->process (banded[1].data(), usable);
    }
    bands[2].filter.get()->process (banded[2].data(), usable);

    // The three bands in one pass: they share the weighted signal's energy and the windows.
    // The sums live in locals: held in the bands, every byte written to the overview (which
    // may alias anything) made the compiler reload and store them for every sample.
    const std::int64_t trackEnd = length;
    int e = entry;
    int k = counter;
    std::int64_t position = consumed;
    unsigned char* out[3] = { peaks->getChannel (bands[0].channel), peaks->getChannel (bands[1].channel),
                              peaks->getChannel (bands[2].channel) };
    double excess[3] = { bands[0].excess, bands[1].excess, bands[2].excess };
    double reference = bands[0].reference;
    const float* filtered[3] = { banded[0].data(), banded[1].data(), banded[2].data() };
    const float* plain = weighted.data();
    for (int i = 0; i < usable && e < entryCount; ++i)
    {
        const double w = plain[i];
        const double w2 = w * w;
        for (int b = 0; b < 3; ++b)
        {
            const double f = filtered[b][i];
            const double f2 = f * f;
            excess[b] += f2 > w2 ? f2 - w2 : 0.0;
        }
        reference += w2;
        ++position;
        if (++k == window || position == trackEnd)
        {
            for (int b = 0; b < 3; ++b)
            {
                if (out[b] != nullptr)
                    out[b][e] = bandByte (excess[b], reference, k);
                excess[b] = 0.0;
            }
            reference = 0.0;
            k = 0;
            ++e;
        }
    }
    for (int b = 0; b < 3; ++b)
    {
        bands[(size_t) b].excess = excess[b];
        bands[(size_t) b].reference = reference;
    }
    entry = e;
    counter = k;

    sampler.process (mono.data(), usable);

    consumed += usable;
    return n;
}

void PeakAnalyser::finish()
{
    // A track that delivered fewer samples than announced still gets its last partial window.
    if (counter > 0 && entry < entryCount)
    {
        for (auto& band : bands)
        {
            if (auto* out = peaks->getChannel (band.channel))
                out[entry] = bandByte (band.excess, band.reference, counter);
            band.excess = band.reference = 0.0;
        }
        counter = 0;
        ++entry;
    }
    // A whole track has written all of the sampler's entries; a shorter one still has its
    // last block pending.
    sampler.flush();

    const auto& amplitudes = sampler.getLevels();
    const auto& rises = sampler.getRises();
    const float g = amplitudes.empty() ? 0.0f : *std::max_element (amplitudes.begin(), amplitudes.end());
    const float h = rises.empty() ? 0.0f : *std::max_element (rises.begin(), rises.end());
    unsigned char* channel0 = peaks->getChannel (0);
    unsigned char* channel1 = peaks->getChannel (1);
    if (channel0 == nullptr || channel1 == nullptr)
        return;

    for (int i = 0; i < entryCount; ++i)
    {
        const auto index = static_cast<std::size_t> (i);
        channel0[i] = g > 0.0f ? static_cast<unsigned char> (std::nearbyint (std::clamp (amplitudes[index] * 255.0f / g, 0.0f, 255.0f))) : 0;
        const double r = h > 0.0f ? 255.0 * std::pow (std::log2 (1.0 + rises[index] / h), 0.4) : 0.0;
        channel1[i] = static_cast<unsigned char> (std::nearbyint (std::clamp (r, 0.0, 255.0)));
    }
}

} // namespace velqa
