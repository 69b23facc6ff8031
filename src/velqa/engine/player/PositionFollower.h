#pragma once

#include "velqa/engine/player/Predictor.h"

#include <cstdint>

namespace velqa
{

/** Turns a target position that moves on its own (another deck, a controller's platter) into
    the speed that catches up with it over one block, for whoever started following; its
    predictor smooths the measured target.

    Audio thread only. */
class PositionFollower : public SimplePredictor
{
public:
    PositionFollower() noexcept : SimplePredictor (0.1, 0.2, 0.0) {}

    void start (double targetMs, std::uint8_t key1, std::uint8_t key2) noexcept ZINDO_REALTIME;
    void stop() noexcept ZINDO_REALTIME;
    bool isFollowing (std::uint8_t key1, std::uint8_t key2) const noexcept
    {
        return following && key1 == firstKey && key2 == secondKey;
    }
    bool isFollowing() const noexcept { return following; }

    void addOffset (double ms) noexcept { offsetMs += ms; }
    void setTarget (double ms) noexcept { targetMs = ms; }
    double getTarget() const noexcept { return targetMs; }
    /** The target never leaves this range (the track, with its lead-in and lead-out). */
    void setRange (double startMs, double lengthMs) noexcept
    {
        rangeStartMs = startMs;
        rangeLengthMs = lengthMs;
    }

    /** Moves the target by the offsets added since the last call and gives the speed (-20 to 20)
        that reaches it from currentMs in blockMs; 0 when within a sample at 44.1 kHz. */
    double catchUpSpeed (double currentMs, double blockMs) noexcept ZINDO_REALTIME;

private:
    bool following = false;
    std::uint8_t firstKey = 0;
    std::uint8_t secondKey = 0;
    double offsetMs = 0.0;
    double targetMs = 0.0;
    double rangeStartMs = 0.0;
    double rangeLengthMs = 0.0;
};

} // namespace velqa
