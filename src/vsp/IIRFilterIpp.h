#pragma once

#include "vsp/IIRFilter.h"

#include <array>

namespace vsp
{

/** The filter of the optimised back end: a double-precision engine, either a direct form of
    order 1 to 12 (transposed direct form II) or a cascade of up to eight biquad sections, with
    samples passed between sections in double precision and rounded to float once at the end.

    Ahead of filtering, every input magnitude below 1e-25 is raised to 1e-25 with the sample's
    sign (+1e-25 for zero): the filter then never recirculates denormal values, even on a thread
    that does not flush them to zero.

    The engine's storage for the largest structure is part of the object, so a later descriptor
    of another order or section count never overruns it and setDesc never allocates. A
    descriptor with the same structure keeps the delay line (a parameter sweep stays smooth);
    a change of structure starts from silence. A direct-form descriptor must carry
    2 x order + 2 coefficients.

    A block of one steady value (silence) that finds the filter at rest costs one sample's
    recursion and a copy: see process. */
class IIRFilterIpp final : public IIRFilter
{
public:
    static constexpr int maxDirectOrder = 12;
    static constexpr int maxSections = maxIIRCoefficients / 6;

    void reset() ZINDO_REALTIME override;
    void process (float* buffer, int count) ZINDO_REALTIME override;
    void setDesc (const IIRFilterDesc& desc) ZINDO_REALTIME override;
    void release() override;

    int getSectionCount() const noexcept { return sectionCount; }

    /** Runs two running direct-form filters of one order over their own buffers in one loop,
        so that the two recursions overlap (a stereo pair through one weighting, say); the
        result is the same as each filter's own process. False, with nothing done, when either
        is not such a filter. */
    static bool processPair (IIRFilter* first, float* firstBuffer, IIRFilter* second, float* secondBuffer, int count) noexcept
        ZINDO_REALTIME;

private:
    enum class Structure { none, direct, cascade };

    /** Every sample the same (a steady input). */
    static bool isSteady (const float* buffer, int count) noexcept;
    void processDirect (float* buffer, int count) noexcept;
    void processCascade (float* buffer, int count) noexcept;

    Structure structure = Structure::none;
    int sectionCount = 0;
    int directOrder = 0;

    // Normalised taps: direct form b0..bN then a1..aN; cascade b0, b1, b2, a1, a2 per section.
    std::array<double, 2 * maxDirectOrder + 1> directTaps {};
    std::array<std::array<double, 5>, maxSections> sectionTaps {};

    // Delay line: N values for the direct form, two per section for the cascade.
    std::array<double, 2 * maxSections> delay {};
};

} // namespace vsp
