#include "vsp/IIRFilterFactory.h"

#include "vsp/ButterworthDesign.h"
#include "vsp/IIRDesignTables.h"
#include "vsp/IIRFilterGeneric.h"
#include "vsp/IIRFilterIpp.h"
#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vsp
{

namespace
{

void zeroCoefficients (IIRFilterDesc& desc)
{
    std::fill (std::begin (desc.coefficients), std::end (desc.coefficients), 0.0);
}

bool failDesign (IIRFilterDesc& desc)
{
    zeroCoefficients (desc);
    desc.order = -1;
    return false;
}

void setBiquad (IIRFilterDesc& desc, double b0, double b1, double b2, double a0, double a1, double a2)
{
    zeroCoefficients (desc);
    double* c = desc.coefficients;
    c[0] = b0;
    c[1] = b1;
    c[2] = b2;
    c[3] = a0;
    c[4] = a1;
    c[5] = a2;
    desc.coefficientCount = 6;
}

// Second-order Butterworth low-pass from t = tan (pi f / fs), as one biquad with a0 = 1.
void setSecondOrderLowPass (IIRFilterDesc& desc, double t)
{
    const double c0 = 1.0 / t;
    const double e = 1.0 / (c0 * c0 + std::numbers::sqrt2 * c0 + 1.0);
    setBiquad (desc, e, 2.0 * e, e, 1.0, 2.0 * e * (1.0 - c0 * c0), e * (c0 * c0 - std::numbers::sqrt2 * c0 + 1.0));
}

void setSecondOrderHighPass (IIRFilterDesc& desc, double t)
{
    const double e = 1.0 / (t * t + std::numbers::sqrt2 * t + 1.0);
    setBiquad (desc, e, -2.0 * e, e, 1.0, 2.0 * e * (t * t - 1.0), e * (t * t - std::numbers::sqrt2 * t + 1.0));
}

bool designBandCut (IIRBandCutDesc& desc, bool plain)
{
    const bool highPass = desc.kind == butterworthHighPass;
    if (plain)
    {
        desc.order = 2;
        desc.cascade = false;
        desc.sectionCount = 0;
        const double t = std::tan (std::numbers::pi * desc.frequency / desc.sampleRate);
        if (highPass)
            setSecondOrderHighPass (desc, t);
        else
            setSecondOrderLowPass (desc, t);
        return true;
    }

    zeroCoefficients (desc);
    int generatedOrder = desc.order;
    if (desc.cascade)
    {
        if (desc.order % 2 != 0)
            ++desc.order;
        desc.coefficientCount = 6;
        desc.sectionCount = desc.order / 2;
        generatedOrder = 2; // one second-order section, repeated by the filter
    }
    else
    {
        desc.coefficientCount = 2 * desc.order + 2;
        desc.sectionCount = 0;
    }

    // Out-of-range parameters leave zero coefficients: the filter will refuse them.
    designButterworth (highPass, desc.frequency / desc.sampleRate, generatedOrder, desc.coefficients);
    return true;
}

double amplitudeOf (double gain)
{
    return gain > 0.0 ? std::sqrt (gain) : 0.0;
}

bool designResonant (IIRFilterDesc& desc)
{
    auto* reso = dynamic_cast<IIRResoFilterDesc*> (&desc);
    if (reso == nullptr)
        return failDesign (desc);

    double frequency = reso->frequency;
    if (desc.kind >= bandPass && frequency < 2.0)
        frequency = 2.0;

    const double w = 2.0 * std::numbers::pi * frequency / desc.sampleRate;
    const double s = std::sin (w);
    const double c = std::cos (w);
    const double q = reso->q;
    const double alpha = s / (2.0 * q);

    switch (desc.kind)
    {
        case resonantLowPass:
            setBiquad (desc, (1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
            return true;

        case resonantHighPass:
            setBiquad (desc, (1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
            return true;

        case bandPass:
            if (desc.cascade)
            {
                if (desc.order % 2 != 0)
                    ++desc.order;
                desc.sectionCount = desc.order / 2;
            }
            setBiquad (desc, alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
            return true;

        default:
            break;
    }

    auto* peaking = dynamic_cast<IIRPeakingDesc*> (&desc);
    if (peaking == nullptr)
        return failDesign (desc);

    const double A = amplitudeOf (peaking->gain);
    desc.order = 2;
    desc.cascade = false;
    desc.sectionCount = 0;

    if (desc.kind == peakingEqualiser)
    {
        setBiquad (desc, 1.0 + alpha * A, -2.0 * c, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * c, 1.0 - alpha / A);
        return true;
    }

    const double beta = std::sqrt (A) * s / q;
    if (desc.kind == lowShelf)
        setBiquad (desc,
                   A * ((A + 1.0) - (A - 1.0) * c + beta),
                   2.0 * A * ((A - 1.0) - (A + 1.0) * c),
                   A * ((A + 1.0) - (A - 1.0) * c - beta),
                   (A + 1.0) + (A - 1.0) * c + beta,
                   -2.0 * ((A - 1.0) + (A + 1.0) * c),
                   (A + 1.0) + (A - 1.0) * c - beta);
    else
        setBiquad (desc,
                   A * ((A + 1.0) + (A - 1.0) * c + beta),
                   -2.0 * A * ((A - 1.0) + (A + 1.0) * c),
                   A * ((A + 1.0) + (A - 1.0) * c - beta),
                   (A + 1.0) - (A - 1.0) * c + beta,
                   2.0 * ((A - 1.0) - (A + 1.0) * c),
                   (A + 1.0) - (A - 1.0) * c - beta);
    return true;
}

bool designRiaa (IIRFilterDesc& desc)
{
    auto* riaa = dynamic_cast<RiaaFilterDesc*> (&desc);
    if (riaa == nullptr)
        return failDesign (desc);

    desc.order = 2;
    desc.cascade = false;
    desc.sectionCount = 0;
    setBiquad (desc, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    // A rate without a row leaves the zeros; the filter refuses them.
    lookupRiaaCoefficients (static_cast<int> (desc.sampleRate), riaa->variant == 1, desc.coefficients);
    return true;
}

bool designAntiAliasing (IIRFilterDesc& desc)
{
    auto* aa = dynamic_cast<AntiAliasingFilterDesc*> (&desc);
    if (aa == nullptr)
        return failDesign (desc);

    const double r = aa->ratio;
    double h = r > 1.0 ? 0.5 / r : 0.5 * r;
    h = std::max (h, 0.001);
    desc.order = 2;
    desc.cascade = false;
    desc.sectionCount = 0;
    setSecondOrderLowPass (desc, std::tan (std::numbers::pi * h));
    return true;
}

bool designEqualLoudness (IIRFilterDesc& desc)
{
    double found[maxIIRCoefficients] {};
    if (desc.kind == equalLoudnessYuleWalk)
    {
        desc.order = 10;
        desc.cascade = false;
        desc.sectionCount = 0;
        if (! lookupEqualLoudnessYuleWalk (desc.sampleRate, found))
            return false;
        std::copy (std::begin (found), std::end (found), desc.coefficients);
        desc.coefficientCount = 22;
        return true;
    }

    desc.order = 2;
    desc.cascade = true;
    desc.sectionCount = 1;
    if (! lookupEqualLoudnessHighPass (desc.sampleRate, found))
        return false;
    std::copy (std::begin (found), std::end (found), desc.coefficients);
    desc.coefficientCount = 6;
    return true;
}

} // namespace

bool IIRFilterFactory::designIIRFilter (IIRFilterDesc& desc) const ZINDO_REALTIME
{
    switch (desc.kind)
    {
        case butterworthLowPass:
        case butterworthHighPass:
            if (auto* bandCut = dynamic_cast<IIRBandCutDesc*> (&desc))
                return designBandCut (*bandCut, getContext()->getBackendId() == plainBackend);
            return failDesign (desc);

        case resonantLowPass:
        case resonantHighPass:
        case bandPass:
        case peakingEqualiser:
        case lowShelf:
        case highShelf:
            return designResonant (desc);

        case riaaCurve:
            return designRiaa (desc);

        case antiAliasingLowPass:
            return designAntiAliasing (desc);

        case equalLoudnessYuleWalk:
        case equalLoudnessHighPass:
            return designEqualLoudness (desc);

        default:
            return failDesign (desc);
    }
}

IIRFilter* IIRFilterFactory::createIIRFilter (IIRFilterDesc* desc) const
{
    if (desc != nullptr)
        designIIRFilter (*desc);

    IIRFilter* filter = nullptr;
    if (getContext()->getBackendId() == plainBackend)
        filter = new IIRFilterGeneric();
    else
        filter = new IIRFilterIpp();

    if (desc != nullptr)
        filter->setDesc (*desc);
    return filter;
}

void IIRFilterFactory::setIIRFilterDesc (IIRFilter* filter, const IIRFilterDesc& desc) const
{
    if (filter != nullptr)
        filter->setDesc (desc);
}

void IIRFilterFactory::deleteIIRFilter (IIRFilter** filter) const
{
    if (filter == nullptr || *filter == nullptr)
        return;
    (*filter)->release();
    delete *filter;
    *filter = nullptr;
}

bool designIIRFilter (IIRFilterDesc& desc) ZINDO_REALTIME
{
    return getContext()->getIIRFilterFactory().designIIRFilter (desc);
}

IIRFilter* createIIRFilter (IIRFilterDesc* desc)
{
    return getContext()->getIIRFilterFactory().createIIRFilter (desc);
}

void setIIRFilterDesc (IIRFilter* filter, const IIRFilterDesc& desc) ZINDO_REALTIME
{
    if (filter != nullptr)
        filter->setDesc (desc);
}

void deleteIIRFilter (IIRFilter** filter)
{
    getContext()->getIIRFilterFactory().deleteIIRFilter (filter);
}

IIRFilter* IIRFilterHolder::get()
{
    if (filter == nullptr)
        filter = createIIRFilter (nullptr);
    return filter;
}

void IIRFilterHolder::reset()
{
    deleteIIRFilter (&filter);
}

} // namespace vsp
