#include "vsp/IIRFilter.h"

namespace vsp
{

void IIRFilter::clearCoefficients() ZINDO_REALTIME
{
    for (auto& c : coefficients)
        c = 0.0;
}

} // namespace vsp
