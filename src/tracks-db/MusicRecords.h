#pragma once

#include "lube/Id.h"
#include "lube/Value.h"
#include "sqlite_wrapper/Record.h"

#include <cstdint>
#include <map>
#include <utility>

namespace tracks
{
class Track;
}

namespace sqlite_wrapper
{
class Statement;
}

namespace tracks_db
{

class CollectionTrack;
class TracksTable;

/** One Music column of a row as its property reads it: a number (the bits of an integer or of
    a real, as the property's column keeps it) or the bytes of a text or blob. The bytes belong
    to the statement and stay valid until it moves on. */
struct MusicCell
{
    std::uint64_t bits = 0;
    const char* bytes = nullptr;
    int length = 0;
    /** Bytes rather than bits. */
    bool hasBytes = false;
    /** The value holds no object of its own that a track changes in place (cue loops do, and a
        keyer object is shared by reference), so tracks with equal cells may share one value. */
    bool shareable = true;
};

/** Whether the property's Music column is read into tracks at all (the artwork is not). */
bool isLoadedMusicColumn (lube::Id property);

/** Reads the statement's next column as the property's column keeps it. */
MusicCell readMusicCell (sqlite_wrapper::Statement& statement, lube::Id property);

/** The value of the property's type that a cell of its column stands for, as a track keeps it
    (a key in its musical notation). Any thread. */
lube::Value valueOfMusicCell (lube::Id property, const MusicCell& cell);

/** A key text in the musical notation: a musical name stays, a code or a sharp name becomes
    its musical name, anything else is no key (the empty text). */
juce::String normalisedKeyText (const juce::String& text);

/** A whole Music row and a track's properties: reading loads every column but the artwork into
    the track (repairing two kinds of stored path on the way), binding writes a new row.

    Short-lived: made for one read or insert. The track is not owned; neither is the table,
    given when a repaired path may be written back. Reads and inserts run on the thread that
    loads or adds tracks. */
class TracksRecord : public sqlite_wrapper::Record
{
public:
    TracksRecord (CollectionTrack& track, TracksTable* table = nullptr);

    int getId() const override;
    /** Gives the track the id of its row (for a collection track). */
    void setId (int id) override;

    /** Binds every column from the track's values; artwork and artworkStatus are NULL, a new
        row never carries artwork. */
    bool bind (sqlite_wrapper::Statement& statement) override;

    /** Loads the row into the track, column by column, quietly: nobody sees the track yet. */
    void read (sqlite_wrapper::Statement& statement) override;

private:
    juce::String repairedPath (const juce::String& stored, const juce::File& databaseFile);

    CollectionTrack& track;
    TracksTable* table;
};

/** One changed property of one track. Holds a copy of the value, so that the track may change
    while the update waits. */
class TrackUpdateRecord : public sqlite_wrapper::UpdateRecord
{
public:
    TrackUpdateRecord (const tracks::Track& track, lube::Id property, const lube::Value& value);
    TrackUpdateRecord (lube::Id trackId, lube::Id property, const lube::Value& value);

    int getId() const override { return (int) trackId.getValue(); }
    juce::String getColumnName() const override { return columnName; }
    /** False, binding nothing, for a property that is no Music column (status, trackNo). */
    bool bind (sqlite_wrapper::Statement& statement) override;

private:
    lube::Id trackId, property;
    juce::String columnName;
    lube::Value value;
};

/** Several changed properties of one track, written by one UPDATE in ascending property order. */
class TrackUpdateSeveralColumnsRecord : public sqlite_wrapper::UpdateSeveralColumnsRecord
{
public:
    TrackUpdateSeveralColumnsRecord (lube::Id trackId, lube::Id property, const lube::Value& value);

    /** A property already held takes the new value. */
    void add (lube::Id property, const lube::Value& value);
    /** Every value of the newer record over this one's (the changes made after this record
        was taken, when it must be written again). */
    void addNewer (const TrackUpdateSeveralColumnsRecord& newer);

    int getId() const override { return (int) trackId.getValue(); }
    void getColumnNames (juce::StringArray& names) const override;
    /** False at the first value that cannot be bound: nothing is then written. */
    bool bind (sqlite_wrapper::Statement& statement) override;

private:
    lube::Id trackId;
    std::map<lube::Id, std::pair<juce::String, lube::Value>> values;
};

/** Binds one property's value as its Music column stores it; false for a property that is no
    Music column. */
bool bindTrackProperty (sqlite_wrapper::Statement& statement, lube::Id property, const lube::Value& value);

/** The Music column of the property, empty for none. */
juce::String getMusicColumnName (lube::Id property);

} // namespace tracks_db
