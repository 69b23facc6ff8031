#include "audio/ScratchProcessor.h"

#include "audio/BufferProcessor.h"
#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>

namespace audio
{

namespace
{

constexpr double tinySpeed = 2.220446e-16;

// Frames kept behind the read point when the window moves on: the widest kernel (speed 20)
// reaches 101 frames back; frames older than that are never read again.
constexpr int historyMoved = 256;

double besselI0 (double x)
{
    double sum = 1.0;
    double term = 1.0;
    const double quarterSquare = x * x / 4.0;
    for (int k = 1; k < 200; ++k)
    {
        term *= quarterSquare / (static_cast<double> (k) * k);
        sum += term;
        if (term < sum * 1.0e-17)
            break;
    }
    return sum;
}

/** The windowed sinc (Kaiser window, beta 8, five sinc periods each side) at 640 points per
    period, a guard entry 0, and the differences between neighbours for linear interpolation. */
struct KernelTable
{
    static constexpr int size = ScratchProcessor::tableLength + 2;

    float value[size];
    float difference[size];

    KernelTable()
    {
        constexpr double pi = 3.14159265358979323846;
        const double i0OfBeta = besselI0 (8.0);
        for (int k = 0; k <= ScratchProcessor::tableLength; ++k)
        {
            const double x = static_cast<double> (k) / ScratchProcessor::tablePointsPerPeriod;
            const double sinc = k == 0 ? 1.0 : std::sin (pi * x) / (pi * x);
            const double ratio = static_cast<double> (k) / ScratchProcessor::tableLength;
            const double window = besselI0 (8.0 * std::sqrt (std::max (0.0, 1.0 - ratio * ratio))) / i0OfBeta;
            value[k] = static_cast<float> (sinc * window);
        }
        value[size - 1] = 0.0f;
        for (int k = 0; k + 1 < size; ++k)
            difference[k] = value[k + 1] - value[k];
        difference[size - 1] = 0.0f;
    }

    float at (double point) const noexcept
    {
        const int index = static_cast<int> (point);
        return value[index] + static_cast<float> (point - index) * difference[index];
    }
};

// Built while the program loads: the audio thread only reads it.
const KernelTable kernel;

} // namespace

ScratchProcessor::~ScratchProcessor()
{
    release();
}

float ScratchProcessor::kernelAt (int k) noexcept
{
    return k >= 0 && k < KernelTable::size ? kernel.value[k] : 0.0f;
}

const float* ScratchProcessor::kernelValues() noexcept
{
    return kernel.value;
}

const float* ScratchProcessor::kernelDifferences() noexcept
{
    return kernel.difference;
}

bool ScratchProcessor::prepare (int channelCount, SampleRing* ring, double rate)
{
    release();
    if (channelCount <= 0 || channelCount > maxChannels || ring == nullptr || ! (rate > 0.0))
        return false;

    if (! window.allocate (channelCount, windowFrames) || ! fetchBuffer.allocate (channelCount, windowFrames))
    {
        release();
        return false;
    }

    ClearBufferProcessor clear;
    clear.process (window);
    clear.process (fetchBuffer);

    sampleRate = rate;
    source = ring;
    lookAhead = 0;
    readPosition = readPoint;
    transitionSamples = 0;
    targetSpeed = speed = startSpeed = 1.0;

    channels = channelCount;
    std::fill (std::begin (lastOutput), std::end (lastOutput), 0.0f);
    interpolationSpeed = 1.0;
    return true;
}

void ScratchProcessor::release()
{
    sampleRate = 0.0;
    source = nullptr;
    window.release();
    fetchBuffer.release();
}

void ScratchProcessor::setTarget (double s, double ms) noexcept ZINDO_REALTIME
{
    // The window only moves forward: a negative (or unreadable) speed stops instead.
    targetSpeed = s > 0.0 ? std::min (s, maxSpeed) : 0.0;
    transitionSamples = 0;
    transitionMs = ms;
    if (std::abs (ms) <= tinySpeed)
        startSpeed = speed = targetSpeed;
    else
        startSpeed = speed;
}

int ScratchProcessor::render (ProcessBuffer<float>& output, int frames) noexcept ZINDO_REALTIME
{
    if (sampleRate <= 0.0 || source == nullptr || output.getChannels() < channels)
        return 0;

    float* pieces[maxChannels];
    int done = 0;
    while (done < frames)
    {
        const int m = std::min (subBlock, frames - done);
        if (output.getFrames() < m)
            break;
        for (int c = 0; c < channels; ++c)
            pieces[c] = output.getChannel (c);
        renderPiece (pieces, m);
        output.advance (m);
        done += m;
    }
    return done;
}

void ScratchProcessor::renderPiece (float* const* out, int m) noexcept ZINDO_REALTIME
{
    if (targetSpeed == startSpeed)
    {
        speed = targetSpeed;
        transitionSamples = 0;
    }
    else
    {
        const double length = std::clamp (transitionMs * sampleRate / 1000.0, -1.0e9, 1.0e9);
        const int lengthSamples = static_cast<int> (std::lround (length));
        if (transitionSamples >= lengthSamples)
        {
            startSpeed = speed = targetSpeed;
            transitionSamples = 0;
        }
        else
        {
            const double t = lengthSamples == m ? 1.0 : static_cast<double> (transitionSamples) / (lengthSamples - m);
            speed = startSpeed + transitionShape (t) * (targetSpeed - startSpeed);
            transitionSamples += m;
        }
    }

    const double s = std::abs (speed) <= tinySpeed ? 0.0 : speed;
    interpolationSpeed = s;
    const int reach = s == 0.0 ? 0 : std::max (5, static_cast<int> (std::ceil (5.0 * s)));

    const double end = readPosition + s * m;
    const int endCeiling = static_cast<int> (std::ceil (end));
    const int needed = reach + endCeiling - readPoint - lookAhead;
    if (needed > 0)
    {
        source->read (fetchBuffer.getChannelPointers(), needed, true);
        DenormalNoiseBufferProcessor (needed).process (fetchBuffer);
        for (int c = 0; c < channels; ++c)
            vsp::copy_32f (window.getChannel (c) + readPoint + lookAhead, fetchBuffer.getChannel (c), needed);
    }

    for (int c = 0; c < channels; ++c)
        vsp::zero_32f (out[c], m);
    interpolate (out, m, readPosition, s);

    const int shift = endCeiling - readPoint;
    if (shift > 0)
        for (int c = 0; c < channels; ++c)
        {
            float* w = window.getChannel (c) + readPoint - historyMoved;
            vsp::move_32f (w, w + shift, historyMoved + reach);
        }

    const double fraction = end - std::floor (end);
    readPosition = fraction == 0.0 ? readPoint : readPoint - 1 + fraction;
    lookAhead = reach;

    gain.apply (out, channels, m, s);
}

void ScratchProcessor::interpolate (float* const* out, int m, double x, double s) noexcept ZINDO_REALTIME
{
    if (s == 0.0)
    {
        for (int c = 0; c < channels; ++c)
            vsp::set_32f (out[c], lastOutput[c], m);
        return;
    }

    const float* const* w = window.getChannelPointers();
    double sums[maxChannels];
    constexpr double points = tablePointsPerPeriod;

    for (int i = 0; i < m; ++i, x += s)
    {
        const double floorX = std::floor (x);
        const int centre = static_cast<int> (floorX);
        const double f = x - floorX;
        std::fill (sums, sums + channels, 0.0);

        if (s <= 1.0)
        {
            const double left = points * f;
            const double right = points * (1.0 - f);
            for (int k = 0; k < 5; ++k)
            {
                const double leftCoefficient = kernel.at (left + points * k);
                const double rightCoefficient = kernel.at (right + points * k);
                for (int c = 0; c < channels; ++c)
                    sums[c] += leftCoefficient * w[c][centre - k] + rightCoefficient * w[c][centre + 1 + k];
            }
            for (int c = 0; c < channels; ++c)
                out[c][i] += static_cast<float> (sums[c]);
        }
        else
        {
            // Faster than the source: the kernel stretched by s (its cut-off lowered to the new
            // Nyquist) and scaled by 1/s, so that nothing above it folds back.
            const double r = 1.0 / s;
            const double step = points * r;
            int k = 0;
            for (double p = points * f * r; p < tableLength; p = points * f * r + step * ++k)
            {
                const double coefficient = kernel.at (p);
                for (int c = 0; c < channels; ++c)
                    sums[c] += coefficient * w[c][centre - k];
            }
            k = 0;
            for (double p = points * (1.0 - f) * r; p < tableLength; p = points * (1.0 - f) * r + step * ++k)
            {
                const double coefficient = kernel.at (p);
                for (int c = 0; c < channels; ++c)
                    sums[c] += coefficient * w[c][centre + 1 + k];
            }
            for (int c = 0; c < channels; ++c)
                out[c][i] += static_cast<float> (sums[c] * r);
        }
    }

    for (int c = 0; c < channels; ++c)
        lastOutput[c] = out[c][m - 1];
}

} // namespace audio
