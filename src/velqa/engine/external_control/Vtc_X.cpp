#include "velqa/engine/external_control/Vtc_X.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

namespace
{
int signOf (double v) noexcept { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }
} // namespace

Vtc_X::Vtc_X()
    : levelThreshold (0.45 * std::pow (10.0, -1.6))
{
    positionTolerance = 100;
}

Vtc_X::~Vtc_X() = default;

bool Vtc_X::init (double rate, int channelCount)
{
    VtcBase::init (rate, channelCount);
    crossings = std::make_unique<Crossing[]> (ringSize);
    calibrationCrossings = std::make_unique<Crossing[]> (ringSize);
    return true;
}

int Vtc_X::analyseHalfCycles (const float* x, int frames, Crossing* ring, int startIndex, CrossingState& st,
                              int direction) const noexcept
{
    int i = std::max (startIndex, 0);
    const double minimumSpan = sampleRate / 30000.0;
    auto at = [ring] (int index) -> Crossing& { return ring[((index % ringSize) + ringSize) % ringSize]; };

    for (int frame = 0; frame < frames; ++frame)
    {
        const double v[2] = { x[2 * frame], x[2 * frame + 1] };

        for (int test = 0; test < 2; ++test)
        {
            const int ch = direction >= 0 ? i % 2 : 1 - i % 2;
            const int expected = i % 4 < 2 ? -1 : 1;
            const double now = v[ch], before = st.previous[ch];
            if (signOf (now) != expected || now * before > 0.0)
                break;

            const double f = before / (before - now);
            auto& rec = at (i);
            rec.time = frame - 1 + f;
            rec.channel = ch;
            rec.polarity = -signOf (now);

            // Simpson's rule over the finished half cycle, with the fractional ends as
            // triangles: an even number of intervals ends on the last sample, an odd one
            // borrows the new sample and takes back the piece beyond the crossing.
            double sum = st.simpson[ch];
            double area = st.area[ch];
            if (st.steps[ch] % 2 == 1)
            {
                sum -= before;
                area += f * before / 2.0;
            }
            else
            {
                sum += now;
                area -= (1.0 - f) * now / 2.0;
            }
            double amplitude = std::abs (sum / 3.0 + area);
            if (analysisMode == 0 && i >= 2)
            {
                const double span = rec.time - at (i - 2).time;
                amplitude = span > 0.0 ? amplitude / span : 0.0;
            }
            rec.amplitude = amplitude;
            const double previousAmplitude = i >= 1 ? at (i - 1).amplitude : 0.0;
            rec.ratio = previousAmplitude > 0.0 ? amplitude / previousAmplitude : 0.0;
            rec.peak = st.peak[ch];
            rec.symbol = 0;
            rec.bad = 0;

            st.area[ch] = (1.0 - f) * now / 2.0;
            st.simpson[ch] = 0.0;
            st.steps[ch] = 0;
            st.peak[ch] = 0.0;

            if (i < 10 || (rec.time - at (i - 3).time > minimumSpan && rec.peak > levelThreshold))
                ++i;
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            const int k = st.steps[ch];
            const double weight = k == 0 ? 1.0 : (k % 2 == 1 ? 4.0 : 2.0);
            st.simpson[ch] += weight * v[ch];
            ++st.steps[ch];
            st.peak[ch] = std::max (st.peak[ch], std::abs (v[ch]));
            st.previous[ch] = v[ch];
        }
    }
    return i;
}

double Vtc_X::estimateFrequency (const Crossing* ring, int first, int last) const noexcept
{
    int c = (last - first) / 4 * 4;
    c = std::clamp (c, 12, 228);
    if (last < c + 2)
        return 1.0;

    auto time = [ring] (int index) { return ring[((index % ringSize) + ringSize) % ringSize].time; };
    const double span1 = time (last - 1) - time (last - c - 1);
    const double span2 = time (last - 2) - time (last - c - 2);
    const double f1 = span1 != 0.0 ? c * sampleRate / 4.0 / span1 : 0.0;
    const double f2 = span2 != 0.0 ? c * sampleRate / 4.0 / span2 : 0.0;
    return (f1 + f2) / 2.0;
}

double Vtc_X::amplitudeForFrequency (double frequency, double amplitude) noexcept
{
    const double f = std::min (frequency / 1000.0, 7.0);
    const double divisor = 0.0396 * f * f - 0.5448 * f + 3.2975;
    return divisor != 0.0 ? amplitude / divisor : amplitude;
}

void Vtc_X::shiftTimes (Crossing* ring, int frames) noexcept
{
    for (int k = 0; k < ringSize; ++k)
        ring[k].time -= frames;
}

} // namespace velqa
