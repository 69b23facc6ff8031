#pragma once

#include "core/Realtime.h"
#include "velqa/engine/external_control/ExternalControlSegment.h"
#include "velqa/engine/external_control/TimecodeDecoder.h"
#include "velqa/engine/external_control/TimecodeInputChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace velqa
{

/** One sub-block's reading of a control medium. States: 0 playing, 1 lead-in with signal,
    2 within 5000 ms of the end, 3 needle dropped back into the lead-in, 4 off the medium,
    5 off the medium and stopped (step kept). */
struct MediumRecord
{
    double speed = 0.0;
    double position = 0.0;
    double level = 0.0;
    double step = 0.0;
    int state = 0;
    std::uint8_t unstable = 0;
    int frames = 0;
    std::uint8_t resynced = 0, still = 0, stillAndLocked = 0;
    double effectiveSpeed = 0.0;
    /** The decoder found no position in this sub-block (decoded -1000 or -1001). */
    std::uint8_t noPosition = 0;
};

/** The two-line diagnostic of a calibration error code, empty for others: a constant text, so
    that the audio thread may hand it on. */
const char* controlMediaErrorText (int code) noexcept;

/** What a deck makes of a medium record: the one table between the two state vocabularies. */
ExternalControlSegment toExternalControlSegment (const MediumRecord& record) noexcept;

/** The settings a calibration yields, or its error code (0 success, -1 .. -6 failures). */
struct CalibrationResult
{
    float gain = 1.0f;
    float balance = 0.5f;
    float secondBalance = 0.5f;
    std::uint8_t phaseInverted = 0, stereoInverted = 0;
    double threshold = 0.01;
    int errorCode = 0;
};

/** Two seconds of captured input. */
using CalibrationBuffer = juce::AudioBuffer<float>;

/** Marks a medium as vinyl-like or CD-like for the settings pages. */
class ControlMediaInfo
{
public:
    virtual ~ControlMediaInfo() = default;
    virtual juce::String infoText() const { return {}; }
    virtual double infoNumber() const { return 0.0; }
    virtual double infoSecondNumber() const { return 0.0; }
};

class ControlVinyl : public ControlMediaInfo {};
class ControlCd : public ControlMediaInfo {};

/** A control medium: conditions a control deck's input, cuts each device block into sub-blocks
    of about 50 ms and turns each into one record, and captures two seconds of input on request
    and has them analysed (calibration).

    The analysis runs on a thread of the medium's own, never in an audio block: when the capture
    is full, the audio thread hands it over with one atomic store and takes the result back, at
    the first block after the analysis ended, with one atomic load. While the analysis holds the
    capture and the decoder (a few milliseconds), the blocks are conditioned but not decoded:
    they give no records.

    Every call comes under the control media manager's lock: setters from the message thread
    (they copy values only), processInput from the audio thread. prepare allocates and starts the
    analysis thread; nothing else allocates once prepared. */
class ControlMedia
{
public:
    virtual ~ControlMedia();

    virtual int kind() const = 0;
    virtual const juce::String& displayName() const = 0;
    virtual double lengthMs() const = 0;
    virtual bool isVinyl() const = 0;
    /** The two-line diagnostic of a calibration error code; empty for others. */
    virtual juce::String errorText (int code) const;
    virtual void releaseResources() {}
    virtual int recordsPerBlock (int frames) const;
    virtual void prepareDecoder (double sampleRate, int frames) = 0;
    virtual double processBlock (const juce::AudioBuffer<float>& input, std::vector<MediumRecord>& records) ZINDO_REALTIME = 0;
    /** The analysis of a full capture: on the medium's analysis thread, while the audio thread
        leaves the capture and the decoder alone. */
    virtual void calibrate (const CalibrationBuffer& capture, CalibrationResult& result) = 0;

    void prepare (double sampleRate, int blockSize);
    /** Conditions the block in place and decodes it; the block's records. Audio thread. */
    const std::vector<MediumRecord>& processInput (juce::AudioBuffer<float>& input) ZINDO_REALTIME;

    // Setters of the manager (message thread, under its lock).
    void setRotation (int value) noexcept { rotation.store (value, std::memory_order_relaxed); }
    int getRotation() const noexcept { return rotation.load (std::memory_order_relaxed); }
    void setSignalThreshold (double value) noexcept { threshold = value; }
    double getSignalThreshold() const noexcept { return threshold; }
    void setRelativeMode (bool relative, bool phaseLock) noexcept { relativeMode = relative ? 1 : 0; relativePhaseLock = phaseLock ? 1 : 0; }
    bool isRelativeMode() const noexcept { return relativeMode != 0; }
    bool isRelativePhaseLocked() const noexcept { return relativePhaseLock != 0; }
    void setLeadIn (double ms) noexcept { leadInMs = ms; }
    double getLeadIn() const noexcept { return leadInMs; }
    void setPositionOverride (double ms) noexcept { overrideMs = ms; overridePending = 1; }
    void restoreRelativeState (const RelativeTrackingState& s) noexcept { relativeState = s; restorePending = 1; }
    const RelativeTrackingState& getRelativeState() const noexcept { return relativeState; }
    void requestCalibration (bool on = true) noexcept { calibrationRequested = on ? 1 : 0; calibrationChanged = 1; }
    TimecodeInputChain& getInputChain() noexcept { return chain; }
    const TimecodeInputChain& getInputChain() const noexcept { return chain; }

    bool isCalibrating() const noexcept { return calibrating != 0; }
    bool isCalibrationFinished() const noexcept { return calibrationFinished != 0; }
    /** The capture is with the analysis thread (its result comes back at the next block after
        this turns false). Any thread. */
    bool isAnalysing() const noexcept { return analysisStage.load (std::memory_order_acquire) == handedOver; }
    int getCalibrationError() const noexcept { return calibrationError; }
    double getAverageQuality() const noexcept { return averageQuality; }
    const MediumRecord& getLastRecord() const noexcept { return lastRecord; }
    const std::vector<MediumRecord>& getRecords() const noexcept { return records; }
    int getSubBlockSize() const noexcept { return subBlockSize; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getCaptureLength() const noexcept { return capture.getNumSamples(); }

    /** The sub-block size at a rate: the power of two nearest to 50 ms, capped by the block. */
    static int subBlockSizeFor (double sampleRate, int blockSize) noexcept;

protected:
    ControlMedia();
    /** Stops the analysis thread; a subclass whose calibrate uses its own members calls it
        first in its destructor. Message thread. */
    void stopAnalysis();

    // Read by the calibration's analysis thread too (the medium's speed factor).
    std::atomic<int> rotation { 0 };
    double threshold = 0.01;
    double leadInMs = 5000.0;
    double overrideMs = 0.0;
    std::uint8_t overridePending = 0, restorePending = 0;
    std::uint8_t relativeMode = 0, relativePhaseLock = 0;
    RelativeTrackingState relativeState;
    double sampleRate = 44100.0;
    int blockSize = 0;
    int subBlockSize = 2048;
    MediumRecord lastRecord;

private:
    class AnalysisThread;
    enum Stage { idle, capturing, handedOver, analysed };

    void applyCalibration (const CalibrationResult& result) noexcept;
    void takeAnalysis() noexcept;

    std::uint8_t calibrating = 0, calibrationRequested = 0, calibrationChanged = 0, calibrationFinished = 0;
    int calibrationError = 0;
    double averageQuality = 1.0;
    std::vector<MediumRecord> records;
    TimecodeInputChain chain;
    std::uint8_t vinylFlag = 0;
    CalibrationBuffer capture { 2, 0 };
    double captureMs = 2000.0;
    int captureWrite = 0;
    // The capture and pendingResult belong to the analysis thread from the store of handedOver
    // to its store of analysed, and to the audio thread otherwise.
    std::atomic<int> analysisStage { idle };
    CalibrationResult pendingResult;
    std::unique_ptr<AnalysisThread> analysisThread;
};

/** The timecode family: one TimecodeDecoder per medium. */
class BrelvoxControl : public ControlMedia
{
public:
    ~BrelvoxControl() override;

    virtual double speedFactor() const = 0;

    juce::String errorText (int code) const override;
    int recordsPerBlock (int frames) const override;
    void prepareDecoder (double sampleRate, int frames) override;
    double processBlock (const juce::AudioBuffer<float>& input, std::vector<MediumRecord>& records) ZINDO_REALTIME override;
    void calibrate (const CalibrationBuffer& capture, CalibrationResult& result) override;

    TimecodeDecoder* getDecoder() noexcept { return decoder.get(); }

protected:
    BrelvoxControl (int decoderMode, double revolutionMs);

private:
    std::unique_ptr<TimecodeDecoder> decoder;
    float* calibrationCopy = nullptr;
    int calibrationCopySize = 0;
};

class BrelvoxControlVinyl : public BrelvoxControl, public ControlVinyl
{
public:
    BrelvoxControlVinyl() : BrelvoxControl (TimecodeDecoder::vinylMode, 1800.0) {}
    int kind() const override { return 0; }
    const juce::String& displayName() const override;
    double lengthMs() const override { return 660000.0 * speedFactor(); }
    bool isVinyl() const override { return true; }
    double speedFactor() const override { return getRotation() == 1 ? 0.7407407407407408 : 1.0; }

protected:
    BrelvoxControlVinyl (double revolutionMs) : BrelvoxControl (TimecodeDecoder::vinylMode, revolutionMs) {}
};

class BrelvoxControlVinyl7Inch : public BrelvoxControlVinyl
{
public:
    BrelvoxControlVinyl7Inch() : BrelvoxControlVinyl (4000.0 / 3.0) { setRotation (1); }
    int kind() const override { return 2; }
    const juce::String& displayName() const override;
    double lengthMs() const override { return 240000.0 * speedFactor(); }
    double speedFactor() const override { return getRotation() == 1 ? 1.0 : 1.0 / 0.7407407407407408; }
};

class BrelvoxControlCd : public BrelvoxControl, public ControlCd
{
public:
    BrelvoxControlCd() : BrelvoxControl (TimecodeDecoder::cdMode, 1800.0) {}
    int kind() const override { return 1; }
    const juce::String& displayName() const override;
    double lengthMs() const override { return 1440852.65; }
    bool isVinyl() const override { return false; }
    double speedFactor() const override { return 1.0; }
};

class BrelvoxControlSinus3kHz : public BrelvoxControl, public ControlCd
{
public:
    BrelvoxControlSinus3kHz() : BrelvoxControl (TimecodeDecoder::sineMode, 1800.0) {}
    int kind() const override { return 3; }
    const juce::String& displayName() const override;
    double lengthMs() const override { return 1800.0; }
    bool isVinyl() const override { return false; }
    double speedFactor() const override { return 1.0; }
};

/** The medium of a kind (0 vinyl, 1 CD, 2 seven-inch vinyl, 3 sine); none for others. */
std::unique_ptr<ControlMedia> createControlMedia (int kind);

} // namespace velqa
