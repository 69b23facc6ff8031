#include "velqa/ui/player/PeakResampler.h"

#include "velqa/engine/external_control/Interpolation.h"
#include "vsp/IIRFilter.h"
#include "vsp/IIRFilterDesc.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

namespace
{
// The interpolating walks read the value after each position; on or past the source's end
// the last value stands in for it.
template <typename T>
float at (const T* source, int n, int k) noexcept
{
    return (float) source[std::min (k, n - 1)];
}

float cleaned (float value) noexcept
{
    return std::abs (value) <= 1.0e-8f ? 0.0f : value;
}

void upSampleLinear (const std::uint8_t* source, int n, float* destination, int m, double step) noexcept
{
    for (int i = 1; i < m; ++i)
    {
        const double p = i * step;
        const int k = (int) p;
        const float a = at (source, n, k);
        destination[i] = cleaned (a + (at (source, n, k + 1) - a) * (float) (p - k));
    }
}

void upSamplePeaks (const std::uint8_t* source, int n, float* destination, int m, double step, float threshold) noexcept
{
    const float peakLevel = std::trunc (threshold * 255.0f);
    int previous = 0;
    int firstOutput = 0;
    bool shown = true;

    for (int i = 1; i < m; ++i)
    {
        const double p = i * step;
        const int k = (int) p;

        if (k != previous)
        {
            // A peak the interpolation never hit exactly is put back on the first output that
            // fell on it, so a narrow peak keeps its height when stretched.
            const float left = at (source, n, previous);

            if (left >= peakLevel && ! shown)
                destination[firstOutput] = left;

            previous = k;
            firstOutput = i;
            shown = false;
        }

        const float a = at (source, n, k);
        const float value = cleaned (a + (at (source, n, k + 1) - a) * (float) (p - k));
        destination[i] = value;

        if (value == a)
            shown = true;
    }
}

template <typename T>
void downSampleMax (const T* source, int n, float* destination, int m, double r) noexcept
{
    const double stepPerValue = 1.0 / r;
    double position = 0.0;
    float maximum = 0.0f;
    int written = 0;

    for (int j = 0; j < n; ++j)
    {
        if (position != 0.0 && position - std::floor (position) < stepPerValue && written < m)
        {
            destination[written++] = maximum;
            maximum = 0.0f;
        }

        maximum = std::max (maximum, (float) source[j]);
        position += stepPerValue;
    }

    while (written < m)
        destination[written++] = maximum;
}

void lowPass (float* values, int count, float r, vsp::IIRFilter* filter) noexcept
{
    if (filter == nullptr || count <= 0)
        return;

    vsp::AntiAliasingFilterDesc desc (r);
    vsp::designIIRFilter (desc);
    filter->reset();
    vsp::setIIRFilterDesc (filter, desc);
    filter->process (values, count);
}
} // namespace

void resamplePeaks (const std::uint8_t* source, int n, float* destination, int m, float r, vsp::IIRFilter* filter,
                    bool filtered, bool keepMaxima, float threshold)
{
    if (source == nullptr || destination == nullptr || n <= 0 || m <= 0 || ! (r > 0.0f))
        return;

    const int needed = (int) std::min<double> (n, std::ceil ((double) m * r));
    destination[0] = source[0];

    if (r == 1.0f)
    {
        vsp::convert_8u32f (destination, source, std::min (needed, m));
        return;
    }

    if (! filtered)
    {
        if (keepMaxima && r > 1.0f)
            downSampleMax (source, n, destination, m, r);
        else if (threshold >= 0.0f && r < 1.0f)
            upSamplePeaks (source, n, destination, m, r, threshold);
        else
            upSampleLinear (source, n, destination, m, r);
        return;
    }

    if (r < 1.0f)
    {
        if (threshold >= 0.0f)
            upSamplePeaks (source, needed, destination, m, r, threshold);
        else
            upSampleLinear (source, needed, destination, m, r);

        lowPass (destination, m, r, filter);
        return;
    }

    std::vector<float> values ((size_t) needed);
    vsp::convert_8u32f (values.data(), source, needed);
    lowPass (values.data(), needed, r, filter);

    if (keepMaxima)
    {
        downSampleMax (values.data(), needed, destination, m, r);
    }
    else
    {
        destination[0] = values[0];
        interpolateLinear (values.data(), needed, destination, m, r);
    }
}

void resamplePeaksInto (const std::uint8_t* source, int n, std::vector<float>& destination, float r, vsp::IIRFilter* filter,
                        bool filtered, bool keepMaxima, float threshold)
{
    if (destination.empty())
        return;

    resamplePeaks (source, n, destination.data(), (int) destination.size(), r, filter, filtered, keepMaxima, threshold);
}

} // namespace velqa
