#pragma once

#include "vsp/IIRFilter.h"

#include <array>

namespace vsp
{

/** The filter of the plain back end: a cascade of order / 2 biquad sections, each run over the
    whole buffer in turn, all using the descriptor's first six coefficients. State is kept in
    single precision; each output is computed in double precision, rounded to float, and set to
    exactly 0 when its magnitude is 1e-8 or less, so silence decays to true zero.

    Runs biquad descriptors only (coefficient count 6); a direct-form descriptor of higher order
    leaves it not ready. The sections are part of the object, so setDesc never allocates. */
class IIRFilterGeneric final : public IIRFilter
{
public:
    static constexpr int maxSections = 8;

    void reset() ZINDO_REALTIME override;
    void process (float* buffer, int count) ZINDO_REALTIME override;
    void setDesc (const IIRFilterDesc& desc) ZINDO_REALTIME override;
    void release() override;

    int getSectionCount() const noexcept { return sectionCount; }

private:
    struct Section
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };

    std::array<Section, maxSections> sections {};
    int sectionCount = 0;
};

} // namespace vsp
