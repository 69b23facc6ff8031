#pragma once

#include "xfx/Dsp.h"

namespace xfx
{

/** The saturating four-pole ladder low-pass ("Zaved LP24"). The delay drives an instance of it
    through the entries directly as the filter of its echo path. Values: 0 mix, 1 unused,
    2 frequency (Hz), 3 resonance, 4 saturation colour, 5 saturation amount. */
const DspDescriptor& getLowPassDescriptor();

} // namespace xfx
