#include "velqa/engine/player/WarpingAudioSource.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

namespace
{
constexpr int glideChunk = 8;
constexpr double maxGlideSpeed = 20.0;
constexpr double maxGlideTableMs = 250.0;
/** Gain curves of the resampler: low speeds faded down, and its own square-root log. */
constexpr int lowSpeedDownCurve = 3;
constexpr int ownSpeedCurve = 4;
/** Every jump of the play position (a seek, a cue jump, a change between the resampling and the
    stretching path, a change of direction) is cross-faded from where the old path would have
    gone on, over this long: short enough to keep the jump on its beat, long enough that no step
    between samples stands out of the music. */
constexpr double jumpFadeMs = 4.0;
constexpr int maxJumpFade = 1024;
/** How far the plain path may start from the stretcher's nominal position to meet the phase of
    its continuation: half a period of anything from 170 Hz up, and well inside a beat. */
constexpr double alignReachMs = 3.0;
constexpr int maxAlignReach = 1024;
/** Input the stretcher is fed per bridge block beyond what the block plays, in blocks: with the
    block's own, four blocks of R3's work (0.6 of a block's time measured at 44.1 kHz). A cold R3 needs
    about 5,000 frames beyond what is played before its first output (its start delay and the
    lead it drops): the bridge lasts about 40 ms, whatever the block size. */
constexpr int bridgeSliceBlocks = 3;
/** Stretched output the stretcher holds beyond the block when the bridge hands over: its reserve. */
constexpr int bridgeReserveFrames = 512;
/** A bridge that has not caught up by then (a stretcher being swapped) takes over as before. */
constexpr int maxBridgeBlocks = 64;
} // namespace

WarpingAudioSource::WarpingAudioSource()
{
    stretchSource.setInput (&connector, false);
    scratchSource.setInputStretched (&stretchSource, false);
    scratchSource.setInputDirect (&connector, false);
    scratchSource.setUseDirect (false);
}

WarpingAudioSource::~WarpingAudioSource()
{
    scratchSource.setInputStretched (nullptr, false);
    scratchSource.setInputDirect (nullptr, false);
    stretchSource.setInput (nullptr, false);
}

void WarpingAudioSource::prepareStretcherAhead (int block, double rate)
{
    // The scratch stage prepares the stretched input with its capacity.
    stretchSource.prepareStretcher (rate, scratchSource.getCapacityFor (block));
}

void WarpingAudioSource::prepareToPlay (int block, double rate)
{
    if (sampleRate > 0.0 && rate > 0.0 && rate != sampleRate)
    {
        const double scale = rate / sampleRate;
        pendingPosition = static_cast<juce::int64> (std::llround (static_cast<double> (pendingPosition) * scale));
        currentPosition = static_cast<juce::int64> (std::llround (static_cast<double> (currentPosition) * scale));
    }
    scratchSource.prepareToPlay (block, rate);
    // Both stages read the connector: it must serve the larger of their requests.
    connector.prepareToPlay (std::max (scratchSource.getCapacity(), stretchSource.getStretcher().getMaxInputFrames()),
                             rate);
    sampleRate = rate;
    // One table value per glide step, and a step is at least one sample: room for ramps of up to
    // a quarter of a second, so that no glide allocates on the audio thread.
    glide.values.reserve (static_cast<size_t> (std::ceil (rate * maxGlideTableMs / 1000.0)) + 4);
    jumpFade = std::clamp (static_cast<int> (std::lround (rate * jumpFadeMs / 1000.0)), 1, maxJumpFade);
    jumpTail.setSize (2, maxJumpFade, false, true, true);
    alignReach = std::clamp (static_cast<int> (std::lround (rate * alignReachMs / 1000.0)), 0, maxAlignReach);
    alignBuffer.setSize (2, 2 * maxAlignReach + maxJumpFade, false, true, true);
    jumpTailLength = jumpTailDone = 0;
    applyRamp();
}

bool WarpingAudioSource::jumpsThisBlock (int oldMode, int newMode) const noexcept
{
    const bool seekPending = positionPending && pendingPosition != currentPosition;
    const bool pathChanged = (oldMode == 0) != (newMode == 0);
    const bool turns = std::signbit (static_cast<float> (targetSpeed)) != connector.isReversed();
    return seekPending || pathChanged || turns;
}

void WarpingAudioSource::renderJumpTail() noexcept
{
    // What the old path would have played next, taken before the chain moves; what it consumed
    // is not counted, as the chain is repositioned after it.
    const juce::AudioSourceChannelInfo tail (&jumpTail, 0, jumpFade);
    stretchSource.beginCount();
    scratchSource.getNextAudioBlock (tail);
    stretchSource.endCount();
    stretchSource.takeConsumed();
    scratchSource.getMethod().takeConsumedInput();
    // The resampler plays the frames it read ahead of the old place before the new ones reach
    // its filter: the new path fades in from where they are through.
    auto& method = scratchSource.getMethod();
    const double speed = std::max (0.05, std::abs (static_cast<double> (method.getSpeed())));
    const auto throughFrames = std::ceil ((method.getFramesReadAhead() + ScratchMethod::lobes) / speed);
    jumpSkip = static_cast<int> (std::min<double> (throughFrames, jumpFade / 2));
    jumpTailLength = jumpFade;
    jumpTailDone = 0;
}

void WarpingAudioSource::mixJumpTail (const juce::AudioSourceChannelInfo& info) noexcept
{
    if (jumpTailDone >= jumpTailLength)
        return;
    const int d = std::min (info.numSamples, jumpTailLength - jumpTailDone);
    const int channels = std::min (2, info.buffer->getNumChannels());
    const float step = 1.0f / static_cast<float> (jumpTailLength - jumpSkip);
    for (int c = 0; c < channels; ++c)
    {
        float* out = info.buffer->getWritePointer (c, info.startSample);
        const float* old = jumpTail.getReadPointer (c, jumpTailDone);
        for (int i = 0; i < d; ++i)
        {
            const float in = static_cast<float> (std::max (0, jumpTailDone + i + 1 - jumpSkip)) * step;
            out[i] = out[i] * in + old[i] * (1.0f - in);
        }
    }
    jumpTailDone += d;
}

void WarpingAudioSource::releaseResources()
{
    scratchSource.releaseResources();
}

void WarpingAudioSource::setNextReadPosition (juce::int64 position)
{
    pendingPosition = position;
    positionPending = position != currentPosition;
}

juce::int64 WarpingAudioSource::getNextReadPosition() const
{
    return positionPending ? pendingPosition : currentPosition;
}

void WarpingAudioSource::setReversed (bool r)
{
    if (r == reversed)
        return;
    reversed = r;
    targetSpeed = -targetSpeed;
}

void WarpingAudioSource::setSource (ReversibleAudioSource* source, bool prepareNow)
{
    connector.setSource (source, prepareNow);
    input = source;
    scratchSource.reset();
    stretchSource.reset();
    bridging = false;
    stretchSide = 0;
}

void WarpingAudioSource::reset() noexcept
{
    // A stretcher fed ahead is forgotten with the rest: a bridge starts again from the next block.
    bridging = false;
    stretchSide = 0;
    stretchSource.reset();
    scratchSource.reset();
    if (cursor != nullptr)
        cursor->flush();
}

void WarpingAudioSource::setRampTimeMs (double ms) noexcept
{
    rampMs = ms;
    applyRamp();
}

void WarpingAudioSource::setInstantSpeedOnce() noexcept
{
    rampMs = 0.0;
    instantOnce = true;
    applyRamp();
}

void WarpingAudioSource::startGlide (bool enable, bool fromStandstill) noexcept
{
    if (fromStandstill)
        scratchSource.setSpeed (0.0f, 0.0f);
    glideRequested = true;
    glideEnabled = enable;
    instantOnce = false;
}

void WarpingAudioSource::endGlide (bool instantNext) noexcept
{
    glideRequested = false;
    glideIndex = 1;
    rampMs = instantNext ? 0.0 : defaultRampMs;
    instantOnce = instantNext;
    applyRamp();
}

double WarpingAudioSource::getPositionMs() const noexcept
{
    if (! (sampleRate > 0.0))
        return 0.0;
    return static_cast<double> (getNextReadPosition()) * 1000.0 / sampleRate;
}

void WarpingAudioSource::setPositionMs (double ms) noexcept
{
    setNextReadPosition (static_cast<juce::int64> (sampleRate * ms / 1000.0 + 0.5));
}

bool WarpingAudioSource::appliesKeyLock (int mode, double speed) noexcept
{
    if (mode == 0)
        return false;
    const auto p = MultiWarpingFunction::shared (mode == 1 ? 1 : 2).compute (std::abs (static_cast<float> (speed)));
    return p.resampleRatio == 1.0f;
}

bool WarpingAudioSource::canKeyLock (double pitch, int mode, double speed) noexcept
{
    if (! appliesKeyLock (mode, speed))
        return false;
    const auto s = static_cast<float> (speed);
    const auto k = static_cast<float> (pitch);
    const float ratio = k / s;
    return s >= 0.1f && s <= 9.99999985098839f && k >= 0.25f && k <= 4.0f && ratio >= 0.10000000149011612f
           && ratio <= 10.0f;
}

WarpingAudioSource::GlidePlan WarpingAudioSource::planGlide (double rate, double ms, int n) noexcept
{
    GlidePlan plan;
    if (n <= 0)
        return plan;
    plan.subSteps = (n + glideChunk - 1) / glideChunk;
    plan.glideSamples = static_cast<int> (std::lround (rate * ms / 1000.0));
    if (plan.glideSamples <= 0)
        return plan;
    plan.glideSteps = static_cast<int> (
        std::ceil (static_cast<float> (plan.glideSamples) / static_cast<float> (n) * static_cast<float> (plan.subSteps)));
    plan.stepLength = plan.glideSamples / plan.glideSteps;
    return plan;
}

void WarpingAudioSource::applyRamp() noexcept
{
    if (! (sampleRate > 0.0))
        return;
    rampMsQuantized = std::round (rampMs * sampleRate / 1000.0) * 1000.0 / sampleRate;
    scratchSource.setDefaultRampMs (static_cast<float> (rampMsQuantized));
}

int WarpingAudioSource::pathMode() const noexcept
{
    // At the track's own speed and key, forwards, the stretcher would only cost its work (a good
    // part of a core for two decks) to play the samples as they are: the plain path plays them.
    // The change between the two is a jump of path, cross-faded, with the stretcher primed.
    if (warpMode != 0 && targetSpeed == 1.0 && keyRatio == 1.0)
        return 0;
    return warpMode;
}

void WarpingAudioSource::primeStretcher (juce::int64 position) noexcept
{
    const int lead = parameters.reversed || connector.isReversed()
                         ? 0
                         : static_cast<int> (std::min<juce::int64> (stretchSource.getPreferredLead(), position));
    if (lead <= 0)
    {
        stretchSource.reset();
        return;
    }
    // The lead was played as it is: primed at the track's own speed and key, the stretcher
    // lines up with it exactly, and takes the block's ratio from its first output on.
    stretchSource.setSpeed (1.0f);
    stretchSource.setPitch (1.0f);
    connector.setNextReadPosition (position - lead);
    stretchSource.resetFromInput (lead);
}

int WarpingAudioSource::bridgePlayed() noexcept
{
    // What the plain path heard, less the frames of the old place its resampler still held when
    // the bridge began, plus those it has read ahead since: the frames taken from the connector.
    const auto margin = scratchSource.getMethod().getFramesReadAhead();
    return std::max (0, static_cast<int> (std::llround (bridgeHeard)) - bridgeMarginAtStart + margin);
}

int WarpingAudioSource::chooseMode (int oldMode, int blockFrames, bool justStarted) noexcept
{
    const int wanted = pathMode();
    // A forced reposition resets the stretcher as a seek does.
    const bool seekPending = (positionPending && pendingPosition != currentPosition) || forceReseek;
    // Forwards at the track's own key the plain path resamples at the block's speed: the tempo and
    // the position stay exact (a synced deck keeps its phase), the key is off by the pitch fader
    // for the few blocks of the bridge. A start from standstill, a turn and a key shift keep the
    // stretcher's own start.
    const bool canBridge = wanted != 0 && playing && ! justStarted && keyRatio == 1.0 && targetSpeed > 0.0
                           && ! connector.isReversed() && stretchSource.getPreferredLead() > 0;
    bridgeStarts = false;
    bridgeReady = false;
    // The stretcher dips a steady tone by a dB or more when its time ratio crosses 1 from one
    // block to the next (the short window of R3 most): a crossing goes the way of a pass
    // through 0 %, over the plain path and a bridge back into a stretcher primed afresh.
    const int side = targetSpeed > 1.0 ? 1 : (targetSpeed < 1.0 ? -1 : 0);
    const bool crossesOne = canBridge && oldMode != 0 && ! bridging && stretchSide != 0 && side != 0 && side != stretchSide;
    stretchSide = wanted != 0 ? side : 0;
    crossingBridge = crossesOne;
    if (! canBridge || (! bridging && oldMode != 0 && ! seekPending && ! crossesOne))
    {
        bridging = false;
        return wanted;
    }
    if (bridging && ! seekPending)
    {
        const int played = bridgePlayed();
        if (stretchSource.getWaitingFrames() >= played + blockFrames + bridgeReserveFrames)
        {
            bridging = false;
            bridgeReady = true;
            bridgeSkip = played;
            return wanted;
        }
        if (++bridgeBlocks > maxBridgeBlocks)
        {
            bridging = false;
            return wanted;
        }
        return 0;
    }
    // A take-over from the plain path, a seek, or a seek while bridging: the plain path plays
    // from the block's position and the stretcher starts there.
    bridging = true;
    bridgeStarts = true;
    return 0;
}

void WarpingAudioSource::startBridge (juce::int64 position) noexcept
{
    bridgeHeard = 0.0;
    bridgeBlocks = 0;
    bridgeFed = 0;
    bridgeMarginAtStart = scratchSource.getMethod().getFramesReadAhead();
    stretchSource.setSpeed (1.0f);
    stretchSource.setPitch (1.0f);
    primeStretcher (position);
    bridgeReadPosition = connector.getNextReadPosition();
    connector.setNextReadPosition (position);
}

void WarpingAudioSource::feedBridge (int wanted) noexcept
{
    // The plain path has read this block: the stretcher reads on from where it stopped, and the
    // connector goes back to where the plain path stopped.
    const juce::int64 resume = connector.getNextReadPosition();
    connector.setNextReadPosition (bridgeReadPosition);
    stretchSource.setSpeed (1.0f);
    stretchSource.setPitch (1.0f);
    const int frames = std::min (wanted, stretchSource.getStretcher().getMaxInputFrames());
    stretchSource.feedAheadFromInput (frames);
    bridgeFed += frames;
    bridgeReadPosition = connector.getNextReadPosition();
    connector.setNextReadPosition (resume);
}

void WarpingAudioSource::applyWarp (int mode, double speed) noexcept
{
    const auto s = static_cast<float> (speed);
    if (mode == appliedMode && s == appliedSpeed)
        return;
    warpFunction.select (mode == 0 || mode == 1 ? mode : 2);
    parameters = warpFunction.compute (s);
    appliedMode = mode;
    appliedSpeed = parameters.signedSpeed();
}

juce::int64 WarpingAudioSource::alignPlainStart (juce::int64 position) noexcept
{
    // The cross-fade shows the new path from jumpSkip on; before that the resampler still plays
    // what it read of the old one. Output frame i >= jumpSkip of the new path is then the track
    // at start + i - jumpSkip.
    const int compared = jumpTailLength - jumpSkip;
    if (alignReach <= 0 || compared < 16 || parameters.reversed || connector.isReversed())
        return position;
    const juce::int64 first = std::max<juce::int64> (0, position - alignReach);
    const int before = static_cast<int> (position - first);
    const int frames = before + alignReach + compared;
    connector.setNextReadPosition (first);
    connector.getNextAudioBlock (juce::AudioSourceChannelInfo (&alignBuffer, 0, frames));

    const int channels = 2;
    double best = 0.0;
    int bestOffset = before;
    for (int offset = 0; offset + compared <= frames; ++offset)
    {
        double dot = 0.0, energy = 0.0;
        for (int c = 0; c < channels; ++c)
        {
            const float* tail = jumpTail.getReadPointer (c, jumpSkip);
            const float* track = alignBuffer.getReadPointer (c, offset);
            for (int i = 0; i < compared; ++i)
            {
                dot += static_cast<double> (tail[i]) * track[i];
                energy += static_cast<double> (track[i]) * track[i];
            }
        }
        if (energy <= 0.0 || dot <= 0.0)
            continue;
        // The nearer of two equal matches wins, so that a still passage stays put.
        const double score = dot / std::sqrt (energy);
        if (score > best * (1.0 + 1.0e-6) || (score >= best * (1.0 - 1.0e-6) && std::abs (offset - before) < std::abs (bestOffset - before)))
        {
            best = score;
            bestOffset = offset;
        }
    }
    return first + bestOffset;
}

void WarpingAudioSource::seekChain (juce::int64 position) noexcept
{
    connector.setNextReadPosition (position);
    heardFraction = 0.0;
    if (cursor != nullptr)
        cursor->reset (position);
}

bool WarpingAudioSource::handleSeeks (int oldMode, bool justStarted, bool justStopped, juce::int64& p,
                                      bool& rampZeroed) noexcept
{
    const bool seekPending = positionPending && pendingPosition != currentPosition;
    const bool pathChanged = (oldMode == 0) != (appliedMode == 0);
    p = currentPosition;
    if (pathChanged)
    {
        if (seekPending)
            p = pendingPosition;
        if (appliedMode != 0 && bridgeReady)
        {
            // Fed ahead while the plain path played: it drops what was played and reads on.
            stretchSource.skipAhead (bridgeSkip);
            scratchSource.getMethod().snapToWholeFrame();
            seekChain (p);
            // The media source's record of what it played starts again at p: the frames the
            // stretcher holds beyond p are read once more (a copy), so that the record, the play
            // cursor walking it and the connector stand as after reading them in one go.
            for (int left = std::max (0, bridgeFed - bridgeSkip); left > 0;)
            {
                const int n = std::min (left, alignBuffer.getNumSamples());
                connector.getNextAudioBlock (juce::AudioSourceChannelInfo (&alignBuffer, 0, n));
                left -= n;
            }
        }
        else
        {
            if (appliedMode != 0)
                primeStretcher (p);
            else
            {
                stretchSource.reset();
                if (! seekPending && jumpTailLength > 0 && jumpTailDone == 0 && (! bridging || crossingBridge))
                    p = alignPlainStart (p);
            }
            seekChain (p);
        }
        positionPending = false;
        if (justStopped || targetSpeed == 0.0)
        {
            scratchSource.setDefaultRampMs (0.0f);
            rampZeroed = true;
        }
        return true;
    }
    if (! seekPending)
    {
        positionPending = false;
        if (justStarted || forceReseek)
        {
            stretchSource.reset();
            seekChain (p);
            return true;
        }
        return false;
    }
    stretchSource.reset();
    p = pendingPosition;
    seekChain (p);
    positionPending = false;
    return true;
}

juce::int64 WarpingAudioSource::advancePosition (bool reversedNow, juce::int64 p) noexcept
{
    auto& method = scratchSource.getMethod();
    if (appliedMode != 0)
    {
        const int n = stretchSource.takeConsumed();
        if (accumulateConsumed)
            consumedAccumulator += reversedNow ? -n : n;
        // The stretcher's output frames that the resampler used, in track samples: what is heard.
        // Its input count runs ahead of that by the kit's look-ahead.
        const double heard = method.takeConsumedInput() * static_cast<double> (parameters.stretchRatio);
        const double exact = heardFraction + heard;
        const auto whole = static_cast<juce::int64> (exact);
        heardFraction = exact - static_cast<double> (whole);
        if (cursor == nullptr)
            return reversedNow ? p - whole : p + whole;
        if (cursor->isEmpty())
            return p;
        // The cursor walks what the media source played by what was heard of it; walking it by
        // the input taken would put the position ahead by the stretcher's look-ahead.
        return cursor->advance (static_cast<int> (whole));
    }

    const juce::int64 result = connector.getNextReadPosition();
    const double c = method.takeConsumedInput();
    lastPlainConsumed = c;
    if (accumulateConsumed)
        consumedAccumulator += reversedNow ? -c : c;
    if (cursor != nullptr && ! cursor->isEmpty())
        cursor->advance (static_cast<int> (c));
    return result;
}

void WarpingAudioSource::renderPart (const juce::AudioSourceChannelInfo& info, int start, int length) noexcept
{
    if (length <= 0)
        return;
    const juce::AudioSourceChannelInfo part (info.buffer, info.startSample + start, length);
    stretchSource.beginCount();
    scratchSource.getNextAudioBlock (part);
    stretchSource.endCount();
}

void WarpingAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME
{
    const bool justRequested = glideRequested && ! glideActive;
    glideActive = glideRequested;
    const bool justStarted = playing && ! playingLatched;
    const bool justStopped = ! playing && playingLatched;
    playingLatched = playing;
    const int oldMode = appliedMode;

    if (input == nullptr)
    {
        applyWarp (warpMode, targetSpeed);
        pureStretch = warpMode != 0 && parameters.resampleRatio == 1.0f;
        keyExact = warpMode != 0;
        info.clearActiveBufferRegion();
        finishBlock();
        return;
    }

    if (glideActive && glideEnabled && warpMode == 0)
    {
        renderGlide (info, oldMode, justRequested, justStarted, justStopped);
        finishBlock();
        return;
    }

    const int mode = chooseMode (oldMode, info.numSamples, justStarted);
    if (playing && ! justStarted && jumpsThisBlock (oldMode, mode))
        renderJumpTail();

    scratchSource.setUseDirect (mode == 0);
    applyWarp (mode, targetSpeed);

    juce::int64 p = currentPosition;
    bool rampZeroed = false;
    const bool repositioned = handleSeeks (oldMode, justStarted, justStopped, p, rampZeroed);

    const bool wantReversed = parameters.reversed;
    if (wantReversed != connector.isReversed())
    {
        if (! repositioned)
        {
            stretchSource.reset();
            seekChain (p);
        }
        connector.setReversed (wantReversed);
    }

    // Asking the resampler again for the speed it ramps to would restart its ramp.
    if (appliedMode == oldMode)
    {
        if (parameters.resampleRatio != scratchSource.getMethod().getTargetSpeed())
            scratchSource.setSpeedDefaultRamp (parameters.resampleRatio);
    }
    else
        scratchSource.setSpeed (parameters.resampleRatio, 0.0f);

    stretchSource.setSpeed (parameters.stretchRatio);
    stretchSource.setPitch (static_cast<float> (keyRatio));

    if (lowSpeedFade && warpMode == 1)
    {
        scratchSource.setGainCurve (lowSpeedDownCurve);
        scratchSource.setGainSpeed (std::abs (parameters.signedSpeed()));
    }
    else
    {
        scratchSource.setGainCurve (ownSpeedCurve);
        scratchSource.clearGainSpeed();
    }

    if (bridgeStarts)
        startBridge (p);

    renderPart (info, 0, info.numSamples);
    mixJumpTail (info);

    currentPosition = advancePosition (connector.isReversed(), p);
    if (bridging)
    {
        bridgeHeard += lastPlainConsumed;
        if (! bridgeStarts)
            feedBridge (static_cast<int> (std::ceil (lastPlainConsumed)) + bridgeSliceBlocks * info.numSamples);
    }
    if (mode != warpMode)
    {
        // Played as it is: the key is the track's own, as the stretching mode would keep it. (A
        // bridge's few blocks resample at the speed the stretcher takes over at; they are shown
        // as the stretching mode, so that the deck's key lock does not flicker.)
        pureStretch = true;
        keyExact = true;
    }
    else
    {
        pureStretch = appliedMode != 0 && parameters.resampleRatio == 1.0f;
        keyExact = pureStretch && std::abs (stretchSource.getAppliedPitch() - keyRatio) <= 0.01;
    }

    if (rampZeroed)
        scratchSource.setDefaultRampMs (static_cast<float> (rampMsQuantized));
    finishBlock();
}

void WarpingAudioSource::renderGlide (const juce::AudioSourceChannelInfo& info, int oldMode, bool justRequested,
                                      bool justStarted, bool justStopped) noexcept
{
    applyWarp (0, targetSpeed);
    scratchSource.setUseDirect (true);
    scratchSource.setGainCurve (ownSpeedCurve);
    scratchSource.clearGainSpeed();

    juce::int64 p = currentPosition;
    bool rampZeroed = false;
    handleSeeks (oldMode, justStarted, justStopped, p, rampZeroed);
    currentPosition = p;

    const int n = info.numSamples;
    auto plan = planGlide (sampleRate, rampMsQuantized, n);
    if (justRequested && justStarted && targetSpeed == 0.0)
        plan.glideSteps = 0;

    pureStretch = false;
    keyExact = false;

    if (plan.glideSteps <= 0 || plan.stepLength <= 0)
    {
        applyWarp (0, 0.0);
        scratchSource.setSpeed (parameters.resampleRatio, 0.0f);
        stretchSource.setSpeed (parameters.stretchRatio);
        connector.setReversed (false);
        glideIndex = 1;
        info.clearActiveBufferRegion();
        glideRequested = false;
        glideActive = false;
        if (rampZeroed)
            scratchSource.setDefaultRampMs (static_cast<float> (rampMsQuantized));
        return;
    }

    // A longer ramp than the table has room for takes longer steps.
    const int roomSteps = static_cast<int> (glide.values.capacity()) - 4;
    if (plan.glideSteps > roomSteps && roomSteps > 0)
    {
        plan.glideSteps = roomSteps;
        plan.stepLength = plan.glideSamples / plan.glideSteps;
    }

    if (glideIndex >= plan.glideSteps)
        glideIndex = 1;
    if (glideIndex == 1)
    {
        const double from = connector.isReversed() ? -scratchSource.getSpeed() : scratchSource.getSpeed();
        glide.compute (from, targetSpeed, rampMsQuantized, plan.glideSteps);
    }

    info.clearActiveBufferRegion();
    const int last = std::max (0, glide.valueCount - 1);
    const double stepMs = plan.stepLength * 1000.0 / sampleRate;
    int start = 0;
    bool renderedOnLast = false;
    for (int k = 0; k < plan.subSteps && start < n && glideIndex <= last; ++k)
    {
        // The sub-steps cover the whole block: the last one takes what is left.
        const int length = k == plan.subSteps - 1 ? n - start : std::min (plan.stepLength, n - start);
        const double s = std::clamp (glide.values[(size_t) glideIndex], -maxGlideSpeed, maxGlideSpeed);
        const double prev = std::clamp (glide.values[(size_t) glideIndex - 1], -maxGlideSpeed, maxGlideSpeed);

        if (s * prev >= 0.0)
        {
            const bool backwards = s < 0.0 || (s == 0.0 && prev < 0.0);
            applyWarp (0, s);
            if (backwards != connector.isReversed())
                connector.setReversed (backwards);
            scratchSource.setSpeed (parameters.resampleRatio, static_cast<float> (stepMs));
            stretchSource.setSpeed (parameters.stretchRatio);
            stretchSource.setPitch (1.0f);
            renderPart (info, start, length);
            currentPosition = advancePosition (connector.isReversed(), currentPosition);
        }
        else
        {
            // The speed crosses zero inside this sub-step: slow to a halt in the old direction,
            // then turn and pick up the new speed.
            int first = static_cast<int> (std::lround (std::abs (prev / (prev - s)) * stepMs * sampleRate / 1000.0));
            first = std::clamp (first - first % glideChunk, 0, length);
            const double firstMs = first * 1000.0 / sampleRate;
            applyWarp (0, 0.0);
            scratchSource.setSpeed (parameters.resampleRatio, static_cast<float> (firstMs));
            renderPart (info, start, first);
            currentPosition = advancePosition (connector.isReversed(), currentPosition);

            applyWarp (0, s);
            connector.setReversed (s < 0.0);
            scratchSource.setSpeed (parameters.resampleRatio, static_cast<float> (std::max (0.0, stepMs - firstMs)));
            stretchSource.setSpeed (parameters.stretchRatio);
            stretchSource.setPitch (1.0f);
            renderPart (info, start + first, length - first);
            currentPosition = advancePosition (connector.isReversed(), currentPosition);
        }

        renderedOnLast = glideIndex == last;
        if (glideIndex < last)
            ++glideIndex;
        start += length;
    }
    if (renderedOnLast)
        glideIndex = 1;

    if (rampZeroed)
        scratchSource.setDefaultRampMs (static_cast<float> (rampMsQuantized));
}

void WarpingAudioSource::finishBlock() noexcept
{
    effectiveSpeed = connector.isReversed() ? -scratchSource.getSpeed() : scratchSource.getSpeed();
    if (instantOnce && scratchSource.getDefaultRampMs() == 0.0f)
    {
        rampMs = defaultRampMs;
        instantOnce = false;
        applyRamp();
    }
    forceReseek = false;
}

} // namespace velqa
