// A sound-card input fed to the timecode decoders: the first byte chooses the medium (vinyl, CD,
// sine), the device rate and the block size, and the rest is the stereo signal as interleaved
// 32-bit floats, hostile values included (NaN, infinities, huge and denormal numbers). Whatever
// the input, every block must come back with a finite speed and a position that is either in
// range or one of the decoder's special values.
#include "FuzzTarget.h"

#include "velqa/engine/external_control/TimecodeDecoder.h"
#include "vsp/Vsp.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
[[maybe_unused]] const bool vectorLayerReady = [] { vsp::initialise(); return true; }();
}

ZINDO_FUZZ_TARGET
{
    if (size < 1)
        return 0;

    const int modes[3] = { velqa::TimecodeDecoder::vinylMode, velqa::TimecodeDecoder::cdMode, velqa::TimecodeDecoder::sineMode };
    const double rates[4] = { 44100.0, 48000.0, 88200.0, 96000.0 };
    const int blocks[4] = { 64, 256, 512, 1000 };
    const int mode = modes[data[0] % 3];
    const double rate = rates[(data[0] >> 2) % 4];
    const int block = blocks[(data[0] >> 4) % 4];

    const std::size_t frames = (size - 1) / 8;
    std::vector<float> left (frames + static_cast<std::size_t> (block)), right (left.size());
    for (std::size_t i = 0; i < frames; ++i)
    {
        std::memcpy (&left[i], data + 1 + 8 * i, 4);
        std::memcpy (&right[i], data + 1 + 8 * i + 4, 4);
    }

    velqa::TimecodeDecoder decoder (mode);
    decoder.prepare (rate, block);
    const float* channels[2] = { left.data(), right.data() };
    // The signal twice over, so that state built in the first pass meets the second.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t at = 0; at < frames; at += static_cast<std::size_t> (block))
        {
            decoder.process (channels, static_cast<int> (at), block);
            const int p = decoder.getOutputPosition();
            if (! std::isfinite (decoder.getSpeed()) || ! std::isfinite (decoder.getEffectiveSpeed())
                || std::abs (decoder.getSpeed()) > 11.0)
                std::abort();
            if (mode == velqa::TimecodeDecoder::sineMode && (p < 0 || p >= 1800))
                std::abort();
            if (p < -1004 || p > 2000000000)
                std::abort();
            zindo::fuzz::keep (decoder.getSteppedSpeed());
        }
    return 0;
}
