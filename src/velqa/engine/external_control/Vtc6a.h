#pragma once

#include "velqa/engine/external_control/CdTimecodeFormat.h"
#include "velqa/engine/external_control/EnvFollowerRms.h"
#include "velqa/engine/external_control/QuadratureRotation.h"
#include "velqa/engine/external_control/Vtc_X.h"

#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>

namespace velqa
{

/** The control CD and plain 3 kHz sine decoder: speed from the measured carrier frequency,
    direction from the rotation of the quadrature pair, and on the CD the frame number carried
    by the amplitude steps of the symbol channel (CdTimecodeFormat). */
class Vtc6a : public Vtc_X
{
public:
    static constexpr double carrierHz = CdTimecodeFormat::carrierHz;
    static constexpr double rangeEndMs = 1440500.0;
    static constexpr double beyondEndMs = 1441000.0;
    static constexpr int levelHistorySize = 1000;
    static constexpr int frameWindow = 20;   // frames per published good-frame ratio

    Vtc6a();
    ~Vtc6a() override;

    bool init (double sampleRate, int channels) override;
    double decode (const float* interleaved, int sampleCount, int& position) ZINDO_REALTIME override;
    void reset() ZINDO_REALTIME override;
    void clearDecodeProgress() ZINDO_REALTIME override;
    float getStatistics (float& levelL, float& levelR, float& target, float& avgL, float& avgR) ZINDO_REALTIME override;
    void clearLevelHistory() ZINDO_REALTIME override;

    /** Classifies the symbol-channel crossing c of the ring from its ratio to the half cycle
        before it, normalised by the other channel's recent ratios. */
    void classify (int c) noexcept;
    /** Decodes the frame whose first data crossing is at ring index first: the frame number's
        position in ms, -2 with more than 10 bad symbols, -4 when the check fails. */
    double decodeFrame (int first, int direction) noexcept;

    double getFrequency() const noexcept { return frequency; }
    /** The carrier frequency the last crossings measure, before the clamp to 0.9 .. 1.1 of the
        carrier that the speed keeps: what the decoded frames' position runs on. */
    double getMeasuredFrequency() const noexcept { return measuredFrequency; }
    double getDecodedPosition() const noexcept { return decodedPosition; }
    double getGoodFrameRatio() const noexcept { return goodRatio; }
    int getRangeState() const noexcept { return rangeState; }
    int getDirection() const noexcept { return phaseDirection; }
    int getCrossingCount() const noexcept { return crossingCount; }
    int getLastFrameResult() const noexcept { return lastFrameResult; }
    double getSpeed() const noexcept { return speed; }

private:
    /** Going back from the newest crossing, the symbol-channel crossing that ends a frame
        marker, or -1. */
    int findFrameEnd() const noexcept;
    double normalisedRatio (int c) const noexcept;
    double standStill (int frames, int& position) noexcept;
    /** A frame was read within the last second: the frames' position may be reported. */
    bool knowsFramePosition() const noexcept { return rangeState == 1 && framesSinceGoodFrame < sampleRate; }
    Crossing& at (int index) const noexcept { return crossings[static_cast<size_t> (((index % ringSize) + ringSize) % ringSize)]; }

    EnvFollowerRms<float> followerLeft, followerRight;
    CrossingState crossingState;
    double frequency = 1.0;
    double measuredFrequency = 1.0;
    // Whether the speed was within what the decoder follows at the last block that moved, and
    // whether the medium stood still at the last block.
    std::uint8_t followed = 1, standing = 0;
    double framesSinceGoodFrame = 1.0e12;
    double decodedPosition = 0.0;
    // The last frame read, moved on at the measured (unclamped) speed.
    double framePosition = 0.0;
    int previousCount = 2, crossingCount = 2;
    int lastFrameStart = -1;
    double goodRatio = 0.0;
    double goodFrames = 0.0, allFrames = 0.0, lastRatio = 0.0;
    double levelSumL = 0.0, levelSumR = 0.0;
    int levelFrames = 0;
    double levelValue = 0.0;
    QuadratureRotation rotation;
    int phaseDirection = 1;
    int rangeState = 0;
    double previousDecoded = 0.0;
    int previousDirection = 1;
    int jumpCount = 0;
    int lastFrameResult = 0;
    std::array<std::array<float, levelHistorySize>, 2> levels {};
    int levelWrites = 0;
    double speed = 0.0;
};

} // namespace velqa
