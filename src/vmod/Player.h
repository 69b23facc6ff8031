#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "pipes/ConnectionPort.h"
#include "tracks/Track.h"

#include <juce_events/juce_events.h>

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

/** The program-wide automatic player. So far it never drives the decks; its controller
    identifies the loads it would ask for. */
class AutoPlayController
{
public:
    static AutoPlayController& getInstance();

    PlayerController* getPlayerController() noexcept { return &controller; }
    /** Whether it drives decks A and B now. */
    bool drivesDecks() const noexcept { return false; }

private:
    AutoPlayController() = default;
    PlayerController controller { "AutoPlay" };
};

} // namespace vmod
