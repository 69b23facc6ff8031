#pragma once

#include <cmath>

#include "velqa/engine/external_control/EnvFollowerRms.h"
#include "velqa/engine/external_control/QuadratureRotation.h"
#include "velqa/engine/external_control/VinylPositionCode.h"
#include "velqa/engine/external_control/VtcBase.h"

#include <array>
#include <cstdint>
#include <memory>

namespace velqa
{

/** The vinyl timecode decoder: a 1300 Hz quadrature carrier whose cycles carry the bits of the
    position code in their amplitude. Between position decodes the speed comes from counting
    zero crossings, and at low speed from the angle of the quadrature pair.

    Forward play makes atan(R / L) grow: the right channel lags the left by a quarter cycle. */
class Vtc4 : public VtcBase
{
public:
    static constexpr double carrierHz = VinylPositionCode::cyclesPerSecond;
    static constexpr int syncValue = 0x1FFFFFFF;
    static constexpr int ringSize = 128;

    /** Decoder states. */
    enum State { normal = 0, measuring = 2, syncZone = 5, lostInSync = 6, afterEarlyDrop = 7 };

    /** The special positions reported instead of media ms. */
    enum Special { noPosition = -1000, jumped = -1003, hold = -1004 };

    Vtc4();
    ~Vtc4() override;

    bool init (double sampleRate, int channels) override;
    void setSampleRate (double rate) override;
    void releaseResources() override;
    double decode (const float* interleaved, int sampleCount, int& position) ZINDO_REALTIME override;
    float signalLevel (const float* frames, int count) ZINDO_REALTIME override;
    void reset() ZINDO_REALTIME override;
    void clearDecodeProgress() ZINDO_REALTIME override;
    void measureLevels (const float* frames, int count) ZINDO_REALTIME override;

    /** The two level followers' run over frames, for a caller that takes other measures of
        the same frames in the same pass: step it with each frame, then hand it to finishLevels,
        which stores what measureLevels would. */
    struct LevelPass
    {
        struct Follower
        {
            double attack, oneMinusAttack, release, oneMinusRelease;
            float value;

            void step (float v) noexcept
            {
                const bool rising = v > value;
                const double c = rising ? attack : release, d = rising ? oneMinusAttack : oneMinusRelease;
                value = static_cast<float> (v * d + value * c);
            }
        };

        Follower left, right;

        void step (float l, float r) noexcept
        {
            left.step (std::abs (l));
            right.step (std::abs (r));
        }
    };
    LevelPass beginLevels() const noexcept;
    void finishLevels (const LevelPass& pass) noexcept ZINDO_REALTIME;
    float getStatistics (float& levelL, float& levelR, float& target, float& avgL, float& avgR) ZINDO_REALTIME override;
    void setThreshold (float value, int channel) ZINDO_REALTIME override;
    void setProfile (int p) ZINDO_REALTIME override;
    void clearLevelHistory() ZINDO_REALTIME override;

    virtual int cyclesToMs (double cycles) const noexcept;
    virtual int msToCycles (double ms) const noexcept;
    virtual int cyclesToMsUnshifted (double cycles) const noexcept { return cyclesToMs (cycles); }

    int getUpdatePeriod() const noexcept { return updatePeriod; }
    int getPhaseWindow() const noexcept { return phaseWindow; }
    double getPhaseSpeed() const noexcept { return phaseSpeed; }
    double getPositionEstimate() const noexcept { return estimate; }
    bool hasTracker() const noexcept { return tracker != nullptr; }
    int getLastDirection() const noexcept { return lastDirection; }
    std::int64_t getFailedDecodes() const noexcept { return failed; }
    int getAttempts() const noexcept { return attempts; }
    int getCyclesSinceDirectionChange() const noexcept { return cyclesSinceDirection; }


private:
    struct CycleRecord
    {
        double leftSum = 0, rightSum = 0, product = 0, leftPeak = 0, rightPeak = 0;
    };

    struct CycleTracker
    {
        double sampleRate = 44100.0;
        double energy = 0;
        double left = 0, right = 0;
        int quarters = 0, quartersAtUpdate = 0;
        double prevLeft = 0, prevRight = 0;
        int lastChannel = 0;   // +1 left, -1 right
        int direction = 1;
        int flags = 0;         // belowThreshold: signal below threshold at the last frame
        double leftSum = 0, rightSum = 0, savedLeftSum = 0, savedRightSum = 0;
        double leftPeak = 0, rightPeak = 0, savedLeftPeak = 0, savedRightPeak = 0;
        int lastSign = 0;
        int ringIndex = 0;
        std::array<CycleRecord, ringSize> ring {};
        int newCycles = 0;
        int filled = 0;
        int accumulated = 0;
        double lastCrossing = 0, lastLeftCrossing = 0, lastRightCrossing = 0;
        double lastCrossingAtUpdate = -1.0;
        EnvFollowerRms<double> energyFollower;
        float energyThreshold = 0;
        std::uint8_t fast = 0;

        static constexpr int belowThreshold = 2;
    };

    void runTracker (const float* x, int frames) noexcept;
    void runPhaseSpeed (const float* x, int frames) noexcept;
    void resetTracker() noexcept;
    void clearCounters() noexcept;
    /** Bit decisions for n cycles of the ring: forward, the n records ending at the newest
        (bit 0 = the oldest); backward, the n records from the newest on (bit 0 = the newest), so
        that bit 0 is always the lowest media position. skip leaves out that many of the newest
        records first. False when the comparison is undecided. */
    bool readBits (int n, std::uint32_t& word, int& ones, int skip = 0) const noexcept;
    int decodePosition (int newCycles, int direction, bool& isSync) noexcept;
    double relativeError (double decodedMs, double lag, double predicted) noexcept;

    const VinylPositionCode& code;
    double samplesPerCycle = 44100.0 / carrierHz;
    std::unique_ptr<CycleTracker> tracker;
    double speed = 0, rawSpeed = 0, outputSpeed = 0;
    int outputPosition = 0;
    double speedBeforeFactor = 0;
    int updatePeriod = 128;
    QuadratureRotation rotation;
    double phaseSpeed = 0;
    int phaseWindow = 512;
    EnvFollowerRms<float> levelLeft, levelRight;
    int bitWindow = 20;
    float maximumSpeed = 10.0f;
    int tolerance = 80;
    int correction = 150;
    int cyclesSinceUpdate = 0, cyclesSinceDirection = 0, confirmations = 0, cyclesSinceConfirmation = 0;
    int confirmedPosition = 0;
    int lastDirection = 0;
    int attempts = 0, successes = 0;
    std::int64_t failed = 0;
    double estimate = 0, estimateAtUpdate = 0, positionError = 0, lastDecodeMs = 0, lag = 0;
    // The last reported position in exact ms, and the advance the medium adds to it before the
    // next block, so that the speed correction compares exact values: the whole ms the medium
    // carries would otherwise bias the speed by their rounding.
    double exactPosition = 0.0;
    double exactAdvance = 0.0;
    std::uint8_t exactValid = 0;
    std::uint32_t stateStart = 0;
    double settleElapsed = 0, settleTime = 0;
    std::uint8_t settle = 0;
};

} // namespace velqa
