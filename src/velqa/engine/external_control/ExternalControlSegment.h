#pragma once

#include <type_traits>

namespace velqa
{

/** One stretch of an audio block over which the decoded timecode signal is uniform. The
    timecode decoding fills one or more per block and the session hands them to each deck before
    it renders, so the audio thread copies them freely: a plain value. */
struct ExternalControlSegment
{
    /** Signal speed: 1.0 is normal, negative is backwards. */
    double speed = 0.0;
    /** Signal position, ms. */
    double positionMs = 0.0;
    /** 1 to 6: 3 and 6 the signal stands still; 4 the end of the control medium was passed (2
        with a forward speed counts like 4); 5 the speed is to be taken as 0. */
    int state = 1;
    /** The signal is being scratched: its speed is used as it comes, not smoothed. */
    bool scratching = false;
    /** Samples of the block that this segment covers. */
    int sampleCount = 0;
    /** In absolute mode the deck's read position goes to the signal position at once. */
    bool jump = false;
    /** The signal was interrupted: a deck playing on its own arms its return. */
    bool interrupted = false;
    /** A second speed measure, stabilised like the first. */
    double secondSpeed = 0.0;
};

static_assert (std::is_trivially_copyable_v<ExternalControlSegment>, "the audio thread copies segments as plain values");

} // namespace velqa
