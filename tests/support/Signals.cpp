#include "support/Signals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace zindo::test
{

std::vector<float> makeSine (double frequency, double sampleRate, int count, double amplitude, double phase)
{
    std::vector<float> out (static_cast<std::size_t> (std::max (count, 0)));
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    for (std::size_t n = 0; n < out.size(); ++n)
        out[n] = static_cast<float> (amplitude * std::sin (w * static_cast<double> (n) + phase));
    return out;
}

double rms (const float* samples, int count)
{
    if (count <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += static_cast<double> (samples[i]) * samples[i];
    return std::sqrt (sum / count);
}

double goertzelAmplitude (const float* samples, int count, double frequency, double sampleRate)
{
    if (count <= 0)
        return 0.0;
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    const double coefficient = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double re = s1 - s2 * std::cos (w);
    const double im = s2 * std::sin (w);
    return 2.0 * std::sqrt (re * re + im * im) / count;
}

double gainToDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

double goertzelLevelDb (const float* samples, int count, double frequency, double sampleRate)
{
    return gainToDb (goertzelAmplitude (samples, count, frequency, sampleRate));
}

double measureGainDb (const std::function<void (float*, int)>& process, double frequency, double sampleRate,
                      double settleSeconds, double amplitude)
{
    const double samplesPerCycle = sampleRate / frequency;
    const int cycles = std::max (1, static_cast<int> (0.5 * sampleRate / samplesPerCycle));
    const int measured = static_cast<int> (std::lround (cycles * samplesPerCycle));
    const int settle = static_cast<int> (settleSeconds * sampleRate);
    const int total = settle + measured;

    const auto input = makeSine (frequency, sampleRate, total, amplitude);
    auto output = input;
    constexpr int block = 512;
    for (int start = 0; start < total; start += block)
        process (output.data() + start, std::min (block, total - start));

    const double in = goertzelAmplitude (input.data() + settle, measured, frequency, sampleRate);
    const double out = goertzelAmplitude (output.data() + settle, measured, frequency, sampleRate);
    return gainToDb (out / in);
}

namespace
{
void fft (std::vector<std::complex<double>>& a, bool inverse)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = 2.0 * std::numbers::pi / static_cast<double> (length) * (inverse ? 1.0 : -1.0);
        const std::complex<double> w (std::cos (angle), std::sin (angle));
        for (std::size_t i = 0; i < n; i += length)
        {
            std::complex<double> t (1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + length / 2] * t;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                t *= w;
            }
        }
    }
    if (inverse)
        for (auto& x : a)
            x /= static_cast<double> (n);
}
} // namespace

std::vector<float> hilbertEnvelope (const std::vector<float>& samples)
{
    std::size_t n = 1;
    while (n < samples.size())
        n <<= 1;
    std::vector<std::complex<double>> a (n);
    for (std::size_t i = 0; i < samples.size(); ++i)
        a[i] = samples[i];
    fft (a, false);
    // The analytic signal: positive frequencies doubled, negative ones removed.
    for (std::size_t k = 1; k < n / 2; ++k)
        a[k] *= 2.0;
    for (std::size_t k = n / 2 + 1; k < n; ++k)
        a[k] = 0.0;
    fft (a, true);
    std::vector<float> envelope (samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        envelope[i] = static_cast<float> (std::abs (a[i]));
    return envelope;
}

Step largestStep (const std::vector<float>& samples, std::size_t from)
{
    Step step;
    for (std::size_t i = std::max<std::size_t> (from, 1); i < samples.size(); ++i)
    {
        const double d = std::abs (static_cast<double> (samples[i]) - samples[i - 1]);
        if (d > step.size)
            step = { d, i };
    }
    return step;
}

double sineStepLimit (double amplitude, double frequency, double sampleRate)
{
    return 2.0 * amplitude * std::sin (std::numbers::pi * frequency / sampleRate) + 0.01;
}

} // namespace zindo::test
