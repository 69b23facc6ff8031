#pragma once

#include "audio/ChannelsBuffer.h"
#include "audio/ProcessBuffer.h"
#include "audio/SampleRing.h"
#include "audio/ScratchGain.h"
#include "core/Realtime.h"

namespace audio
{

/** Plays the samples of a ring at a variable speed: band-limited (windowed-sinc) interpolation,
    a timed glide from one speed to another, and an output gain that follows the speed as a
    turntable's sound does (the phono curve unless told otherwise).

    The samples taken from the ring wait in a window around the read point: history behind it
    for the left half of the kernel, the look-ahead fetched for the right half. The kernel
    widens with the speed above 1 so that playing faster does not alias. Speeds run from 0 (the
    last output sample held, faded by the gain curve) to 20; the processor does not play
    backwards.

    prepare and release run off the audio thread; setTarget, setTransitionMs and render on the
    audio thread (or on one thread that owns the processor). Between two uses the window keeps
    its contents; only prepare clears it. Not copyable. */
class ScratchProcessor
{
public:
    /** Index of the nominal read point in the window: the frames before it are history. */
    static constexpr int readPoint = 64001;
    /** Frames per channel of the window and the fetch buffer. */
    static constexpr int windowFrames = 320 + 2 * readPoint;
    static constexpr int maxChannels = 8;
    static constexpr double maxSpeed = 20.0;
    static constexpr int subBlock = 16;

    /** Table points per sinc period and the kernel's half width (in table points). */
    static constexpr int tablePointsPerPeriod = 640;
    static constexpr int tableLength = 3200;

    ScratchProcessor() = default;
    virtual ~ScratchProcessor();
    ScratchProcessor (const ScratchProcessor&) = delete;
    ScratchProcessor& operator= (const ScratchProcessor&) = delete;

    /** Makes the window and the fetch buffer for channelCount channels (1 to 8) of the ring's
        samples, clears them and starts at speed 1. False, released, when memory runs out or the
        arguments make no sense. */
    bool prepare (int channelCount, SampleRing* ring, double rate);
    void release();

    /** Approaches speed (clamped to 0..20) over ms milliseconds from the current speed; a
        duration of 0 jumps to it. */
    void setTarget (double speed, double ms) noexcept ZINDO_REALTIME;
    /** Changes the duration of the transition, also of a running one. */
    void setTransitionMs (double ms) noexcept ZINDO_REALTIME { transitionMs = ms; }

    /** Renders frames samples into the view (of the ring's channel count), in pieces of 16,
        advancing the view past them. Returns the samples rendered: 0 when not prepared. */
    int render (ProcessBuffer<float>& output, int frames) noexcept ZINDO_REALTIME;

    double getSpeed() const noexcept { return speed; }
    double getTargetSpeed() const noexcept { return targetSpeed; }
    double getReadPosition() const noexcept { return readPosition; }
    int getLookAhead() const noexcept { return lookAhead; }
    ScratchGain& getGain() noexcept { return gain; }

    /** The interpolation table: the windowed sinc at table point k (0 to 3200; 0 beyond). */
    static float kernelAt (int k) noexcept;
    /** The table's entries (0 to 3201) and each entry's difference to the next, for linear
        interpolation between entries. Shared with the decks' scratch resampler. */
    static const float* kernelValues() noexcept;
    static const float* kernelDifferences() noexcept;

private:
    void renderPiece (float* const* out, int frames) noexcept ZINDO_REALTIME;
    void interpolate (float* const* out, int frames, double position, double step) noexcept ZINDO_REALTIME;

    double sampleRate = 0.0;
    SampleRing* source = nullptr;
    ChannelsBuffer<float> fetchBuffer;
    ChannelsBuffer<float> window;
    double transitionMs = 0.0;
    double startSpeed = 1.0;
    double speed = 1.0;
    double targetSpeed = 1.0;
    double (*transitionShape) (double) noexcept = linearTransitionShape;
    double readPosition = readPoint;
    int transitionSamples = 0;
    int lookAhead = 0;

    // The interpolator.
    double interpolationSpeed = 1.0;
    int channels = 0;
    float lastOutput[maxChannels] {};

    ScratchGain gain;
};

} // namespace audio
