#pragma once

#include "vsp/IIRFilter.h"

#include <algorithm>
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

    A block of one steady value (silence) that finds the filter at rest, or going round a cycle
    of states it found before, costs copies: see process. The cycle's states and outputs (up to
    maxCycleSamples of them) are part of the object too. */
class IIRFilterIpp final : public IIRFilter
{
public:
    static constexpr int maxDirectOrder = 12;
    static constexpr int maxSections = maxIIRCoefficients / 6;
    /** The longest cycle of a biquad's states that a steady input is followed round, and the
        steady blocks after a search that found none before the next. */
    static constexpr int maxCycleSamples = 256;
    static constexpr int cycleSearchPauseBlocks = 16;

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

    /** Whether this filter would give for a block what `other` gives for the same samples:
        both running with the same structure, taps and state, to the bit (the two sides of a
        stereo pair in silence, say). Asked before other runs the block; then followTwin takes
        the state other reached, and the samples other gave are this filter's, exactly as its
        own process would have given them. */
    bool isTwinOf (const IIRFilterIpp& other) const noexcept ZINDO_REALTIME;
    void followTwin (const IIRFilterIpp& other) noexcept ZINDO_REALTIME;

private:
    enum class Structure { none, direct, cascade };

    /** Every sample the same (a steady input). */
    static bool isSteady (const float* buffer, int count) noexcept;
    void processDirect (float* buffer, int count) noexcept;
    void runStructure (float* buffer, int count) noexcept;
    /** A block of one value: replayed from the cycle found before, searched for a biquad's
        cycle, or at rest. */
    void processSteady (float* buffer, int count) noexcept;
    /** The cycle's outputs from cyclePhase on; the delay line ends at the state it reached. */
    void replayCycle (float* buffer, int count) noexcept;
    /** Runs the block, true when the state of its start came back within it (the cycle is
        then kept). */
    bool searchBiquadCycle (float* buffer, int count, double x) noexcept;
    /** The delay line's values that the structure uses. */
    int stateLength() const noexcept;
    void processCascade (float* buffer, int count) noexcept;

    Structure structure = Structure::none;
    int sectionCount = 0;
    int directOrder = 0;

    // Normalised taps: direct form b0..bN then a1..aN; cascade b0, b1, b2, a1, a2 per section.
    std::array<double, 2 * maxDirectOrder + 1> directTaps {};
    std::array<std::array<double, 5>, maxSections> sectionTaps {};

    // Delay line: N values for the direct form, two per section for the cascade.
    std::array<double, 2 * maxSections> delay {};

    // The cycle of a steady input: cycleLength states and the output each gives for
    // cycleInput; the delay line is at cyclePhase of them. 0: none. A biquad's states are two
    // values; the other structures keep only a resting state (cycleLength 1) in the room.
    int cycleLength = 0;
    int cyclePhase = 0;
    int cycleSearchPause = 0;
    double cycleInput = 0.0;
    std::array<double, std::max (2 * maxCycleSamples, 2 * maxSections)> cycleStates {};
    std::array<float, maxCycleSamples> cycleOutputs {};
};

} // namespace vsp
