#pragma once

#include "core/Realtime.h"

#include <array>
#include <cstdint>

namespace velqa
{

/** What a timecode-following deck and its decoder share in relative tracking: copied whole
    between decoder, medium and deck. */
struct RelativeTrackingState
{
    double anchor = 0.0;            // media ms at which the relative state was anchored
    double referenceDeckPosition = 0.0;
    double scale = 1.0;
    double deckPosition = 0.0;
    std::uint8_t valid = 0;
};

/** Where a decoder reads the time of day in ms for its state timers. Injectable so that tests
    run half a minute of timer in no time; the program uses juce::Time::getMillisecondCounter. */
struct MillisecondClock
{
    using Function = std::uint32_t (*) (void* context);
    Function function = nullptr;
    void* context = nullptr;

    std::uint32_t now() const noexcept;
};

/** The parts every timecode signal decoder shares: sample rate, thresholds and gains, the
    history of recent speeds, the running and stopped timers and the revolution and speed
    factor. Decoders run on the audio thread inside their medium's block; the setters are called
    there too, or under the medium's lock. */
class VtcBase
{
public:
    static constexpr int historySize = 3000;
    static constexpr int historyStep = 16;   // frames per history entry
    static constexpr int levelRingSize = 10;

    virtual ~VtcBase() = default;

    virtual bool init (double sampleRate, int channels);
    virtual void setSampleRate (double rate);
    virtual void releaseResources() {}
    /** Decodes sampleCount interleaved stereo samples; position comes in as the predicted
        media ms and goes out as the decoded position or a special value. Returns the speed. */
    virtual double decode (const float* interleaved, int sampleCount, int& position) ZINDO_REALTIME = 0;
    virtual float signalLevel (const float* frames, int count) ZINDO_REALTIME;
    virtual float averageSpeed (double ms, double tolerance, bool& stable) const ZINDO_REALTIME;
    virtual void reset() ZINDO_REALTIME;
    virtual void clearDecodeProgress() ZINDO_REALTIME {}
    virtual void measureLevels (const float* frames, int count) ZINDO_REALTIME;
    virtual void setTrackingMode (int mode) ZINDO_REALTIME;
    virtual void setState (int s) ZINDO_REALTIME { decoderState = s; }
    virtual int getState() const ZINDO_REALTIME { return decoderState; }
    virtual float getStatistics (float& levelL, float& levelR, float& target, float& avgL, float& avgR) ZINDO_REALTIME;
    virtual float getQuality() ZINDO_REALTIME;
    virtual void setThreshold (float value, int channel) ZINDO_REALTIME;
    virtual void setProfile (int p) ZINDO_REALTIME { profile = p; }
    virtual void clearLevelHistory() ZINDO_REALTIME;
    virtual bool stillness (bool& isStopped, double& stoppedMs, double maxRunningMs, double minStoppedMs) const ZINDO_REALTIME;

    /** Feeds one block into the speed history: value is speed x carrier frequency, 0 when
        there is no speed. */
    void updateHistory (double value, int frames) ZINDO_REALTIME;

    double getSampleRate() const noexcept { return sampleRate; }
    float getThreshold (int channel) const noexcept { return tuning[channel]; }
    float getGain (int channel) const noexcept { return tuning[4 + channel]; }
    double getRunningMs() const noexcept { return runningMs; }
    double getStoppedMs() const noexcept { return stoppedMs; }
    int getTrackingMode() const noexcept { return trackingMode; }

    void setRevolution (double ms) noexcept { revolutionMs = ms; }
    double getRevolution() const noexcept { return revolutionMs; }
    void setSpeedFactor (double f) noexcept { speedFactor = f; }
    double getSpeedFactor() const noexcept { return speedFactor; }
    void setRelativePhaseLock (bool on) noexcept { relativePhaseLock = on ? 1 : 0; }
    void setMillisecondClock (MillisecondClock c) noexcept { clock = c; }
    /** The whole ms the medium added to the last position to make this block's prediction, so
        that a decoder can compare its decode with the exact prediction. */
    void setIssuedAdvance (int ms) noexcept { issuedAdvance = ms; issuedAdvanceKnown = 1; }

    /** The relative state handed in by the medium; marks it restored for this block. */
    void restoreRelativeState (const RelativeTrackingState& s) noexcept { relative = s; relativeRestored = 1; }
    const RelativeTrackingState& getRelativeState() const noexcept { return relative; }

    double getEffectiveSpeed() const noexcept { return effectiveSpeed; }
    bool getResync() const noexcept { return resync != 0; }
    float getLevel() const noexcept { return level; }
    const std::array<double, 8>& getOutputBlock() const noexcept { return output; }
    double getCarrier() const noexcept { return carrier; }

protected:
    VtcBase() = default;

    std::array<double, 8> output {};
    double revolutionMs = 1800.0;
    std::array<float, historySize> history {};
    int historyIndex = 0;
    int historyWraps = 0;
    int historyPhase = 0;   // frames since the last history entry
    float level = 0.0f;
    std::uint8_t resync = 0;
    double effectiveSpeed = 0.0;
    RelativeTrackingState relative;
    std::uint8_t relativeRestored = 0;
    std::uint8_t relativePhaseLock = 0;
    double sampleRate = 44100.0;
    int channels = 2;
    int trackingMode = 0;
    int decoderState = 0;
    std::array<float, 6> tuning { 0.01f, 0.01f, 0.035f, 0.035f, 1.0f, 1.0f };
    int profile = 0;
    int positionTolerance = 0;
    double speedFactor = 1.0;
    double carrier = 0.0;
    std::array<std::array<float, levelRingSize>, 2> levelRing {};
    std::array<int, 2> levelCount {};
    double runningMs = 0.0;
    double stoppedMs = 0.0;
    MillisecondClock clock;
    int issuedAdvance = 0;
    std::uint8_t issuedAdvanceKnown = 0;
};

} // namespace velqa
