#pragma once

#include "stuff/NodePort.h"

#include "core/Notifier.h"
#include "core/Ref.h"
#include "core/RefCounted.h"
#include "pipes/ConnectionPort.h"
#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "pipes/Ports.h"
#include "pipes/TriggerPort.h"
#include "stuff/NodeListener.h"
#include "stuff/Uri.h"
#include "stuff/NodeRows.h"
#include "stuff/RowsListener.h"
#include "tracks-db/Collection.h"
#include "settings/PropertyValue.h"
#include "tracks-db/AutoPlaylistController.h"
#include "tracks/Track.h"
#include "vmod/Mixer.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace tracks_db
{
class CollectionTrack;
}

namespace vmod
{

class Player;
class PlayerController;

/** Hears a collection-side player's loads and playing. Message thread. Every call names the
    player first and, where it has one, the controller that asked (null: the player's own). The
    controller that asked is not told of its own action (see Player).

    A listener may bind players to the four slots of the deck masks (setPlayer); it then listens
    to them and lets them go when it is destroyed. */
class PlayerListener
{
public:
    PlayerListener() = default;
    /** Stops listening to every bound player and releases them. */
    virtual ~PlayerListener();

    /** A load the requester asked for finished; a null track means it failed (the player's
        state code then holds the reason). */
    virtual void trackLoaded (Player*, PlayerController* /*requester*/, tracks::Track*) {}
    virtual void trackUnloaded (Player*, PlayerController* /*requester*/, tracks::Track*) {}
    /** Sent right after trackLoaded, once the player is ready to be driven. */
    virtual void trackLoadDone (Player*, PlayerController* /*requester*/, tracks::Track*) {}
    /** The play position moved (periodic updates while it changes, and after seek). */
    virtual void positionChanged (Player*, PlayerController* /*requester*/) {}
    /** Sent through the player's length notifier only. */
    virtual void trackLengthChanged (Player*, PlayerController* /*requester*/) {}
    /** The loaded track played for the first time since it was loaded. */
    virtual void trackStarted (Player*, tracks::Track*, double /*value*/) {}
    /** The track played to its end; the sender is the player's own controller. */
    virtual void trackEnded (Player*, PlayerController* /*sender*/) {}
    virtual void stateChanged (Player*, int /*code*/) {}

    /** Binds the player (may be null) to the slot of the mask: 1, 2, 4, 8 give slots 0 to 3,
        any other mask slot 0. Rebinding the same player changes nothing; otherwise this
        listener leaves the old player and listens to the new one. */
    void setPlayer (Player* player, int mask);
    bool hasPlayer (int mask) const;
    /** No reference added. */
    Player* getPlayer (int mask) const;

    /** The slot of a deck mask. */
    static int slotOfMask (int mask) noexcept;

private:
    std::vector<core::Ref<Player>> players;

    JUCE_DECLARE_NON_COPYABLE (PlayerListener)
};

/** A named driver of players ("Manual" for the decks, "Sampler" for the slots, "Auto" for the
    automatic playback). It identifies the loads it asks for, and as a listener of a player it
    is left out of the notifications of its own actions. */
class PlayerController : public PlayerListener
{
public:
    explicit PlayerController (const juce::String& controllerName) : name (controllerName) {}
    ~PlayerController() override = default;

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
    virtual bool releaseTrack() = 0;
};

/** The collection-side model of a player (a deck, a sampler slot): the item it holds, a state
    code with its load-error alert, its controllers and listeners. The deck and slot controllers
    derive from it and answer its operations from their engines.

    Notifications go out at once on the calling thread (the message thread) through two
    listener lists: the main one, and one that carries only the length changes. The controller
    that caused a notification does not hear it, and stays registered.

    A state code stored with notification is reported in the asynchronous update: the
    "Track Loading Error" alert shows its text, and the code returns to no error.
    Message thread. Not copyable. */
class Player : public core::RefCounted, public virtual juce::AsyncUpdater
{
public:
    /** A track that is missing or cannot be read. */
    static constexpr int missingTrackState = 5;
    /** The player did not answer in time (its audio thread, or a deck under external control). */
    static constexpr int busyState = 6;

    /** ownerCode: the deck mask (1, 2, 4, 8) of a deck, the slot's code (16, 32) of a sampler. */
    explicit Player (int ownerCode);
    ~Player() override;

    int getOwnerCode() const noexcept { return ownerCode; }
    std::uint8_t getDeckMask() const noexcept { return static_cast<std::uint8_t> (ownerCode); }
    /** "A" to "D"; empty for a sampler slot. */
    juce::String getDeckLetter() const;

    //==============================================================================
    /** Accepts or refuses a load; an accepted one ends in one trackLoaded (a null track when
        it failed). Unless forced, refused while canLoad is false. */
    virtual bool loadTrack (PlayerController* requester, const core::Ref<tracks::Track>& track, bool force, bool silent) = 0;
    virtual bool unloadTrack (PlayerController* requester) = 0;
    virtual void play (PlayerController* requester) = 0;
    virtual bool isPlaying() = 0;
    virtual void setPosition (PlayerController* requester, double positionMs) = 0;
    virtual double getPosition() = 0;
    virtual double getLength() = 0;
    /** Stores the length of the loaded media and sends trackLengthChanged (length notifier). */
    virtual void setTrackLength (PlayerController* requester, double lengthMs) = 0;
    /** Whether a track may be loaded now (under "Security Mode" the deck's rule). */
    virtual bool canLoad() = 0;
    /** Whether the player counts as free for a new track (under "Security Mode" the deck's rule). */
    virtual bool isFree() = 0;
    virtual int getExternalControlState() = 0;
    /** Null when nothing is loaded. */
    virtual const core::Ref<tracks::Track>& getLoadedTrack() const = 0;
    /** True while a timecode or an external player drives the deck. */
    virtual bool isExternallyControlled() { return getExternalControlState() != 0; }
    /** Forgets how long the loaded track played, so that it counts again. */
    virtual void resetPlayedTime() {}

    /** The loaded track as a collection track: null when nothing is loaded or the track is not
        one of the collection. No reference added: valid while the track stays loaded. */
    tracks_db::CollectionTrack* getTrack();

    //==============================================================================
    /** Stores the code and, when asked, reports it in the asynchronous update (several calls
        before it runs report the last code once). */
    void setState (int code, bool notify);
    int getState() const noexcept { return state; }
    bool hasStateError() const noexcept { return state != getNoErrorState(); }
    virtual int getNoErrorState() const { return 0; }
    /** The untranslated text of a state code; empty for 0. */
    virtual juce::String getErrorText (int code) const;
    /** The translated text of a state code: "No Error", "File not found", …, "Unspecified Error". */
    virtual juce::String describeState (int code) const;
    /** "Can't load track: reason." translated piece by piece; "Can't load track." without one. */
    static juce::String buildLoadErrorMessage (const juce::String& reason);

    /** The "Track Loading Error" alert, once one was shown; owned by the player. */
    juce::AlertWindow* getLoadErrorAlert() const noexcept { return loadErrorAlert.get(); }
    /** The message the alert holds. */
    const juce::String& getLoadErrorMessage() const noexcept { return loadErrorMessage; }
    /** Hides the alert once the user dismissed it (the deck's periodic update). */
    void hideLoadErrorIfDismissed();

    /** Brings the item shown by the collection back in step with the one the player holds. */
    void syncLoadedItem();
    int getSyncLoadedItemCount() const noexcept { return loadedItemSyncs; }

    void addController (PlayerController* controller);
    void removeController (PlayerController* controller);
    const std::vector<PlayerController*>& getControllers() const noexcept { return controllers; }

    /** Adds to both listener lists; during a notification the listener first hears the next one. */
    void addListener (PlayerListener* listener);
    void removeListener (PlayerListener* listener);
    bool hasPlayerListener (const PlayerListener* listener) const noexcept { return notifier.hasListener (listener); }

    /** The player's window follows the owner's refresh; nothing to show yet. */
    virtual void refreshWindow() {}

    using Notifier = core::Notifier<Player, PlayerListener>;
    /** The list of every notification but the length changes, and the list of those. */
    const Notifier& getMainNotifier() const noexcept { return notifier; }
    const Notifier& getLengthNotifier() const noexcept { return lengthNotifier; }

protected:
    /** A null track tells that the load failed (store the reason with setState first). */
    void notifyTrackLoaded (PlayerController* requester, tracks::Track* track);
    void notifyTrackUnloaded (PlayerController* requester, tracks::Track* track);
    void notifyTrackLoadDone (PlayerController* requester, tracks::Track* track);
    void notifyTrackStarted (PlayerController* initiator, tracks::Track* track, double value = 0.0);
    void notifyTrackEnded (PlayerController* sender);
    void notifyPositionChanged (PlayerController* requester);
    void notifyTrackLengthChanged (PlayerController* requester);

    /** Reports a stored load error (see setState). */
    void handleAsyncUpdate() override;

private:
    template <typename Call>
    void notifyExcluding (PlayerController* initiator, Notifier& target, Call&& call);
    void showLoadError (const juce::String& message);

    std::unique_ptr<juce::AlertWindow> loadErrorAlert;
    juce::String loadErrorMessage;
    int state = 0;
    int previousState = 0;
    const int ownerCode;
    int loadedItemSyncs = 0;
    Notifier notifier;
    Notifier lengthNotifier;
    std::vector<PlayerController*> controllers;

    JUCE_DECLARE_NON_COPYABLE (Player)
};

/** Lets a deck or a sampler slot go of its track when the track leaves the collection, and of
    any track when the collection closes (after stopping the automatic playback).

    Its track input follows the holder's loaded-track port. It attaches to the open collection
    (the program's collection input) lazily, when the holder's track changes, and forgets the
    collection when the collection reports that it has closed. A track that is not a collection
    track is held but never matched. The holder owns it. Message thread. Not copyable. */
class CollectionTrackUnloader : public pipes::PortHolder,
                                public tracks_db::CollectionListener,
                                public stuff::RowsListener
{
public:
    using TrackPort = pipes::Input<pipes::RefConnectionPort<core::Ref<tracks::Track>>>;

    /** Without a holder until setPort gives one. */
    CollectionTrackUnloader() : CollectionTrackUnloader (nullptr) {}
    /** When the input already holds a track, it is handled at once. */
    explicit CollectionTrackUnloader (TrackHolder* holderToAsk);
    /** Stops listening to the observed collection and its Music rows and releases the track. */
    ~CollectionTrackUnloader() override;

    /** Connects the track input to the holder's loaded-track port (may be null: disconnects). */
    void setPort (pipes::RefConnectionPort<core::Ref<tracks::Track>>* portToFollow, TrackHolder* holderToAsk);

    TrackPort& getTrackInput() noexcept { return trackInput; }
    tracks_db::Collection* getObservedCollection() const noexcept { return observed; }
    const core::Ref<tracks::Track>& getHeldTrack() const noexcept { return held; }

    /** "CollectionTrackUnloader". */
    juce::String getName() const override;

    void collectionClosing (tracks_db::Collection*) override;
    void collectionClosed (tracks_db::Collection*) override;
    void rowsChanged (stuff::Rows*) override {}
    void rowsRemoved (stuff::Rows*, const lube::IdSelection& removed) override;

protected:
    void portsChanged() override;

private:
    void takeTrack();
    void detach();

    TrackPort trackInput;
    TrackHolder* holder = nullptr;
    tracks_db::Collection* observed = nullptr;
    core::Ref<stuff::NodeRows> observedRows;
    core::Ref<tracks::Track> held;

    JUCE_DECLARE_NON_COPYABLE (CollectionTrackUnloader)
};

/** A port holding a collection-side player. */
using PlayerPort = pipes::Input<pipes::RefConnectionPort<core::Ref<Player>>>;
/** A port holding the desk's mixer. */
using MixerPort = pipes::Input<pipes::RefConnectionPort<core::Ref<Mixer>>>;

/** Records what the decks play into the open collection's history.

    A track loaded on a watched deck gets its play counter raised and its last-played date set,
    and becomes an entry of the current history list with the deck letter and the name of the
    controller that loaded it. Its start times are written when the deck first plays it; when it
    leaves the deck the entry gets its stop time and play duration, or goes again when it never
    started or played for less than the "Played Time" setting. Lists are made on demand under a
    year folder and a month folder of the history root, named by the naming pattern; a list left
    without entries when it ends is deleted.

    Each load and each close is one batch change of the list's rows (one exclusive transaction).
    Message thread only. Not copyable. */
class HistoryPlayerListener : public PlayerListener,
                              public pipes::PortHolder,
                              public stuff::NodeListener,
                              public settings::PropertyValueListener
{
public:
    static constexpr int numPlayers = 4;
    /** The time source of the entries and the lists' names (the system clock by default). */
    using Clock = std::function<juce::Time()>;

    HistoryPlayerListener();
    /** Ends the current history (its entries closed and timed), then lets everything go. */
    ~HistoryPlayerListener() override;

    /** "HistoryPlayerListener". */
    juce::String getName() const override;

    /** The name of a list made at the time under the naming pattern, made safe first
        (vice::TimeFormatter: unknown conversions stay as literal text, empty means "%c"). */
    static juce::String makeListName (const juce::Time& time, const juce::String& pattern);

    /** Follows the setting (seconds; may be null): its value applies at once and after every
        change. The setting must outlive the listener or be taken back with null. */
    void setPlayedTimeSetting (settings::PropertyValue* setting);
    /** Milliseconds an entry must play to stay. */
    double getPlayedTimeThreshold() const noexcept { return playedThresholdMs; }

    /** The collection the history writes to goes away: the open entries and the current list
        are let go without writing anything, so that the next load starts a history in the
        collection that follows. */
    void clearEntries();

    /** The current history list's address; empty when no history is open. */
    stuff::Uri getCurrentHistoryUri() const;
    const core::Ref<stuff::Node>& getCurrentHistoryList() const noexcept { return currentList; }
    int getNumOpenEntries() const noexcept { return static_cast<int> (openEntries.size()); }

    void setClock (Clock newClock) { clock = std::move (newClock); }

    void trackLoaded (Player* player, PlayerController* requester, tracks::Track* track) override;
    void trackUnloaded (Player* player, PlayerController* requester, tracks::Track* track) override;
    void trackStarted (Player* player, tracks::Track* track, double value) override;
    void nodeRemoved (stuff::Node* node) override;
    void propertyValueChanged (settings::PropertyValue* value) override;

    std::array<PlayerPort, numPlayers> players;
    /** The open collection's "History" node, under which the lists are kept. */
    pipes::Input<stuff::NodePort> historyRoot;
    /** Fired by the history root's new-session trigger: ends the history and starts another
        with what the decks hold. */
    pipes::Input<pipes::TriggerPort> newHistory;
    /** The pattern of the lists' names (juce::Time::formatted), "%c" at first. */
    pipes::Input<pipes::StringPort> namingPattern;
    pipes::Input<pipes::TriggerPort> endHistory;
    /** Whether the next list belongs to a recording session; cleared once that list exists. */
    pipes::Input<pipes::BoolPort> recording;

protected:
    void portsChanged() override;

private:
    juce::Time now() const;
    void startHistory (bool replay);
    void endCurrentHistory();
    /** Lets the list and the entries go without writing. */
    void dropCurrentHistory();
    void closeEntryOf (tracks::Track* track);
    void closeEntry (const core::Ref<stuff::Row>& entry);
    void removeEntry (stuff::Row& entry);
    core::Ref<stuff::Node> findOrCreateFolder (stuff::Node& parent, const juce::String& name, juce::Time created);

    core::Ref<stuff::Node> currentList;
    std::vector<core::Ref<stuff::Row>> openEntries;
    std::array<core::Ref<stuff::Row>, numPlayers> pendingEntries;
    juce::Time creationTime;
    settings::PropertyValue* playedTimeSetting = nullptr;
    double playedThresholdMs = 0.0;
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE (HistoryPlayerListener)
};

/** Keeps the prepare list tidy while the decks play from it. A prepare-list entry loaded on a
    deck is marked played (status 13); the list keeps the entry loaded last and the three
    distinct entries loaded before it, and the one loaded before those leaves the list. Loading
    an entry again does not count twice: it moves behind the others. An entry that was removed
    by hand meanwhile is skipped.

    The players follow its four inputs (deck masks 1, 2, 4, 8), the prepare list its node input;
    it writes the node's rows into its rows port. What it remembers outlives a change of node.
    Message thread. Not copyable. */
class PreparePlayerListener : public PlayerListener,
                              public pipes::PortHolder
{
public:
    static constexpr int numPlayers = 4;
    /** How many distinct entries loaded before the last one stay in the list. */
    static constexpr int keptEarlierEntries = 3;

    using RowsPort = pipes::Input<pipes::RefConnectionPort<core::Ref<stuff::Rows>>>;

    PreparePlayerListener();
    /** Forgets the entries, stops listening to the players and releases everything. */
    ~PreparePlayerListener() override;

    /** "PreparePlayerListener". */
    juce::String getName() const override;

    void trackLoaded (Player* player, PlayerController* requester, tracks::Track* track) override;

    lube::Id getLastLoadedEntry() const noexcept { return lastLoaded; }
    const std::vector<lube::Id>& getEarlierEntries() const noexcept { return earlier; }

    std::array<PlayerPort, numPlayers> players;
    /** The open collection's prepare list. */
    pipes::Input<stuff::NodePort> prepareNode;
    /** The rows of the prepare node, written here. */
    RowsPort prepareRows;

protected:
    void portsChanged() override;

private:
    void recordLoadedEntry (lube::Id id);

    lube::Id lastLoaded;
    std::vector<lube::Id> earlier;

    JUCE_DECLARE_NON_COPYABLE (PreparePlayerListener)
};

} // namespace vmod
