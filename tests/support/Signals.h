#pragma once

#include <functional>
#include <vector>

namespace zindo::test
{

/** count samples of amplitude x sin (2 pi f n / fs + phase). */
std::vector<float> makeSine (double frequency, double sampleRate, int count, double amplitude = 1.0,
                             double phase = 0.0);

/** Root mean square of count samples. */
double rms (const float* samples, int count);

/** Amplitude of the sinusoid at frequency in the samples (a single-bin DFT by the Goertzel
    recurrence, scaled so that a sine of amplitude a reads a). Exact for a whole number of
    cycles; close otherwise when count spans many cycles. */
double goertzelAmplitude (const float* samples, int count, double frequency, double sampleRate);

/** The same in dB relative to full scale (amplitude 1). */
double goertzelLevelDb (const float* samples, int count, double frequency, double sampleRate);

double gainToDb (double gain);

/** Steady-state gain in dB of a linear processor at one frequency: feeds it a sine in blocks of
    512 samples for settleSeconds, then measures the output's level at that frequency over
    about half a second (a whole number of cycles) against the input's. */
double measureGainDb (const std::function<void (float*, int)>& process, double frequency, double sampleRate,
                      double settleSeconds = 1.0, double amplitude = 0.25);

/** The amplitude envelope of the samples: the magnitude of their analytic signal (the Hilbert
    transform by FFT over the whole signal, zero-padded to a power of two). Within a few periods
    of either end it bends towards the padding. */
std::vector<float> hilbertEnvelope (const std::vector<float>& samples);

/** The largest step between neighbouring samples from `from` on, and where it is. A sine of
    amplitude a at frequency f never steps more than 2 a sin (pi f / fs). */
struct Step
{
    double size = 0.0;
    std::size_t at = 0;
};
Step largestStep (const std::vector<float>& samples, std::size_t from = 1);

/** The steepest step of that sine plus a margin for rounding and fades: the most a click-free
    rendering of it may step. */
double sineStepLimit (double amplitude, double frequency, double sampleRate);

} // namespace zindo::test
