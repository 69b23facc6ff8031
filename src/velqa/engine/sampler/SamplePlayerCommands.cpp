#include "velqa/engine/sampler/SamplePlayer.h"

#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/sampler/SamplePlayerAudioProcessor.h"
#include "velqa/engine/player/CallLog.h"

#include <cmath>

namespace velqa
{

namespace
{

namespace Ids = tracks::TrackPropertyIds;
using P = SamplePlayerAudioProcessor;

constexpr double rollBeats[] = { 1.0 / 32.0, 1.0 / 16.0, 1.0 / 8.0, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0 };

/** The engine's loop region as a loop; the default loop without media. Any thread. */
Loop loopOf (const P* processor)
{
    Loop loop;

    if (processor != nullptr)
        if (auto* source = processor->getMediaSource())
        {
            const auto region = processor->getLoopRegion();
            loop.set (region.startMs, region.lengthMs);
            loop.setAnchoredAtOut (false);
            loop.setActive (source->isLooping());
        }

    return loop;
}

} // namespace

//==============================================================================
// Queries.

bool SamplePlayer::hasMedia() const { return processor != nullptr && processor->getMediaSource() != nullptr; }
MediaSource* SamplePlayer::getMediaSource() const { return processor != nullptr ? processor->getMediaSource() : nullptr; }
bool SamplePlayer::isPlaying() { return processor != nullptr && processor->isPlaying(); }
bool SamplePlayer::isWaitingToStart() { return processor != nullptr && processor->isWaitingToStart(); }

bool SamplePlayer::isIdle()
{
    getStandInCallLog().add ("SamplePlayer " + juce::String (sampler + 1) + "." + juce::String (slot + 1) + ": isIdle");
    return ! busy && ! isPlaying();
}

double SamplePlayer::getPosition() { return processor != nullptr ? processor->getPosition() : 0.0; }
double SamplePlayer::getLength() { return processor != nullptr ? processor->getLength() : 0.0; }

double SamplePlayer::getPositionRatio()
{
    const double length = getLength();
    return length > 0.0 ? getPosition() / length : 0.0;
}

double SamplePlayer::getDisplayPosition()
{
    if (! segment)
        return getPosition();

    return std::min (getPosition(), getLength()) + segmentStart;
}

double SamplePlayer::getDisplayLength()
{
    return segment && segmentStart > 0.0 ? getLength() + segmentStart : getLength();
}

void SamplePlayer::refreshLoopInfo()
{
    // The message thread's copy; the device thread works on loopOf directly.
    loopInfo = loopOf (processor);
}

Loop SamplePlayer::getActiveLoop()
{
    refreshLoopInfo();
    return loopInfo;
}

Loop SamplePlayer::getDisplayLoop()
{
    refreshLoopInfo();
    Loop loop = loopInfo;

    if (segment)
    {
        const double in = loop.isDefined() ? loop.getIn() + segmentStart : -1.0;
        const double out = loop.isDefined() ? loop.getOut() + segmentStart : -1.0;
        loop.setIn (in);
        loop.setOut (out);
    }

    return loop;
}

double SamplePlayer::getBpm()
{
    if (processor == nullptr)
        return 0.0;

    return juce::jlimit (0.0, P::maxBpm, processor->getBpm (false));
}

double SamplePlayer::getScaledTempo (double factor)
{
    return processor != nullptr ? processor->getScaledTempoAt (processor->getPosition(), factor) : 0.0;
}

double SamplePlayer::getVideoBpmRatio()
{
    if (captureVideoTrack != nullptr && loadedTrack != nullptr)
    {
        const double video = captureVideoTrack->getValue (Ids::bpm).toString().getDoubleValue();
        const double audio = loadedTrack->getValue (Ids::bpm).toString().getDoubleValue();

        if (video > 0.0 && audio > 0.0)
            return video / audio;
    }

    return segment ? bpmRatio : 1.0;
}

int SamplePlayer::getWarpMode() { return static_cast<int> (parameterOrStored (P::pitchModeParam, "Pitch Mode")); }
float SamplePlayer::getVolume() { return processor != nullptr ? processor->getVolume() : getStoredParameter ("Volume"); }
bool SamplePlayer::isMuted() { return processor != nullptr ? processor->isMuted() : getStoredParameter ("Mute") >= 0.5f; }
bool SamplePlayer::isSynced() { return processor != nullptr ? processor->isSync() : getStoredParameter ("Sync") >= 0.5f; }

float SamplePlayer::getGainDb()
{
    return processor != nullptr ? static_cast<float> (processor->getGainDb()) : getStoredParameter ("Gain") * 100.0f - 12.0f;
}

bool SamplePlayer::isBending (bool forwardBend)
{
    const int state = static_cast<int> (parameterOrStored (P::bendStateParam, "Bend State") * 2.0f);
    return forwardBend ? state == 1 : state == 2;
}

bool SamplePlayer::canLoad() { return ! (securityMode && isPlaying()); }
bool SamplePlayer::mayQuit() { return canLoad() && captureMode == 0; }

//==============================================================================
// Commands.

void SamplePlayer::play()
{
    if (processor != nullptr)
        processor->setParameter (P::playbackStateParam, 0.0f);
}

void SamplePlayer::stop()
{
    if (processor != nullptr)
        processor->setParameter (P::playbackStateParam, 0.5f);
}

void SamplePlayer::enableLooping()
{
    auto* source = getMediaSource();

    if (source == nullptr)
        return;

    const bool wasLooping = source->isLooping();
    applyRollLength();
    processor->setLoopingWanted (true);

    if (! wasLooping)
        forward (Kind::loopActivated);
}

void SamplePlayer::padPressed()
{
    if (processor == nullptr)
        return;

    switch (getPlaybackMode())
    {
        case 0:
            enableLooping();

            if (isPlaying() || processor->hasPendingStart())
            {
                if (processor->hasPendingStart())
                    processor->cancelPendingStart();

                stop();
                seek (0.0);
            }
            else
                processor->playFrom (0.0, quantizeMode);
            break;
        case 1:
            if (auto* source = getMediaSource())
            {
                const bool wasLooping = source->isLooping();
                processor->setLoopingWanted (false);

                if (wasLooping)
                    forward (Kind::loopDeactivated);
            }

            processor->playFrom (0.0, quantizeMode);
            break;
        case 2:
            enableLooping();
            processor->playFrom (0.0, quantizeMode);
            break;
        default: break;
    }
}

void SamplePlayer::padReleased()
{
    if (processor == nullptr || getPlaybackMode() != 2)
        return;

    if (processor->hasPendingStart())
        processor->cancelPendingStart();

    stop();
    seek (0.0);
}

void SamplePlayer::setPlaybackMode (int mode)
{
    if (mode < 0 || mode > 2)
        return;

    switch (mode)
    {
        case 2:
            if (getPlaybackMode() != 2 && isPlaying())
            {
                stop();
                seek (0.0);
            }

            enableLooping();
            break;
        case 1:
            if (auto* source = getMediaSource())
            {
                const bool wasLooping = source->isLooping();
                processor->setLoopingWanted (false);

                if (wasLooping)
                    forward (Kind::loopDeactivated);
            }
            break;
        default: enableLooping(); break;
    }

    playbackMode.store (mode);

    if (isMessageThread())
        for (auto* l : std::vector<SamplePlayerListener*> (listeners))
            l->playbackModeChanged (this, mode);
}

void SamplePlayer::setRollingFrequency (int index)
{
    rollingFrequency.store (index);
    applyRollLength();
    forward (Kind::rollingFrequencyChanged);
}

void SamplePlayer::setClockTempo (double bpm)
{
    clockTempo.store (bpm);
    applyRollLength();
}

void SamplePlayer::tempoChanged (BeatClock* clock, int)
{
    if (clock != nullptr)
        setClockTempo (clock->getBpm (false));
}

void SamplePlayer::applyRollLength()
{
    auto* source = getMediaSource();

    if (source == nullptr)
        return;

    const int index = getRollingFrequency();
    const double clock = getClockTempo();
    double lengthMs = 0.0;

    if (index == noRoll || index == -1 || clock == 0.0)
        lengthMs = processor->getLength();
    else if (index >= 0 && index < noRoll)
    {
        const double sampleTempo = getScaledTempo (1.0);
        const double beatMs = isSynced() && sampleTempo > 0.0 ? 60000.0 / sampleTempo : 60000.0 / clock;
        lengthMs = beatMs * rollBeats[index];

        // Very short rolls are kept to 256 samples at the engine's rate.
        const double rate = processor->getSampleRate();

        if (rate > 0.0)
            lengthMs = std::max (lengthMs, 256.0 * 1000.0 / rate);
    }
    else
        return;

    processor->setRegion ({ 0.0, lengthMs });

    Arguments a;
    a.loop = loopOf (processor);
    // The region is taken by the next block; the loop told is the one asked for.
    a.loop.set (0.0, lengthMs);

    if (isMessageThread())
        loopInfo = a.loop;

    forward (Kind::activeLoopChanged, a);
}

void SamplePlayer::setWarpMode (int mode)
{
    if (mode != 0 && mode != 1)
        return;

    if (processor != nullptr)
        processor->setParameter (P::pitchModeParam, static_cast<float> (mode));
    else if (auto* p = findStored ("Pitch Mode"))
        p->value = static_cast<float> (mode);
}

void SamplePlayer::setSynced (bool on)
{
    if (processor != nullptr)
        processor->setSync (on);
    else if (auto* p = findStored ("Sync"))
        p->value = on ? 1.0f : 0.0f;
}

void SamplePlayer::setVolume (float volume)
{
    if (processor != nullptr)
        processor->setVolume (volume);
    else if (auto* p = findStored ("Volume"))
        p->value = volume;
}

void SamplePlayer::setMute (bool on)
{
    if (processor != nullptr)
        processor->setMute (on);
    else if (auto* p = findStored ("Mute"))
        p->value = on ? 1.0f : 0.0f;
}

void SamplePlayer::setGain (double db, bool storeInTrack)
{
    if (std::isnan (db))
        db = 0.0;

    if (processor != nullptr)
    {
        processor->setGainDb (db);

        if (storeInTrack && loadedTrack != nullptr)
            loadedTrack->setValue (Ids::gainDb, lube::Value (db));
    }
    else if (auto* p = findStored ("Gain"))
        p->value = static_cast<float> ((juce::jlimit (-12.0, 12.0, db) + 12.0) / 100.0);
}

void SamplePlayer::setPitchValue (float value, bool relative)
{
    if (processor == nullptr)
        return;

    const float target = relative ? processor->getParameter (P::pitchValueParam) + value : value;
    processor->setParameter (P::pitchValueParam, juce::jlimit (0.0f, 1.0f, target));
}

void SamplePlayer::setPitchBend (float amount)
{
    if (processor != nullptr)
        processor->setParameter (P::pitchBendParam, amount * 0.5f + 0.5f);
}

void SamplePlayer::setBend (bool active, bool forwardBend)
{
    if (processor != nullptr)
        processor->setParameter (P::bendStateParam, active ? (forwardBend ? 0.5f : 1.0f) : 0.0f);
}

void SamplePlayer::seek (double ms)
{
    if (getMediaSource() == nullptr)
        return;

    const auto range = processor->getPlayableRange();
    ms = juce::jlimit (-range.leadMs, processor->getLength() + range.tailMs, ms);

    // The loop comes from the engine's atomics: the audio thread may be the caller.
    const Loop loop = loopOf (processor);

    if (loop.isActive() && loop.isDefined() && loop.getLength() > 0.0 && loop.contains (processor->getPosition(), 0.0))
    {
        const double s = loop.getIn();
        const double l = loop.getLength();
        ms = ms >= s ? s + std::fmod (ms - s, l) : s + l - std::fmod (s - ms, l);
    }

    processor->setPosition (ms);
    forward (Kind::positionChanged);
}

void SamplePlayer::setLoopingActive (bool on)
{
    auto* source = getMediaSource();

    if (source == nullptr)
        return;

    const bool wasLooping = source->isLooping();

    if (on)
    {
        applyRollLength();
        processor->setLoopingWanted (true);

        if (! wasLooping)
            forward (Kind::loopActivated);
    }
    else
    {
        processor->setLoopingWanted (false);

        if (wasLooping)
            forward (Kind::loopDeactivated);
    }
}

void SamplePlayer::setKeyText (const juce::String& text)
{
    if (text == keyText)
        return;

    keyText = text;
    forward (Kind::keyChanged);
}

void SamplePlayer::tapTempoResult (double bpm)
{
    if (loadedTrack == nullptr || processor == nullptr || processor->getSpeed() == 0.0)
        return;

    const double tempo = bpm / processor->getSpeed();

    if (auto* source = getMediaSource())
        source->setTempo (static_cast<float> (tempo));

    loadedTrack->setValue (Ids::bpm, lube::Value (tempo));
}

} // namespace velqa
