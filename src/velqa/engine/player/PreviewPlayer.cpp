#include "velqa/engine/player/PreviewPlayer.h"

#include "core/Realtime.h"
#include "settings/SettingsManager.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "velqa/engine/player/CallLog.h"
#include "velqa/engine/player/TrackPreviewerAudioProcessor.h"

#include <cmath>

namespace velqa
{

namespace Ids = tracks::TrackPropertyIds;

namespace
{

constexpr double positionEpsilon = 2.220446049250313e-16;
/** The track status kind of a missing file. */
constexpr std::int32_t missingKind = 1;

double numberOf (const lube::Value& value)
{
    const double number = value.toString().getDoubleValue();
    return std::isfinite (number) ? number : 0.0;
}

} // namespace

PreviewPlayer::PreviewPlayer (TrackPreviewerAudioProcessor* previewer, settings::SettingsManager* settings)
    : Refreshable ("PreviewPlayer", juce::MessageManager::getInstanceWithoutCreating() != nullptr),
      processor (previewer),
      settingsStore (settings)
{
    if (processor != nullptr)
    {
        processor->addChangeListener (this);
        processor->addListener (static_cast<juce::AudioProcessorListener*> (this));
    }

    if (settingsStore != nullptr)
    {
        settingsStore->addListener (this);
        settingsStore->sendAllSettingsTo (*this);
    }
}

PreviewPlayer::~PreviewPlayer()
{
    cancelPendingUpdate();

    if (processor != nullptr)
    {
        processor->removeChangeListener (this);
        processor->removeListener (static_cast<juce::AudioProcessorListener*> (this));
    }

    if (settingsStore != nullptr)
        settingsStore->removeListener (this);

    if (track != nullptr)
        track->removeRowListener (this);
}

//==============================================================================
juce::String PreviewPlayer::locationOf (const tracks::Track& t)
{
    const auto path = t.getValue (Ids::fullpath).toString();

    if (! MediaFormatManager::isRemoteLocation (path))
        return path;

    const auto downloaded = getRemoteDownloadId (t);
    return downloaded.isNotEmpty() ? downloaded : path;
}

bool PreviewPlayer::setTrack (const core::Ref<tracks::Track>& newTrack)
{
    if (newTrack == nullptr)
    {
        releaseTrack();

        // Closed, not only stopped: with both locations empty the next switchOn would play the
        // track still open on the engine.
        if (processor != nullptr)
            processor->close();

        pendingLocation = {};
        currentLocation = {};
        return false;
    }

    const auto location = locationOf (*newTrack);

    if (location == currentLocation)
        return true;

    tracks_db::checkTrackAvailability (*newTrack);

    if (newTrack->getStatus().contains (missingKind))
    {
        unload();
        return false;
    }

    releaseTrack();

    if (processor != nullptr)
        processor->stop();

    pendingLocation = location;
    isVideo = newTrack->getValue (Ids::fileType).toString().getIntValue() != 0;
    track = newTrack;
    track->addRowListener (this);
    setTrackGain (static_cast<float> (numberOf (track->getValue (Ids::gainDb))));

    if (on)
        switchOn();

    return true;
}

void PreviewPlayer::unload()
{
    getStandInCallLog().add ("PreviewPlayer: unload");

    if (processor != nullptr)
    {
        processor->stop();
        processor->close();
    }

    releaseTrack();
    currentLocation = {};
    pendingLocation = {};
}

void PreviewPlayer::releaseTrack()
{
    if (track != nullptr)
        track->removeRowListener (this);

    track = nullptr;
}

int PreviewPlayer::openLocation (const juce::String& location, bool video)
{
    if (processor == nullptr)
        return 0;

    processor->stop();
    const int result = processor->open (location, video);

    if (result != 1)
        return result;

    processor->setPosition (startPosition);

    if (on)
        processor->play();

    lastPosition = startPosition;
    return result;
}

void PreviewPlayer::switchOn()
{
    on = true;

    if (pendingLocation != currentLocation)
    {
        currentLocation = pendingLocation;
        openLocation (currentLocation, isVideo);
    }
    else if (processor != nullptr && currentLocation.isNotEmpty())
    {
        processor->play();
    }

    // A playing engine tells through its change message instead.
    if (! isPlaying())
        sendState();
}

void PreviewPlayer::switchOff()
{
    on = false;

    if (processor != nullptr)
        processor->stop();

    if (! isPlaying())
        sendState();
}

bool PreviewPlayer::isPlaying() const
{
    return processor != nullptr && processor->isPlaying();
}

void PreviewPlayer::mute()
{
    if (processor != nullptr)
        processor->setMuted (true);
}

void PreviewPlayer::unmute()
{
    if (processor != nullptr)
        processor->setMuted (false);
}

void PreviewPlayer::setPosition (double fraction, bool store)
{
    if (processor != nullptr)
    {
        processor->setPosition (fraction);

        if (! isPlaying())
        {
            lastPosition = processor->getPosition();
            triggerAsyncUpdate();
        }
    }

    if (store)
    {
        startPosition = fraction;

        if (settingsStore != nullptr && settingsStore->hasProperty (previewPositionKey))
            settingsStore->setProperty (previewPositionKey, settings::PropertyValue (fraction));
    }
}

void PreviewPlayer::setPreviewGain (float normalised)
{
    if (processor != nullptr)
        processor->setPreviewGain (normalised);
}

float PreviewPlayer::getPreviewGain() const
{
    return processor != nullptr ? processor->getPreviewGain() : 0.0f;
}

void PreviewPlayer::setTrackGain (float decibels)
{
    if (processor != nullptr)
        processor->setTrackGain (std::isnan (decibels) ? 0.0 : static_cast<double> (decibels));
}

void PreviewPlayer::addListener (PreviewPlayerListener* listener)
{
    if (listener != nullptr)
        listeners.insert (listener);
}

void PreviewPlayer::removeListener (PreviewPlayerListener* listener)
{
    listeners.erase (listener);
}

//==============================================================================
void PreviewPlayer::sendState()
{
    const bool playing = isPlaying();
    const bool opening = processor != nullptr && processor->isOpeningAsync();

    for (auto* l : std::set<PreviewPlayerListener*> (listeners))
        if (listeners.count (l) != 0)
            l->stateChanged (on, playing, opening);
}

void PreviewPlayer::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (processor == nullptr || source != processor)
        return;

    const bool playing = isPlaying();

    if (playing != refreshing)
    {
        refreshing = playing;
        setRefreshInterval (playing ? refreshIntervalMs : 0);
    }

    if (! playing)
        for (auto* l : std::set<PreviewPlayerListener*> (listeners))
            if (listeners.count (l) != 0)
                l->positionChanged (lastPosition);

    sendState();

    const double gain = getPreviewGain();

    for (auto* l : std::set<PreviewPlayerListener*> (listeners))
        if (listeners.count (l) != 0)
            l->gainChanged (gain);

    requestRefresh();
}

void PreviewPlayer::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    if (index == TrackPreviewerAudioProcessor::positionNotification)
    {
        // Sent from inside the engine's block: nothing here may post or lock. The position is
        // left for the next refresh; a stopped engine only moves through setPosition, which
        // tells the listeners itself.
        audioPositionPending.store (true, std::memory_order_release);
        return;
    }

    if (index == TrackPreviewerAudioProcessor::openedNotification)
    {
        // The engine tells the outcome of a background open on the message thread, which may
        // block; the notifying call is marked for the audio thread's notifications.
        const core::NotRealtimeScope messageThreadOnly;

        if (value == 1.0f && processor != nullptr)
        {
            processor->setPosition (startPosition);

            if (on)
                processor->play();

            lastPosition = startPosition;
        }

        sendState();
    }
}

void PreviewPlayer::handleAsyncUpdate()
{
    for (auto* l : std::set<PreviewPlayerListener*> (listeners))
        if (listeners.count (l) != 0)
            l->positionChanged (lastPosition);
}

void PreviewPlayer::refresh (double)
{
    if (processor == nullptr)
        return;

    // A move the audio thread saw while the engine stood (a seek) is told as a stopped engine's.
    if (audioPositionPending.exchange (false, std::memory_order_acquire) && ! isPlaying())
    {
        lastPosition = processor->getPosition();
        handleAsyncUpdate();
        return;
    }

    if (! isPlaying())
        return;

    const double position = processor->getPosition();

    if (std::abs (position - lastPosition) > positionEpsilon)
    {
        lastPosition = position;

        // While the seek slider is dragged the engine is muted: the slider stays under the mouse.
        if (! processor->isMuted())
            handleAsyncUpdate();
    }
}

void PreviewPlayer::settingChanged (settings::SettingsManager* manager, int key)
{
    if (manager == nullptr || key != previewPositionKey || ! manager->hasProperty (key))
        return;

    const auto& value = manager->getProperty (key);
    const double fraction = value.isDouble() ? value.getDouble() : value.toString().getDoubleValue();

    if (std::isfinite (fraction))
        startPosition = juce::jlimit (0.0, 1.0, fraction);
}

void PreviewPlayer::rowPropertyChanged (stuff::Row*, lube::Id property, const lube::Value& value)
{
    if (property == Ids::gainDb)
        setTrackGain (static_cast<float> (numberOf (value)));
}

} // namespace velqa
