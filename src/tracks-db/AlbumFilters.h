#pragma once

#include "lube/ValuePorts.h"
#include "pipes/Filter.h"
#include "pipes/Input.h"
#include "pipes/Output.h"
#include "pipes/Ports.h"
#include "stuff/RowsFilters.h"
#include "tracks/list/TracksFilterPipeline.h"

namespace sqlite_wrapper
{
class Database;
}

namespace tracks_db
{

/** The albums that have tracks in a list, in title then artist order, each once, as album
    values: while enabled, with album rows and a non-empty list. The tracks' ids go through a
    temporary table dropped at the end of each run. Message thread. */
class DatabaseSelectAlbumsFilter : public pipes::Filter
{
public:
    static constexpr const char* tableName = "DatabaseSelectAlbumsFilterTable";

    DatabaseSelectAlbumsFilter();

    juce::String getName() const override { return "DatabaseSelectAlbumsFilter"; }

    /** The statement with the collection's table names. */
    static juce::String selectStatement (const juce::String& albums, const juce::String& music);

    pipes::Input<pipes::BoolPort> enabledInput;
    pipes::Input<stuff::RowsPort> albumRowsInput;
    pipes::Input<stuff::RowsPort> trackRowsInput;
    pipes::Output<lube::ValuesPort> albumValuesOutput { *this };

protected:
    void process() override;
};

/** The tracks of the chosen albums, in the list's order: a filtered view of the track rows
    keeping the rows whose album and album artist name a chosen album. Disabled, with every
    album chosen or with an empty list, the track rows pass unchanged and no SQL runs. The
    chosen ids go through a temporary table emptied at the end of each run. Message thread. */
class DatabaseFilterTracksByAlbums : public pipes::Filter
{
public:
    static constexpr const char* tableName = "DatabaseFilterTracksByAlbums";

    DatabaseFilterTracksByAlbums();

    juce::String getName() const override { return "DatabaseFilterTracksByAlbums"; }

    static juce::String selectStatement (const juce::String& albums, const juce::String& music);

    pipes::Input<pipes::BoolPort> enabledInput;
    pipes::Input<pipes::BoolPort> allAlbumsChosenInput;
    pipes::Input<stuff::RowsPort> trackRowsInput;
    pipes::Input<lube::ValuesPort> chosenAlbumsInput;
    pipes::Output<stuff::RowsPort> tracksOutput { *this };

    /** How many times the filter ran its SQL. */
    int getQueryCount() const noexcept { return queries; }

protected:
    void process() override;

private:
    int queries = 0;
};

/** The collection's album stage of the tracks filter pipeline: the select-albums filter offers
    the albums of the listed tracks, the album selection chooses among them and the
    tracks-by-albums filter keeps the chosen albums' tracks. Message thread. */
class AlbumFilterPipeline : public tracks::AlbumFilterPipeline
{
public:
    AlbumFilterPipeline();
    ~AlbumFilterPipeline() override;

    lube::ValuesPort& getOfferedAlbumsPort() override { return selectAlbums->albumValuesOutput; }

    DatabaseSelectAlbumsFilter& getSelectAlbumsFilter() const noexcept { return *selectAlbums; }
    DatabaseFilterTracksByAlbums& getTracksByAlbumsFilter() const noexcept { return *tracksByAlbums; }

private:
    core::Ref<DatabaseSelectAlbumsFilter> selectAlbums;
    core::Ref<DatabaseFilterTracksByAlbums> tracksByAlbums;

    JUCE_DECLARE_NON_COPYABLE (AlbumFilterPipeline)
};

class Collection;

/** What the collection panel wires: the pipeline's album source port follows the collection's
    album rows, so that the album stage offers the collection's albums. */
void connectAlbumSource (tracks::TracksFilterPipeline& pipeline, const Collection& collection);

/** A transaction of a filter's own when the connection has none open; inside another's
    (a batch of row changes, say) a savepoint, so that the filter never commits or ends what
    it did not begin. */
class FilterTransaction
{
public:
    explicit FilterTransaction (sqlite_wrapper::Database& database);
    /** Commits or releases what the constructor began. */
    ~FilterTransaction();

    bool isSavepoint() const noexcept { return savepoint; }

private:
    sqlite_wrapper::Database& database;
    bool savepoint = false, began = false;
};

} // namespace tracks_db
