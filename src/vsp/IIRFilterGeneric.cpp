#include "vsp/IIRFilterGeneric.h"

#include <cmath>

namespace vsp
{

void IIRFilterGeneric::reset() ZINDO_REALTIME
{
    for (int s = 0; s < sectionCount; ++s)
        sections[static_cast<std::size_t> (s)] = Section {};
}

void IIRFilterGeneric::setDesc (const IIRFilterDesc& desc) ZINDO_REALTIME
{
    if (desc.order <= 0)
        return;

    order = desc.order;
    const int wanted = order / 2;
    if (wanted != sectionCount)
    {
        sectionCount = wanted <= maxSections ? wanted : 0;
        reset();
    }

    coefficientCount = desc.coefficientCount;
    clearCoefficients();
    const int n = coefficientCount < maxIIRCoefficients ? coefficientCount : maxIIRCoefficients;
    for (int i = 0; i < n; ++i)
        coefficients[i] = desc.coefficients[i];

    const double a0 = coefficients[3];
    bool usable = coefficientCount == 6 && wanted <= maxSections && a0 != 0.0;
    if (usable)
    {
        for (int i = 0; i < 6; ++i)
        {
            if (i != 3)
                coefficients[i] /= a0;
            usable = usable && std::isfinite (coefficients[i]);
        }
    }
    ready = usable;
}

void IIRFilterGeneric::process (float* buffer, int count) ZINDO_REALTIME
{
    if (! isRunning() || buffer == nullptr)
        return;

    const double b0 = coefficients[0], b1 = coefficients[1], b2 = coefficients[2];
    const double a1 = coefficients[4], a2 = coefficients[5];

    for (int s = 0; s < sectionCount; ++s)
    {
        auto st = sections[static_cast<std::size_t> (s)];
        for (int i = 0; i < count; ++i)
        {
            const float x = buffer[i];
            float y = static_cast<float> (b0 * x + b1 * st.x1 + b2 * st.x2 - a1 * st.y1 - a2 * st.y2);
            if (std::fabs (static_cast<double> (y)) <= 1e-8)
                y = 0.0f;
            st.x2 = st.x1;
            st.x1 = x;
            st.y2 = st.y1;
            st.y1 = y;
            buffer[i] = y;
        }
        sections[static_cast<std::size_t> (s)] = st;
    }
}

void IIRFilterGeneric::release()
{
    ready = false;
    sectionCount = 0;
    reset();
}

} // namespace vsp
