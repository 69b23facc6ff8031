#include "velqa/engine/player/Waxel.h"

#include "vsp/Vsp.h"

#include <cmath>

namespace velqa
{

namespace
{
// Short runs are cheaper sample by sample than through the vector layer's calls.
constexpr int shortRun = 5;
constexpr int chunkSize = 512;
} // namespace

std::uint8_t Waxel::toByte (float sample) noexcept
{
    const float mapped = juce::jlimit (0.0f, 255.0f, sample * 127.0f + 128.0f);
    return static_cast<std::uint8_t> (std::lround (mapped));
}

void Waxel::accumulate (juce::AudioBuffer<float>& buffer, int startSample, int count)
{
    const int channels = buffer.getNumChannels();

    if (count <= 0 || channels <= 0)
        return;

    jassert (startSample >= 0 && startSample + count <= buffer.getNumSamples());

    float* mix = buffer.getWritePointer (0, startSample);

    if (channels > 1)
    {
        const float factor = 1.0f / (float) channels;
        vsp::mulConstInPlace_32f (mix, factor, count);

        for (int ch = 1; ch < channels; ++ch)
            vsp::addProductConst_32f (mix, buffer.getReadPointer (ch, startSample), factor, count);
    }

    float low = mix[0], high = mix[0];
    float negative = 0.0f, positive = 0.0f, squares = 0.0f;

    if (count < shortRun)
    {
        for (int i = 0; i < count; ++i)
        {
            const float x = mix[i];
            low = juce::jmin (low, x);
            high = juce::jmax (high, x);
            negative += juce::jmin (x, 0.0f);
            positive += juce::jmax (x, 0.0f);
            squares += x * x;
        }
    }
    else
    {
        float scratch[chunkSize];

        for (int done = 0; done < count; done += chunkSize)
        {
            const int n = juce::jmin (chunkSize, count - done);
            const float* chunk = mix + done;

            float chunkLow = 0.0f, chunkHigh = 0.0f;
            vsp::minMax_32f (chunk, n, &chunkLow, &chunkHigh);
            low = juce::jmin (low, chunkLow);
            high = juce::jmax (high, chunkHigh);

            vsp::negativePart_32f (scratch, chunk, n);
            negative += vsp::sum_32f (scratch, n);
            vsp::positivePart_32f (scratch, chunk, n);
            positive += vsp::sum_32f (scratch, n);
            vsp::sqr_32f (scratch, chunk, n);
            squares += vsp::sum_32f (scratch, n);
        }
    }

    minByte = juce::jmin (minByte, toByte (low));
    maxByte = juce::jmax (maxByte, toByte (high));
    negativeSum += negative;
    positiveSum += positive;
    sumOfSquares += squares;
    sampleCount = static_cast<std::uint16_t> (sampleCount + count);
}

std::pair<float, float> Waxel::peaks (float scale) const noexcept
{
    if (sampleCount == 0)
        return { 0.0f, 0.0f };

    return { scale * (float) (minByte - 128) / 127.0f, scale * (float) (maxByte - 128) / 127.0f };
}

float Waxel::rms (float scale) const noexcept
{
    return rms (sumOfSquares, sampleCount, scale);
}

float Waxel::rms (float squares, int count, float scale) noexcept
{
    if (count <= 0)
        return 0.0f;

    return scale * std::sqrt (squares / (float) count);
}

int Waxel::addSquares (float& total) const noexcept
{
    total += sumOfSquares;
    return sampleCount;
}

bool WaxelRun::isConsistent() const noexcept
{
    if (samplesPerWaxel <= 0 || start % samplesPerWaxel != 0 || length % samplesPerWaxel != 0)
        return false;

    for (const auto& waxel : waxels)
        if (waxel.sampleCount > samplesPerWaxel)
            return false;

    return true;
}

} // namespace velqa
