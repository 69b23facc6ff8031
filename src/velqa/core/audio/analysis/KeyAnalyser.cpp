#include "velqa/core/audio/analysis/KeyAnalyser.h"
#include "velqa/core/audio/analysis/SpectrumFft.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace velqa
{

namespace
{

// Krumhansl and Kessler's probe-tone ratings, from the tonic upwards by semitones.
constexpr double majorProfile[12] = { 6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
constexpr double minorProfile[12] = { 6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17 };

// Semitones from A4 of the lowest (A1) and highest (A6) pitch measured.
constexpr int lowestSemitone = -36;
constexpr int highestSemitone = 24;

constexpr int semitoneCount = highestSemitone - lowestSemitone + 1;
// The semitones of the bass register, from A1 up to G#3.
constexpr int bassSemitones = 24;
// Semitones either side of a semitone whose median is the floor it must stand above.
constexpr int floorReach = 6;
// How much a key gains from its tonic in the bass and its tonic chord above at the start of
// the phrases (each a share, 0-1), against the whole track's correlation with its profile.
constexpr double phraseWeight = 1.0;

// The mean semitone magnitude per frame below which the track counts as silent.
constexpr double silentChroma = 1.0e-6;

const char* const keyTexts[24] = { "A",  "Bb",  "B",  "C",  "Db",  "D",  "Eb",  "E",  "F",  "Gb",  "G",  "Ab",
                                   "Am", "Bbm", "Bm", "Cm", "Dbm", "Dm", "Ebm", "Em", "Fm", "Gbm", "Gm", "Abm" };

double correlation (const double* chroma, const double* profile, int tonic)
{
    double meanC = 0.0, meanP = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        meanC += chroma[i];
        meanP += profile[i];
    }
    meanC /= 12.0;
    meanP /= 12.0;
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        const double x = chroma[(tonic + i) % 12] - meanC;
        const double y = profile[i] - meanP;
        sxy += x * y;
        sxx += x * x;
        syy += y * y;
    }
    return sxx > 0.0 && syy > 0.0 ? sxy / std::sqrt (sxx * syy) : 0.0;
}

} // namespace

struct KeyFinderImpl::Fft
{
    explicit Fft (int size)
        : input (fftwf_alloc_real (static_cast<std::size_t> (size))),
          output (fftwf_alloc_complex (static_cast<std::size_t> (size / 2 + 1)))
    {
        const std::lock_guard<std::mutex> guard (fftwPlannerLock());
        if (input != nullptr && output != nullptr)
            plan = fftwf_plan_dft_r2c_1d (size, input, output, FFTW_ESTIMATE);
    }

    ~Fft()
    {
        if (plan != nullptr)
        {
            const std::lock_guard<std::mutex> guard (fftwPlannerLock());
            fftwf_destroy_plan (plan);
        }
        fftwf_free (input);
        fftwf_free (output);
    }

    Fft (const Fft&) = delete;
    Fft& operator= (const Fft&) = delete;

    float* input;
    fftwf_complex* output;
    fftwf_plan plan = nullptr;
};

KeyFinderImpl::KeyFinderImpl (std::int64_t lengthInSamples, int channelCount, double rate, int block)
    : length (std::max<std::int64_t> (0, lengthInSamples)),
      channels (std::clamp (channelCount, 1, 2)),
      sampleRate (rate),
      blockSize (std::max (1, block))
{
    if (! (sampleRate >= 8000.0 && sampleRate <= 768000.0))
        return;

    // About 2.7 Hz per bin at 44100 Hz: enough to tell the semitones of A1 (55 Hz) apart.
    fftSize = juce::nextPowerOfTwo (static_cast<int> (sampleRate / 2.7));
    hop = fftSize / 2;
    fft = std::make_unique<Fft> (fftSize);
    frame.assign (static_cast<std::size_t> (fftSize), 0.0f);
    window.resize (static_cast<std::size_t> (fftSize));
    for (int n = 0; n < fftSize; ++n)
        window[static_cast<std::size_t> (n)] = static_cast<float> (0.5 * (1.0 - std::cos (2.0 * std::numbers::pi * n / (fftSize - 1))));

    const double binHz = sampleRate / fftSize;
    for (int s = lowestSemitone; s <= highestSemitone; ++s)
    {
        const double low = 440.0 * std::pow (2.0, (s - 0.5) / 12.0);
        const double high = 440.0 * std::pow (2.0, (s + 0.5) / 12.0);
        const int first = static_cast<int> (std::ceil (low / binHz));
        const int last = std::max (first, static_cast<int> (std::floor (high / binHz)));
        semitoneFirstBin.push_back (std::min (first, fftSize / 2));
        semitoneLastBin.push_back (std::min (last, fftSize / 2));
    }
}

KeyFinderImpl::~KeyFinderImpl() = default;

bool KeyFinderImpl::isValid() const { return fft != nullptr && fft->plan != nullptr; }

void KeyFinderImpl::process (const float* block, int frames)
{
    if (! isValid() || block == nullptr)
        return;

    // The zeros after the track's end in its last block are not part of the track.
    const auto take = static_cast<int> (std::clamp<std::int64_t> (length - framesAppended, 0, frames));
    for (int i = 0; i < take; ++i)
    {
        float mono = block[static_cast<std::size_t> (i) * static_cast<std::size_t> (channels)];
        if (channels == 2)
            mono = (mono + block[static_cast<std::size_t> (i) * 2 + 1]) * 0.5f;
        frame[static_cast<std::size_t> (filled++)] = mono;
        if (filled == fftSize)
        {
            analyseFrame();
            std::copy (frame.begin() + hop, frame.end(), frame.begin());
            filled = fftSize - hop;
        }
    }
    framesAppended += take;
}

void KeyFinderImpl::analyseFrame()
{
    for (int n = 0; n < fftSize; ++n)
        fft->input[n] = frame[static_cast<std::size_t> (n)] * window[static_cast<std::size_t> (n)];
    fftwf_execute (fft->plan);

    const auto count = static_cast<int> (semitoneFirstBin.size());
    double level[semitoneCount] {};
    for (int s = 0; s < count; ++s)
    {
        double strongest = 0.0;
        for (int k = semitoneFirstBin[(std::size_t) s]; k <= semitoneLastBin[(std::size_t) s]; ++k)
        {
            const double re = fft->output[k][0];
            const double im = fft->output[k][1];
            strongest = std::max (strongest, std::sqrt (re * re + im * im));
        }
        level[s] = strongest;
    }

    // What a semitone holds above the median of the half octave either side of it: a note
    // stands out of its neighbours, the noise of hats and snares and the sweep of a kick do not.
    const std::size_t at = registers.size();
    registers.resize (at + 24, 0.0f);
    for (int s = 0; s < count; ++s)
    {
        double around[2 * floorReach + 1];
        int n = 0;
        for (int t = std::max (0, s - floorReach); t <= std::min (count - 1, s + floorReach); ++t)
            around[n++] = level[t];
        std::nth_element (around, around + n / 2, around + n);
        const double tonal = std::max (0.0, level[s] - around[n / 2]);
        const int pitchClass = (s + lowestSemitone + 120) % 12;
        chroma[pitchClass] += tonal;
        registers[at + (std::size_t) (s < bassSemitones ? pitchClass : 12 + pitchClass)] += static_cast<float> (tonal);
    }
    ++framesAnalysed;
}

void KeyFinderImpl::compute()
{
    // A track shorter than one frame is analysed from what it has, zero-padded.
    if (isValid() && framesAnalysed == 0 && filled > 0)
    {
        std::fill (frame.begin() + filled, frame.end(), 0.0f);
        analyseFrame();
    }

    double total = 0.0;
    for (const double c : chroma)
        total += c;
    const double perSemitone = framesAnalysed > 0 ? total / (framesAnalysed * (highestSemitone - lowestSemitone + 1)) : 0.0;
    if (! (perSemitone > silentChroma * fftSize))
    {
        key = 24;
        return;
    }

    double normalised[12];
    for (int i = 0; i < 12; ++i)
        normalised[i] = chroma[i] / total;

    // What the bass holds on the first beat, and the chords in the first half, of the first
    // bar of each four bars from the first downbeat: where phrases start, on their tonic (a
    // walking bass leaves the root after the first beat).
    double opening[24] {};
    if (firstDownbeat >= 0.0 && bar > 0.0)
        for (std::int64_t f = 0; f < framesAnalysed; ++f)
        {
            const double centre = static_cast<double> ((f + 1) * hop) / sampleRate;
            const double bars = (centre - firstDownbeat) / bar;
            const double inBar = bars - std::floor (bars);
            if (bars < 0.0 || static_cast<std::int64_t> (bars) % 4 != 0 || inBar >= 0.5)
                continue;
            for (int c = inBar < 0.25 ? 0 : 12; c < 24; ++c)
                opening[c] += registers[static_cast<std::size_t> (f) * 24 + (std::size_t) c];
        }
    double openingBass = 0.0, openingChords = 0.0;
    for (int c = 0; c < 12; ++c)
    {
        openingBass += opening[c];
        openingChords += opening[12 + c];
    }

    double best = -2.0;
    int bestKey = 24;
    for (int tonic = 0; tonic < 12; ++tonic)
    {
        for (const bool minor : { false, true })
        {
            double r = correlation (normalised, minor ? minorProfile : majorProfile, tonic);
            // Key numbers and pitch classes both count from A.
            const int root = tonic;
            if (openingBass > 0.0)
                r += phraseWeight * opening[root] / openingBass;
            if (openingChords > 0.0)
                r += phraseWeight * (opening[12 + root] + opening[12 + (root + (minor ? 3 : 4)) % 12] + opening[12 + (root + 7) % 12])
                     / openingChords;
            if (r > best)
            {
                best = r;
                bestKey = tonic + (minor ? 12 : 0);
            }
        }
    }
    key = bestKey;
}

void KeyFinderImpl::setBars (double firstDownbeatSeconds, double barSeconds)
{
    firstDownbeat = firstDownbeatSeconds;
    bar = barSeconds;
}

KeyAnalyser::KeyAnalyser (int mode, const juce::AudioFormatReader& reader, int block)
    : KeyAnalyser (mode, reader.lengthInSamples, static_cast<int> (reader.numChannels), reader.sampleRate, block)
{
}

KeyAnalyser::KeyAnalyser (int mode, std::int64_t lengthInSamples, int channels, double sampleRate, int block)
    : channelCount (std::clamp (channels, 1, 2)), blockSize (std::max (1, block))
{
    if (mode == 0)
    {
        impl = std::make_unique<KeyFinderImpl> (lengthInSamples, channelCount, sampleRate, blockSize);
        impl->reset();
    }
    blockBuffer.assign (static_cast<std::size_t> (channelCount) * static_cast<std::size_t> (blockSize), 0.0f);
}

KeyAnalyser::~KeyAnalyser() = default;

bool KeyAnalyser::isValid() const { return impl != nullptr && impl->isValid(); }

int KeyAnalyser::process (const juce::AudioSourceChannelInfo& info)
{
    if (! isValid() || info.buffer == nullptr)
        return info.numSamples;

    const int available = info.buffer->getNumChannels();
    for (int done = 0; done < info.numSamples; done += blockSize)
    {
        const int n = std::min (blockSize, info.numSamples - done);
        for (int c = 0; c < channelCount; ++c)
        {
            const float* source = c < available ? info.buffer->getReadPointer (c, info.startSample + done) : nullptr;
            for (int i = 0; i < n; ++i)
                blockBuffer[static_cast<std::size_t> (i * channelCount + c)] = source != nullptr ? source[i] : 0.0f;
        }
        std::fill (blockBuffer.begin() + n * channelCount, blockBuffer.end(), 0.0f);
        impl->process (blockBuffer.data(), blockSize);
    }
    return info.numSamples;
}

void KeyAnalyser::setBars (double firstDownbeatSeconds, double barSeconds)
{
    if (impl != nullptr)
        impl->setBars (firstDownbeatSeconds, barSeconds);
}

void KeyAnalyser::computeKey()
{
    if (! isValid())
        return;
    impl->compute();
    const int key = impl->getKey();
    if (key >= 0 && key <= 24)
        keyText = keyTextOf (key);
}

juce::String KeyAnalyser::keyTextOf (int key) { return key >= 0 && key < 24 ? juce::String (keyTexts[key]) : juce::String(); }

} // namespace velqa
