#pragma once

#include "vsp/IIRFilter.h"
#include "vsp/IIRFilterDesc.h"

namespace vsp
{

/** Designs descriptors and creates the filter that matches the installed back end. Stateless;
    reached through the context (getContext()->getIIRFilterFactory()) or the free functions
    below. A design touches only its descriptor and allocates, locks and waits for nothing, so it
    may run on any thread, the audio thread included: the mixer's EQ designs a band there when
    its knob moves. Creating and deleting a filter allocate and run off the audio thread. */
class IIRFilterFactory
{
public:
    /** Computes the coefficients for the descriptor's kind. True for kinds 0 to 9 (kinds 0, 1
        and 8 may leave zero coefficients when the parameters are out of range; a filter given
        such a descriptor stays not ready); for kinds 10 and 11 true only at a supported sample
        rate (otherwise the coefficients stay as they were). Any other kind, or a descriptor
        that lacks the kind's parameters, zeroes the coefficients, sets order -1 and fails. */
    bool designIIRFilter (IIRFilterDesc& desc) const ZINDO_REALTIME;

    /** Designs the descriptor when one is given, then creates the back end's filter and hands it
        the descriptor (or none: the filter stays not ready). The caller owns the filter and
        ends it with deleteIIRFilter. Allocates. */
    IIRFilter* createIIRFilter (IIRFilterDesc* desc) const;

    void setIIRFilterDesc (IIRFilter* filter, const IIRFilterDesc& desc) const;

    /** Releases and deletes the filter, when there is one, and clears the pointer. */
    void deleteIIRFilter (IIRFilter** filter) const;
};

bool designIIRFilter (IIRFilterDesc& desc) ZINDO_REALTIME;
IIRFilter* createIIRFilter (IIRFilterDesc* desc = nullptr);
void setIIRFilterDesc (IIRFilter* filter, const IIRFilterDesc& desc) ZINDO_REALTIME;
void deleteIIRFilter (IIRFilter** filter);

/** Owns one filter, created without a descriptor on first use. Not copyable. */
class IIRFilterHolder
{
public:
    IIRFilterHolder() = default;
    IIRFilterHolder (const IIRFilterHolder&) = delete;
    IIRFilterHolder& operator= (const IIRFilterHolder&) = delete;
    ~IIRFilterHolder() { reset(); }

    /** The filter, created on the first call (which allocates). */
    IIRFilter* get();

    /** Releases and deletes the filter; the next get creates a new one. */
    void reset();

private:
    IIRFilter* filter = nullptr;
};

} // namespace vsp
