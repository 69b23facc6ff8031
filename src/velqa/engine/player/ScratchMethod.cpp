#include "velqa/engine/player/ScratchMethod.h"

#include "audio/ScratchProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace velqa
{

namespace
{
constexpr float speedEpsilon = std::numeric_limits<float>::epsilon();

/** The shared windowed-sinc table, linearly interpolated at a fractional table point. */
struct Kernel
{
    const float* values = audio::ScratchProcessor::kernelValues();
    const float* differences = audio::ScratchProcessor::kernelDifferences();

    double operator() (double point) const noexcept ZINDO_REALTIME
    {
        const int index = static_cast<int> (point);
        return values[index] + static_cast<float> (point - index) * differences[index];
    }
};
} // namespace

ScratchMethod::ScratchMethod (int channels)
    : channelCount (std::clamp (channels, 1, maxChannels)), readBuffer (channelCount, ringFrames)
{
    reset();
}

void ScratchMethod::reset() noexcept ZINDO_REALTIME
{
    std::fill (history.begin(), history.end(), 0.0f);
    lastOutput.fill (0.0f);
    lastMargin = 0;
    position = historyFrames;
}

void ScratchMethod::setInput (juce::AudioSource* source, bool resetIfChanged) noexcept ZINDO_REALTIME
{
    if (source == input)
        return;
    input = source;
    if (resetIfChanged)
        reset();
}

int ScratchMethod::inputFramesNeeded (int frames) const noexcept ZINDO_REALTIME
{
    const double s = getSpeed();
    const int q = channelCount;
    if (s == 0.0 || q == 0)
        return frames;
    return static_cast<int> (std::ceil (static_cast<double> (frames) / q * (1.0 / s))) * q;
}

int ScratchMethod::process (float* out, int frames) noexcept ZINDO_REALTIME
{
    if (input == nullptr || out == nullptr || frames <= 0)
        return 0;

    for (int done = 0; done < frames; done += chunkFrames)
        processChunk (out + done * channelCount, std::min (chunkFrames, frames - done));
    return frames;
}

void ScratchMethod::processChunk (float* out, int n) noexcept ZINDO_REALTIME
{
    const int c = channelCount;
    advanceRamp (n);
    double s = getSpeed();
    if (std::abs (s) <= speedEpsilon)
        s = 0.0;

    // The frames the filter reaches ahead of the last read point: five at speed 1 or below,
    // five per unit of speed above it.
    const int margin = s != 0.0 ? std::max (lobes, static_cast<int> (std::ceil (lobes * s))) : 0;
    const double end = n * s + position;
    const int endCeiling = static_cast<int> (std::ceil (end));
    const int newFrames = endCeiling - historyFrames - lastMargin + margin;

    if (newFrames > 0)
    {
        juce::AudioSourceChannelInfo info (&readBuffer, 0, newFrames);
        readBuffer.clear (0, newFrames);
        input->getNextAudioBlock (info);

        // A whisper of alternating offset keeps the filter's sums out of denormal numbers.
        float* dest = history.data() + (historyFrames + lastMargin) * c;
        for (int i = 0; i < newFrames; ++i)
        {
            for (int ch = 0; ch < c; ++ch)
                dest[i * c + ch] = readBuffer.getReadPointer (ch)[i] + denormalOffset;
            denormalOffset = -denormalOffset;
        }
    }

    std::fill (out, out + n * c, 0.0f);
    interpolate (out, n, s);

    // Keep the 101 frames behind the next read point and every frame read ahead of it. When the
    // speed drops, more frames may be held than the new margin needs; they stay, so that no
    // input is skipped.
    const int held = std::max (historyFrames + lastMargin, endCeiling + margin);
    const int shift = endCeiling - historyFrames;
    if (shift > 0)
        std::memmove (history.data(), history.data() + shift * c, static_cast<size_t> ((held - shift) * c) * sizeof (float));
    lastMargin = held - shift - historyFrames;

    position = (historyFrames - 1) + (end - std::floor (end));
    if (position == historyFrames - 1)
        position = historyFrames;

    consumedInput += n * s;

    float* channels[maxChannels];
    float planar[maxChannels][chunkFrames];
    for (int ch = 0; ch < c; ++ch)
    {
        channels[ch] = planar[ch];
        for (int i = 0; i < n; ++i)
            planar[ch][i] = out[i * c + ch];
    }
    gain.apply (channels, c, n, useGainSpeedOverride ? gainSpeedOverride : s);
    for (int ch = 0; ch < c; ++ch)
        for (int i = 0; i < n; ++i)
            out[i * c + ch] = planar[ch][i];
}

void ScratchMethod::interpolate (float* out, int n, double s) noexcept ZINDO_REALTIME
{
    const int c = channelCount;
    if (s == 0.0)
    {
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < c; ++ch)
                out[i * c + ch] = lastOutput[static_cast<size_t> (ch)];
        return;
    }

    constexpr double points = tablePointsPerLobe;
    const Kernel kernel;
    const float* h = history.data();
    double x = position;
    for (int i = 0; i < n; ++i, x += s)
    {
        const double floorX = std::floor (x);
        const int centre = static_cast<int> (floorX);
        const double f = x - floorX;
        double sums[maxChannels] = {};

        if (s <= 1.0)
        {
            for (int k = 0; k < lobes; ++k)
            {
                const double left = kernel ((f + k) * points);
                const double right = kernel ((1.0 - f + k) * points);
                for (int ch = 0; ch < c; ++ch)
                    sums[ch] += left * h[(centre - k) * c + ch] + right * h[(centre + 1 + k) * c + ch];
            }
            for (int ch = 0; ch < c; ++ch)
                out[i * c + ch] += static_cast<float> (sums[ch]);
        }
        else
        {
            // Faster than the input: the filter stretched by s lowers its cut-off to the new
            // Nyquist, and 1/s keeps the level.
            const double step = points / s;
            int k = 0;
            for (double p = f * step; p < tableLength; p = f * step + step * ++k)
            {
                const double coefficient = kernel (p);
                for (int ch = 0; ch < c; ++ch)
                    sums[ch] += coefficient * h[(centre - k) * c + ch];
            }
            k = 0;
            for (double p = (1.0 - f) * step; p < tableLength; p = (1.0 - f) * step + step * ++k)
            {
                const double coefficient = kernel (p);
                for (int ch = 0; ch < c; ++ch)
                    sums[ch] += coefficient * h[(centre + 1 + k) * c + ch];
            }
            for (int ch = 0; ch < c; ++ch)
                out[i * c + ch] += static_cast<float> (sums[ch] / s);
        }
    }

    for (int ch = 0; ch < c; ++ch)
        lastOutput[static_cast<size_t> (ch)] = out[(n - 1) * c + ch];
}

} // namespace velqa
