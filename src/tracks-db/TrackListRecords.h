#pragma once

#include "lube/Id.h"
#include "lube/Value.h"
#include "sqlite_wrapper/Record.h"

#include <juce_core/juce_core.h>

namespace tracks
{
class SmartPlaylistModel;
class TrackListModel;
struct TrackListTrackModel;
} // namespace tracks

namespace tracks_db
{

class HistoryModel;
struct HistoryTrackModel;
struct SampleTrackModel;

/** A Playlists row (also the first columns of History and SmartPlaylists): folder, parentID
    and name. Reading drops the parent (the tree is rebuilt from the parents' selections) and
    sets the name without storing it again. The model is not owned. */
class TrackListRecord : public sqlite_wrapper::Record
{
public:
    explicit TrackListRecord (tracks::TrackListModel& model);

    int getId() const override;
    void setId (int id) override;
    bool bind (sqlite_wrapper::Statement& statement) override;
    void read (sqlite_wrapper::Statement& statement) override;

protected:
    tracks::TrackListModel& model;
};

/** A SmartPlaylists row: the list's columns, then its rules text as UTF-8 bytes in a blob. */
class SmartPlaylistRecord : public TrackListRecord
{
public:
    explicit SmartPlaylistRecord (tracks::SmartPlaylistModel& model);

    bool bind (sqlite_wrapper::Statement& statement) override;
    void read (sqlite_wrapper::Statement& statement) override;

private:
    tracks::SmartPlaylistModel& smartModel;
};

/** A History row: the list's columns, the creation time (milliseconds), the recording flag and
    the seven input track ids. */
class HistoryRecord : public TrackListRecord
{
public:
    explicit HistoryRecord (HistoryModel& model);

    bool bind (sqlite_wrapper::Statement& statement) override;
    void read (sqlite_wrapper::Statement& statement) override;

private:
    HistoryModel& history;
};

/** A SampleBanks row: the bank's name. */
class SampleBankRecord : public sqlite_wrapper::Record
{
public:
    explicit SampleBankRecord (tracks::TrackListModel& model);

    int getId() const override;
    void setId (int id) override;
    bool bind (sqlite_wrapper::Statement& statement) override;
    void read (sqlite_wrapper::Statement& statement) override;

private:
    tracks::TrackListModel& model;
};

/** A PlaylistsTracks or AutoTracks row: trackID, playlistID (the list) and trackNo (the
    position). */
class TrackListTrackRecord : public sqlite_wrapper::Record
{
public:
    explicit TrackListTrackRecord (tracks::TrackListTrackModel& entry);

    int getId() const override;
    void setId (int id) override;
    bool bind (sqlite_wrapper::Statement& statement) override;
    void read (sqlite_wrapper::Statement& statement) override;

protected:
    tracks::TrackListTrackModel& entry;
};

/** A HistoryTracks row: the entry's columns, then start and stop time (milliseconds), play
    duration (seconds), player, mix mode and the start relative to the session (seconds). */
class HistoryTrackRecord : public TrackListTrackRecord
{
public:
    explicit HistoryTrackRecord (HistoryTrackModel& entry);

    bool bind (sqlite_wrapper::Statement& statement) override;
    void read (sqlite_wrapper::Statement& statement) override;

private:
    HistoryTrackModel& history;
};

/** A PrepareTracks row: the track only. */
class PrepareTrackRecord : public sqlite_wrapper::Record
{
public:
    PrepareTrackRecord (std::int32_t& entryId, std::int32_t& trackId);

    int getId() const override { return entryId; }
    void setId (int id) override { entryId = id; }
    bool bind (sqlite_wrapper::Statement& statement) override;
    void read (sqlite_wrapper::Statement& statement) override;

private:
    std::int32_t& entryId;
    std::int32_t& trackId;
};

/** A SampleTracks row: trackID, sampleBankID, padIndex (NULL for 0, so that a bank may hold
    several pads without a place), warpMode, type, instrument, rollingFrequency and
    playbackMode. The bank is the entry's list. */
class SampleTrackRecord : public sqlite_wrapper::Record
{
public:
    explicit SampleTrackRecord (SampleTrackModel& pad);

    int getId() const override;
    void setId (int id) override;
    bool bind (sqlite_wrapper::Statement& statement) override;
    void read (sqlite_wrapper::Statement& statement) override;

private:
    SampleTrackModel& pad;
};

//==============================================================================
/** The rules column of a SmartPlaylists row. */
class SmartPlaylistUpdateRecord : public sqlite_wrapper::UpdateRecord
{
public:
    explicit SmartPlaylistUpdateRecord (tracks::SmartPlaylistModel& model);

    int getId() const override;
    juce::String getColumnName() const override { return "rules"; }
    bool bind (sqlite_wrapper::Statement& statement) override;

private:
    tracks::SmartPlaylistModel& model;
};

/** The trackNo column of an entry's row. */
class TrackListTrackUpdatePositionRecord : public sqlite_wrapper::UpdateRecord
{
public:
    explicit TrackListTrackUpdatePositionRecord (const tracks::TrackListTrackModel& entry);

    int getId() const override;
    juce::String getColumnName() const override { return "trackNo"; }
    bool bind (sqlite_wrapper::Statement& statement) override;

private:
    const tracks::TrackListTrackModel& entry;
};

/** One column of a HistoryTracks row: a time as milliseconds, a relative time as seconds,
    anything else as its text. */
class HistoryTrackUpdateRecord : public sqlite_wrapper::UpdateRecord
{
public:
    HistoryTrackUpdateRecord (const HistoryTrackModel& entry, const juce::String& columnName, const lube::Value& value);

    int getId() const override;
    juce::String getColumnName() const override { return columnName; }
    bool bind (sqlite_wrapper::Statement& statement) override;

private:
    const HistoryTrackModel& entry;
    juce::String columnName;
    lube::Value value;
};

/** One column of a SampleTracks row, named by the property's registered name: the pad values
    as integers (padIndex NULL for 0) or texts; any other property as the Music column
    update binds it. */
class SampleTrackUpdateRecord : public sqlite_wrapper::UpdateRecord
{
public:
    SampleTrackUpdateRecord (const SampleTrackModel& pad, lube::Id property, const lube::Value& value);

    int getId() const override;
    juce::String getColumnName() const override;
    bool bind (sqlite_wrapper::Statement& statement) override;

private:
    const SampleTrackModel& pad;
    lube::Id property;
    lube::Value value;
};

/** Binds a time value as milliseconds since 1970 UTC. */
bool bindTime (sqlite_wrapper::Statement& statement, const lube::Value& time);

} // namespace tracks_db
