#pragma once

#include "core/Notifier.h"
#include "core/Ref.h"
#include "lube/Id.h"
#include "lube/Value.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "pipes/TriggerPort.h"
#include "tracks/list/TrackListModel.h"
#include "tracks/list/TrackListTrackModel.h"
#include "tracks/list/TrackListTracks.h"

#include <array>
#include <cstdint>

namespace tracks_db
{

class CollectionDatabase;

//==============================================================================
/** A playlist or a folder of playlists, kept in a row of the Playlists table; its children are
    the rows whose parentID is its identifier. The database is the collection repository's and
    must outlive the model. Shared through core::Ref; message thread only. */
class PlaylistModel : public tracks::TrackListModel
{
public:
    /** A new model under the parent, with no row yet. */
    PlaylistModel (CollectionDatabase* database, TrackListModel* parent);

    /** Updates the model's Playlists row. */
    bool store() override;
    /** "Playlist". */
    juce::String getTypeName() const override { return "Playlist"; }
    /** The playlist's entries over the tracks of the collection's Music node. */
    stuff::NodeRows* createRows (stuff::Node* node) override;
    /** The Playlists rows whose parent is this model, renamable. */
    void loadChildren (std::vector<core::Ref<TrackListModel>>& children) override;
    /** A new stored playlist (kind 1: a folder), renamable; null when its row cannot be
        inserted. The properties are not read. */
    core::Ref<TrackListModel> createChild (const juce::String& name, int kind,
                                           const lube::DynamicPropertyContainer* properties) override;
    /** Removes the child's row and every row below it; their entries go with them. */
    bool removeChild (TrackListModel* child) override;
    bool canMoveChildren() const override { return true; }
    /** Makes this model the child's parent, then updates the child's row. */
    bool moveChild (TrackListModel* child) override;

    CollectionDatabase* getDatabase() const noexcept { return database; }

protected:
    /** A top model: a name and an identifier, no parent and no row. */
    PlaylistModel (CollectionDatabase* database, const juce::String& name, lube::Id identifier);

private:
    CollectionDatabase* database;
};

/** The top of the playlists tree, made by the collection's node. */
class PlaylistRootModel : public PlaylistModel
{
public:
    PlaylistRootModel (CollectionDatabase* database, const juce::String& name, lube::Id identifier);
};

//==============================================================================
class HistoryModel;

/** Told when a history session's recording input names another track. */
class HistoryModelListener
{
public:
    virtual ~HistoryModelListener() = default;
    virtual void recInputTrackChanged (HistoryModel* model, int input) = 0;
};

/** A history session or a folder of sessions, kept in a row of the History table with its
    creation time, its recording flag and the tracks recorded from each input of a recording
    session. Sessions are named by the program, not renamed by the user. Shared through
    core::Ref; message thread only. */
class HistoryModel : public tracks::TrackListModel
{
public:
    /** The recording inputs, in the order of the History table's track-id columns. */
    enum RecInputId
    {
        videoInput = 0,
        mixInput,
        channelAInput,
        channelBInput,
        channelCInput,
        channelDInput,
        auxInput,
        recInputCount
    };

    HistoryModel (CollectionDatabase* database, TrackListModel* parent);
    /** A copy of another session's fields (name, identifier, flags, creation time, recording
        flag, input tracks), without its parent or listeners. */
    HistoryModel (const HistoryModel& other, TrackListModel* parent);

    /** Updates the model's History row (its name, parent and folder flag, and the session
        fields it holds). */
    bool store() override;
    /** Updates the whole History row. */
    bool storeSession();
    /** "History". */
    juce::String getTypeName() const override { return "History"; }
    /** The session's entries over the tracks of the node's collection. */
    stuff::NodeRows* createRows (stuff::Node* node) override;
    /** The History rows whose parent is this model; not renamable. */
    void loadChildren (std::vector<core::Ref<TrackListModel>>& children) override;
    /** A new stored session (kind 1: a folder), not renamable, its creation time from the
        property "history-create-time" and its recording flag from "is-recording" (false
        without one); null when its row cannot be inserted. */
    core::Ref<TrackListModel> createChild (const juce::String& name, int kind,
                                           const lube::DynamicPropertyContainer* properties) override;
    bool removeChild (TrackListModel* child) override;

    const lube::Value& getCreationTime() const noexcept { return creationTime; }
    void setCreationTime (const lube::Value& time) { creationTime = time; }
    /** A session that belongs to a recording; also the model's special-list flag. */
    bool isRecording() const noexcept { return isSpecialList(); }
    void setRecording (bool recording) noexcept { setSpecialList (recording); }

    lube::Id getRecInputTrack (int input) const;
    /** Keeps the track of the input and tells the listeners; an input outside does nothing. */
    void setRecInputTrack (int input, lube::Id track);
    /** Without telling anybody (reading the row). */
    void loadRecInputTrack (int input, lube::Id track);

    void addListener (HistoryModelListener* listener) { listeners.addListener (listener); }
    void removeListener (HistoryModelListener* listener) { listeners.removeListener (listener); }

    CollectionDatabase* getDatabase() const noexcept { return database; }

protected:
    HistoryModel (CollectionDatabase* database, const juce::String& name, lube::Id identifier);

private:
    CollectionDatabase* database;
    lube::Value creationTime;
    std::array<lube::Id, recInputCount> recInputTracks{};
    core::Notifier<HistoryModel, HistoryModelListener> listeners;
};

/** The top of the history tree, with the inputs through which the history recording of the
    program is driven: a new session, the end of a session, and whether the new session
    records. Made unconnected; disconnected when the model goes. */
class HistoryRootModel : public HistoryModel
{
public:
    HistoryRootModel (CollectionDatabase* database, const juce::String& name, lube::Id identifier);
    ~HistoryRootModel() override;

    pipes::Input<pipes::TriggerPort> newSessionInput;
    pipes::Input<pipes::TriggerPort> endSessionInput;
    pipes::Input<pipes::BoolPort> recordingSessionInput;
};

//==============================================================================
/** A sample bank, kept in a row of the SampleBanks table. Shared through core::Ref; message
    thread only. */
class SampleBankModel : public tracks::TrackListModel
{
public:
    SampleBankModel (CollectionDatabase* database, TrackListModel* parent);

    /** Updates the bank's SampleBanks row. */
    bool store() override;
    /** "Sample Bank". */
    juce::String getTypeName() const override { return "Sample Bank"; }
    /** The bank's entries over the tracks of the collection's Music node. */
    stuff::NodeRows* createRows (stuff::Node* node) override;
    bool acceptsChildren() const override { return false; }

    CollectionDatabase* getDatabase() const noexcept { return database; }

private:
    CollectionDatabase* database;
};

/** The top of the sample banks: every row of the SampleBanks table is one of its children. */
class SampleBanksRootModel : public tracks::TrackListModel
{
public:
    SampleBanksRootModel (CollectionDatabase* database, const juce::String& name, lube::Id identifier);

    /** The root has no row: true. */
    bool store() override { return true; }
    juce::String getTypeName() const override { return "Sample Bank"; }
    /** Every SampleBanks row, renamable. */
    void loadChildren (std::vector<core::Ref<TrackListModel>>& children) override;
    /** A new stored bank, renamable; null when its row cannot be inserted. */
    core::Ref<TrackListModel> createChild (const juce::String& name, int kind,
                                           const lube::DynamicPropertyContainer* properties) override;
    /** Removes the bank's row; its pads go with it. */
    bool removeChild (TrackListModel* child) override;
    bool canMoveChildren() const override { return true; }
    /** Makes the root the bank's parent and rewrites the bank's row. */
    bool moveChild (TrackListModel* child) override;

private:
    CollectionDatabase* database;
};

//==============================================================================
/** What a history session keeps of one entry besides its position. */
struct HistoryTrackModel : tracks::TrackListTrackModel
{
    HistoryTrackModel();

    lube::Value startTime, stopTime, playDuration, player, mixMode, relativeStartTime;
};

/** One pad of a sample bank: the bank, the track and the six pad values. */
struct SampleTrackModel : tracks::TrackListTrackModel
{
    SampleTrackModel();

    lube::Value warpMode, padIndex, type, instrument, rollingFrequency, playbackMode;
};

//==============================================================================
/** The rows of the memory list: entries kept in memory only, numbered from 1 by the list
    object and never reused. The row of each entry comes from the memory-track maker. */
class MemoryTracks : public tracks::TrackListTracks
{
public:
    /** The row of an entry of the track (the program's media object for it). */
    using Maker = tracks::TrackListTrack* (*)(stuff::Rows* owner, tracks::Track* track,
                                              std::unique_ptr<tracks::TrackListTrackModel> entry);

    MemoryTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows);

    /** Set once at start-up by the program; without one a plain entry row is made. */
    static void setMemoryTrackMaker (Maker maker) noexcept;

protected:
    core::Ref<tracks::TrackListTrack> createEntry (tracks::Track* track, std::int32_t position) override;
    /** Nothing is stored: true. */
    bool removeEntry (tracks::TrackListTrack*) override { return true; }

private:
    std::int64_t entryCounter = 0;
};

/** The rows of the partial list: in-memory entries that play a part of a track, with the start
    offset and tempo ratio of the track's video link ("beatDiffStartOffset" and "bpmRatio" of
    its videoTrackMeta; 0.0 and 1.0 without them). The entry model keeps the offset in its
    first extra value and the ratio in its second. */
class PartialTracks : public tracks::TrackListTracks
{
public:
    using Maker = tracks::TrackListTrack* (*)(stuff::Rows* owner, tracks::Track* track,
                                              std::unique_ptr<tracks::TrackListTrackModel> entry, double startOffset,
                                              double bpmRatio);

    PartialTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows);

    static void setPartialTrackMaker (Maker maker) noexcept;

protected:
    core::Ref<tracks::TrackListTrack> createEntry (tracks::Track* track, std::int32_t position) override;
    bool removeEntry (tracks::TrackListTrack*) override { return true; }

private:
    std::int64_t entryCounter = 0;
};

//==============================================================================
/** Registers with the program's id registry the names of the history-entry columns (0x2000 to
    0x2005), of the pad columns (0x3000 to 0x3005) and of the collection-only track
    properties (52 to 58). */
void registerTrackListPropertyNames();

} // namespace tracks_db
