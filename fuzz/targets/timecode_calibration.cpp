// Two seconds of a sound-card input analysed by a control medium's calibration: the first byte
// chooses the medium (vinyl, CD, seven-inch vinyl, sine) and its rotation, the rest is the
// stereo capture as interleaved 32-bit floats, hostile values included (NaN, infinities, huge
// and denormal numbers). Whatever the capture, the result must be a known code with a finite
// gain and a balance in 0..1.
#include "FuzzTarget.h"

#include "velqa/engine/external_control/ControlMedia.h"
#include "vsp/Vsp.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
[[maybe_unused]] const bool vectorLayerReady = [] { vsp::initialise(); return true; }();
}

ZINDO_FUZZ_TARGET
{
    if (size < 1)
        return 0;

    auto medium = velqa::createControlMedia (data[0] % 4);
    medium->setRotation ((data[0] >> 2) & 1);
    medium->prepare (44100.0, 512);

    const int frames = static_cast<int> (std::min<std::size_t> ((size - 1) / 8, static_cast<std::size_t> (medium->getCaptureLength())));
    velqa::CalibrationBuffer capture (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        float l, r;
        std::memcpy (&l, data + 1 + 8 * i, 4);
        std::memcpy (&r, data + 1 + 8 * i + 4, 4);
        capture.setSample (0, i, l);
        capture.setSample (1, i, r);
    }

    velqa::CalibrationResult result;
    medium->calibrate (capture, result);
    if (result.errorCode < -6 || result.errorCode > 0)
        std::abort();
    if (! std::isfinite (result.gain) || result.gain < 0.0f || ! (result.balance >= 0.0f && result.balance <= 1.0f))
        std::abort();
    zindo::fuzz::keep (medium->errorText (result.errorCode));
    return 0;
}
