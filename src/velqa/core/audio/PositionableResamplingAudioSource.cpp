#include "velqa/core/audio/PositionableResamplingAudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velqa
{

PositionableResamplingAudioSource::PositionableResamplingAudioSource (double targetRate)
    : outputSampleRate (targetRate)
{
    updateRatio();
}

PositionableResamplingAudioSource::PositionableResamplingAudioSource (juce::PositionableAudioSource* s, bool owns,
                                                                      double sourceRate)
    : source (s), ownsSource (owns), sourceSampleRate (sourceRate)
{
    updateRatio();
    if (source != nullptr)
        source->setNextReadPosition (0);
}

PositionableResamplingAudioSource::~PositionableResamplingAudioSource()
{
    if (ownsSource)
        delete source;
}

void PositionableResamplingAudioSource::updateRatio()
{
    ratio = sourceSampleRate > 0.0 && outputSampleRate > 0.0 ? sourceSampleRate / outputSampleRate : 1.0;

    // Reading faster than the output rate folds everything above the output's Nyquist
    // frequency back into the audible band: a second-order low-pass at 90 % of it keeps that
    // out. Slower reading only interpolates.
    filtering = ratio > 1.0;
    if (filtering)
    {
        const double w = juce::MathConstants<double>::pi * 0.9 / ratio;
        const double q = 1.0 / std::sqrt (2.0);
        const double alpha = std::sin (w) / (2.0 * q);
        const double cosw = std::cos (w);
        const double a0 = 1.0 + alpha;
        filter.b0 = static_cast<float> ((1.0 - cosw) / 2.0 / a0);
        filter.b1 = static_cast<float> ((1.0 - cosw) / a0);
        filter.b2 = filter.b0;
        filter.a1 = static_cast<float> (-2.0 * cosw / a0);
        filter.a2 = static_cast<float> ((1.0 - alpha) / a0);
    }
}

void PositionableResamplingAudioSource::allocate()
{
    // One block's worth of input at the ratio, the sample the interpolation stands on, and a
    // sample of slack for the rounding of the fraction.
    const int needed = static_cast<int> (std::ceil (static_cast<double> (std::max (1, blockSize)) * ratio)) + 4;
    input.setSize (numChannels, needed, false, false, true);
}

void PositionableResamplingAudioSource::flush() noexcept
{
    fraction = 0.0;
    available = 0;
    sourceBackwards = false;
    for (auto& state : filterState)
        state.fill (0.0f);
}

void PositionableResamplingAudioSource::setSource (juce::PositionableAudioSource* newSource, double sourceRate)
{
    if (ownsSource && newSource != source)
        delete source;

    ownsSource = false;
    sourceSampleRate = sourceRate;
    source = newSource;
    updateRatio();
    flush();

    if (source != nullptr)
    {
        source->setNextReadPosition (0);
        if (prepared)
        {
            allocate();
            prepareSource();
        }
    }
}

int PositionableResamplingAudioSource::toOutputSamples (int sourceSamples) const noexcept
{
    return static_cast<int> (std::llround (static_cast<double> (sourceSamples) / ratio));
}

double PositionableResamplingAudioSource::getPositionSeconds() const
{
    return outputSampleRate > 0.0 ? static_cast<double> (getNextReadPosition()) / outputSampleRate : 0.0;
}

double PositionableResamplingAudioSource::getLengthInSeconds() const
{
    return outputSampleRate > 0.0 ? static_cast<double> (getTotalLength()) / outputSampleRate : 0.0;
}

void PositionableResamplingAudioSource::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    blockSize = std::max (1, samplesPerBlockExpected);
    outputSampleRate = sampleRate;
    updateRatio();
    allocate();
    flush();
    prepared = true;

    prepareSource();
}

void PositionableResamplingAudioSource::prepareSource()
{
    // The source plays at its own rate: its blocks are the output's scaled by the ratio.
    if (source != nullptr)
        source->prepareToPlay (static_cast<int> (std::ceil (blockSize * ratio)), outputSampleRate * ratio);
}

void PositionableResamplingAudioSource::releaseResources()
{
    prepared = false;
    input.setSize (numChannels, 0);

    if (source != nullptr)
        source->releaseResources();
}

void PositionableResamplingAudioSource::lowPass (int channel, float* samples, int n) noexcept
{
    auto& s = filterState[static_cast<size_t> (channel)];
    float x1 = s[0], x2 = s[1], y1 = s[2], y2 = s[3];

    for (int i = 0; i < n; ++i)
    {
        const float x = samples[i];
        const float y = filter.b0 * x + filter.b1 * x1 + filter.b2 * x2 - filter.a1 * y1 - filter.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = y;
    }

    s = { x1, x2, y1, y2 };
}

void PositionableResamplingAudioSource::renderChunk (juce::AudioBuffer<float>& out, int start, int n) noexcept
{
    // Output sample k stands between input samples floor(t) and floor(t) + 1 with
    // t = fraction + k * ratio, counted from input index 0.
    const double last = fraction + static_cast<double> (n - 1) * ratio;
    const double after = fraction + static_cast<double> (n) * ratio;
    const int consumed = static_cast<int> (after);
    const int count = std::min (input.getNumSamples(), std::max (static_cast<int> (last) + 2, consumed + 1));

    if (available < count)
    {
        const auto before = source->getNextReadPosition();
        source->getNextAudioBlock (juce::AudioSourceChannelInfo (&input, available, count - available));
        // A source that plays backwards (a reversed chain below) moves its position down.
        sourceBackwards = source->getNextReadPosition() < before;

        if (filtering)
            for (int c = 0; c < numChannels; ++c)
                lowPass (c, input.getWritePointer (c, available), count - available);

        available = count;
    }

    const int channels = std::min (numChannels, out.getNumChannels());
    const int keepFrom = std::min (consumed, available - 1);

    for (int c = 0; c < numChannels; ++c)
    {
        float* in = input.getWritePointer (c);

        if (c < channels)
        {
            float* dst = out.getWritePointer (c, start);
            double t = fraction;

            for (int k = 0; k < n; ++k, t += ratio)
            {
                const int i = std::min (static_cast<int> (t), available - 2);
                const auto f = static_cast<float> (t - i);
                dst[k] = in[i] + (in[i + 1] - in[i]) * f;
            }
        }

        // What the next pass stands on, and input already read beyond it, move to the front:
        // the source is never repositioned behind the links above's backs.
        std::memmove (in, in + keepFrom, sizeof (float) * static_cast<size_t> (available - keepFrom));
    }

    available -= keepFrom;
    fraction = after - keepFrom;
}

void PositionableResamplingAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (source == nullptr || input.getNumSamples() < 4)
    {
        info.clearActiveBufferRegion();
        return;
    }

    // Passes of at most the prepared block, so the input buffer always suffices.
    for (int done = 0; done < info.numSamples;)
    {
        const int n = std::min (info.numSamples - done, blockSize);
        renderChunk (*info.buffer, info.startSample + done, n);
        done += n;
    }

    if (info.buffer->getNumChannels() > numChannels)
        for (int c = numChannels; c < info.buffer->getNumChannels(); ++c)
            info.buffer->clear (c, info.startSample, info.numSamples);
}

void PositionableResamplingAudioSource::setNextReadPosition (juce::int64 newPosition)
{
    if (source == nullptr)
        return;

    source->setNextReadPosition (static_cast<juce::int64> (std::llround (static_cast<double> (newPosition) * ratio)));
    flush();
}

juce::int64 PositionableResamplingAudioSource::getNextReadPosition() const
{
    if (source == nullptr || ratio <= 0.0)
        return 0;

    // The source stands past the input read ahead (below it when playing backwards); the output
    // stands `fraction` past the first sample of that input.
    const auto sourcePosition = static_cast<double> (source->getNextReadPosition());
    const auto ahead = static_cast<double> (available) - fraction;
    const auto inputPosition = sourceBackwards ? sourcePosition + ahead : sourcePosition - ahead;

    return static_cast<juce::int64> (std::llround (inputPosition / ratio));
}

juce::int64 PositionableResamplingAudioSource::getTotalLength() const
{
    if (source == nullptr || ratio <= 0.0)
        return 0;
    return static_cast<juce::int64> (std::llround (static_cast<double> (source->getTotalLength()) / ratio));
}

bool PositionableResamplingAudioSource::isLooping() const
{
    return source != nullptr && source->isLooping();
}

void PositionableResamplingAudioSource::setLooping (bool shouldLoop)
{
    if (source != nullptr)
        source->setLooping (shouldLoop);
}

} // namespace velqa
