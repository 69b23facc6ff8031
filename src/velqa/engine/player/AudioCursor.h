#pragma once

#include "core/Realtime.h"

#include <cstdint>

namespace velqa
{

/** Which track position the audio that left the source chain has reached. The chain's lower
    links record what they played; the stretcher and the resamplers above them hold some of it
    back, so the position heard lags the position read. A cursor walks that record by the
    number of samples that really came out.

    Audio thread only. */
class AudioCursor
{
public:
    virtual ~AudioCursor() = default;

    /** Moves over that many played samples; answers the track position reached. */
    virtual std::int64_t advance (int samples) noexcept ZINDO_REALTIME = 0;
    /** Forgets the history; the cursor stands at the position. */
    virtual void reset (std::int64_t position) noexcept ZINDO_REALTIME = 0;
    /** Jumps to the newest played position, forgetting the rest; answers it. */
    virtual std::int64_t flush() noexcept ZINDO_REALTIME = 0;
    /** No played segment is recorded. */
    virtual bool isEmpty() const noexcept ZINDO_REALTIME = 0;
};

} // namespace velqa
