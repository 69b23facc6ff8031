#pragma once

#include "tracks/list/TracksNode.h"

#include "stuff/Node.h"
#include "tracks-db/Albums.h"

#include <functional>
#include <memory>
#include <vector>

namespace tracks_db
{

class CollectionDatabase;
class CollectionTracks;
class HistoryRootModel;

/** The root of a collection's tree, "Collection": paths end here as absolute paths. Its
    children, made when the collection repository opens, in this order: Music, Playlists,
    Smartlists, SampleBanks, History, Albums. Message thread. */
class CollectionNode : public stuff::Node
{
public:
    /** The database is the repository's (not owned). */
    CollectionNode (stuff::Repository* repository, CollectionDatabase& database);
    ~CollectionNode() override;

    juce::String getName() const override { return "Collection"; }
    juce::String getDisplayName() const override { return juce::translate ("Collection"); }
    lube::Id getId() const override { return lube::Id (1); }
    int getKindCode() const override { return 4096; }
    bool appendToPath (stuff::Path& path) const override;

    CollectionDatabase& getDatabase() const noexcept { return database; }

    /** The History tree's root model; null before the children are made. */
    HistoryRootModel* getHistoryModel() const noexcept { return historyModel; }

    /** Starts a history session (a recording one with the flag) in the History tree; nothing
        while the tree is absent. */
    void startHistory (bool recording);
    /** Ends the current history session; nothing while the tree is absent. */
    void endHistory();

protected:
    void populate() override;

private:
    CollectionDatabase& database;
    HistoryRootModel* historyModel = nullptr;
};

/** "Music", the collection's home node: every track of the collection, through its own
    CollectionTracks over the Music table. Paths end here as the repository's home "~". */
class MusicNode : public tracks::DefaultTracksNode
{
public:
    MusicNode (stuff::Repository* repository, CollectionDatabase& database);
    ~MusicNode() override;

    juce::String getDisplayName() const override { return juce::translate ("Tracks"); }
    int getKindCode() const override { return 512; }
    bool appendToPath (stuff::Path& path) const override;

    /** The Music rows, made and loaded on the first call. */
    CollectionTracks* getCollectionTracks();

    /** Reads the Music rows on a thread of their own (started by the first call), so that their
        first use takes them without reading the file; whenRead is called on the message thread
        once they can be taken. False (and nothing called) when the rows are made already. */
    bool startLoadingRows (std::function<void()> whenRead);

protected:
    void populate() override;

private:
    CollectionDatabase& database;
    core::Ref<CollectionTracks> loading;   // being read, until getRows takes it
    // Called once the rows being read can be taken.
    std::shared_ptr<std::vector<std::function<void()>>> waiting;
};

/** A view of the Music node's rows narrowed, by its selection address, to the rows whose
    column has the value: "AllMusic", "AllVideos", "AllSamples" and "AllRecordings". */
class MusicViewNode : public tracks::TracksNode
{
public:
    MusicViewNode (stuff::Repository* repository, MusicNode& music, const juce::String& name, lube::Id id,
                   const juce::String& displayName, const juce::String& column, const lube::Value& value);

    juce::String getDisplayName() const override { return juce::translate (displayText); }
    int getKindCode() const override { return 1024; }

    /** The node's address with the query "column equals value". */
    stuff::Uri getSelectionUri() override;

    const juce::String& getColumn() const noexcept { return column; }
    const lube::Value& getColumnValue() const noexcept { return value; }

protected:
    /** The Music node's rows themselves. */
    stuff::NodeRows* createRows() override;

private:
    MusicNode& music;
    juce::String displayText, column;
    lube::Value value;
};

/** "AllMusic": the tracks whose "isSample" is false. */
class AllTracksNode : public MusicViewNode
{
public:
    AllTracksNode (stuff::Repository* repository, MusicNode& music);
};

/** "AllVideos": the tracks whose "mediaType" is 1 (video). */
class AllVideosNode : public MusicViewNode
{
public:
    AllVideosNode (stuff::Repository* repository, MusicNode& music);
};

/** "AllSamples": the tracks whose "isSample" is true. */
class AllSamplesNode : public MusicViewNode
{
public:
    AllSamplesNode (stuff::Repository* repository, MusicNode& music);
};

/** "AllRecordings": the tracks whose "isRecording" is true. */
class AllRecordingsNode : public MusicViewNode
{
public:
    AllRecordingsNode (stuff::Repository* repository, MusicNode& music);
};

} // namespace tracks_db
