#pragma once

#include "core/Realtime.h"
#include "vsp/IIRFilterDesc.h"

namespace vsp
{

/** A recursive filter over one mono float buffer, filtered in place. A multichannel owner keeps
    one filter per channel and hands each the same descriptor.

    Created not ready; the first usable descriptor makes it ready; release makes it not ready
    again. While not ready, or while bypassed, process leaves the buffer as it is. A descriptor
    that the filter cannot run (a0 of 0, coefficients that are not finite, a structure beyond
    the filter's capacity) leaves it not ready, so audio passes unchanged instead of turning
    into noise or infinities.

    No lock: the owner calls setDesc, process, reset and release from one thread at a time.
    setDesc, process and reset allocate nothing and may run on the audio thread. Not copyable. */
class IIRFilter
{
public:
    IIRFilter() = default;
    IIRFilter (const IIRFilter&) = delete;
    IIRFilter& operator= (const IIRFilter&) = delete;
    virtual ~IIRFilter() = default;

    /** Clears the filter's memory without touching the coefficients. */
    virtual void reset() ZINDO_REALTIME = 0;

    /** Filters count samples in place. */
    virtual void process (float* buffer, int count) ZINDO_REALTIME = 0;

    /** Takes the descriptor's coefficients. An order of 0 or less is ignored (the filter keeps
        what it had). */
    virtual void setDesc (const IIRFilterDesc& desc) ZINDO_REALTIME = 0;

    /** Drops the filter's state and clears the ready flag until the next setDesc. */
    virtual void release() = 0;

    /** Zeroes the filter's own copy of the coefficients. */
    virtual void clearCoefficients() ZINDO_REALTIME;

    /** A bypassed filter passes audio unchanged (set, for example, when a design failed). */
    void setBypass (bool shouldBypass) noexcept { bypass = shouldBypass; }
    bool isBypassed() const noexcept { return bypass; }

    bool isReady() const noexcept { return ready; }
    int getOrder() const noexcept { return order; }
    int getCoefficientCount() const noexcept { return coefficientCount; }

    /** The filter's own copy of the coefficients (maxIIRCoefficients of them). */
    const double* getCoefficients() const noexcept { return coefficients; }

protected:
    bool isRunning() const noexcept { return ready && ! bypass; }

    bool ready = false;
    bool bypass = false;
    int order = -1;
    int coefficientCount = 0;
    double coefficients[maxIIRCoefficients] {};
};

} // namespace vsp
