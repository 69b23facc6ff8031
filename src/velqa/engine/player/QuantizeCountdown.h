#pragma once

#include "core/Realtime.h"

namespace velqa
{

/** Times the wait for the beat boundary of a pending quantized action, block by block, and
    tells in which block, and where in it, the wait ends.

    Audio thread only (setSampleRate also while no audio runs). */
class QuantizeCountdown
{
public:
    /** flagToClear, when given, is a flag of the owner that every start clears. */
    explicit QuantizeCountdown (bool* flagToClear = nullptr) noexcept : linkedFlag (flagToClear) {}

    /** Stops any countdown. */
    void setSampleRate (double rate) noexcept ZINDO_REALTIME;
    void start (double ms) noexcept ZINDO_REALTIME;
    void cancel() noexcept ZINDO_REALTIME { remainingMs = 0.0; }
    bool isRunning() const noexcept ZINDO_REALTIME { return remainingMs > 0.0; }
    double getRemainingMs() const noexcept { return remainingMs; }

    /** Counts a block of blockMs down. True when the countdown ends inside this block; blockMs
        then becomes the offset into the block where it ends. A countdown that would end within
        a sample of the block's end ends in this block. */
    bool consume (double& blockMs) noexcept ZINDO_REALTIME;

private:
    double remainingMs = 0.0;
    double sampleRate = 0.0;
    double msPerSample = 0.0;
    bool* linkedFlag;
};

} // namespace velqa
