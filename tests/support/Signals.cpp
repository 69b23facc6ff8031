#include "support/Signals.h"

#include <algorithm>
#include <cmath>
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

} // namespace zindo::test
