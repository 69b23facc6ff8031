#include "velqa/core/audio/analysis/TempoEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace velqa {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int32_t onsetFrameCap = 26460000;
constexpr int maxOnsets = 20000;
constexpr int strongOnsets = 1000;

int orderOf (int n)
{
    int order = 0;
    while ((1 << order) < n)
        ++order;
    return order;
}

/** The least-squares line through beats found, each an index on the grid and its time. */
struct BeatLine
{
    double w = 0.0, wi = 0.0, wt = 0.0, wii = 0.0, wit = 0.0;

    void add (int index, double time)
    {
        w += 1.0;
        wi += index;
        wt += time;
        wii += (double) index * index;
        wit += index * time;
    }

    /** False while the beats added do not fix a line (fewer than two indices). */
    bool fits() const { return w * wii - wi * wi > 0.0; }
    double slope() const { return (w * wit - wi * wt) / (w * wii - wi * wi); }
    double timeAt (int index) const { return (wt - slope() * wi) / w + slope() * index; }
};

template <typename T>
T at (const std::vector<T>& v, long index)
{
    if (v.empty())
        return T {};
    return v[(size_t) std::clamp<long> (index, 0, (long) v.size() - 1)];
}

} // namespace

//==============================================================================
SlidingSpectrum::SlidingSpectrum (int n, int h)
    : length (n), hop (h), window ((size_t) n), tail ((size_t) (n - h), 0.0f), fft (orderOf (n))
{
    for (int i = 0; i < n; ++i)
        window[(size_t) i] = (float) (0.5 * (1.0 - std::cos (2.0 * pi * i / (n - 1))));
}

void SlidingSpectrum::process (const float* samples, float* magnitudes)
{
    float* frame = fft.input();
    const int kept = length - hop;
    std::copy (tail.begin(), tail.end(), frame);
    std::copy (samples, samples + hop, frame + kept);
    std::copy (frame + hop, frame + length, tail.begin());
    for (int i = 0; i < length; ++i)
        frame[i] *= window[(size_t) i];
    fft.perform();
    fft.magnitudes (magnitudes, length / 2);
    magnitudes[0] = 0.0f;
}

//==============================================================================
OnsetPeakPicker::OnsetPeakPicker (double weight)
{
    if (weight > 0.0 && weight < 10.0)
        lambda = (float) weight;
}

void OnsetPeakPicker::filterPass (float* w)
{
    constexpr float b0 = 0.16f, b1 = 0.32f, b2 = 0.16f, a1 = -0.5949f, a2 = 0.2348f;
    x1 = 2.0f * w[0] - w[2];
    x2 = 2.0f * w[0] - w[1];
    for (int n = 0; n < 7; ++n)
    {
        const float in = w[n];
        const float y = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = y;
        w[n] = y;
    }
}

OnsetPeakPicker::Step OnsetPeakPicker::step (float x)
{
    std::copy (history + 1, history + 7, history);
    history[6] = x;
    std::copy (history, history + 7, work);

    filterPass (work);
    std::reverse (work, work + 7);
    filterPass (work);
    std::reverse (work, work + 7);

    float sum = 0.0f;
    for (float v : work)
        sum += v;
    const float mean = sum / 7.0f;
    std::copy (work, work + 7, scratch);
    std::nth_element (scratch, scratch + 3, scratch + 7);
    const float median = scratch[3];

    thresholded[0] = thresholded[1];
    thresholded[1] = thresholded[2];
    thresholded[2] = work[5] - median - lambda * mean;

    const bool peak = thresholded[0] < thresholded[1] && thresholded[1] > thresholded[2] && thresholded[1] > 0.0f;
    return { peak, thresholded[1] };
}

//==============================================================================
TempoBandAnalyser::TempoBandAnalyser (int halfRateFrames, int rate)
    : frames (halfRateFrames / 1024), capacity (frames + 1000), spectrum (2048, 1024), magnitudes (1024)
{
    static constexpr double layout[5][3] = { { 0, 0, 0 }, { 160, 320, 2 }, { 4000, 10000, 2 }, { 2000, 6000, 2 }, { 80, 400, 1 } };
    const float binWidth = (float) rate / 2048.0f;
    for (int b = 1; b <= 4; ++b)
    {
        lowBin[b] = (int) std::floor ((float) layout[b][0] / binWidth);
        highBin[b] = std::min (1024, (int) std::ceil ((float) layout[b][1] / binWidth));
        exponent[b] = (int) layout[b][2];
    }
    for (auto& v : values)
        v.assign ((size_t) capacity, 0.0f);

    // The spectrum is of half-rate samples.
    const double harmonyBinHz = rate / 2.0 / 2048.0;
    firstChromaBin = (int) std::ceil (250.0 / harmonyBinHz);
    lastChromaBin = std::min (1023, (int) std::floor (2000.0 / harmonyBinHz));
    firstBassBin = (int) std::ceil (40.0 / harmonyBinHz);
    pitchClassOfBin.assign (1024, 0);
    for (int k = firstChromaBin; k <= lastChromaBin; ++k)
    {
        const int semitone = (int) std::lround (12.0 * std::log2 (k * harmonyBinHz / 440.0));
        pitchClassOfBin[(size_t) k] = ((semitone + 9) % 12 + 12) % 12;
    }
    harmonyValues.assign ((size_t) capacity * harmonyWidth, 0.0f);
}

void TempoBandAnalyser::process (const float* run)
{
    if (filled >= frames)
        return;
    spectrum.process (run, magnitudes.data());
    for (int b = 1; b <= 4; ++b)
    {
        float sum = 0.0f;
        for (int k = lowBin[b]; k < highBin[b]; ++k)
            sum += magnitudes[(size_t) k];
        values[b - 1][(size_t) filled] = exponent[b] == 2 ? sum * sum : sum;
    }
    float* h = harmonyValues.data() + (size_t) filled * harmonyWidth;
    for (int k = firstChromaBin; k <= lastChromaBin; ++k)
        h[pitchClassOfBin[(size_t) k]] += magnitudes[(size_t) k];
    for (int k = 0; k < harmonyWidth - pitchClasses; ++k)
        h[pitchClasses + k] = magnitudes[(size_t) (firstBassBin + k)];
    ++filled;
}

float TempoBandAnalyser::band (int which, int index) const { return at (values[which - 1], index); }

//==============================================================================
OnsetDetector::OnsetDetector (int capped, int, int h, int k)
    : hop (h), kind (k), hops (capped / h), capacity (hops + 1000), flags ((size_t) capacity, 0),
      strengths ((size_t) capacity, 0.0f), period ((size_t) capacity, 0.0), spectrum (2 * h, h), magnitudes ((size_t) h)
{
    if (kind == 2)
    {
        previous.assign ((size_t) h, 0.0f);
        kicks.assign ((size_t) capacity, 0.0f);
        snares.assign ((size_t) capacity, 0.0f);
    }
}

void OnsetDetector::processHop (const float* x, bool active, bool store)
{
    if (! active)
    {
        ++hopIndex;
        return;
    }
    float level = 0.0f;
    for (int i = 0; i < hop; i += 4)
        level += std::abs (x[i]);
    level /= (float) (hop / 4);

    spectrum.process (x, magnitudes.data());
    float d = 0.0f;
    if (kind == 1)
    {
        for (int k = 0; k < hop; ++k)
            d += (float) (k + 1) * magnitudes[(size_t) k];
    }
    else
    {
        for (int k = 0; k < 25 && k < hop; ++k)
        {
            const float v = (float) (25 - k) * magnitudes[(size_t) k] / 350.0f;
            d += (v * v) * (v * v);
        }
    }
    float kick = 0.0f, snare = 0.0f;
    if (! kicks.empty())
    {
        for (int k = 1; k <= 2; ++k)
            kick += std::max (0.0f, magnitudes[(size_t) k] - previous[(size_t) k]);
        for (int k = 12; k <= 46; ++k)
            snare += std::max (0.0f, magnitudes[(size_t) k] - previous[(size_t) k]);
        std::copy (magnitudes.begin(), magnitudes.begin() + 47, previous.begin());
    }
    auto [peak, value] = picker.step (d);
    if (level <= 0.005f)
        peak = false;
    if (store && hopIndex < capacity)
    {
        flags[(size_t) hopIndex] = peak ? 1 : 0;
        strengths[(size_t) hopIndex] = std::max (value, 0.0f);
        if (! kicks.empty())
        {
            kicks[(size_t) hopIndex] = kick;
            snares[(size_t) hopIndex] = snare;
        }
    }
    ++hopIndex;
}

float OnsetDetector::strength (int index) const
{
    return index >= 0 && index < capacity ? strengths[(size_t) index] : 0.0f;
}

double OnsetDetector::periodicity (int index) const
{
    return index >= 0 && index < capacity ? period[(size_t) index] : 0.0;
}

int OnsetDetector::onsetCount() const
{
    int count = 0;
    for (int i = 0; i < hops; ++i)
        count += flags[(size_t) i];
    return count;
}

void OnsetDetector::computePeriodicity()
{
    struct Onset
    {
        int index;
        float l, m, r;
    };
    std::vector<Onset> onsets;
    for (int i = 0; i < hops && (int) onsets.size() < maxOnsets; ++i)
        if (flags[(size_t) i] != 0)
            onsets.push_back ({ i, strength (i - 1), strength (i), strength (i + 1) });

    float tau = 0.0f;
    if ((int) onsets.size() > strongOnsets)
    {
        std::vector<float> ms;
        ms.reserve (onsets.size());
        for (const auto& o : onsets)
            ms.push_back (o.m);
        std::nth_element (ms.begin(), ms.begin() + strongOnsets, ms.end(), std::greater<float>());
        tau = ms[(size_t) strongOnsets];
    }
    std::vector<Onset> strong;
    for (const auto& o : onsets)
        if (o.m >= tau)
            strong.push_back (o);

    auto add = [this] (long index, double v) {
        if (index >= 0 && index < capacity)
            period[(size_t) index] += v;
    };
    for (size_t a = 0; a < strong.size(); ++a)
    {
        const auto& A = strong[a];
        for (size_t b = a + 1; b < strong.size(); ++b)
        {
            const auto& B = strong[b];
            const long d = B.index - A.index;
            if (d <= 20)
                continue;
            add (d - 2, (double) A.r * B.l);
            add (d - 1, (double) A.m * B.l + (double) A.r * B.m);
            add (d, (double) A.l * B.l + (double) A.m * B.m + (double) A.r * B.r);
            add (d + 1, (double) A.l * B.m + (double) A.m * B.r);
            add (d + 2, (double) A.l * B.r);
        }
    }
    for (int k = 0; k < hops; ++k)
        period[(size_t) k] *= std::min (30.0, (double) hops / (double) (hops - k));
}

//==============================================================================
TempoEngine::TempoEngine (std::int64_t totalSamples, int inputRate, int blockSamples, bool stereo)
{
    reduction = stereo ? 2 : 1;
    sampleRate = inputRate;
    // Twice or four times 44.1 or 48 kHz is analysed at 44.1 or 48 kHz: the detectors' bins and
    // hops then keep their frequencies and times (at 88.2 kHz the snare's bins held the hats).
    for (const int analysisRate : { 44100, 48000 })
    {
        if (inputRate == 2 * analysisRate || inputRate == 4 * analysisRate)
        {
            decimation = inputRate / analysisRate;
            reduction *= decimation;
            sampleRate = analysisRate;
        }
    }
    // Half of 44.1 kHz is analysed at 44.1 kHz, each frame followed by a zero the low-pass
    // fills in (its detectors' frames were twice as long, its lines a low hop late).
    if (inputRate == 22050)
    {
        interpolation = 2;
        sampleRate = 44100;
    }
    // An eighth-order Butterworth low-pass at 0.42 of the lower rate, as four sections at the
    // higher one.
    if (decimation > 1 || interpolation > 1)
    {
        const double w = 2.0 * 3.14159265358979323846 * 0.42 * std::min (sampleRate, inputRate) / std::max (sampleRate, inputRate);
        const double qs[4] = { 0.50979558, 0.60134489, 0.89997622, 2.56291545 };
        for (int i = 0; i < 4; ++i)
        {
            const double alpha = std::sin (w) / (2.0 * qs[i]), c = std::cos (w), a0 = 1.0 + alpha;
            auto& f = antiAlias[i];
            f.b0 = (float) ((1.0 - c) / 2.0 / a0);
            f.b1 = (float) ((1.0 - c) / a0);
            f.b2 = f.b0;
            f.a1 = (float) (-2.0 * c / a0);
            f.a2 = (float) ((1.0 - alpha) / a0);
        }
    }
    hopRate = sampleRate / 128.0;
    hopSecs = 128.0 / sampleRate;
    blockFrames = blockSamples / reduction * interpolation;
    // Frames after the downmix and rate reduction; a count beyond 32 bits (days of audio) is
    // analysed as far as 32 bits reach.
    totalFrames = (int32_t) std::clamp<std::int64_t> (totalSamples / reduction * interpolation, 0, std::numeric_limits<int32_t>::max());

    valid = blockFrames >= 2048 && blockFrames % 2048 == 0 && (int64_t) totalFrames >= 10 * (int64_t) sampleRate
            && inputRate >= 22050;
    if (! valid)
        return;

    position = 0;
    cappedFrames = std::min (totalFrames, onsetFrameCap);
    halfRate.assign ((size_t) blockFrames / 2, 0.0f);
    if (interpolation > 1)
        interpolated.assign ((size_t) blockFrames, 0.0f);
    bands = std::make_unique<TempoBandAnalyser> (totalFrames / 2, sampleRate);
    onsetsFine = std::make_unique<OnsetDetector> (cappedFrames, sampleRate, 128, 1);
    onsetsLow = std::make_unique<OnsetDetector> (cappedFrames, sampleRate, 256, 2);
}

TempoEngine::~TempoEngine() = default;

bool TempoEngine::process (float* block)
{
    if (! valid || position > totalFrames)
        return false;

    const int channels = reduction / decimation;
    const auto lowPass = [this] (float x) {
        for (auto& f : antiAlias)
        {
            const float y = f.b0 * x + f.z1;
            f.z1 = f.b1 * x - f.a1 * y + f.z2;
            f.z2 = f.b2 * x - f.a2 * y;
            x = y;
        }
        return x;
    };
    if (interpolation > 1)
    {
        for (int n = 0; n < blockFrames / 2; ++n)
        {
            const float x = channels == 2 ? block[2 * n] + block[2 * n + 1] : 2.0f * block[n];
            interpolated[(size_t) (2 * n)] = lowPass (x);
            interpolated[(size_t) (2 * n + 1)] = lowPass (0.0f);
        }
        block = interpolated.data();
    }
    else if (decimation == 1)
    {
        if (channels == 2)
            for (int k = 0; k < blockFrames; ++k)
                block[k] = (block[2 * k] + block[2 * k + 1]) * 0.5f;
    }
    else
    {
        // Each input frame's mix through the low-pass, every decimation-th kept: in place, as
        // a frame is written only where one already read lay.
        int kept = 0;
        const int inputFrames = blockFrames * decimation;
        for (int n = 0; n < inputFrames; ++n)
        {
            const float x = lowPass (channels == 2 ? (block[2 * n] + block[2 * n + 1]) * 0.5f : block[n]);
            if (n % decimation == decimation - 1)
                block[kept++] = x;
        }
    }

    for (int i = 0; i < blockFrames / 2; ++i)
        halfRate[(size_t) i] = (block[2 * i] + block[2 * i + 1]) * 0.5f;
    for (int i = 0; i + 1024 <= blockFrames / 2; i += 1024)
        bands->process (halfRate.data() + i);

    const int64_t rate = sampleRate;
    const int64_t pos = position;
    const bool active = (10 * rate < pos && pos < 130 * rate)
                        || ((int64_t) cappedFrames - 100 * rate < pos && pos < (int64_t) cappedFrames - 10 * rate)
                        || (int64_t) totalFrames < 210 * rate;

    for (int i = 0; i + 128 <= blockFrames; i += 128)
        onsetsFine->processHop (block + i, active, active);
    for (int i = 0; i + 256 <= blockFrames; i += 256)
        onsetsLow->processHop (block + i, active, active);

    position += blockFrames;
    return active;
}

bool TempoEngine::onsetAtHop (int hopIndex) const { return onsetsFine != nullptr && onsetsFine->onsetAt (hopIndex); }

double TempoEngine::scan (double from, double to, double step, bool fine) const
{
    const int nf = onsetsFine->hopCount();
    double best = 60.0, highest = 0.0, lowest = std::numeric_limits<double>::max();
    bool scored = false;
    for (double t = from; t < to; t += step)
    {
        const double lag = 60.0 / t * hopRate;
        double sf = 0.0, sl = 0.0;
        int count = 0;
        if (! fine)
        {
            const double limit = std::min (nf, 5000);
            for (double x = lag; x < limit; x += lag)
            {
                const int r = (int) std::floor (x + 0.5);
                const int q = (int) std::floor (x / 2.0 + 0.5);
                sf += (onsetsFine->periodicity (r - 1) + onsetsFine->periodicity (r) + onsetsFine->periodicity (r + 1)) / x;
                sl += (onsetsLow->periodicity (q - 1) + onsetsLow->periodicity (q) + onsetsLow->periodicity (q + 1)) / x;
                ++count;
            }
        }
        else
        {
            for (double x = lag; x < nf; x += lag)
            {
                if (x <= nf / 2.0)
                    continue;
                sf += onsetsFine->periodicity ((int) std::floor (x + 0.5)) * x;
                sl += onsetsLow->periodicity ((int) std::floor (x / 2.0 + 0.5)) * x;
                ++count;
            }
        }
        if (count == 0)
            continue;
        const double score = (sf / count) * (sl / count);
        scored = true;
        if (score > highest)
        {
            highest = score;
            best = t;
        }
        lowest = std::min (lowest, score);
    }
    if (fine && (! scored || std::log10 ((highest + 0.001) / (lowest + 0.001)) < 1.5))
        return 0.0;
    return best;
}

double TempoEngine::onsetShare (double bpm) const
{
    const int hops = onsetsFine->hopCount();
    const double period = 60.0 / bpm * hopRate;
    const int reach = (int) std::ceil (0.012 * hopRate);
    const int window = (int) (10.0 * hopRate);
    if (! (period > 2.0 * reach) || hops < window)
        return 0.0;
    // Whether an onset lies within the reach of each hop: onsets of at least half the typical
    // strength (the weakest come and go with the last digits of the spectra).
    std::vector<float> strengths;
    for (int h = 0; h < hops; ++h)
        if (onsetsFine->onsetAt (h))
            strengths.push_back (onsetsFine->strength (h));
    if (strengths.empty())
        return 0.0;
    std::nth_element (strengths.begin(), strengths.begin() + (long) strengths.size() / 2, strengths.end());
    const float weakest = 0.5f * strengths[strengths.size() / 2];
    const auto strong = [&] (int h) { return onsetsFine->onsetAt (h) && onsetsFine->strength (h) >= weakest; };
    std::vector<uint8_t> near ((size_t) hops, 0);
    for (int h = 0; h < hops; ++h)
        if (strong (h))
            for (int k = std::max (0, h - reach); k <= std::min (hops - 1, h + reach); ++k)
                near[(size_t) k] = 1;
    double total = 0.0;
    int windows = 0;
    for (int start = 0; start + window <= hops; start += window)
    {
        int onsets = 0;
        for (int h = start; h < start + window; ++h)
            onsets += strong (h) ? 1 : 0;
        // Too few onsets to tell (a window outside those analysed, a break without drums).
        if (onsets < (int) (window / period))
            continue;
        // A live band's drift, or a tempo change, moves the lines off the beats within a window:
        // each is also tried at tempi up to 6.4 % either side of this one (a change of a few BPM),
        // in steps that keep its ends within the reach.
        double bestShare = 0.0;
        for (int local = -16; local <= 16; ++local)
        {
            const double localPeriod = period * (1.0 + 0.004 * local);
            for (int phase = 0; phase < (int) std::ceil (localPeriod); ++phase)
            {
                int lines = 0, hit = 0;
                for (double x = start + phase; x < start + window; x += localPeriod, ++lines)
                    hit += near[(size_t) std::floor (x)];
                if (lines > 0)
                    bestShare = std::max (bestShare, (double) hit / lines);
            }
        }
        total += bestShare;
        ++windows;
    }
    return windows > 0 ? total / windows : 0.0;
}

void TempoEngine::estimatePhase (double bpm, TempoCandidate& record) const
{
    const double pb = 60.0 / bpm * hopRate;
    const int nf = onsetsFine->hopCount();

    const int rowsA = (int) std::ceil (8.0 * pb);
    std::vector<std::array<double, 4>> A ((size_t) rowsA, { 0, 0, 0, 0 });
    for (int i = 0; i < rowsA; ++i)
        for (double w = 0.0; w < nf - 8.0 * pb; w += 8.0 * pb)
        {
            const double u = (i + w) / 16.0;
            const double h = (1.0 - std::cos (pi * (u - std::floor (u)))) / 2.0;
            A[(size_t) i][0] += onsetsFine->strength ((int) std::floor (w + i + 0.5));
            for (int b = 1; b <= 3; ++b)
                A[(size_t) i][(size_t) b] += bands->band (b, (int) std::ceil (u)) * h + bands->band (b, (int) std::floor (u)) * (1.0 - h);
        }

    auto rowOf = [] (double r, int rows) { return std::clamp ((int) std::floor (r), 0, rows - 1); };

    const int rowsB = (int) std::ceil (2.0 * pb);
    std::vector<std::array<double, 4>> B ((size_t) rowsB, { 0, 0, 0, 0 });
    for (int j = 0; j < rowsB; ++j)
        for (int k = 0; k < 4; ++k)
        {
            const auto& a = A[(size_t) rowOf (k * 2.0 * pb + j, rowsA)];
            auto& b = B[(size_t) j];
            b[0] += a[0];
            b[1] = std::max (b[1], a[1]);
            b[2] += a[3] * a[2];
        }
    for (int j = 0; j < rowsB; ++j)
        B[(size_t) j][3] = B[(size_t) rowOf (std::fmod (pb + j, 2.0 * pb), rowsB)][2]
                           * B[(size_t) rowOf (std::fmod ((double) j, 2.0 * pb), rowsB)][1];

    const int rowsC = (int) std::ceil (pb);
    std::vector<std::array<double, 4>> C ((size_t) rowsC, { 0, 0, 0, 0 });
    for (int j = 0; j < rowsC; ++j)
        for (int k = 0; k < 2; ++k)
        {
            const auto& b = B[(size_t) rowOf (k * pb + j, rowsB)];
            auto& c = C[(size_t) j];
            c[0] += b[0];
            for (int m = 1; m <= 3; ++m)
                c[(size_t) m] = std::max (c[(size_t) m], b[(size_t) m]);
        }

    // A rounded row equal to the row count wraps to the first row: the table is one beat around.
    auto wrapRow = [] (double r, int rows) {
        int row = (int) std::floor (r + 0.5);
        return ((row % rows) + rows) % rows;
    };
    const int halfWidth = sampleRate * 18 / 44100;
    double bestEnergy = -1.0;
    int kBest = 0, anchor = 0;
    for (int k = 0; k < rowsC; ++k)
    {
        if (! (C[(size_t) k][3] > bestEnergy))
            continue;
        bestEnergy = C[(size_t) k][3];
        kBest = k;
        double strongest = 0.0;
        for (int e = -halfWidth; e <= halfWidth; ++e)
        {
            const int row = wrapRow (std::fmod (e + pb + k, pb), rowsC);
            if (C[(size_t) row][0] > strongest)
            {
                strongest = C[(size_t) row][0];
                anchor = row;
            }
        }
    }

    const double period = 60.0 / bpm;
    record.phase = std::fmod (anchor * hopSecs - 0.008 + period, period);
    const double q = std::fmod (kBest + pb, 2.0 * pb);
    const double below = B[(size_t) wrapRow (q, rowsB)][3];
    const double r = below != 0.0 ? B[(size_t) wrapRow (kBest, rowsB)][3] / below : 0.0;
    const double p = record.phase * hopRate;
    record.ratio = std::abs (kBest - p) > std::abs (q - p) ? (r != 0.0 ? 1.0 / r : 0.0) : r;
}

void TempoEngine::placeBeats (TempoCandidate& record) const
{
    record.beats.clear();
    record.beatCount = 0;
    record.downbeat = 0;
    if (record.bpm <= 0.0)
        return;

    const double period = 60.0 / record.bpm;
    const double pb = period * hopRate;
    record.beatCount = (int32_t) std::ceil (record.duration * record.bpm / 60.0);
    record.beats.resize ((size_t) record.beatCount);

    // Onsets on the beats against onsets a quarter of a beat from them (where neither the
    // beats nor the eighths of a drum part fall), on whichever side holds fewer: dembow's
    // snare plays the last sixteenth before beats 2 and 4, never the one after a beat.
    const int hops = onsetsFine->hopCount();
    const auto onsetNear = [&] (double seconds) {
        const int centre = (int) std::floor ((seconds + 0.008) * hopRate + 0.5);
        double strongest = 0.0;
        for (int h = std::max (0, centre - 2); h <= std::min (hops - 1, centre + 2); ++h)
            strongest = std::max (strongest, (double) onsetsFine->strength (h));
        return strongest;
    };
    double onBeats = 0.0, after = 0.0, before = 0.0, onSixteenths = 0.0, between = 0.0;

    double maxStrength = 0.0;
    for (int i = 0; i < record.beatCount; ++i)
    {
        auto& beat = record.beats[(size_t) i];
        beat.time = i * period + record.phase;
        onBeats += onsetNear (beat.time);
        after += onsetNear (beat.time + period / 4.0);
        before += onsetNear (beat.time + 3.0 * period / 4.0);
        for (int k = 0; k < 4; ++k)
        {
            onSixteenths += onsetNear (beat.time + k * period / 4.0);
            between += onsetNear (beat.time + (2 * k + 1) * period / 8.0);
        }
        const double pos = (beat.time + 0.008) * hopRate;
        double s = 0.0;
        if (record.fine)
        {
            const int first = (int) std::floor (pos / 16.0);
            for (int k = 0; k < 7; ++k)
                s += bands->band (4, first + k);
        }
        else
        {
            for (int k = 0; k < (int) std::ceil (pb); ++k)
                s += bands->band (4, (int) std::floor ((k + pos) / 16.0 + 0.5));
        }
        beat.strength = s;
        maxStrength = std::max (maxStrength, s);
    }
    const double aside = std::min (after, before);
    record.beatContrast = aside > 0.0 ? onBeats / aside : (onBeats > 0.0 ? 1.0e6 : 0.0);
    record.gridContrast = between > 0.0 ? onSixteenths / between : (onSixteenths > 0.0 ? 1.0e6 : 0.0);

    // A tempo that drifts leaves the straight lines far from the beats over much of the
    // track: the sixteenths' contrast is also taken over ten seconds at a time, each at the
    // phase where its sixteenths hold the most, and the middle of those counts where higher.
    const double window = 10.0;
    std::vector<double> contrasts;
    for (double from = 0.0; from + window <= record.duration; from += window)
    {
        const int steps = 32;
        double bestOn = 0.0, bestBetween = 0.0;
        for (int p = 0; p < steps; ++p)
        {
            const double phase = from + p * period / 4.0 / steps;
            double on = 0.0, off = 0.0;
            for (double t = phase; t < from + window; t += period / 4.0)
            {
                on += onsetNear (t);
                off += onsetNear (t + period / 8.0);
            }
            if (on > bestOn)
            {
                bestOn = on;
                bestBetween = off;
            }
        }
        if (bestOn > 0.0)
            contrasts.push_back (bestBetween > 0.0 ? bestOn / bestBetween : 1.0e6);
    }
    if (contrasts.size() >= 3)
    {
        std::nth_element (contrasts.begin(), contrasts.begin() + (long) contrasts.size() / 2, contrasts.end());
        record.gridContrast = std::max (record.gridContrast, contrasts[contrasts.size() / 2]);
    }
    for (auto& beat : record.beats)
    {
        beat.strength /= maxStrength + 1e-10;
        if (beat.strength > 0.5)
            beat.strength = std::sqrt (beat.strength - 0.5) * 0.7 + 0.5;
    }

    double G[4] = { 0, 0, 0, 0 };
    for (int i = 0; i < record.beatCount; ++i)
        G[i % 4] += record.beats[(size_t) i].strength;
    if (record.ratio > 5.0)
        G[1] = G[3] = 0.0;
    if (record.ratio < 0.2)
        G[0] = G[2] = 0.0;
    const double gMax = *std::max_element (G, G + 4) + 1e-10;
    for (auto& g : G)
        g /= gMax;

    int chosen = -1;
    for (int i = 0; i < record.beatCount - 1; ++i)
        if (G[i % 4] > 0.6 && record.beats[(size_t) i].strength >= 0.5)
        {
            chosen = i;
            break;
        }
    if (record.beatCount > 0 && record.beats[0].strength > 0.4 && G[0] > 0.6)
        chosen = 0;
    record.downbeat = chosen < 0 ? 0 : chosen % 4;
}

GridPlacement TempoEngine::alignGrid (double bpm, double phase) const
{
    GridPlacement placed { bpm, phase, phase };
    if (! valid || ! (bpm > 0.0))
        return placed;

    const double period = 60.0 / bpm;
    const double sixteenth = period / 4.0;
    const double duration = (double) totalFrames / sampleRate;
    const double lowHopRate = sampleRate / 256.0;
    const int lowHops = onsetsLow->hopCount();

    // The kick's and the snare's rise on each sixteenth of a bar from `phase`, summed over the
    // track; an attack is looked for within 17 ms of its sixteenth (swing, drift).
    double kick[16] {}, snare[16] {};
    const double start = std::fmod (phase, period);
    for (int k = 0;; ++k)
    {
        const double t = start + k * sixteenth;
        if (t >= duration)
            break;
        kick[k % 16] += riseNear (t, true);
        snare[k % 16] += riseNear (t, false);
    }
    double kickTotal = 0.0, snareTotal = 0.0;
    for (int s = 0; s < 16; ++s)
    {
        kickTotal += kick[s];
        snareTotal += snare[s];
    }
    for (int s = 0; s < 16; ++s)
    {
        kick[s] = kickTotal > 0.0 ? kick[s] / kickTotal : 0.0;
        snare[s] = snareTotal > 0.0 ? snare[s] / snareTotal : 0.0;
    }

    // How well a bar starting on sixteenth d fits the drum patterns of the music: a kick on
    // "one" and the snare on the backbeat (2 and 4), at this tempo or at twice it (drum and
    // bass read at half speed, dembow): then each of the grid's bars holds two bars of the
    // pattern, the kick on both "ones", the snare on the backbeats between the grid's lines.
    constexpr double noSnare = 0.05;
    const auto at = [] (const double* lane, int s) { return lane[((s % 16) + 16) % 16]; };
    // Read at twice the tempo, a bar without a kick on every beat must have its snare on both
    // backbeats of each half: a break's kicks on "one" and on the "and" of 1 and 3, with the
    // snare on 2 and 4, fit half a beat late otherwise (or keep lines that lie there), its
    // snare taken for the backbeats of the halves. Under dembow's kick on every beat its
    // snare on the last sixteenth of each half counts alone.
    // A snare hit standing out of the sixteenths either side: a break's ghost notes and the
    // kick heard in the snare's band give the lane a floor that is no backbeat.
    const auto standing = [&] (int s) { return std::max (0.0, at (snare, s) - 0.5 * (at (snare, s - 1) + at (snare, s + 1))); };
    const auto fit = [&] (int d) {
        const double backbeat = at (kick, d) * (at (snare, d + 4) + at (snare, d + 12) + noSnare);
        const bool everyBeat = std::min (at (kick, d + 4), at (kick, d + 12)) >= 0.5 * std::min (at (kick, d), at (kick, d + 8));
        const double snares = everyBeat ? at (snare, d + 2) + at (snare, d + 10) + at (snare, d + 6) + at (snare, d + 14)
                                        : 2.0 * std::min (standing (d + 2) + standing (d + 10), standing (d + 6) + standing (d + 14));
        const double doubled = 2.0 * std::min (at (kick, d), at (kick, d + 8)) * (snares + noSnare);
        return std::max (backbeat, doubled);
    };
    double fits[16] {};
    int bestStart = 0;
    for (int d = 0; d < 16; ++d)
    {
        fits[d] = fit (d);
        if (fits[d] > fits[bestStart])
            bestStart = d;
    }
    // Without a kick standing out on some sixteenth there is no pattern to follow, and where
    // the lines already lie nearly as well as anywhere (a click on every beat) nothing tells
    // them to move: they stay where the onsets put them.
    double asPlaced = 0.0;
    for (int d = 0; d < 16; d += 4)
        asPlaced = std::max (asPlaced, fits[d]);
    int shift = fits[bestStart] > 0.01 && fits[bestStart] > 1.2 * asPlaced ? bestStart % 4 : 0;
    double first = start + shift * sixteenth;
    // The first line a whole beat in moves back to the track's first beat: its sixteenth in
    // the bar of the fits is then a beat earlier.
    if (first >= period)
    {
        first -= period;
        shift += 12;
    }

    // Where the chords and the bass change: per beat what the harmony holds, and the change
    // from the two beats before each beat to the two from it.
    const double frameSeconds = 2048.0 / sampleRate;
    const int frames = bands->framesFilled();
    const int beatCount = (int) std::floor ((duration - first) / period);
    constexpr int width = TempoBandAnalyser::harmonyWidth, classes = TempoBandAnalyser::pitchClasses;
    std::vector<float> held ((size_t) std::max (0, beatCount) * width, 0.0f);
    for (int i = 0; i < beatCount; ++i)
    {
        float* h = held.data() + (size_t) i * width;
        const int from = (int) std::ceil ((first + i * period) / frameSeconds);
        const int to = std::min (frames, (int) std::ceil ((first + (i + 1) * period) / frameSeconds));
        for (int f = from; f < to; ++f)
        {
            const float* v = bands->harmony (f);
            for (int c = 0; c < width; ++c)
                h[c] += v[c];
        }
    }
    const auto change = [&] (int i) {
        // 1 - cosine between the two beats before and the two from beat i, for the pitch
        // classes and for the bass bins apart.
        double total = 0.0;
        for (int part = 0; part < 2; ++part)
        {
            const int lo = part == 0 ? 0 : classes, hi = part == 0 ? classes : width;
            double before[width] {}, after[width] {};
            for (int c = lo; c < hi; ++c)
            {
                before[c] = held[(size_t) (i - 2) * width + c] + held[(size_t) (i - 1) * width + c];
                after[c] = held[(size_t) i * width + c] + held[(size_t) (i + 1) * width + c];
            }
            double dot = 0.0, bb = 0.0, aa = 0.0;
            for (int c = lo; c < hi; ++c)
            {
                dot += before[c] * after[c];
                bb += before[c] * before[c];
                aa += after[c] * after[c];
            }
            if (bb > 0.0 && aa > 0.0)
                total += 1.0 - dot / std::sqrt (bb * aa);
        }
        return total;
    };
    double harmonic[4] {};
    for (int i = 2; i + 1 < beatCount; ++i)
        harmonic[i % 4] += change (i);

    // The bar's "one": the drum pattern's and the harmony's, each as a share of its best.
    double bestFit = 0.0, bestChange = 0.0;
    for (int o = 0; o < 4; ++o)
    {
        bestFit = std::max (bestFit, at (fits, shift + 4 * o));
        bestChange = std::max (bestChange, harmonic[o]);
    }
    int one = 0;
    double bestScore = -1.0;
    for (int o = 0; o < 4; ++o)
    {
        const double score = (bestFit > 0.0 ? at (fits, shift + 4 * o) / bestFit : 0.0)
                             + (bestChange > 0.0 ? harmonic[o] / bestChange : 0.0);
        if (score > bestScore)
        {
            bestScore = score;
            one = o;
        }
    }

    // Three beats a bar: the kicks on the beats, and the chords' changes, repeat every third
    // beat and not every fourth. Then the "one" is the beat of the three where both are
    // strongest.
    int barBeats = 4;
    if (beatCount >= 24)
    {
        std::vector<double> kicks ((size_t) beatCount, 0.0), changes ((size_t) beatCount, 0.0);
        for (int i = 0; i < beatCount; ++i)
        {
            kicks[(size_t) i] = riseNear (first + i * period, true);
            changes[(size_t) i] = i >= 2 && i + 1 < beatCount ? change (i) : 0.0;
        }
        // Normalised autocorrelation at a lag; 0 for a lane that hardly varies (a kick on
        // every beat says nothing of the bar).
        const auto repeats = [] (const std::vector<double>& lane, int lag) {
            double mean = 0.0;
            for (const double v : lane)
                mean += v;
            mean /= (double) lane.size();
            double power = 0.0, together = 0.0;
            for (std::size_t i = 0; i < lane.size(); ++i)
            {
                power += (lane[i] - mean) * (lane[i] - mean);
                if (i + (std::size_t) lag < lane.size())
                    together += (lane[i] - mean) * (lane[i + (std::size_t) lag] - mean);
            }
            if (! (mean > 0.0) || std::sqrt (power / (double) lane.size()) < 0.25 * mean)
                return 0.0;
            return together / power;
        };
        const double byThree = repeats (kicks, 3) + repeats (changes, 3), byFour = repeats (kicks, 4) + repeats (changes, 4);
        if (byThree > byFour + 0.5 && std::max (repeats (kicks, 3), repeats (changes, 3)) > 0.4)
        {
            barBeats = 3;
            double kick3[3] {}, change3[3] {};
            for (int i = 0; i < beatCount; ++i)
            {
                kick3[i % 3] += kicks[(size_t) i];
                change3[i % 3] += changes[(size_t) i];
            }
            const double topKick = *std::max_element (kick3, kick3 + 3), topChange = *std::max_element (change3, change3 + 3);
            bestScore = -1.0;
            for (int o = 0; o < 3; ++o)
            {
                const double score = (topKick > 0.0 ? kick3[o] / topKick : 0.0) + (topChange > 0.0 ? change3[o] / topChange : 0.0);
                if (score > bestScore)
                {
                    bestScore = score;
                    one = o;
                }
            }
        }
    }

    // The tempo the lines keep over the whole track: a straight line fitted to the strongest
    // kick or snare attack within 25 ms of each line (the drums the lines follow, not the hats,
    // whose attacks the detectors place a little differently), weighted by its strength. A
    // tempo found from how often onsets repeat leans a little wherever the tempo drifts, a fit
    // to where the beats lie does not. The lines keep their place at the middle of the attacks
    // fitted.
    const int reach = (int) std::ceil (0.025 * lowHopRate);
    std::vector<std::array<double, 3>> attacks; // line, seconds, strength
    double fitted = period;
    // Twice: lines the first fit moves reach the attacks of a drifting track's ends.
    for (int sweep = 0; sweep < 2; ++sweep)
    {
        attacks.clear();
        const auto rise = [&] (int h) { return h >= 0 && h < lowHops ? (double) onsetsLow->kickRise (h) + onsetsLow->snareRise (h) : 0.0; };
        for (int i = 0;; ++i)
        {
            const double line = first + i * fitted;
            if (line >= duration)
                break;
            const int centre = (int) std::floor (line * lowHopRate + 0.5) + 1;
            int strongestHop = -1;
            double strongest = 0.0;
            for (int h = std::max (0, centre - reach); h <= std::min (lowHops - 1, centre + reach); ++h)
                if (rise (h) > strongest)
                {
                    strongest = rise (h);
                    strongestHop = h;
                }
            if (strongestHop < 0)
                continue;
            // Between hops, where a parabola through the strongest and its neighbours peaks.
            const double before = rise (strongestHop - 1), after = rise (strongestHop + 1);
            const double curve = before - 2.0 * strongest + after;
            const double offset = curve < 0.0 ? std::clamp (0.5 * (before - after) / curve, -0.5, 0.5) : 0.0;
            attacks.push_back ({ (double) i, (strongestHop - 1 + offset) / lowHopRate, strongest });
        }
        if (attacks.size() < 16)
            break;
        // Attacks far weaker than the typical one are a hat or noise next to a silent beat.
        std::vector<double> strengths;
        for (const auto& a : attacks)
            strengths.push_back (a[2]);
        std::nth_element (strengths.begin(), strengths.begin() + (long) strengths.size() / 2, strengths.end());
        const double typical = strengths[strengths.size() / 2];
        // Fitted twice: the second time without the attacks the first fit leaves far off its
        // line (the beats of another tempo in a track that changes, a fill).
        std::vector<bool> kept (attacks.size());
        for (std::size_t k = 0; k < attacks.size(); ++k)
            kept[k] = attacks[k][2] >= 0.25 * typical;
        double slope = 0.0, w = 0.0, wi = 0.0, slopeError = 0.0;
        bool fittedWell = false;
        for (int pass = 0; pass < 2; ++pass)
        {
            double wt = 0.0, wii = 0.0, wit = 0.0;
            w = wi = 0.0;
            int used = 0;
            for (std::size_t k = 0; k < attacks.size(); ++k)
            {
                if (! kept[k])
                    continue;
                const auto& [i, t, strength] = attacks[k];
                w += strength;
                wi += strength * i;
                wt += strength * t;
                wii += strength * i * i;
                wit += strength * i * t;
                ++used;
            }
            const double spread = w * wii - wi * wi;
            fittedWell = used >= 16 && spread > 0.0;
            if (! fittedWell)
                break;
            slope = (w * wit - wi * wt) / spread;
            const double intercept = (wt - slope * wi) / w;
            if (pass == 1)
            {
                // The slope's standard error, from the attacks' scatter about the line.
                double scatter = 0.0, leverage = 0.0;
                for (std::size_t k = 0; k < attacks.size(); ++k)
                    if (kept[k])
                    {
                        const double miss = attacks[k][1] - intercept - slope * attacks[k][0];
                        scatter += miss * miss;
                        leverage += (attacks[k][0] - wi / w) * (attacks[k][0] - wi / w);
                    }
                slopeError = leverage > 0.0 ? std::sqrt (scatter / std::max (1, used - 2) / leverage) : 0.0;
                break;
            }
            std::vector<double> misses;
            for (std::size_t k = 0; k < attacks.size(); ++k)
                if (kept[k])
                    misses.push_back (std::abs (attacks[k][1] - intercept - slope * attacks[k][0]));
            std::nth_element (misses.begin(), misses.begin() + (long) misses.size() / 2, misses.end());
            const double allowed = std::max (0.003, 2.5 * misses[misses.size() / 2]);
            for (std::size_t k = 0; k < attacks.size(); ++k)
                kept[k] = kept[k] && std::abs (attacks[k][1] - intercept - slope * attacks[k][0]) <= allowed;
        }
        // Only a refinement: a slope far from the tempo found is a fit to the wrong attacks,
        // and one within three standard errors of it tells nothing more (the attacks lie on a
        // coarser clock than the tempo found from thousands of onset pairs).
        const double off = std::abs (slope - fitted);
        if (fittedWell && std::abs (slope - period) < 0.003 * period && off > 3.0 * slopeError)
        {
            const double middle = wi / w;
            // In steps of a ten-thousandth of a BPM: the fit's last digits were seen to differ
            // between analyses of one file on two threads at once, and a file always reads the
            // same tempo.
            const double refined = 60.0 / (std::round (60.0 / slope * 1.0e4) / 1.0e4);
            first = first + middle * fitted - middle * refined;
            fitted = refined;
            while (first < 0.0)
            {
                first += fitted;
                one = (one + barBeats - 1) % barBeats;
            }
        }
    }

    placed.beatsPerBar = barBeats;
    placed.bpm = 60.0 / fitted;
    placed.firstBeat = first;
    placed.downbeat = first + one * fitted;
    return placed;
}

std::vector<double> TempoEngine::followBeats (const GridPlacement& placed) const
{
    if (! valid || ! (placed.bpm > 0.0))
        return {};
    const double period = 60.0 / placed.bpm;
    const double duration = (double) totalFrames / sampleRate;
    const double lowHopRate = sampleRate / 256.0;
    const int lowHops = onsetsLow->hopCount();
    const auto rise = [&] (int h) { return h >= 0 && h < lowHops ? (double) onsetsLow->kickRise (h) + onsetsLow->snareRise (h) : 0.0; };

    // The strongest attack within the reach of a time: its seconds (between hops, where a
    // parabola through it and its neighbours peaks) and strength.
    const auto attackNear = [&] (double seconds, double reach) {
        const int centre = (int) std::floor (seconds * lowHopRate + 0.5) + 1;
        const int span = (int) std::ceil (reach * lowHopRate);
        int strongestHop = -1;
        double strongest = 0.0;
        for (int h = std::max (0, centre - span); h <= std::min (lowHops - 1, centre + span); ++h)
            if (rise (h) > strongest)
            {
                strongest = rise (h);
                strongestHop = h;
            }
        if (strongestHop < 0)
            return std::pair<double, double> { seconds, 0.0 };
        const double before = rise (strongestHop - 1), after = rise (strongestHop + 1);
        const double curve = before - 2.0 * strongest + after;
        const double offset = curve < 0.0 ? std::clamp (0.5 * (before - after) / curve, -0.5, 0.5) : 0.0;
        return std::pair<double, double> { (strongestHop - 1 + offset) / lowHopRate, strongest };
    };

    const int count = (int) std::floor ((duration - placed.firstBeat) / period) + 1;
    if (count < 32)
        return {};

    // How strong an attack on a beat typically is, on the lines of a straight grid from origin.
    std::vector<double> strengths;
    const auto typicalFrom = [&] (double origin) {
        strengths.clear();
        for (int i = 0; i < count; ++i)
            strengths.push_back (attackNear (origin + i * period, 0.025).second);
        std::nth_element (strengths.begin(), strengths.begin() + count / 2, strengths.end());
        return strengths[(size_t) count / 2];
    };
    double origin = placed.firstBeat;
    double typical = typicalFrom (origin);
    if (! (typical > 0.0))
        return {};

    // Beat by beat: the next beat is looked for where a line through the last attacks found
    // leads, within an eighth of a beat (short of the sixteenths around it). The straight grid
    // lies far off a drifting band's beats somewhere (its ends, or its middle); the beats are
    // followed out both ways from the stretch of it that keeps closest to the attacks.
    const double reach = std::min (0.06, period / 8.0);
    const auto onLine = [&] (int i) { return attackNear (origin + i * period, 0.015).second >= 0.5 * typical; };
    constexpr int stretch = 16;
    const auto closestStretch = [&] {
        int inStretch = 0, most = -1, start = 0;
        for (int i = 0; i < count; ++i)
        {
            inStretch += onLine (i) ? 1 : 0;
            if (i >= stretch)
                inStretch -= onLine (i - stretch) ? 1 : 0;
            if (i >= stretch - 1 && inStretch > most)
            {
                most = inStretch;
                start = i + 1 - stretch;
            }
        }
        return start;
    };
    int anchor = closestStretch();
    // Where the beats drift the straight grid may have settled on the off-beats (a waltz's
    // hats between its kick and snares): where the attacks half a beat from its lines are
    // twice as strong over that stretch, the beats are followed from there.
    {
        double on = 0.0, off = 0.0;
        for (int i = anchor; i < std::min (count, anchor + stretch); ++i)
        {
            on += attackNear (origin + i * period, reach).second;
            off += attackNear (origin + (i + 0.5) * period, reach).second;
        }
        constexpr double offBeatsStronger = 2.0;
        if (off >= offBeatsStronger * on && on > 0.0)
        {
            origin += 0.5 * period;
            typical = typicalFrom (origin);
            anchor = closestStretch();
        }
    }
    // An attack stands out of the rises over the beat around it, which are mostly none between
    // drum hits; a riser's or a swell's noise rises through the beat nearly as much.
    std::vector<double> around;
    const auto standsOut = [&] (double seconds, double strength) {
        const int centre = (int) std::floor (seconds * lowHopRate + 0.5) + 1;
        const int span = std::max (2, (int) (0.5 * period * lowHopRate));
        around.clear();
        for (int h = std::max (0, centre - span); h <= std::min (lowHops - 1, centre + span); ++h)
            around.push_back (rise (h));
        if (around.empty())
            return false;
        std::nth_element (around.begin(), around.begin() + (long) around.size() / 2, around.end());
        constexpr double aboveTheBeat = 3.0;
        return strength >= aboveTheBeat * around[around.size() / 2];
    };
    constexpr double endWindow = 0.1;
    std::vector<double> found ((size_t) count, -1.0);
    const auto follow = [&] (int from, int to, int step, double least) {
        std::vector<int> recent;
        for (int i = from; i != to; i += step)
        {
            double expected = origin + i * period;
            if (recent.size() >= 4)
            {
                BeatLine line;
                for (const int j : recent)
                    line.add (j, found[(size_t) j]);
                // A line far from the tempo found is a run of wrong attacks: the tempo holds.
                if (line.fits() && std::abs (line.slope() - period) < 0.1 * period)
                    expected = line.timeAt (i);
            }
            else if (! recent.empty() && std::abs (i - recent.back()) < 3)
                expected = found[(size_t) recent.back()] + (i - recent.back()) * period;
            const auto [at, strength] = attackNear (expected, reach);
            // The detector's last windows run past the track's end: what they rise on is no beat.
            if (strength >= least * typical && standsOut (at, strength) && at < duration - endWindow)
            {
                found[(size_t) i] = at;
                recent.push_back (i);
                if (recent.size() > 8)
                    recent.erase (recent.begin());
            }
            // Three beats without an attack where the line led (a tempo change it could not
            // follow, a break without drums): the beats are looked for on the grid placed again.
            else if (! recent.empty() && std::abs (i - recent.back()) >= 3)
                recent.clear();
        }
    };
    // Forwards from the stretch's start, then backwards from its end to the first beat, where
    // only attacks as strong as a beat's count (a riser's swell before the music starts, or a
    // fill's ghost notes, are no beats to lead the line back along).
    follow (anchor, count, 1, 0.3);
    follow (std::min (count - 1, anchor + stretch - 1), -1, -1, 0.5);

    // Each beat from a line through the attacks of the four beats either side of it (the
    // players' small misses and the detector's hops smoothed), where at least three of them
    // were found; the others from their neighbours.
    std::vector<double> beats ((size_t) count, -1.0);
    int followed = 0;
    double worst = 0.0;
    for (int i = 0; i < count; ++i)
    {
        BeatLine line;
        for (int j = std::max (0, i - 4); j <= std::min (count - 1, i + 4); ++j)
            if (found[(size_t) j] >= 0.0)
                line.add (j, found[(size_t) j]);
        if (line.w < 3.0 || ! line.fits())
            continue;
        beats[(size_t) i] = line.timeAt (i);
        ++followed;
        worst = std::max (worst, std::abs (beats[(size_t) i] - (origin + i * period)));
    }
    // Too few beats followed to trust, or a straight grid that already keeps to them.
    if (followed < count / 2 || worst <= 0.015)
        return {};
    // The share of lines with an attack within 15 ms: the beats followed must hold clearly
    // more of them than the straight grid (on a steady track a follower led astray by a fill
    // holds fewer).
    const auto hits = [&] (const auto& lineAt) {
        int hit = 0, lines = 0;
        for (int i = 0; i < count; ++i)
        {
            const double line = lineAt (i);
            if (line < 0.0)
                continue;
            ++lines;
            hit += attackNear (line, 0.015).second >= 0.5 * typical ? 1 : 0;
        }
        return lines > 0 ? (double) hit / lines : 0.0;
    };
    const double straightHits = hits ([&] (int i) { return origin + i * period; });
    const double followedHits = hits ([&] (int i) { return beats[(size_t) i]; });
    if (followedHits < straightHits + 0.15)
        return {};
    for (int i = 0; i < count; ++i)
    {
        if (beats[(size_t) i] >= 0.0)
            continue;
        int before = i - 1, after = i + 1;
        while (before >= 0 && beats[(size_t) before] < 0.0)
            --before;
        while (after < count && beats[(size_t) after] < 0.0)
            ++after;
        if (before >= 0 && after < count)
            beats[(size_t) i] = beats[(size_t) before] + (beats[(size_t) after] - beats[(size_t) before]) * (i - before) / (after - before);
        else if (before >= 0)
            beats[(size_t) i] = beats[(size_t) before] + (i - before) * period;
        else
            beats[(size_t) i] = -1.0;
    }
    // Leading beats before the first one followed: back from it at the tempo.
    int first = 0;
    while (first < count && beats[(size_t) first] < 0.0)
        ++first;
    for (int i = first - 1; i >= 0; --i)
        beats[(size_t) i] = beats[(size_t) i + 1] - period;
    std::vector<double> kept;
    for (const double b : beats)
        if (b >= 0.0 && b < duration && (kept.empty() || b > kept.back() + 0.5 * period))
            kept.push_back (b);
    return kept;
}

double TempoEngine::riseNear (double seconds, bool ofKick) const
{
    const double lowHopRate = sampleRate / 256.0;
    const int lowHops = onsetsLow->hopCount();
    const int centre = (int) std::floor (seconds * lowHopRate + 0.5) + 1;
    float strongest = 0.0f;
    for (int h = std::max (0, centre - 3); h <= std::min (lowHops - 1, centre + 3); ++h)
        strongest = std::max (strongest, ofKick ? onsetsLow->kickRise (h) : onsetsLow->snareRise (h));
    return (double) strongest;
}

int TempoEngine::moveOntoTheKicks (std::vector<double>& beats) const
{
    if (! valid || beats.size() < 32)
        return -1;
    // The kick and the snare on each line of four, as a mean over the track. Read at half its
    // tempo, drum and bass has its kick on every other line (each "one" of its bars) and none
    // on the lines between, and its snare on the beats between the lines.
    struct Lanes
    {
        double kick[4] {}, snare = 0.0;
        double kicks() const { return kick[0] + kick[1] + kick[2] + kick[3]; }
        /** How much the kick keeps to every other line: 1 with none on the others (a snare's
            body and the hats reach the kick's band on every line: about 0.5 for drum and bass). */
        double alternation() const { return kicks() > 0.0 ? std::abs (kick[0] + kick[2] - kick[1] - kick[3]) / kicks() : 0.0; }
        int one() const { return (int) (std::max_element (kick, kick + 4) - kick); }
    };
    const auto lanes = [&] (const auto& lineAt, std::size_t lines) {
        Lanes l;
        int counts[4] {};
        for (std::size_t i = 0; i < lines; ++i)
        {
            l.kick[i % 4] += riseNear (lineAt (i), true);
            l.snare += riseNear (lineAt (i), false) / (double) lines;
            ++counts[i % 4];
        }
        for (int p = 0; p < 4; ++p)
            l.kick[p] /= std::max (1, counts[p]);
        return l;
    };
    const std::size_t n = beats.size();
    const auto between = [&] (std::size_t i) { return 0.5 * (beats[i] + beats[i + 1]); };
    const auto onLines = lanes ([&] (std::size_t i) { return beats[i]; }, n);
    const auto onHalves = lanes (between, n - 1);
    // The kicks on the lines, the snares between them: the lines lie on the bars' "ones" and
    // the beats between; the bars start on the line of the two whose kick is stronger.
    constexpr double alternating = 0.3;
    if (onLines.alternation() >= alternating && onHalves.snare > onLines.snare)
        return onLines.one();
    // The snares on the lines and the kicks alternating between them: the beats move there.
    if (! (onHalves.alternation() >= alternating && onHalves.kicks() > onLines.kicks()))
        return -1;

    std::vector<double> moved;
    const double duration = (double) totalFrames / sampleRate;
    const double before = beats[0] - 0.5 * (beats[1] - beats[0]);
    if (before >= 0.0)
        moved.push_back (before);
    for (std::size_t i = 0; i + 1 < n; ++i)
        moved.push_back (between (i));
    const double after = beats[n - 1] + 0.5 * (beats[n - 1] - beats[n - 2]);
    if (after < duration)
        moved.push_back (after);
    beats = std::move (moved);
    return (onHalves.one() + (before >= 0.0 ? 1 : 0)) % 4;
}

int TempoEngine::beatOfTheKick (const std::vector<double>& beats, int beatsPerBar) const
{
    if (! valid || beatsPerBar < 2 || beatsPerBar > 4 || beats.size() < 8 * (std::size_t) beatsPerBar)
        return -1;
    double kick[4] {};
    for (std::size_t i = 0; i < beats.size(); ++i)
        kick[i % (std::size_t) beatsPerBar] += riseNear (beats[i], true);
    const auto one = (int) (std::max_element (kick, kick + beatsPerBar) - kick);
    double others = 0.0;
    for (int b = 0; b < beatsPerBar; ++b)
        if (b != one)
            others = std::max (others, kick[b]);
    // A snare's body and the hats reach the kick's band on every beat: the bar's kick must
    // stand well out of them.
    constexpr double standsOut = 1.5;
    return kick[one] >= standsOut * others && kick[one] > 0.0 ? one : -1;
}

bool TempoEngine::computeResults (TempoCandidate* records)
{
    if (! valid)
        return false;

    onsetsFine->computePeriodicity();
    onsetsLow->computePeriodicity();

    const double t1 = scan (12.5, 600.0, 0.1, false);
    const double t2 = scan (t1 - 0.2, t1 + 0.2, t1 * 0.0005 / 150.0, true);
    double tempo = t2 != 0.0 ? t2 : t1;
    // Three beats a bar: the onsets' repetition often leads to four lines a bar (4/3 of the
    // tempo) or two (2/3 of it, which is 4/3 an octave up). Between 100 and 200 BPM, where
    // lines are dense enough to miss, the lines of 4/3 of the tempo fall between a waltz's
    // beats and eighths, where those of the tempo itself find onsets; an octave lower the
    // waltz's tempo finds onsets on its lines as well (a 4/4 track's does not there either).
    if (tempo > 0.0)
    {
        double fast = tempo;
        while (fast < 100.0)
            fast *= 2.0;
        while (fast >= 200.0)
            fast /= 2.0;
        const double found = onsetShare (fast), slower = onsetShare (fast * 0.75);
        if (slower >= 0.9 && slower >= found + 0.05 && onsetShare (fast * 0.375) >= onsetShare (fast * 0.5) - 0.02)
            tempo = fast * 0.75;
    }

    auto fold = [] (double x, double lo, double hi) {
        if (x <= 0.0)
            return 0.0;
        while (x < lo)
            x *= 2.0;
        while (x >= hi)
            x /= 2.0;
        return x;
    };

    for (int r = 0; r < 2; ++r)
    {
        auto& record = results[r];
        record = TempoCandidate {};
        record.fine = t2 != 0.0 && sampleRate / interpolation >= 44100;
        record.duration = (double) totalFrames / sampleRate;
        record.minBpm = r == 0 ? 50.0 : 100.0;
        record.maxBpm = r == 0 ? 100.0 : 200.0;
        record.bpm = fold (tempo, record.minBpm, record.maxBpm);
        // The phase is sought whatever the rate and however clear the fine scan was: a grid
        // left at 0 ms lies off the beats of a track below 44.1 kHz or one that changes tempo.
        if (record.bpm > 0.0)
            estimatePhase (record.bpm, record);
        placeBeats (record);
        records[r] = record;
    }
    return true;
}

} // namespace velqa
