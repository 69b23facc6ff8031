#include "vmod/AutoPlayController.h"

#include "settings/SettingsManager.h"
#include "stuff/NodeRows.h"
#include "stuff/Query.h"
#include "stuff/Uri.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/Track.h"
#include "vmod/Alerts.h"
#include "vmod/CommandFactories.h"
#include "vmod/TrackStatusItems.h"

#include <mutex>

namespace vmod
{
namespace
{
struct Instance
{
    std::mutex lock;
    std::unique_ptr<AutoPlayController> controller;
    bool making = false;
    bool gone = false;
};

Instance& instance()
{
    // Never destroyed with the process's statics: the controller is deleted by the module's
    // shutdown, on the message thread, or not at all.
    static auto* holder = new Instance();
    return *holder;
}

int otherMask (int mask) { return mask == 1 ? 2 : 1; }
} // namespace

//==============================================================================
void AutoPlayPlayerListener::trackLoaded (Player* p, PlayerController*, tracks::Track* t)
{
    // A null track: the load failed, the player's state code holds the reason.
    if (t == nullptr)
        owner.onLoadFailed (p);
    else
        owner.onTrackLoaded (p, t);
}

void AutoPlayPlayerListener::trackUnloaded (Player*, PlayerController*, tracks::Track* t) { owner.onTrackUnloaded (t); }
void AutoPlayPlayerListener::positionChanged (Player* p, PlayerController*) { owner.onPositionChanged (p); }
void AutoPlayPlayerListener::trackEnded (Player* p, PlayerController*) { owner.onTrackEnded (p); }

//==============================================================================
AutoPlayController* AutoPlayController::getInstance()
{
    auto& holder = instance();
    const std::scoped_lock lock (holder.lock);

    if (holder.gone || holder.making)
        return nullptr;

    if (holder.controller == nullptr)
    {
        holder.making = true;
        holder.controller.reset (new AutoPlayController());
        holder.making = false;
    }

    return holder.controller.get();
}

AutoPlayController* AutoPlayController::getInstanceWithoutCreating()
{
    auto& holder = instance();
    const std::scoped_lock lock (holder.lock);
    return holder.making ? nullptr : holder.controller.get();
}

void AutoPlayController::deleteInstance()
{
    std::unique_ptr<AutoPlayController> old;
    {
        auto& holder = instance();
        const std::scoped_lock lock (holder.lock);
        holder.gone = true;
        old = std::move (holder.controller);
    }
}

void AutoPlayController::resetInstanceForTesting()
{
    std::unique_ptr<AutoPlayController> old;
    {
        auto& holder = instance();
        const std::scoped_lock lock (holder.lock);
        holder.gone = false;
        old = std::move (holder.controller);
    }
}

bool AutoPlayController::isActive()
{
    auto& holder = instance();
    AutoPlayController* controller = nullptr;
    {
        const std::scoped_lock lock (holder.lock);
        controller = holder.making ? nullptr : holder.controller.get();
    }
    return controller != nullptr && controller->isActiveNow();
}

AutoPlayController::AutoPlayController() : PlayerController ("Auto")
{
    autofader.sweepTime.setValue (getFadeTimeMs());
    firstPlayer.addListener (this);
    secondPlayer.addListener (this);
    mixer.addListener (this);
    rowsInput.addListener (this);
}

AutoPlayController::~AutoPlayController()
{
    stopTimer();
    autofader.position.removeListener (this);
    autofader.finished.removeListener (this);
    rowsInput.removeListener (this);
    mixer.removeListener (this);
    secondPlayer.removeListener (this);
    firstPlayer.removeListener (this);

    if (observedRows != nullptr)
        observedRows->removeListener (this);

    setMixer (nullptr);

    if (settingsManager != nullptr)
        settingsManager->removeListener (this);

    playerHolder.setPlayer (nullptr, 1);
    playerHolder.setPlayer (nullptr, 2);
}

bool AutoPlayController::isActiveNow() const { return forcedActive || currentTrack != nullptr || engaged; }

Player* AutoPlayController::playerOf (int mask) const { return playerHolder.getPlayer (mask); }

int AutoPlayController::nextDeck() const
{
    auto* a = playerOf (1);
    return a != nullptr && a->getLoadedTrack() != nullptr ? 2 : 1;
}

bool AutoPlayController::isAvailable (tracks::Track* track) const
{
    return track != nullptr && tracks_db::checkTrackAvailability (*track);
}

void AutoPlayController::mark (tracks::Track* track, int kind, float value)
{
    if (track != nullptr)
        track->setStatusValue (kind, value);
}

void AutoPlayController::unmark (tracks::Track* track, int kind)
{
    if (track != nullptr)
        track->clearStatusFlag (kind);
}

//==============================================================================
void AutoPlayController::setMixDurationSettingKey (int key)
{
    mixDurationKey = key;
}

void AutoPlayController::setSettingsManager (settings::SettingsManager* manager)
{
    if (settingsManager == manager)
        return;

    if (settingsManager != nullptr)
        settingsManager->removeListener (this);

    settingsManager = manager;

    if (settingsManager != nullptr)
        settingsManager->addListener (this);
}

void AutoPlayController::settingChanged (settings::SettingsManager* manager, int key)
{
    if (manager == nullptr || key != mixDurationKey || ! manager->hasProperty (key))
        return;

    const int seconds = manager->getProperty (key).getInt();
    autofader.sweepTime.setValue (seconds * 1000);
    setFadeTime (static_cast<double> (seconds));
}

void AutoPlayController::mixDurationChanged()
{
    const int ms = getFadeTimeMs();
    autofader.sweepTime.setValue (ms);

    if (settingsManager != nullptr && mixDurationKey >= 0 && settingsManager->hasProperty (mixDurationKey))
        settingsManager->setProperty (mixDurationKey, settings::PropertyValue (ms / 1000));
}

//==============================================================================
tracks::Track* AutoPlayController::getNextTrack (bool forward)
{
    const int step = forward ? 1 : -1;
    const int count = getNumTracks();

    if (count < 1)
        return nullptr;

    const auto normalise = [&] (int n)
    {
        while (n < 1)
            n += count;
        return ((n - 1) % count) + 1;
    };

    int n = 0;

    if (nextTrack != nullptr)
    {
        n = getPositionOf (nextTrack.get()) + step;

        if (n >= 1 && n <= count && getTrackAt (n) == currentTrack.get())
            n += step;
    }
    else
    {
        n = getPositionOf (currentTrack.get()) + step;
    }

    if (isRepeat())
    {
        n = normalise (n);

        // Wrapped onto the playing entry (a short list): one step further.
        if (nextTrack != nullptr && currentTrack != nullptr && getTrackAt (n) == currentTrack.get())
            n = normalise (n + step);
    }

    return n >= 1 && n <= count ? getTrackAt (n) : nullptr;
}

bool AutoPlayController::tryLoad (int mask, tracks::Track* track, bool& busy)
{
    loadingDeck = mask;
    busy = false;
    auto* player = playerOf (mask);

    if (player == nullptr)
    {
        loadingDeck = 0;
        return false;
    }

    if (track != nullptr)
    {
        if (! isAvailable (track))
        {
            loadingDeck = 0;
            return false;
        }

        if (player->loadTrack (this, core::Ref<tracks::Track> (track), false, true))
            return true;

        loadingDeck = 0;
    }
    else
    {
        unloading = true;
        const bool done = player->unloadTrack (this);
        unloading = false;

        if (done)
            return true;
    }

    busy = player->hasStateError();
    return busy;
}

void AutoPlayController::play (tracks::Track* track, int deckMask)
{
    core::Ref<tracks::Track> chosen (track != nullptr ? track : getTrackAt (1));

    if (chosen == nullptr)
    {
        stop();
        return;
    }

    if (currentTrack == nullptr && ! engaged)
    {
        starting = true;
        start (chosen.get(), deckMask);
        return;
    }

    unmark (nextTrack.get(), autoPlayingKind);
    nextTrack = chosen;
    queueNextTrack();
}

bool AutoPlayController::start (tracks::Track* track, int mask)
{
    if (getNumTracks() < 1)
    {
        starting = false;
        return false;
    }

    if (! isAvailable (track))
    {
        showMessageBox (TRANS ("Could not start Autoplay"), TRANS ("The starting track could not be found."));
        starting = false;
        return false;
    }

    auto* player = playerOf (mask);

    if (player != nullptr)
    {
        // Bounded: a deck handed back to the program within a second is taken.
        for (int i = 0; i < maxExternalControlWaits && player->isExternallyControlled(); ++i)
            juce::Thread::sleep (1);

        if (player->isExternallyControlled())
        {
            starting = false;
            player->setState (Player::busyState, true);
            return false;
        }
    }

    nextTrack = track;

    // Watching starts before the load: a deck that loads at once moves the crossfader in it.
    if (getMixer() != nullptr)
        autofader.position.setValue (static_cast<float> (getMixer()->getCrossfader()));

    if (! watchingFader)
    {
        autofader.position.addListener (this);
        autofader.finished.addListener (this);
        watchingFader = true;
    }

    bool busy = false;
    const bool handled = tryLoad (mask, track, busy);

    if (handled && ! busy)
    {
        notifyActiveChanged (true);
        return true;
    }

    if (currentTrack == nullptr && ! engaged && ! starting)
        return false; // the load failed at once and stopped everything already

    autofader.position.removeListener (this);
    autofader.finished.removeListener (this);
    watchingFader = false;
    unmark (nextTrack.get(), autoPlayingKind);
    nextTrack = nullptr;
    starting = false;

    if (! handled)
        showMessageBox (TRANS ("Could not start Autoplay"), TRANS ("To start autoplay first stop playback in targeted Player."));

    return false;
}

void AutoPlayController::queueNextTrack()
{
    if (nextTrack == nullptr)
    {
        stopTimer();
        return;
    }

    const int deck = nextDeck();

    if (firstTried == nullptr)
        firstTried = nextTrack.get();

    while (! isAvailable (nextTrack.get()))
    {
        unmark (nextTrack.get(), autoPlayingKind);
        nextTrack = getNextTrack (true);

        if (nextTrack == nullptr || nextTrack.get() == firstTried)
        {
            nextTrack = nullptr;
            firstTried = nullptr;
            showMessageBox (TRANS ("Could not continue autoplay"), TRANS ("All tracks are missing."));
            stopTimer();
            return;
        }

        mark (nextTrack.get(), autoPlayingKind, static_cast<float> (deck));
    }

    for (;;)
    {
        bool busy = false;
        core::Ref<tracks::Track> trying (nextTrack);

        if (tryLoad (deck, trying.get(), busy))
        {
            if (busy)
            {
                unmark (trying.get(), autoPlayingKind);
                if (nextTrack == trying)
                    nextTrack = nullptr;
            }
            break;
        }

        unmark (trying.get(), autoPlayingKind);
        nextTrack = getNextTrack (true);

        if (nextTrack == nullptr || nextTrack.get() == firstTried)
        {
            nextTrack = nullptr;
            break;
        }

        mark (nextTrack.get(), autoPlayingKind, static_cast<float> (deck));
    }

    stopTimer();
}

void AutoPlayController::timerCallback() { queueNextTrack(); }

//==============================================================================
void AutoPlayController::onTrackLoaded (Player* player, tracks::Track* track)
{
    if (currentTrack == nullptr && ! engaged && ! starting)
        return;

    const int mask = player->getDeckMask();

    if (mask != loadingDeck)
    {
        starting = false;
        return;
    }

    if (track == nullptr)
    {
        onLoadFailed (player);
        return;
    }

    if (track != nextTrack.get())
        return;

    core::Ref<tracks::Track> loaded (track);
    player->play (this);

    auto* other = playerOf (otherMask (mask));
    const bool otherPlays = other != nullptr && other->isPlaying();

    if (otherPlays)
    {
        if (isSyncTransitions())
            notifySyncRequested (mask);

        if (currentTrack == nullptr)
            currentTrack = other->getLoadedTrack();
    }

    if (currentTrack != nullptr)
    {
        mark (currentTrack.get(), autoMixingKind, 0.0f);
        mark (loaded.get(), autoMixingKind, 0.0f);
    }

    mark (loaded.get(), autoPlayingKind, static_cast<float> (mask));
    preAnalyse();

    if (! otherPlays)
    {
        autofader.position.setValue (mask == 1 ? 0.0f : 1.0f);
        finishTransition (mask == 2);
    }
    else
    {
        autofader.direction.setValue (mask == 2);
        autofader.startPosition.setValue (getMixer() != nullptr ? static_cast<float> (getMixer()->getCrossfader()) : (mask == 2 ? 0.0f : 1.0f));
        setEngaged (true);

        if (player->getLoadedTrack() != nullptr)
        {
            const int half = static_cast<int> (player->getLength() / 2.0);
            const int left = juce::roundToInt (other->getLength() - other->getPosition());
            autofader.sweepTime.setValue (juce::jmin (getFadeTimeMs(), half, left));
        }

        autofader.start.trigger();
        stopTimer();
    }

    starting = false;
    firstTried = nullptr;
}

void AutoPlayController::onLoadFailed (Player* player)
{
    if (currentTrack == nullptr && ! engaged && ! starting)
        return;

    if (player->getDeckMask() != loadingDeck)
        return;

    if (starting)
    {
        showMessageBox (TRANS ("Could not start Autoplay"), player->describeState (player->getState()));
        stopCompletely();
        return;
    }

    core::Ref<tracks::Track> failed (nextTrack);
    unmark (failed.get(), autoPlayingKind);
    auto* candidate = getNextTrack (true);

    if (candidate != nullptr && candidate != firstTried)
    {
        nextTrack = candidate;
        mark (candidate, autoPlayingKind, static_cast<float> (nextDeck()));
        queueNextTrack();
        return;
    }

    showMessageBox (TRANS ("Could not continue autoplay"), TRANS ("None of the remaining track can be loaded."));
    stop();
}

int AutoPlayController::getMissingAnalysis (bool isCollectionTrack, bool hasPeaks, bool hasBeatGrid)
{
    if (! isCollectionTrack || (! hasPeaks && ! hasBeatGrid))
        return analyseAll;

    return (hasBeatGrid ? 0 : analyseBeatGrid) | (hasPeaks ? 0 : analysePeaks);
}

void AutoPlayController::preAnalyse()
{
    auto* following = getNextTrack (true);

    if (following == nullptr)
        return;

    int kinds = 0;
    auto* collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (following->getSourceTrack());

    if (collectionTrack == nullptr)
        collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (following);

    core::Ref<tracks_db::AnalysisResult> result;

    if (collectionTrack != nullptr)
        result = collectionTrack->getAnalysisResult (false);

    const bool peaks = result != nullptr && result->hasPeaks();
    const bool grid = result != nullptr && result->hasBeatGrid();

    kinds = getMissingAnalysis (collectionTrack != nullptr, peaks, grid);

    if (kinds == 0)
        return;

    auto* factory = getAnalysisCommandFactory();
    auto rows = rowsInput.getValue();

    if (factory == nullptr || rows == nullptr || rows->getRootRows() == nullptr)
        return;

    stuff::Uri listUri;
    rows->getRootRows()->getUri (listUri);
    const stuff::Uri uri (listUri, stuff::IdSelectionQuery (lube::IdSelection { following->getId() }));

    if (auto command = factory->create (uri, kinds))
        command->execute();
}

void AutoPlayController::finishTransition (bool towardsB)
{
    if (currentTrack != nullptr)
    {
        unmark (currentTrack.get(), autoMixingKind);
        unmark (currentTrack.get(), autoPlayingKind);
    }

    const int oldDeck = towardsB ? 1 : 2;
    loadingDeck = oldDeck;

    if (auto* old = playerOf (oldDeck))
    {
        unloading = true;
        old->unloadTrack (this);
        unloading = false;
    }

    if (nextTrack != nullptr)
    {
        unmark (nextTrack.get(), autoMixingKind);
        currentTrack = nextTrack;
        nextTrack = nullptr;
    }

    autofader.sweepTime.setValue (getFadeTimeMs());
}

void AutoPlayController::onPositionChanged (Player* player)
{
    if (player->getLoadedTrack() == nullptr || ! isActiveNow() || nextTrack != nullptr)
        return;

    const int duration = autofader.sweepTime.getValue();

    if (player->getLength() <= player->getPosition() + duration)
    {
        if (auto* candidate = getNextTrack (true))
        {
            nextTrack = candidate;
            queueNextTrack();
        }
    }
}

void AutoPlayController::onTrackEnded (Player* player)
{
    if (player->getLoadedTrack() == nullptr || ! isActiveNow() || nextTrack != nullptr)
        return;

    if (auto* candidate = getNextTrack (true))
    {
        nextTrack = candidate;
        queueNextTrack();
    }
}

void AutoPlayController::onTrackUnloaded (tracks::Track* track)
{
    if (unloading || ! isActiveNow() || track == nullptr)
        return;

    if (track == currentTrack.get() || track == nextTrack.get())
        stop();
}

//==============================================================================
void AutoPlayController::previous() { stepTo (false); }
void AutoPlayController::next() { stepTo (true); }

void AutoPlayController::stepTo (bool forward)
{
    // Nothing to step from while idle.
    if (currentTrack == nullptr && nextTrack == nullptr)
        return;

    auto* candidate = getNextTrack (forward);

    if (engaged || candidate == nullptr)
        return;

    unmark (nextTrack.get(), autoPlayingKind);

    while (candidate != nullptr && ! isAvailable (candidate))
    {
        nextTrack = candidate;
        candidate = getNextTrack (forward);
    }

    if (candidate == nullptr)
        return;

    nextTrack = candidate;
    mark (candidate, autoPlayingKind, static_cast<float> (nextDeck()));
    startTimer (stepDelayMs);
}

void AutoPlayController::stop()
{
    if (currentTrack == nullptr && ! engaged)
        return;

    stopCompletely();
}

void AutoPlayController::stopCompletely()
{
    stopTimer();
    autofader.position.removeListener (this);
    autofader.finished.removeListener (this);
    watchingFader = false;
    autofader.stop.trigger();
    setEngaged (false);

    for (auto* t : { currentTrack.get(), nextTrack.get() })
    {
        unmark (t, autoMixingKind);
        unmark (t, autoPlayingKind);
    }

    currentTrack = nullptr;
    nextTrack = nullptr;
    starting = false;
    firstTried = nullptr;
    notifyActiveChanged (false);
}

void AutoPlayController::setEngaged (bool value)
{
    engaged = value;
    updateCanStart();
}

void AutoPlayController::updateCanStart()
{
    const bool canStart = firstPlayer.getValue() != nullptr && secondPlayer.getValue() != nullptr && ! engaged;

    if (readyInput.getValue() != canStart)
        readyInput.setValue (canStart);
}

//==============================================================================
void AutoPlayController::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &firstPlayer)
    {
        playerHolder.setPlayer (firstPlayer.getValue().get(), 1);
        updateCanStart();
    }
    else if (port == &secondPlayer)
    {
        playerHolder.setPlayer (secondPlayer.getValue().get(), 2);
        updateCanStart();
    }
    else if (port == &mixer)
    {
        setMixer (mixer.getValue().get());
    }
    else if (port == &autofader.finished)
    {
        setEngaged (false);
        finishTransition (autofader.direction.getValue());
    }
    else if (port == &autofader.position)
    {
        if (getMixer() != nullptr)
        {
            const auto position = static_cast<double> (autofader.position.getValue());
            getMixer()->setCrossfader (position);
            getMixer()->sendCrossfaderToPlugins (position);
        }
    }
    else if (port == &rowsInput)
    {
        auto rows = rowsInput.getValue();
        core::Ref<stuff::NodeRows> nodeRows (rows != nullptr ? dynamic_cast<stuff::NodeRows*> (rows.get()) : nullptr);

        if (nodeRows != observedRows)
        {
            if (observedRows != nullptr)
                observedRows->removeListener (this);

            observedRows = nodeRows;

            if (observedRows != nullptr)
                observedRows->addListener (this);
        }
    }
}

void AutoPlayController::rowsChanged (stuff::Rows* rows)
{
    if (rows != nullptr && rows->getSize() == 0)
        stop();
}

} // namespace vmod
