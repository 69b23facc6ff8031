#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "pipes/ConnectionPort.h"
#include "settings/PropertyValue.h"
#include "tracks-db/AutoPlaylistController.h"
#include "tracks/Track.h"
#include "vmod/Mixer.h"

#include <juce_events/juce_events.h>

#include <array>
#include <vector>

namespace vmod
{

class Player;
class PlayerController;

/** Hears a collection-side player's loads and playing. Message thread. Every call names the
    player first and, where it has one, the controller that asked (null: the player's own). */
class PlayerListener
{
public:
    virtual ~PlayerListener() = default;

    virtual void trackLoaded (Player*, PlayerController* /*requester*/, tracks::Track*) {}
    virtual void trackUnloaded (Player*, PlayerController* /*requester*/, tracks::Track*) {}
    virtual void trackLoadFailed (Player*, PlayerController* /*requester*/) {}
    /** Sent right after trackLoaded, once the player is ready to be driven. */
    virtual void trackReady (Player*, PlayerController* /*requester*/, tracks::Track*) {}
    virtual void startedPlaying (Player*, PlayerController* /*requester*/, tracks::Track*, int /*flags*/) {}
    /** The track played to its end; the sender is the player's own controller. */
    virtual void endReached (Player*, PlayerController* /*sender*/) {}
    virtual void stateChanged (Player*, int /*code*/) {}
};

/** A named driver of players ("Manual" for the decks, "Sampler" for the slots, the automatic
    player's own). It identifies the loads it asks for. */
class PlayerController
{
public:
    explicit PlayerController (const juce::String& controllerName) : name (controllerName) {}
    virtual ~PlayerController() = default;

    const juce::String& getControllerName() const noexcept { return name; }

private:
    juce::String name;
};

/** Lets the collection eject a track that a deck or a sampler slot holds. */
class TrackHolder
{
public:
    virtual ~TrackHolder() = default;
    /** True when the holder let the track go. */
    virtual bool unloadHeldTrack() = 0;
};

/** The collection-side model of a player (a deck, a sampler slot): the item it holds, a state
    code with its error text, its controllers and listeners. The deck and slot controllers
    derive from it and answer its operations from their engines.

    So far the least the decks need: notifications are sent at once on the calling thread (the
    message thread); the window that follows the player comes with the collection modules.
    Message thread. Not copyable. */
class Player : public core::RefCounted, public virtual juce::AsyncUpdater
{
public:
    /** A track that is missing or cannot be read. */
    static constexpr int missingTrackState = 5;
    /** The player did not answer in time (its audio thread). */
    static constexpr int busyState = 6;

    explicit Player (int ownerCode);
    ~Player() override;

    int getOwnerCode() const noexcept { return ownerCode; }

    //==============================================================================
    virtual bool load (PlayerController* requester, const core::Ref<tracks::Track>& track, bool force, bool silent) = 0;
    virtual bool unload (PlayerController* requester) = 0;
    virtual void play() = 0;
    virtual bool isPlaying() = 0;
    virtual void seek (double positionMs) = 0;
    virtual double getPlayPosition() = 0;
    virtual double getTrackLength() = 0;
    virtual bool mayBeInterrupted() = 0;
    virtual bool mayBeReplaced() = 0;
    virtual int getExternalControlState() = 0;
    virtual core::Ref<tracks::Track> getCurrentItem() = 0;

    //==============================================================================
    /** Stores the code (0 clears it) and tells the listeners when asked. */
    void setState (int code, bool notify);
    int getState() const noexcept { return state; }
    /** The text of a state code; empty for 0. */
    virtual juce::String getErrorText (int code) const;

    /** Brings the item shown by the collection back in step with the one the player holds. */
    void resync();
    int getResyncCount() const noexcept { return resyncs; }

    void addController (PlayerController* controller);
    void removeController (PlayerController* controller);
    const std::vector<PlayerController*>& getControllers() const noexcept { return controllers; }

    void addPlayerListener (PlayerListener* listener);
    void removePlayerListener (PlayerListener* listener);

    /** The player's window follows the owner's refresh; nothing to show yet. */
    virtual void refreshWindow() {}

protected:
    void sendLoaded (PlayerController* requester, tracks::Track* track);
    void sendUnloaded (PlayerController* requester, tracks::Track* track);
    void sendLoadFailed (PlayerController* requester);
    void sendStartedPlaying (PlayerController* requester, tracks::Track* track);
    void sendEndReached (PlayerController* sender);

    void handleAsyncUpdate() override {}

private:
    template <typename Call>
    void callListeners (Call&& call);

    const int ownerCode;
    int state = 0;
    int resyncs = 0;
    std::vector<PlayerController*> controllers;
    std::vector<PlayerListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (Player)
};

/** Follows a deck's or a slot's track input port and asks its holder to unload when the track
    leaves the collection. So far it only keeps the port: the collection's removal notices come
    with the collection modules. */
class CollectionTrackUnloader
{
public:
    CollectionTrackUnloader() = default;

    void setPort (pipes::RefConnectionPort<core::Ref<tracks::Track>>* portToFollow, TrackHolder* holderToAsk) noexcept
    {
        port = portToFollow;
        holder = holderToAsk;
    }

private:
    pipes::RefConnectionPort<core::Ref<tracks::Track>>* port = nullptr;
    TrackHolder* holder = nullptr;
};

/** A port holding a collection-side player. */
using PlayerPort = pipes::Input<pipes::RefConnectionPort<core::Ref<Player>>>;
/** A port holding the desk's mixer. */
using MixerPort = pipes::Input<pipes::RefConnectionPort<core::Ref<Mixer>>>;

/** The program-wide automatic player. So far it never drives the decks: it is never active
    (tests make it so), and keeps what the session desk connects to it: the two decks it plays
    on, the mixer it fades across, the setting its fade time comes from and the listeners of its
    playback. Its controller identifies the loads it would ask for. Message thread. */
class AutoPlayController
{
public:
    static AutoPlayController& getInstance();

    PlayerController* getPlayerController() noexcept { return &controller; }
    /** Whether it drives decks A and B now. */
    bool drivesDecks() const noexcept { return active; }

    /** True while automatic playback is starting or engaged. */
    bool isActive() const noexcept { return active; }
    void setActiveForTesting (bool isActive) noexcept { active = isActive; }

    void setFadeTimeKey (int settingKey) noexcept { fadeTimeKey = settingKey; }
    int getFadeTimeKey() const noexcept { return fadeTimeKey; }

    void addListener (tracks_db::AutoPlaylistControllerListener* listener);
    void removeListener (tracks_db::AutoPlaylistControllerListener* listener);
    const std::vector<tracks_db::AutoPlaylistControllerListener*>& getListeners() const noexcept { return listeners; }

    PlayerPort firstPlayer;
    PlayerPort secondPlayer;
    MixerPort mixer;

private:
    AutoPlayController() = default;

    PlayerController controller { "AutoPlay" };
    bool active = false;
    int fadeTimeKey = 0;
    std::vector<tracks_db::AutoPlaylistControllerListener*> listeners;
};

/** Records the tracks the decks play into the collection's history; so far it keeps the four
    decks it follows and the "Played Time" after which a track counts as played. */
class HistoryPlayerListener
{
public:
    static constexpr int numPlayers = 4;

    HistoryPlayerListener() = default;

    /** The setting's value: seconds a track must play to count as played. */
    void setPlayedTime (const settings::PropertyValue& value);
    int getPlayedTimeSeconds() const noexcept { return playedTimeSeconds; }

    std::array<PlayerPort, numPlayers> players;

private:
    int playedTimeSeconds = 0;
};

/** Keeps the prepare list in step with the decks; so far the four decks it follows. */
class PreparePlayerListener
{
public:
    static constexpr int numPlayers = 4;

    std::array<PlayerPort, numPlayers> players;
};

} // namespace vmod
