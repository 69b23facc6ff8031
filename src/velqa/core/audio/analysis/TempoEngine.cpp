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
    ++filled;
}

float TempoBandAnalyser::band (int which, int index) const { return at (values[which - 1], index); }

//==============================================================================
OnsetDetector::OnsetDetector (int capped, int, int h, int k)
    : hop (h), kind (k), hops (capped / h), capacity (hops + 1000), flags ((size_t) capacity, 0),
      strengths ((size_t) capacity, 0.0f), period ((size_t) capacity, 0.0), spectrum (2 * h, h), magnitudes ((size_t) h)
{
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
    auto [peak, value] = picker.step (d);
    if (level <= 0.005f)
        peak = false;
    if (store && hopIndex < capacity)
    {
        flags[(size_t) hopIndex] = peak ? 1 : 0;
        strengths[(size_t) hopIndex] = std::max (value, 0.0f);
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
    if (inputRate == 96000)
    {
        reduction *= 2;
        sampleRate = 48000;
    }
    else if (inputRate == 192000)
    {
        reduction *= 4;
        sampleRate = 48000;
    }
    hopRate = sampleRate / 128.0;
    hopSecs = 128.0 / sampleRate;
    blockFrames = blockSamples / reduction;
    // Frames after the downmix and rate reduction; a count beyond 32 bits (days of audio) is
    // analysed as far as 32 bits reach.
    totalFrames = (int32_t) std::clamp<std::int64_t> (totalSamples / reduction, 0, std::numeric_limits<int32_t>::max());

    valid = blockFrames >= 2048 && blockFrames % 2048 == 0 && (int64_t) totalFrames >= 10 * (int64_t) sampleRate
            && sampleRate >= 22050;
    if (! valid)
        return;

    position = 0;
    cappedFrames = std::min (totalFrames, onsetFrameCap);
    halfRate.assign ((size_t) blockFrames / 2, 0.0f);
    bands = std::make_unique<TempoBandAnalyser> (totalFrames / 2, sampleRate);
    onsetsFine = std::make_unique<OnsetDetector> (cappedFrames, sampleRate, 128, 1);
    onsetsLow = std::make_unique<OnsetDetector> (cappedFrames, sampleRate, 256, 2);
}

TempoEngine::~TempoEngine() = default;

bool TempoEngine::process (float* block)
{
    if (! valid || position > totalFrames)
        return false;

    switch (reduction)
    {
        case 2:
            for (int k = 0; k < blockFrames; ++k)
                block[k] = (block[2 * k] + block[2 * k + 1]) * 0.5f;
            break;
        case 4:
            for (int k = 0; k < blockFrames; ++k)
                block[k] = (block[4 * k] + block[4 * k + 1] + block[4 * k + 2] + block[4 * k + 3]) * 0.25f;
            break;
        case 8:
            for (int k = 0; k < blockFrames; ++k)
                block[k] = (block[8 * k] + block[8 * k + 1] + block[8 * k + 4] + block[8 * k + 5]) * 0.25f;
            break;
        default:
            break;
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
    // beats nor the eighths of a drum part fall).
    const int hops = onsetsFine->hopCount();
    const auto onsetNear = [&] (double seconds) {
        const int centre = (int) std::floor ((seconds + 0.008) * hopRate + 0.5);
        double strongest = 0.0;
        for (int h = std::max (0, centre - 2); h <= std::min (hops - 1, centre + 2); ++h)
            strongest = std::max (strongest, (double) onsetsFine->strength (h));
        return strongest;
    };
    double onBeats = 0.0, between = 0.0;

    double maxStrength = 0.0;
    for (int i = 0; i < record.beatCount; ++i)
    {
        auto& beat = record.beats[(size_t) i];
        beat.time = i * period + record.phase;
        onBeats += onsetNear (beat.time);
        between += 0.5 * (onsetNear (beat.time + period / 4.0) + onsetNear (beat.time + 3.0 * period / 4.0));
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
    record.beatContrast = between > 0.0 ? onBeats / between : (onBeats > 0.0 ? 1.0e6 : 0.0);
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

bool TempoEngine::computeResults (TempoCandidate* records)
{
    if (! valid)
        return false;

    onsetsFine->computePeriodicity();
    onsetsLow->computePeriodicity();

    const double t1 = scan (12.5, 600.0, 0.1, false);
    const double t2 = scan (t1 - 0.2, t1 + 0.2, t1 * 0.0005 / 150.0, true);
    const double tempo = t2 != 0.0 ? t2 : t1;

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
        record.fine = t2 != 0.0 && sampleRate >= 44100;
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
