#include "velqa/engine/player/ElastiqueStretcher.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace velqa
{

namespace
{
constexpr float minimumProduct = 0.1f;
constexpr float maximumProduct = 10.0f;
} // namespace

ElastiqueStretcher::ElastiqueStretcher (int channels) : channelCount (std::clamp (channels, 1, 2))
{
    fadeBuffer.setSize (channelCount, maxFadeLength);
    fadeBuffer.clear();
}

ElastiqueStretcher::~ElastiqueStretcher() = default;

void ElastiqueStretcher::enterLock() noexcept
{
    // The audio thread holds the lock for one block at most and never waits for it.
    while (lock.exchange (true, std::memory_order_acquire))
        std::this_thread::yield();
}

void ElastiqueStretcher::exitLock() noexcept
{
    lock.store (false, std::memory_order_release);
}

void ElastiqueStretcher::setKitMode (int mode)
{
    kitMode = mode == RubberBandKit::faster || mode == RubberBandKit::finer ? mode : RubberBandKit::finerShort;
}

void ElastiqueStretcher::prepare (double rate, int block)
{
    const std::lock_guard<std::mutex> hold (preparing);
    instanceWanted = true;
    deferredBound = 0;
    prepareHeld (rate, block, false);
}

void ElastiqueStretcher::prepareDeferred (double rate, int block)
{
    const std::lock_guard<std::mutex> hold (preparing);
    if (formatKnown && block == blockSize && rate == sampleRate && (instance != nullptr || ! instanceWanted))
        return;

    // Room for any kit mode: the mode may change before the instance is made.
    deferredBound = 0;
    for (const int mode : { RubberBandKit::faster, RubberBandKit::finer, RubberBandKit::finerShort })
        deferredBound = std::max (deferredBound, RubberBandKit::maxInputFor (block, channelCount, static_cast<float> (rate), mode));

    if (instanceWanted)
    {
        prepareHeld (rate, block, false);
        return;
    }
    sampleRate = rate;
    blockSize = block;
    formatKnown = true;
    maxInputFrames = deferredBound;
}

void ElastiqueStretcher::makeInstance()
{
    const std::lock_guard<std::mutex> hold (preparing);
    instanceWanted = true;
    if (formatKnown && instance == nullptr)
        prepareHeld (sampleRate, blockSize, true);
}

void ElastiqueStretcher::prepareHeld (double rate, int block, bool besideAudio)
{
    if (instance != nullptr && block == blockSize && rate == sampleRate && kitMode == instanceMode)
        return;

    std::unique_ptr<RubberBandKit> old;
    enterLock();
    live.store (nullptr, std::memory_order_release);
    old = std::move (instance);
    exitLock();
    old.reset();

    auto made = RubberBandKit::create (block, channelCount, static_cast<float> (rate), kitMode);

    enterLock();
    instance = std::move (made);
    consumed = 0;
    fresh = true;
    fadeLength = fadePosition = 0;
    if (instance != nullptr)
    {
        maxInputFrames = std::max (deferredBound, instance->maxFramesNeeded (0.1f, 1.0f));
        // Beside a running audio thread (makeInstance) that thread hands the parameters itself
        // at its next call: it sees nothing of the instance before it is complete.
        if (besideAudio)
            dirty = true;
        else
            handParameters (*instance);
    }
    live.store (instance.get(), std::memory_order_release);
    exitLock();

    sampleRate = rate;
    blockSize = block;
    formatKnown = true;
    instanceMode = kitMode;
}

void ElastiqueStretcher::setSpeed (float speed) noexcept
{
    if (! (speed > 0.0f) || ! std::isfinite (speed))
        return;

    const float newStretch = 1.0f / speed;
    if (newStretch != stretch)
    {
        stretch = newStretch;
        dirty = true;
    }

    const float product = stretch * requestedPitch;
    if (product < minimumProduct || product > maximumProduct)
    {
        requestedPitch = (product < minimumProduct ? minimumProduct : maximumProduct) / stretch;
        dirty = true;
    }
    appliedSpeed = 1.0f / stretch;
}

void ElastiqueStretcher::setPitch (float pitch) noexcept
{
    if (! (pitch > 0.0f) || ! std::isfinite (pitch))
        return;

    if (pitch * stretch < minimumProduct)
        pitch = minimumProduct / stretch;
    else if (pitch * stretch > maximumProduct)
        pitch = maximumProduct / stretch;

    if (pitch != requestedPitch)
    {
        requestedPitch = pitch;
        dirty = true;
    }
}

void ElastiqueStretcher::setPitchSemitones (int semitones) noexcept
{
    float factor = 1.0f;
    if (semitones != 0)
    {
        // Raised by repeated squaring in floats, as the ratio of one semitone is stored.
        float base = static_cast<float> (std::pow (2.0, 1.0 / 12.0));
        for (unsigned n = static_cast<unsigned> (std::abs (semitones)); n != 0; n >>= 1)
        {
            if ((n & 1u) != 0)
                factor *= base;
            base *= base;
        }
        if (semitones < 0)
            factor = 1.0f / factor;
    }
    setPitch (factor);
}

void ElastiqueStretcher::handParameters (RubberBandKit& made) noexcept
{
    appliedPitch = requestedPitch;
    made.setStretchAndPitch (stretch, appliedPitch);
    dirty = false;
}

int ElastiqueStretcher::framesNeeded (int outputFrames) noexcept
{
    auto* made = kit();
    if (made == nullptr)
        return 0;
    if (dirty)
        handParameters (*made);
    return made->framesNeeded (outputFrames);
}

void ElastiqueStretcher::reset() noexcept
{
    auto* made = kit();
    if (made == nullptr)
        return;

    // The parameters go first: the kit's start padding depends on them.
    handParameters (*made);
    if (! fresh)
        made->reset();
    fresh = true;
    consumed = 0;
    positionAtReset = made->getInputPosition();
}

void ElastiqueStretcher::resetWithLead (const float* const* lead, int leadFrames) noexcept
{
    if (lead == nullptr || leadFrames <= 0 || lock.exchange (true, std::memory_order_acquire))
    {
        reset();
        return;
    }
    if (instance != nullptr)
    {
        handParameters (*instance);
        instance->reset (lead, leadFrames);
        // Primed, the kit plays on from the lead: nothing to fade in.
        fresh = false;
        fadeLength = fadePosition = 0;
        consumed = 0;
        positionAtReset = instance->getInputPosition();
    }
    exitLock();
}

void ElastiqueStretcher::feedAhead (const float* const* input, int inputFrames) noexcept
{
    if (input == nullptr || inputFrames <= 0 || lock.exchange (true, std::memory_order_acquire))
        return;
    if (instance != nullptr)
    {
        if (dirty)
            handParameters (*instance);
        instance->feedAhead (input, inputFrames);
        // Fed from the audio itself, the kit plays on from it: nothing to fade in.
        fresh = false;
        positionAtReset = instance->getInputPosition();
    }
    exitLock();
}

int ElastiqueStretcher::getWaitingFrames() const noexcept
{
    const auto* made = kit();
    return made != nullptr ? made->getWaiting() : 0;
}

void ElastiqueStretcher::skipAhead (int frames) noexcept
{
    if (lock.exchange (true, std::memory_order_acquire))
        return;
    if (instance != nullptr)
        instance->skipAhead (frames);
    exitLock();
}

int ElastiqueStretcher::takeConsumed() noexcept
{
    const int taken = consumed;
    consumed = 0;
    return taken;
}

void ElastiqueStretcher::beginCount() noexcept
{
    lockTaken = ! lock.exchange (true, std::memory_order_acquire);
    if (lockTaken && instance != nullptr)
        positionAtBegin = instance->getInputPosition();
}

void ElastiqueStretcher::endCount() noexcept
{
    if (! lockTaken)
        return;

    if (instance != nullptr)
    {
        const auto advanced = instance->getInputPosition() - positionAtBegin;
        if (advanced >= 0)
            consumed += static_cast<int> (advanced);
    }
    lockTaken = false;
    exitLock();
}

std::int64_t ElastiqueStretcher::getShortFrames() const noexcept
{
    const auto* made = kit();
    return made != nullptr ? made->getShortFrames() : 0;
}

void ElastiqueStretcher::process (float* const* input, int inputFrames, float* const* output, int outputFrames) noexcept
{
    if (outputFrames <= 0)
        return;

    if (! lockTaken || instance == nullptr)
    {
        for (int c = 0; c < channelCount; ++c)
            juce::FloatVectorOperations::clear (output[c], outputFrames);
        return;
    }

    inputFrames = std::max (0, inputFrames);
    if (fresh)
    {
        // The plain input, faded out, covers the kit's first output while that fades in.
        fadeLength = std::min (inputFrames, maxFadeLength);
        fadePosition = 0;
        for (int c = 0; c < channelCount; ++c)
        {
            auto* saved = fadeBuffer.getWritePointer (c);
            for (int i = 0; i < fadeLength; ++i)
            {
                const float in = static_cast<float> (i) / static_cast<float> (fadeLength);
                saved[i] = input[c][i] * (1.0f - in);
                input[c][i] *= in;
            }
        }
    }

    const int result = instance->process (input, inputFrames, output, outputFrames);

    if (fadePosition < fadeLength)
    {
        const int d = std::min (outputFrames, fadeLength - fadePosition);
        for (int c = 0; c < channelCount; ++c)
        {
            const auto* saved = fadeBuffer.getReadPointer (c, fadePosition);
            for (int i = 0; i < d; ++i)
            {
                const float gain = static_cast<float> (fadePosition + i) / static_cast<float> (fadeLength);
                output[c][i] = output[c][i] * gain + saved[i];
            }
        }
        fadePosition += d;
    }

    fresh = false;
    if (result != 0)
        for (int c = 0; c < channelCount; ++c)
            juce::FloatVectorOperations::clear (output[c], outputFrames);
}

} // namespace velqa
