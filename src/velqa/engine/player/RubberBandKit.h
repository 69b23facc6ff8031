#pragma once

#include "core/Realtime.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>

namespace RubberBand
{
class RubberBandStretcher;
}

namespace velqa
{

/** The time-stretching kit on Linux: a pull-model stretcher (ask how much input n output frames
    need, then turn that input into exactly n frames) over Rubber Band's real-time push model.

    Rubber Band runs at time ratio stretch x pitch with its own pitch left at 1; the pitch is
    then made by resampling that output by the pitch factor with a 32-tap windowed sinc centred
    on the read position (so it adds no delay). Rubber Band's built-in resampler rebuilds its
    tables with heap calls inside process() after every reset and every pitch change, so it is
    kept out of the audio path.

    Output waits in a small FIFO between the two. reset() pads the input with the stretcher's
    preferred start pad of silence and drops its start delay from the output, so that output
    frame k is input frame k / stretch.

    Created and destroyed on any thread but the audio thread; everything else runs on the audio
    thread, one call at a time. Not copyable. */
class RubberBandKit
{
public:
    /** 0: Rubber Band's R2 engine (faster); 1: its R3 engine (finer); 2: R3 with its short
        window, near R2's cost. */
    enum Mode
    {
        faster = 0,
        finer = 1,
        finerShort = 2
    };

    /** An instance for blocks of up to blockSize output frames, or null for more than two
        channels, no channels, or a rate outside 8 to 192 kHz. */
    static std::unique_ptr<RubberBandKit> create (int blockSize, int channels, float sampleRate, int mode);

    /** What maxFramesNeeded (0.1, 1) of an instance create() would make with these arguments
        gives, without making one (0 where create() gives null). Any thread but the audio
        thread. */
    static int maxInputFor (int blockSize, int channels, float sampleRate, int mode);

    ~RubberBandKit();
    RubberBandKit (const RubberBandKit&) = delete;
    RubberBandKit& operator= (const RubberBandKit&) = delete;

    /** Sets the stretch (output length over input length) and the pitch factor. A product
        outside [0.1, 10] ([0.19, 10] for R2) is pulled to the nearer bound by changing the
        pitch, which is written back. */
    void setStretchAndPitch (float stretch, float& pitch) noexcept ZINDO_REALTIME;

    /** The input frames that, with what is already waiting, give outputFrames frames. */
    int framesNeeded (int outputFrames) const noexcept ZINDO_REALTIME;

    /** The most input one call may need at an extreme stretch and pitch (for the block size). */
    int maxFramesNeeded (float stretch, float pitch) const noexcept;

    /** Feeds inputFrames (at most maxFramesNeeded (0.1, 1)) and writes outputFrames (at most
        the block size), silent where the stretcher has not filled yet. 0 on success. */
    int process (const float* const* input, int inputFrames, float* const* output, int outputFrames) noexcept
        ZINDO_REALTIME;

    /** Forgets all input and output, as after creation. */
    void reset() noexcept ZINDO_REALTIME { reset (nullptr, 0); }
    /** As reset(), with the end of the start pad made of leadFrames of the audio that came
        before the next input (at most getPreferredLead() frames; the rest of the pad stays
        silent). Primed so, the stretcher's first output is the audio at its full level, as if
        it had been playing all along, rather than a window-long rise out of silence. */
    void reset (const float* const* lead, int leadFrames) noexcept ZINDO_REALTIME;
    /** The audio before the next input that a primed reset can use: the stretcher's start pad. */
    int getPreferredLead() const noexcept { return preferredLead; }

    /** Feeds inputFrames (at most maxFramesNeeded (0.1, 1)) and hands nothing out: a primed reset
        can so be brought up to speed a slice at a time, over several blocks, ahead of the first
        block that plays it. */
    void feedAhead (const float* const* input, int inputFrames) noexcept ZINDO_REALTIME;
    /** Output frames made and not yet handed out. */
    int getWaiting() const noexcept ZINDO_REALTIME { return waiting(); }
    /** Drops the next frames of output (at most those waiting) and ends the start-up: a kit fed
        ahead needs no look-ahead on top of its next blocks. */
    void skipAhead (int frames) noexcept ZINDO_REALTIME;

    /** Input frames fed since creation or the last reset. */
    std::int64_t getInputPosition() const noexcept { return inputPosition; }

    /** Frames the engine made since creation, dropped ones included: the measure of its work. */
    std::int64_t getFramesMade() const noexcept { return framesMade; }

    /** Output frames handed out as silence because too little was waiting, since creation. */
    std::int64_t getShortFrames() const noexcept { return shortFrames; }

    int getMode() const noexcept { return mode; }

private:
    RubberBandKit (std::unique_ptr<RubberBand::RubberBandStretcher>, int blockSize, int channels, int mode);

    void feed (const float* const* input, int frames) noexcept ZINDO_REALTIME;
    void pull() noexcept ZINDO_REALTIME;
    void compact() noexcept ZINDO_REALTIME;
    int resample (float* const* output, int outputFrames) noexcept ZINDO_REALTIME;
    int waiting() const noexcept ZINDO_REALTIME;
    /** Hands the stretcher the time ratio for the next inputFrames, never exactly 1. */
    void applyTimeRatio (int inputFrames) noexcept ZINDO_REALTIME;

    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher;
    const int blockSize;
    const int channels;
    const int mode;
    const double minimumRatio;
    int maxInput;

    double stretch = 1.0;
    double pitch = 1.0;
    /** stretch x pitch within the engine's limits; what the stretcher was last handed; and the
        frames made beyond that true ratio while it is kept off 1. */
    double timeRatio = 1.0;
    double handedRatio = 0.0;
    double unityError = 0.0;
    /** From a reset until the first block is handed out: the stretcher is being primed. */
    bool priming = false;

    // Stretched output not yet handed out: frames [readIndex, writeIndex) of fifo, with at
    // least historyFrames kept before readIndex for the resampler's left taps.
    juce::AudioBuffer<float> fifo;
    int readIndex = 0;
    int writeIndex = 0;
    int dropFrames = 0;
    // Input fed on top of the first blocks after a reset: the stretcher holds about two of
    // its windows of input before its output catches up with the start.
    int primeFrames = 0;
    int lookahead = 0;
    int preferredLead = 0;
    int headroom = 0;
    // The resampler's position between readIndex and the frame after it.
    double fraction = 0.0;
    const float* kernel = nullptr;

    juce::AudioBuffer<float> silence;
    juce::AudioBuffer<float> scratch;
    std::int64_t inputPosition = 0;
    std::int64_t shortFrames = 0;
    std::int64_t framesMade = 0;
};

} // namespace velqa
