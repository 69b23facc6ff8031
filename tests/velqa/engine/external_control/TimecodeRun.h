#pragma once

#include "velqa/engine/external_control/TimecodeDecoder.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"

#include <cstdint>
#include <vector>

namespace zindo::test
{

/** A clock the test moves by hand. */
struct ManualClock
{
    std::uint32_t ms = 1000;
    velqa::MillisecondClock clock() { return { [] (void* c) { return static_cast<ManualClock*> (c)->ms; }, this }; }
};

/** One decoded block against the generator's truth at the block's first frame. */
struct DecodedBlock
{
    double seconds = 0;       // signal time at the block's start
    int position = 0;         // the decoder's output position
    double speed = 0;
    double truthMs = 0;
    double truthSpeed = 0;
    velqa::signals::Zone zone = velqa::signals::Zone::code;
    bool resynced = false;
    int special = 4;
};

/** Feeds a generator through a decoder in blocks of blockSize frames for seconds of signal.
    The clock, when given, moves by each block's length. */
std::vector<DecodedBlock> run (velqa::signals::TimecodeSignal& signal, velqa::TimecodeDecoder& decoder, double seconds,
                               int blockSize = 256, ManualClock* clock = nullptr);

/** Mean and largest |position - truth x factor| over blocks from fromSeconds on, and the mean
    speed over blocks in [fromSeconds, toSeconds). */
struct TrackingFigures
{
    double meanError = 0, maxError = 0, meanSpeed = 0;
    int blocks = 0;
};
TrackingFigures measure (const std::vector<DecodedBlock>& blocks, double fromSeconds, double toSeconds,
                         double factor = 1.0);

} // namespace zindo::test
