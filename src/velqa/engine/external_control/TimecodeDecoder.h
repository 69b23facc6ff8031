#pragma once

#include "core/Realtime.h"
#include "velqa/engine/external_control/VtcBase.h"

#include <array>
#include <cstdint>
#include <memory>

namespace velqa
{

class Vtc4;
class Vtc_X;

/** The per-deck timecode decoder behind a timecode medium: builds the signal decoder for its
    medium, conditions and interleaves each block, runs the decoder and turns its result into
    the medium's position conventions (special values -1000 to -1004, the sine medium's 1800 ms
    turn) and status flags.

    Constructed, prepared and released on the message thread (under the medium's lock);
    process runs on the audio thread and allocates nothing. */
class TimecodeDecoder
{
public:
    /** Decoder modes: 2 CD, 3 vinyl, 4 sine; 0 and 1 build a vinyl decoder too. */
    enum Mode { vinylMode0 = 0, vinylMode1 = 1, cdMode = 2, vinylMode = 3, sineMode = 4 };

    static constexpr int noSpecialPosition = 4;
    static constexpr int sineTurnMs = 1800;

    explicit TimecodeDecoder (int mode);
    ~TimecodeDecoder();

    void prepare (double sampleRate, int blockSize);
    void reset() ZINDO_REALTIME;
    void setThresholds (float left, float right) ZINDO_REALTIME;
    /** One decoding step over frames of the two channel slices, from startFrame on. */
    int process (const float* const* block, int startFrame, int frames) ZINDO_REALTIME;
    void releaseResources();

    /** Calibration: analyses frames interleaved stereo frames (changed in place). Returns 0 or
        an error code -1 .. -6; on success the findings below hold. */
    int analyse (float* interleaved, int frames) ZINDO_REALTIME;
    bool foundStereoInversion() const noexcept { return (calibrationFlags & 1) != 0; }
    bool foundPhaseInversion() const noexcept { return (calibrationFlags & 2) != 0; }
    float getCalibrationGain (int channel) const noexcept { return calibrationGains[channel & 1]; }

    /** The analysis of a capture: a code and the flags (bit 0 stereo inverted, bit 1 phase
        inverted), on the analysis decoder prepared for the expected carrier. With a vinyl
        decoder given, its levels are measured over the capture as it comes, in the same pass. */
    static int analyseCapture (Vtc_X& analysis, float* interleaved, int frames, double speedFactor,
                               double expectedCarrier, int& flags, Vtc4* levels = nullptr) noexcept ZINDO_REALTIME;

    // What the medium pushes in every block.
    void setRelativeMode (bool requested, bool phaseLock) noexcept { relativeRequested = requested; relativePhaseLock = phaseLock; }
    void setRevolution (double ms) noexcept { revolutionMs = ms; }
    void setSpeedFactor (double f) noexcept { speedFactor = f; }
    /** Places the output position (ms); the next block adds nothing to it. */
    void setPositionOverride (int ms) noexcept { outputPosition = ms; overridePending = 1; }
    /** Hands in a relative tracking state, applied by the next block. */
    void restoreRelativeState (const RelativeTrackingState& s) noexcept { relative = s; restorePending = 1; }
    void setMillisecondClock (MillisecondClock c) noexcept;

    int getMode() const noexcept { return mode; }
    int getOutputPosition() const noexcept { return outputPosition; }
    double getSpeed() const noexcept { return speed; }
    double getEffectiveSpeed() const noexcept { return effectiveSpeed; }
    float getQuality() const noexcept { return quality; }
    double getSteppedSpeed() const noexcept { return steppedSpeed; }
    float getLevel() const noexcept;
    int getSpecialPositionState() const noexcept { return specialPositionState; }
    int getMsAdvanced() const noexcept { return msAdvanced; }
    const RelativeTrackingState& getRelativeState() const noexcept { return relative; }
    const std::array<double, 8>& getOutputBlock() const noexcept { return outputBlock; }
    int getCapacity() const noexcept { return capacity; }
    const float* getWorkBuffer() const noexcept { return work; }

    bool isUnstable() const noexcept { return unstable != 0; }
    bool isResynced() const noexcept { return resynced != 0; }
    bool isStill() const noexcept { return still != 0; }
    bool isTrackingLocked() const noexcept { return trackingLocked != 0; }
    bool isStillAndLocked() const noexcept { return stillAndLocked != 0; }

    VtcBase* getPrimary() noexcept { return primary.get(); }
    Vtc4* getVinyl() noexcept { return vinyl; }
    Vtc_X* getAnalysis() noexcept { return analysis.get(); }

    /** The stepped speed -7 .. 7 of a speed, 0 counted as positive. */
    static double stepSpeed (double speed) noexcept;
    /** Special-position state of a special value, for the CD and vinyl media or the sine. */
    static int specialState (int value, bool sine) noexcept;
    static bool isSpecial (int value) noexcept { return value >= -1004 && value <= -1000; }

private:
    void updateUnstable (double s) noexcept;

    float* work = nullptr;
    int capacity = 0;
    double sampleRate = 44100.0;
    int blockSize = 0;
    double speed = 0.0, effectiveSpeed = 0.0;
    float quality = 0.0f;
    double steppedSpeed = 0.0;
    std::array<double, 8> outputBlock {};
    std::uint8_t relativeRequested = 0, relativePhaseLock = 0;
    double revolutionMs = 1800.0;
    double speedFactor = 1.0;
    RelativeTrackingState relative;
    std::uint8_t restorePending = 0, overridePending = 0;
    int msAdvanced = 0;
    double advanceRemainder = 0.0;
    int mode = 3;
    int outputPosition = 0;
    std::uint8_t prepared = 0;
    float gainLeft = 1.0f, gainRight = 1.0f;
    std::uint8_t phaseInverted = 0, stereoInverted = 0;
    std::unique_ptr<VtcBase> primary;
    Vtc4* vinyl = nullptr;
    std::unique_ptr<Vtc_X> analysis;
    std::array<float, 2> thresholds { 0.01f, 0.01f };
    int specialPositionState = noSpecialPosition;
    int calibrationFlags = 0;
    std::array<float, 2> calibrationGains { 1.0f, 1.0f };
    std::uint8_t unstable = 0, resynced = 0, still = 0, trackingLocked = 0, stillAndLocked = 0;
};

} // namespace velqa
