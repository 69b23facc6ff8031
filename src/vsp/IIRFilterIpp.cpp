#include "vsp/IIRFilterIpp.h"

#include <cmath>

namespace vsp
{

namespace
{
constexpr double inputFloor = 1e-25;

inline double raiseTiny (float x) noexcept
{
    const double v = x;
    if (std::fabs (v) < inputFloor)
        return v >= 0.0 ? inputFloor : -inputFloor;
    return v;
}
} // namespace

void IIRFilterIpp::reset() ZINDO_REALTIME
{
    delay.fill (0.0);
}

void IIRFilterIpp::setDesc (const IIRFilterDesc& desc) ZINDO_REALTIME
{
    if (desc.order < 1)
        return;

    clearCoefficients();
    order = desc.order;

    Structure newStructure = Structure::none;
    int newSections = 0;
    int newOrder = 0;

    if (desc.cascade)
    {
        newSections = desc.sectionCount;
        coefficientCount = 6 * newSections;
        if (newSections >= 1 && newSections <= maxSections)
        {
            newStructure = Structure::cascade;
            for (int s = 0; s < newSections; ++s)
                for (int i = 0; i < 6; ++i)
                    coefficients[6 * s + i] = desc.coefficients[i];
        }
    }
    else
    {
        newOrder = desc.order;
        coefficientCount = desc.coefficientCount;
        if (newOrder <= maxDirectOrder && coefficientCount == 2 * newOrder + 2)
        {
            newStructure = Structure::direct;
            for (int i = 0; i < coefficientCount; ++i)
                coefficients[i] = desc.coefficients[i];
        }
    }

    // Normalise by a0 into the engine's taps; a0 of 0 or a non-finite tap makes the descriptor
    // unusable.
    bool usable = newStructure != Structure::none;
    if (newStructure == Structure::cascade)
    {
        for (int s = 0; s < newSections && usable; ++s)
        {
            const double* c = coefficients + 6 * s;
            const double a0 = c[3];
            usable = a0 != 0.0;
            const double taps[5] = { c[0] / a0, c[1] / a0, c[2] / a0, c[4] / a0, c[5] / a0 };
            for (int i = 0; i < 5 && usable; ++i)
            {
                usable = std::isfinite (taps[i]);
                sectionTaps[static_cast<std::size_t> (s)][static_cast<std::size_t> (i)] = taps[i];
            }
        }
    }
    else if (newStructure == Structure::direct)
    {
        const int n = newOrder;
        const double a0 = coefficients[n + 1];
        usable = a0 != 0.0;
        for (int i = 0; i <= n && usable; ++i)
        {
            directTaps[static_cast<std::size_t> (i)] = coefficients[i] / a0;
            usable = std::isfinite (directTaps[static_cast<std::size_t> (i)]);
        }
        for (int i = 1; i <= n && usable; ++i)
        {
            directTaps[static_cast<std::size_t> (n + i)] = coefficients[n + 1 + i] / a0;
            usable = std::isfinite (directTaps[static_cast<std::size_t> (n + i)]);
        }
    }

    if (! usable)
    {
        ready = false;
        return;
    }

    if (newStructure != structure || newSections != sectionCount || newOrder != directOrder)
    {
        structure = newStructure;
        sectionCount = newSections;
        directOrder = newOrder;
        reset();
    }
    ready = true;
}

void IIRFilterIpp::process (float* buffer, int count) ZINDO_REALTIME
{
    if (! isRunning() || buffer == nullptr || count <= 0)
        return;

    if (structure == Structure::cascade)
        processCascade (buffer, count);
    else if (structure == Structure::direct)
        processDirect (buffer, count);
}

void IIRFilterIpp::processCascade (float* buffer, int count) noexcept
{
    const int sections = sectionCount;
    for (int i = 0; i < count; ++i)
    {
        double v = raiseTiny (buffer[i]);
        for (int s = 0; s < sections; ++s)
        {
            const auto& t = sectionTaps[static_cast<std::size_t> (s)];
            double& z1 = delay[static_cast<std::size_t> (2 * s)];
            double& z2 = delay[static_cast<std::size_t> (2 * s + 1)];
            const double y = t[0] * v + z1;
            z1 = t[1] * v - t[3] * y + z2;
            z2 = t[2] * v - t[4] * y;
            v = y;
        }
        buffer[i] = static_cast<float> (v);
    }
}

void IIRFilterIpp::processDirect (float* buffer, int count) noexcept
{
    const int n = directOrder;
    const double* b = directTaps.data();
    const double* a = directTaps.data() + n; // a[1] .. a[n]
    double* z = delay.data();

    if (n == 2)
    {
        // The common biquad, with its state in registers.
        double z1 = z[0], z2 = z[1];
        const double b0 = b[0], b1 = b[1], b2 = b[2], a1 = a[1], a2 = a[2];
        for (int i = 0; i < count; ++i)
        {
            const double x = raiseTiny (buffer[i]);
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            buffer[i] = static_cast<float> (y);
        }
        z[0] = z1;
        z[1] = z2;
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        const double x = raiseTiny (buffer[i]);
        const double y = b[0] * x + z[0];
        for (int k = 1; k < n; ++k)
            z[k - 1] = b[k] * x - a[k] * y + z[k];
        z[n - 1] = b[n] * x - a[n] * y;
        buffer[i] = static_cast<float> (y);
    }
}

void IIRFilterIpp::release()
{
    ready = false;
    structure = Structure::none;
    sectionCount = 0;
    directOrder = 0;
    reset();
}

} // namespace vsp
