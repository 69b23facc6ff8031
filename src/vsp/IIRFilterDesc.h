#pragma once

#include <cstdint>

namespace vsp
{

/** Filter kinds of a descriptor. */
enum IIRFilterKind : std::int32_t
{
    noFilterKind = -1,
    butterworthLowPass = 0,
    butterworthHighPass = 1,
    resonantLowPass = 2,
    resonantHighPass = 3,
    bandPass = 4,               // 0 dB at the centre
    peakingEqualiser = 5,
    lowShelf = 6,
    highShelf = 7,
    riaaCurve = 8,              // variant 1: playback (de-emphasis), other: recording (emphasis)
    antiAliasingLowPass = 9,    // frequency field holds a resampling ratio
    equalLoudnessYuleWalk = 10, // loudness weighting, order-10 direct form
    equalLoudnessHighPass = 11  // loudness weighting, 150 Hz second-order high-pass
};

inline constexpr int maxIIRCoefficients = 48;

/** A filter's description: what the caller fills (kind, sample rate, order and, in the
    subclasses, the kind's parameters) and what the design computes into it.

    Coefficient layouts:
    - biquad (count 6): b0, b1, b2, a0, a1, a2 for
      y[n] = (b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]) / a0; a0 is stored as
      computed, not always 1;
    - direct form of order N (count 2N + 2): b0 to bN, then a0 to aN;
    - cascade: the six biquad coefficients of one section, shared by every section.

    A plain value: copied freely, designed on any thread. */
struct IIRFilterDesc
{
    IIRFilterDesc() = default;
    IIRFilterDesc (int filterKind, double rate, int filterOrder = -1, bool isCascade = false)
        : kind (filterKind), sampleRate (rate), order (filterOrder), cascade (isCascade)
    {
    }
    IIRFilterDesc (const IIRFilterDesc&) = default;
    IIRFilterDesc& operator= (const IIRFilterDesc&) = default;
    virtual ~IIRFilterDesc() = default;

    std::int32_t kind = noFilterKind;
    double sampleRate = 0.0;
    std::int32_t order = -1;
    double coefficients[maxIIRCoefficients] {};
    bool cascade = false;
    std::int32_t sectionCount = 0;
    std::int32_t coefficientCount = 0;
};

/** Kinds 0 and 1: Butterworth low-pass and high-pass at a corner frequency (Hz). */
struct IIRBandCutDesc : IIRFilterDesc
{
    IIRBandCutDesc() = default;
    IIRBandCutDesc (int filterKind, double rate, int filterOrder, double cornerHz, bool isCascade = false)
        : IIRFilterDesc (filterKind, rate, filterOrder, isCascade), frequency (cornerHz)
    {
    }

    double frequency = 0.0;
};

/** Kinds 2 and 3: resonant low-pass and high-pass; callers set order 2. */
struct IIRResoFilterDesc : IIRBandCutDesc
{
    IIRResoFilterDesc() = default;
    IIRResoFilterDesc (int filterKind, double rate, double cornerHz, double quality, int filterOrder = 2)
        : IIRBandCutDesc (filterKind, rate, filterOrder, cornerHz), q (quality)
    {
    }

    double q = 0.0;
};

/** Kind 4: band-pass with 0 dB at the centre; with cascade, order/2 identical sections. */
struct IIRBandPassDesc : IIRResoFilterDesc
{
    IIRBandPassDesc() { kind = bandPass; }
    IIRBandPassDesc (double rate, double centreHz, double quality, int filterOrder = 2, bool isCascade = false)
        : IIRResoFilterDesc (bandPass, rate, centreHz, quality, filterOrder)
    {
        cascade = isCascade;
    }
};

/** Kind 5: peaking equaliser. Gain is a linear amplitude ratio (10^(dB/20)). */
struct IIRPeakingDesc : IIRResoFilterDesc
{
    IIRPeakingDesc() { kind = peakingEqualiser; }
    IIRPeakingDesc (double rate, double centreHz, double quality, double linearGain)
        : IIRResoFilterDesc (peakingEqualiser, rate, centreHz, quality), gain (linearGain)
    {
    }

    double gain = 1.0;

protected:
    IIRPeakingDesc (int filterKind, double rate, double cornerHz, double quality, double linearGain)
        : IIRResoFilterDesc (filterKind, rate, cornerHz, quality), gain (linearGain)
    {
    }
};

/** Kinds 6 and 7: low and high shelf. */
struct IIRShelfDesc : IIRPeakingDesc
{
    IIRShelfDesc() { kind = lowShelf; }
    IIRShelfDesc (int filterKind, double rate, double cornerHz, double quality, double linearGain)
        : IIRPeakingDesc (filterKind, rate, cornerHz, quality, linearGain)
    {
    }
};

/** Kind 8 (RIAA, variant 1 is the playback curve) and the loudness weighting kinds 10 and 11,
    which need only the sample rate. */
struct RiaaFilterDesc : IIRFilterDesc
{
    RiaaFilterDesc() { kind = riaaCurve; }
    RiaaFilterDesc (int filterKind, double rate, std::int32_t setVariant = 0)
        : IIRFilterDesc (filterKind, rate), variant (setVariant)
    {
    }

    std::int32_t variant = 0;
};

/** Kind 9: the low-pass ahead of a resampler, given the resampling ratio. */
struct AntiAliasingFilterDesc : IIRFilterDesc
{
    AntiAliasingFilterDesc() { kind = antiAliasingLowPass; }
    explicit AntiAliasingFilterDesc (double resamplingRatio)
        : IIRFilterDesc (antiAliasingLowPass, 0.0, 2), ratio (resamplingRatio)
    {
    }

    double ratio = 1.0;
};

} // namespace vsp
