#pragma once

#include "core/Realtime.h"
#include "velqa/engine/external_control/ExternalControlSegment.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <array>
#include <cstdint>
#include <cstring>

namespace velqa
{

/** One frame a timecode decoder found in a block: its kind and, for browse frames, how far the
    record was moved. Kinds read by the engine: 2 (end), 4, 5 (browse) and 6 (load). The segment
    is what the deck the side drives follows for the frame's stretch of the block. */
struct TimecodeFrame
{
    int kind = 0;
    double browseAmount = 0.0;
    ExternalControlSegment segment {};
};

/** The frames of one block, in a fixed store so that the audio thread never allocates, and
    whether the side is active. */
class TimecodeFrames
{
public:
    static constexpr int capacity = 128;

    void clear() noexcept { count = 0; active = false; }
    bool add (const TimecodeFrame& frame) noexcept
    {
        if (count >= capacity)
            return false;

        frames[static_cast<size_t> (count++)] = frame;
        return true;
    }

    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }
    const TimecodeFrame& operator[] (int index) const noexcept { return frames[static_cast<size_t> (index)]; }
    const TimecodeFrame* begin() const noexcept { return frames.data(); }
    const TimecodeFrame* end() const noexcept { return frames.data() + count; }

    bool active = false;

private:
    std::array<TimecodeFrame, capacity> frames {};
    int count = 0;
};

/** A decoder's state between runs, kept by the program as an opaque block of bytes: the
    relative tracking state of the side, which the deck it drives carries from block to block
    (64-bit floats: anchor in media ms at byte 0, reference deck position at 8, scale at 16, deck
    position at 24; the valid flag at byte 32). */
struct TimecodeState
{
    static constexpr int size = 64;
    static constexpr int anchorAt = 0, referenceAt = 8, scaleAt = 16, deckPositionAt = 24, validAt = 32;
    std::array<std::uint8_t, size> bytes {};

    double readDouble (int at) const noexcept
    {
        double value;
        std::memcpy (&value, bytes.data() + at, sizeof (value));
        return value;
    }
    void writeDouble (int at, double value) noexcept { std::memcpy (bytes.data() + at, &value, sizeof (value)); }

    /** All zero but for the 64-bit 1.0 in bytes 16 to 23: what a side without decoder shows. */
    static const TimecodeState& getDefault();

    bool operator== (const TimecodeState& other) const noexcept { return bytes == other.bytes; }
};

/** A timecode decoder ("control medium"): it turns the signal of a timecode record or CD into
    frames, speed and position, and keeps its calibration.

    The values the engine stores and reads back are kept here; decoding is the subclass's. The
    audio thread calls decode and the speed, position and calibration readers of the block; the
    message thread the setters, under the control media manager's lock. */
class ControlMediaDecoder
{
public:
    virtual ~ControlMediaDecoder() = default;

    /** 0 vinyl, 1 CD, 2 seven-inch vinyl, 3 sine 3 kHz. */
    virtual int getKind() const = 0;

    virtual void prepare (double sampleRate, int blockSize) = 0;
    virtual void release() = 0;

    /** The decoder runs at the sample rate divided by this. */
    virtual int getRateDivisor() const = 0;

    /** Decodes one block of the side's input into frames. Audio thread. */
    virtual void decode (const juce::AudioBuffer<float>& input, TimecodeFrames& frames) ZINDO_REALTIME = 0;

    virtual double getSpeed() const noexcept = 0;
    /** The last block's signal quality as a fraction (1 clean); a decoder that does not tell
        answers 0. */
    virtual double getQuality() const noexcept { return 0.0; }
    /** 1800 units make one turn of the position display. */
    virtual double getPosition() const noexcept = 0;
    virtual double getLength() const noexcept = 0;

    /** Whether the last block finished a calibration; its text (the decoder's, valid until the
        next decode). */
    virtual bool isCalibrationFinished() const noexcept = 0;
    virtual const char* getDiagnostics() const noexcept = 0;

    /** The gain correction the last calibration suggests. */
    virtual double getSuggestedGainCorrection() const noexcept = 0;
    int getSuggestedGainCorrectionDb() const noexcept;

    //==============================================================================
    int getRpm() const noexcept { return rpm; }
    void setRpm (int value) noexcept { rpm = value; }

    /** Stores the gain clamped to 0..1000, its whole dB value (truncated), and the linear gain
        of that dB value. A gain of 0 counts as a very low one (-100 dB). */
    void setGain (double linear) noexcept;
    double getGain() const noexcept { return gainLinear; }
    int getGainDb() const noexcept { return gainDb; }

    float getBalance() const noexcept { return balance; }
    void setBalance (float value) noexcept { balance = value; }
    bool isLrInverted() const noexcept { return lrInverted; }
    void setLrInverted (bool value) noexcept { lrInverted = value; }
    bool isPhaseInverted() const noexcept { return phaseInverted; }
    void setPhaseInverted (bool value) noexcept { phaseInverted = value; }
    double getThreshold() const noexcept { return threshold; }
    void setThreshold (double value) noexcept { threshold = value; }

    TimecodeState& getState() noexcept { return state; }
    const TimecodeState& getState() const noexcept { return state; }
    bool isStateRestored() const noexcept { return stateRestored; }
    void restoreState (const TimecodeState& block) noexcept { state = block; stateRestored = true; }
    /** The restored flag, cleared: the decoder takes a restored state into its next block. */
    bool takeStateRestored() noexcept
    {
        const bool was = stateRestored;
        stateRestored = false;
        return was;
    }

    void setDeckPosition (double ms) noexcept { deckPosition = ms; deckPositionKnown = true; }
    double getDeckPosition() const noexcept { return deckPosition; }
    bool isDeckPositionKnown() const noexcept { return deckPositionKnown; }

    void setDeckMode (int relative, int enabled) noexcept { relativeMode = relative; deckEnabled = enabled; }
    int getRelativeMode() const noexcept { return relativeMode; }
    int getDeckEnabled() const noexcept { return deckEnabled; }

    void setLeadIn (double ms) noexcept { leadIn = ms; }
    double getLeadIn() const noexcept { return leadIn; }

    /** The two calibration requests: the gain and the threshold are measured again. */
    void requestCalibration() noexcept { gainCalibrationRequested = thresholdCalibrationRequested = true; }
    bool isGainCalibrationRequested() const noexcept { return gainCalibrationRequested; }
    bool isThresholdCalibrationRequested() const noexcept { return thresholdCalibrationRequested; }

    /** The lowest linear gain that is told apart from silence. */
    static constexpr double minimumGain = 1.0e-5;

protected:
    ControlMediaDecoder() = default;

    bool gainCalibrationRequested = false, thresholdCalibrationRequested = false;

private:
    int rpm = 0;
    double gainLinear = 1.0;
    int gainDb = 0;
    float balance = 0.5f;
    bool lrInverted = false, phaseInverted = false;
    double threshold = 0.01;
    TimecodeState state = TimecodeState::getDefault();
    bool stateRestored = false;
    double deckPosition = 0.0;
    bool deckPositionKnown = false;
    int relativeMode = 0, deckEnabled = 0;
    double leadIn = 5000.0;
};

} // namespace velqa
