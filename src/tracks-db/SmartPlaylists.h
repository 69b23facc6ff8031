#pragma once

#include "tracks/list/SmartPlaylistModel.h"
#include "tracks/list/TrackListTracks.h"

#include "lube/ViewableColumn.h"
#include "stuff/Rows.h"

#include <memory>
#include <vector>

namespace tracks_db
{

class CollectionDatabase;
class SmartPlaylistTracks;

/** A smart list or a folder of smart lists, kept in a row of the SmartPlaylists table, with
    its rules turned into SQL over the Music table.

    The list's tracks are those of a temporary view, "SmartPlaylistView_" and the row id, made
    again by updateView. The rules are outside text (a shared or restored collection file), so
    no value from them reaches the SQL unchecked: numbers are written from the typed number,
    only when finite; every other value is written as a single-quoted literal with its quotes
    doubled; a property becomes a condition only when it is a column of the Music table.

    The database is the collection repository's and must outlive the model. Shared through
    core::Ref; message thread only. */
class SmartPlaylistModel : public tracks::SmartPlaylistModel
{
public:
    /** A new model under the parent, with no row yet. */
    SmartPlaylistModel (CollectionDatabase* database, TrackListModel* parent);
    ~SmartPlaylistModel() override;

    /** Writes the whole row: name, folder flag, parent and rules text. */
    bool store() override;
    /** The list's rows over the tracks of the collection's Music node; makes the view and reads
        it. None for a folder or without an open collection. */
    stuff::NodeRows* createRows (stuff::Node* node) override;
    /** The SmartPlaylists rows whose parent is this model, their rules read. */
    void loadChildren (std::vector<core::Ref<TrackListModel>>& children) override;
    /** A new stored list copied from this one (kind 1: a folder); null when its row cannot be
        inserted. */
    core::Ref<TrackListModel> createChild (const juce::String& name, int kind,
                                           const lube::DynamicPropertyContainer* properties) override;
    /** Removes the child's row and every row below it. */
    bool removeChild (TrackListModel* child) override;
    bool canMoveChildren() const override { return true; }
    /** Makes this model the child's parent, then updates the child's row. */
    bool moveChild (TrackListModel* child) override;

    /** Drops and makes again the list's view from the current rules, then reads it into the
        rows. Nothing before createRows. Rules that were not read whole, or that SQLite cannot
        evaluate, make an empty view, and getEvaluationProblem says why. */
    void updateView();
    /** The same away from the message thread: the view is made at once, the tracks are
        selected on the evaluation thread and read into the rows on the message thread once
        they are in; isUpdating until then. A newer call (or an updateView) replaces one still
        running, whose answer is dropped. */
    void updateViewInBackground();
    /** Whether a list's first evaluation (when its rows are made, for its first display) runs
        away from the message thread as updateViewInBackground does, rather than at once: on in
        the program, whose input must never wait for a list; off by default, for the tools
        and the readers that take a list's rows at once. Rows made off the message thread are
        always filled at once. Message thread. */
    static void evaluateFirstInBackground (bool inBackground) noexcept;

    /** The longest an evaluation away from the message thread may take (10 s unless set): a
        list whose rules cost more shows no tracks, and the user is told so once, with what to
        do (getEvaluationProblem keeps it). Message thread. */
    static void setEvaluationLimit (int milliseconds) noexcept;
    static int getEvaluationLimit() noexcept;

    /** updateViewInBackground, for the smart-list pane. */
    void rebuildView() override { updateViewInBackground(); }
    bool isUpdating() const override { return evaluation != nullptr; }
    /** Why the list shows no tracks although it has rules; empty when its view is its rules'. */
    const juce::String& getEvaluationProblem() const noexcept { return evaluationProblem; }
    /** Writes only the rules column of the model's row. */
    bool saveRules();

protected:
    /** A change of the editor is stored at once. */
    void rulesChanged() override { saveRules(); }

public:

    /** Replaces the table "KRELIX_SmartPlaylistTable" by the tracks of the rules, with the
        columns id, name, artist, album, genre, fullpath, bpm, duration and artwork, for the
        tablet remote. False when a statement failed. */
    bool createRemoteTable();

    /** The columns a smart list can show (44 of them, each a property and its title, in the
        order the column chooser offers them): made once, again when rebuild is set (after the
        interface language changed). Message thread. */
    static const std::vector<lube::ViewableColumn>& getViewableColumns (bool rebuild = false);

    /** The SQL condition of one rule, empty when it gives none (an unknown or non-column
        property, an unknown operator, a missing, non-finite or empty value). */
    juce::String buildCondition (const Rule& rule) const;

    /** "SmartPlaylistView_" and the row id. */
    juce::String getViewName() const;
    /** The WHERE, ORDER BY and LIMIT parts (each with its leading blank), without ";". */
    juce::String buildSelection();

    CollectionDatabase* getDatabase() const noexcept { return database; }
    const core::Ref<SmartPlaylistTracks>& getTracks() const noexcept { return rows; }

    /** The name of the remote table. */
    static constexpr const char* remoteTableName = "KRELIX_SmartPlaylistTable";

protected:
    /** A top model: a name and an identifier, no parent and no row. */
    SmartPlaylistModel (CollectionDatabase* database, const juce::String& name, lube::Id identifier);

private:
    void copyRulesFrom (const tracks::SmartPlaylistModel& other);
    /** Drops and makes again the view; false (an empty view made, evaluationProblem set) when
        the rules cannot give it. */
    bool makeView();
    struct Evaluation;
    /** Drops the running evaluation's answer; waits for it to stop reading when asked. */
    void cancelEvaluation (bool waitForIt);
    void finishEvaluation (const std::shared_ptr<Evaluation>& finished);

    std::shared_ptr<Evaluation> evaluation;
    CollectionDatabase* database;
    core::Ref<SmartPlaylistTracks> rows;
    juce::String evaluationProblem;
};

/** The rows of one smart list: an entry per track of the list's view, in the view's order,
    numbered from 1, whose entry id and track id are the track's id. The user cannot insert or
    remove rows: the rules decide them. */
class SmartPlaylistTracks : public tracks::TrackListTracks
{
public:
    SmartPlaylistTracks (stuff::Node* node, const core::Ref<stuff::Rows>& sourceRows,
                         const core::Ref<SmartPlaylistModel>& model);

    bool canInsert() const override { return false; }
    bool canRemove() const override { return false; }

    /** Reads the view into the rows, keeping tracks while the list's limit allows, and tells
        the listeners. A view that cannot be read leaves the list empty. */
    void refresh();
    /** The rows become the tracks of the ids, in their order, while the list's limit allows;
        the listeners are told. */
    void apply (const std::vector<juce::int64>& ids);

protected:
    core::Ref<tracks::TrackListTrack> createEntry (tracks::Track* track, std::int32_t position) override;
    bool removeEntry (tracks::TrackListTrack*) override { return false; }

private:
    friend class SmartPlaylistModel;
    SmartPlaylistModel* model;
};

} // namespace tracks_db
