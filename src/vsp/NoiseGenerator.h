#pragma once

#include "core/Realtime.h"

#include <cstdint>
#include <memory>

namespace vsp
{

/** What a noise generator draws: kind 0 uniform between two bounds, kind 1 Gaussian with a mean
    and a standard deviation. The subclasses only name the kind; a generator checks the class of
    a descriptor it is asked to fill. A plain value. */
struct NoiseGeneratorDesc
{
    NoiseGeneratorDesc() = default;
    NoiseGeneratorDesc (std::int32_t descKind, float first, float second) : kind (descKind), parameter1 (first), parameter2 (second) {}
    NoiseGeneratorDesc (const NoiseGeneratorDesc&) = default;
    NoiseGeneratorDesc& operator= (const NoiseGeneratorDesc&) = default;
    virtual ~NoiseGeneratorDesc() = default;

    static constexpr std::int32_t uniformKind = 0;
    static constexpr std::int32_t gaussianKind = 1;

    std::int32_t kind = -1;
    /** Uniform: lower bound; Gaussian: mean. */
    float parameter1 = 0.0f;
    /** Uniform: upper bound; Gaussian: standard deviation. */
    float parameter2 = 0.0f;
};

struct UniformNoiseGeneratorDesc : NoiseGeneratorDesc
{
    UniformNoiseGeneratorDesc (float lowerBound = 0.0f, float upperBound = 1.0f) : NoiseGeneratorDesc (uniformKind, lowerBound, upperBound) {}
};

struct GaussianNoiseGeneratorDesc : NoiseGeneratorDesc
{
    GaussianNoiseGeneratorDesc (float mean = 0.0f, float standardDeviation = 1.0f)
        : NoiseGeneratorDesc (gaussianKind, mean, standardDeviation)
    {
    }
};

/** Fills float buffers with pseudo-random samples. Set up with setDesc (allocates; off the audio
    thread), then generate runs on one thread at a time (the audio thread) and allocates nothing.
    Without a generator set up, generate writes nothing. Not copyable. */
class NoiseGenerator
{
public:
    NoiseGenerator() = default;
    NoiseGenerator (const NoiseGenerator&) = delete;
    NoiseGenerator& operator= (const NoiseGenerator&) = delete;
    virtual ~NoiseGenerator() = default;

    virtual void generate (float* buffer, int count) ZINDO_REALTIME = 0;
    /** 0 uniform, 1 Gaussian, -1 when none is set up. */
    virtual int kind() const noexcept = 0;
    /** Writes the current kind and parameters into a descriptor of the current kind's class;
        false (nothing written) without a generator or for a descriptor of another class. */
    virtual bool getDesc (NoiseGeneratorDesc& desc) const = 0;
    /** Sets a generator up for the descriptor, seeded from the current time in seconds. A
        descriptor equal to the current one keeps the current generator and its sequence; an
        unknown kind leaves none. */
    virtual void setDesc (const NoiseGeneratorDesc& desc) = 0;
    /** Frees the current generator; kind is -1 again. */
    virtual void release() = 0;
};

/** The native back end's generator (a Mersenne twister under uniform and normal
    distributions). */
class NoiseGeneratorIpp final : public NoiseGenerator
{
public:
    NoiseGeneratorIpp();
    ~NoiseGeneratorIpp() override;

    void generate (float* buffer, int count) ZINDO_REALTIME override;
    int kind() const noexcept override;
    bool getDesc (NoiseGeneratorDesc& desc) const override;
    void setDesc (const NoiseGeneratorDesc& desc) override;
    void release() override;

    class Impl;

private:
    std::unique_ptr<Impl> impl;
};

/** A new generator with none set up on the optimised back end; null on any other (the caller
    then has no noise, and treats that as silence). Allocates. */
NoiseGenerator* createNoiseGenerator();

/** The generator's setDesc. */
void setNoiseGeneratorDesc (NoiseGenerator* generator, const NoiseGeneratorDesc& desc);

/** Releases and deletes the generator, when there is one, and clears the pointer. */
void deleteNoiseGenerator (NoiseGenerator** generator);

} // namespace vsp
