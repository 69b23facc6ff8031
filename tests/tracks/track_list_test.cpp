#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackQualityRegistry.h"
#include "tracks/TrackQualityType.h"
#include "tracks/list/SmartPlaylistModel.h"
#include "tracks/list/TrackColumns.h"
#include "tracks/list/TrackListModel.h"
#include "tracks/list/TrackListNode.h"
#include "tracks/list/TracksNode.h"
#include "tracks/list/TrackListTracks.h"
#include "tracks/list/TrackSetTracks.h"
#include "tracks/list/Tracks.h"

#include "core/StandInLog.h"
#include "lube/Columns.h"
#include "lube/Style.h"
#include "lube/LubeLookAndFeel.h"
#include "tracks/list/RecordSessionPathType.h"
#include "lube/DynamicPropertyContainer.h"
#include "lube/Command.h"
#include "lube/IdRegistry.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/TimeTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{

namespace Ids = tracks::TrackPropertyIds;

/** A track whose properties live in a map. */
class MapTrack : public tracks::Track
{
public:
    MapTrack (stuff::Rows* owner, lube::Id rowId, double seconds) : Track (owner), id (rowId)
    {
        values[Ids::duration] = lube::Value (std::in_place_type<lube::RelativeTimeType>, seconds);
    }

    lube::Id getId() const override { return id; }
    void getDisplayText (juce::String& text) const override { text = {}; }
    bool isPropertyEditable (lube::Id) const override { return true; }

    const lube::Value& getValue (lube::Id property) const override
    {
        if (property == Ids::status)
            return getIdValue();

        const auto it = values.find (property);
        return it != values.end() ? it->second : getUndefinedValue();
    }

    bool doSetValue (lube::Id property, const lube::Value& value) override
    {
        values[property] = value;
        return true;
    }

private:
    lube::Id id;
    std::map<lube::Id, lube::Value> values;
};

class Collection : public tracks::Tracks
{
public:
    Collection() : tracks::Tracks (nullptr) {}

    core::Ref<MapTrack> add (std::uint64_t id, double seconds)
    {
        core::Ref<MapTrack> track (new MapTrack (this, lube::Id (id), seconds));
        addTrack (track);
        return track;
    }
};

/** An entry that records each position it is told to store. */
struct Entry : tracks::TrackListTrack
{
    using TrackListTrack::TrackListTrack;
    void storePosition (std::int32_t position) override { stored.push_back (position); }
    std::vector<std::int32_t> stored;
};

/** A playlist kept in memory: entry ids count up, removal may be refused by id. */
class Playlist : public tracks::TrackListTracks
{
public:
    using TrackListTracks::TrackListTracks;

    lube::Id orderColumn = Ids::trackNo;
    std::vector<std::int32_t> createdAt;
    std::uint64_t refusedId = 0;

    lube::Id getOrderColumn() const override { return orderColumn; }

    Entry* entryAt (int p) const { return dynamic_cast<Entry*> (getRow (p)); }

    juce::String positions() const
    {
        juce::StringArray texts;

        for (int p = 0; p < getSize(); ++p)
            texts.add (juce::String (entryAt (p)->getPosition()));

        return texts.joinIntoString (",");
    }

protected:
    core::Ref<tracks::TrackListTrack> createEntry (tracks::Track* track, std::int32_t position) override
    {
        createdAt.push_back (position);
        auto model = std::make_unique<tracks::TrackListTrackModel>();
        model->entryId = nextId++;
        model->trackId = static_cast<std::int32_t> (track->getId().getValue());
        model->position = lube::Value (position);
        return core::Ref<tracks::TrackListTrack> (new Entry (this, track, std::move (model)));
    }

    bool removeEntry (tracks::TrackListTrack* entry) override { return entry->getId().getValue() != refusedId; }

private:
    std::int32_t nextId = 100;
};

/** A track set in memory whose member ids count down, as a store's provisional ids do. */
struct Prepare : tracks::TrackSetTracks
{
    using TrackSetTracks::TrackSetTracks;
    core::Ref<tracks::TrackSetTrack> createEntry (tracks::Track* track) override
    {
        auto model = std::make_unique<tracks::TrackListTrackModel>();
        model->entryId = nextId--;
        return core::Ref<tracks::TrackSetTrack> (new tracks::TrackSetTrack (this, track, std::move (model)));
    }
    bool removeEntry (tracks::TrackSetTrack*) override { return true; }
    std::int32_t nextId = -1;
};

class TrackLists : public ::testing::Test
{
protected:
    TrackLists()
    {
        for (std::uint64_t id = 1; id <= 7; ++id)
            tracks.push_back (collection->add (id, 60.0 * static_cast<double> (id)));
    }

    void insertAll (Playlist& list)
    {
        list.beginInsert();

        for (const auto& track : tracks)
            list.insertAndNotify ({ track, {} }, true);

        list.endInsert();
    }

    void removePositions (Playlist& list, std::initializer_list<int> positions)
    {
        std::vector<core::Ref<stuff::Row>> rows;

        for (const auto p : positions)
            rows.emplace_back (list.getRow (p - 1));

        list.beginRemove();

        for (const auto& row : rows)
            list.removeAndNotify ({ row, {} }, true);

        list.endRemove();
    }

    core::Ref<Collection> collection { new Collection() };
    std::vector<core::Ref<MapTrack>> tracks;
};

TEST_F (TrackLists, InsertedTracksTakeTheNextPositionAndAddTheirDuration)
{
    core::Ref<Playlist> list (new Playlist (nullptr, collection));
    insertAll (*list);

    EXPECT_EQ (list->createdAt, (std::vector<std::int32_t> { 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ (list->positions(), "1,2,3,4,5,6,7");
    EXPECT_DOUBLE_EQ (list->getTotalDuration().inSeconds(), 60.0 * 28);
    EXPECT_EQ (list->getRow (0)->getId(), lube::Id (100));

    EXPECT_TRUE (list->getColumns().hasColumn (Ids::trackNo));
    EXPECT_EQ (list->getColumns().getColumnValue (Ids::trackNo)->toDisplayString(), "0");
}

TEST_F (TrackLists, RemovingEntriesNumbersTheRestAgainFromTheFirstGap)
{
    core::Ref<Playlist> list (new Playlist (nullptr, collection));
    insertAll (*list);

    removePositions (*list, { 2, 5 });

    EXPECT_EQ (list->positions(), "1,2,3,4,5");
    EXPECT_TRUE (list->entryAt (0)->stored.empty()) << "the row before the gap keeps its place";
    // Through setValue: each moved entry stored its new position.
    EXPECT_EQ (list->entryAt (1)->stored, (std::vector<std::int32_t> { 2 }));
    EXPECT_EQ (list->entryAt (3)->stored, (std::vector<std::int32_t> { 4 }));
    EXPECT_EQ (list->entryAt (4)->stored, (std::vector<std::int32_t> { 5 }));
    EXPECT_DOUBLE_EQ (list->getTotalDuration().inSeconds(), 60.0 * (28 - 2 - 5));

    // A refused removal keeps the row and its number.
    list->refusedId = list->getRow (0)->getId().getValue();
    removePositions (*list, { 1 });
    EXPECT_EQ (list->getSize(), 5);
    EXPECT_EQ (list->positions(), "1,2,3,4,5");
}

TEST_F (TrackLists, RenumberingPutsTheRowsInPositionOrderFirst)
{
    core::Ref<Playlist> list (new Playlist (nullptr, collection));
    insertAll (*list);
    list->getRow (0)->setValue (Ids::trackNo, lube::Value (std::int32_t (9)));

    list->renumberFrom (0);

    EXPECT_EQ (list->positions(), "1,2,3,4,5,6,7");
    EXPECT_EQ (list->getRow (6)->getId(), lube::Id (100)) << "the entry moved to 9 ends last";
}

TEST_F (TrackLists, AListWithoutAnOrderColumnKeepsItsPositions)
{
    core::Ref<Playlist> list (new Playlist (nullptr, collection));
    list->orderColumn = {};
    insertAll (*list);

    removePositions (*list, { 2, 5 });

    EXPECT_EQ (list->positions(), "1,3,4,6,7");

    for (int p = 0; p < list->getSize(); ++p)
        EXPECT_TRUE (list->entryAt (p)->stored.empty());
}

TEST_F (TrackLists, TracksDeclareTheSharedColumnsInDisplayOrderAndFlagTheHiddenOnes)
{
    auto& columns = collection->getColumns();
    std::vector<lube::Id> ids;
    columns.getIds (ids);

    std::vector<lube::Id> expected;
    for (const std::uint64_t id : { 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17, 18,
                                    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 50, 29, 30, 31, 32, 33, 34,
                                    16, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 48, 49, 51 })
        expected.emplace_back (id);
    EXPECT_EQ (ids, expected);
    ASSERT_EQ (columns.getColumnCount(), 49);
    EXPECT_FALSE (columns.hasColumn (Ids::isSample));
    EXPECT_FALSE (columns.hasColumn (Ids::trackNo));

    // No gain measured is not 0 dB.
    EXPECT_EQ (columns.getIdAt (34), Ids::gainDb);
    EXPECT_TRUE (std::isnan (columns.getColumnValue (Ids::gainDb)->toDouble()));

    for (const auto id : ids)
    {
        const bool hidden = id == Ids::artwork || id == Ids::artworkUrl || id == Ids::artworkStatus
                            || id == Ids::dateModified || id == Ids::videoTrackId
                            || id == Ids::isRecording || id == Ids::cloudProperties;
        EXPECT_EQ (columns.getColumn (id)->getFlag(), hidden) << id.getValue();
    }

    juce::String plural, singular;
    collection->getNames (plural, singular);
    EXPECT_EQ (plural + "/" + singular, "Tracks/Track");

    // An ordered list: the source's columns, then its position.
    core::Ref<Playlist> list (new Playlist (nullptr, collection));
    auto& listColumns = list->getColumns();
    ASSERT_EQ (listColumns.getColumnCount(), 50);
    EXPECT_EQ (listColumns.getIdAt (49), Ids::trackNo);
    EXPECT_EQ (listColumns.getIdAt (34), Ids::gainDb);
    EXPECT_TRUE (listColumns.getColumn (Ids::cloudProperties)->getFlag());
    EXPECT_TRUE (listColumns.getColumnValue (Ids::trackNo)->isType<lube::Int32Type>());
    EXPECT_EQ (listColumns.getColumnValue (Ids::trackNo)->toDisplayString(), "0");
    EXPECT_EQ (list->getOrderColumn(), Ids::trackNo);
    list->getNames (plural, singular);
    EXPECT_EQ (plural + "/" + singular, "Tracks/Track");
}

TEST_F (TrackLists, TracksSumTheirDurationsAndSetsKeepNoPositions)
{
    EXPECT_TRUE (collection->canInsert());
    EXPECT_TRUE (collection->canRemove());
    EXPECT_DOUBLE_EQ (collection->getTotalDuration().inSeconds(), 60.0 * 28);
    collection->dropTrack (tracks[6]);
    EXPECT_DOUBLE_EQ (collection->getTotalDuration().inSeconds(), 60.0 * 21);

    core::Ref<Prepare> prepare (new Prepare (nullptr, collection));
    prepare->insertAndNotify ({ tracks[0], {} }, true);
    prepare->insertAndNotify ({ tracks[2], {} }, true);
    EXPECT_EQ (prepare->getOrderColumn(), lube::Id());
    EXPECT_DOUBLE_EQ (prepare->getTotalDuration().inSeconds(), 60.0 * 4);
    EXPECT_TRUE (prepare->removeAndNotify ({ prepare->getRow (0), {} }, true));
    EXPECT_DOUBLE_EQ (prepare->getTotalDuration().inSeconds(), 60.0 * 3);
    EXPECT_EQ (prepare->getColumns().getColumnCount(), 49);
}

TEST_F (TrackLists, ABatchRemovalNumbersFromTheLowestGapAndTheLastEntryNumbersNothing)
{
    core::Ref<Playlist> list (new Playlist (nullptr, collection));
    list->beginInsert();
    for (int i = 0; i < 4; ++i)
        list->insertAndNotify ({ tracks[(size_t) i], {} }, true);
    list->endInsert();

    removePositions (*list, { 2, 3 });
    EXPECT_EQ (list->positions(), "1,2");
    EXPECT_EQ (list->entryAt (1)->getSourceTrack(), tracks[3].get());

    removePositions (*list, { 2 });
    EXPECT_EQ (list->positions(), "1");
    EXPECT_TRUE (list->entryAt (0)->stored.empty());
}

TEST_F (TrackLists, AppendingCountsTheEntriesAndDroppedEntriesBringTheirTrack)
{
    core::Ref<Playlist> list (new Playlist (nullptr, collection));
    insertAll (*list);
    // Positions 1, 2, 5 after removals that were never renumbered.
    list->orderColumn = {};
    removePositions (*list, { 3, 4, 6, 7 });
    ASSERT_EQ (list->positions(), "1,2,5");
    list->orderColumn = Ids::trackNo;

    core::Ref<Playlist> other (new Playlist (nullptr, collection));
    other->insertAndNotify ({ tracks[6], {} }, true);
    ASSERT_NE (other->getRow (0), tracks[6].get());

    const auto added = list->insertAndNotify ({ other->getRow (0), {} }, true);
    ASSERT_TRUE (added.created);
    EXPECT_EQ (list->createdAt.back(), 4) << "the count plus one, whatever positions are held";
    EXPECT_EQ (list->entryAt (3)->getSourceTrack(), tracks[6].get()) << "the track, not the other list's entry";

    // A row that is no track is refused and changes nothing.
    struct Plain : stuff::Row
    {
        using Row::Row;
        lube::Id getId() const override { return lube::Id (99); }
        void getDisplayText (juce::String& text) const override { text = {}; }
        bool isPropertyEditable (lube::Id) const override { return false; }
        const lube::Value& getValue (lube::Id) const override { return getUndefinedValue(); }
        bool doSetValue (lube::Id, const lube::Value&) override { return false; }
    };
    core::Ref<stuff::Row> plain (new Plain (collection.get()));
    EXPECT_FALSE (list->insertAndNotify ({ plain, {} }, true).created);
    EXPECT_EQ (list->getSize(), 4);
}

TEST_F (TrackLists, NegativeDurationsLeaveTheTotalAlone)
{
    core::Ref<Playlist> list (new Playlist (nullptr, collection));
    const auto odd = collection->add (50, -30.0);
    list->insertAndNotify ({ tracks[0], {} }, true);
    list->insertAndNotify ({ odd, {} }, true);
    EXPECT_DOUBLE_EQ (list->getTotalDuration().inSeconds(), 60.0);

    removePositions (*list, { 2 });
    EXPECT_DOUBLE_EQ (list->getTotalDuration().inSeconds(), 60.0);
    EXPECT_DOUBLE_EQ (collection->getTotalDuration().inSeconds(), 60.0 * 28);
}

/** Counts what a list tells its listeners. */
struct RemovalCounter : stuff::RowsListener
{
    void rowsChanged (stuff::Rows*) override { ++changed; }
    void rowsRemoved (stuff::Rows*, const lube::IdSelection& ids) override { removals.push_back (ids); }
    int changed = 0;
    std::vector<lube::IdSelection> removals;
};

TEST_F (TrackLists, TracksLeavingTheSourceLeaveEveryListWithOneNotificationEach)
{
    core::Ref<Playlist> first (new Playlist (nullptr, collection));
    core::Ref<Playlist> second (new Playlist (nullptr, collection));
    for (const auto p : { 0, 1, 2, 1, 3, 2 })
        first->insertAndNotify ({ tracks[(size_t) p], {} }, true);
    second->insertAndNotify ({ tracks[4], {} }, true);
    second->insertAndNotify ({ tracks[2], {} }, true);

    RemovalCounter heardFirst, heardSecond;
    first->addListener (&heardFirst);
    second->addListener (&heardSecond);

    const lube::IdSelection entriesOfFirst { first->getRow (1)->getId(), first->getRow (3)->getId(),
                                             first->getRow (2)->getId(), first->getRow (5)->getId() };
    const lube::IdSelection entriesOfSecond { second->getRow (1)->getId() };

    // Tracks 2 and 3 (ids) leave the collection in one notification.
    const lube::IdSelection gone { tracks[1]->getId(), tracks[2]->getId() };
    collection->dropTrack (tracks[1]);
    collection->dropTrack (tracks[2]);
    collection->notifyRowsChanged();
    collection->notifyRowsRemoved (gone);

    EXPECT_EQ (first->positions(), "1,2");
    EXPECT_EQ (first->entryAt (1)->getSourceTrack(), tracks[3].get());
    ASSERT_EQ (heardFirst.removals.size(), 1u);
    EXPECT_EQ (heardFirst.removals[0], entriesOfFirst);
    EXPECT_EQ (heardFirst.changed, 1);
    ASSERT_EQ (heardSecond.removals.size(), 1u);
    EXPECT_EQ (heardSecond.removals[0], entriesOfSecond);

    // A removal that touches no entry says nothing.
    collection->notifyRowsRemoved (lube::IdSelection { lube::Id (777) });
    EXPECT_EQ (heardFirst.removals.size(), 1u);
    EXPECT_EQ (heardSecond.removals.size(), 1u);

    first->removeListener (&heardFirst);
    second->removeListener (&heardSecond);
}

TEST_F (TrackLists, ASetHoldsEachTrackOnceDropsWhatLeavesTheSourceAndWritesThrough)
{
    core::Ref<Prepare> prepare (new Prepare (nullptr, collection));
    const auto first = prepare->insertAndNotify ({ tracks[0], {} }, true);
    ASSERT_TRUE (first.created);
    const auto again = prepare->insertAndNotify ({ tracks[0], {} }, true);
    EXPECT_TRUE (again.accepted);
    EXPECT_FALSE (again.created);
    EXPECT_EQ (again.id, first.id);
    EXPECT_EQ (prepare->getSize(), 1);
    EXPECT_DOUBLE_EQ (prepare->getTotalDuration().inSeconds(), 60.0);

    // A list's entry brings its track, which is a member already.
    core::Ref<Playlist> list (new Playlist (nullptr, collection));
    list->insertAndNotify ({ tracks[0], {} }, true);
    EXPECT_EQ (prepare->insertAndNotify ({ list->getRow (0), {} }, true).id, first.id);

    prepare->insertAndNotify ({ tracks[1], {} }, true);
    prepare->insertAndNotify ({ tracks[2], {} }, true);
    const auto memberOfTrack2 = prepare->getRow (1)->getId();

    RemovalCounter heard;
    prepare->addListener (&heard);
    collection->notifyRowsRemoved (lube::IdSelection { lube::Id (777), tracks[1]->getId(), tracks[5]->getId() });
    ASSERT_EQ (heard.removals.size(), 1u);
    EXPECT_EQ (heard.removals[0], lube::IdSelection { memberOfTrack2 });
    EXPECT_EQ (prepare->getSize(), 2);
    EXPECT_DOUBLE_EQ (prepare->getTotalDuration().inSeconds(), 60.0 * 4);

    collection->notifyRowsRemoved (lube::IdSelection { tracks[6]->getId() });
    EXPECT_EQ (heard.removals.size(), 1u) << "no member was affected";
    prepare->removeListener (&heard);

    // A member's value change reaches its source track.
    const lube::Value title (juce::String ("Changed"));
    ASSERT_TRUE (prepare->getRow (0)->setValue (Ids::name, title));
    EXPECT_EQ (tracks[0]->getValue (Ids::name).toString(), "Changed");
}

TEST (TrackListModels, IconsComeFromTheModelOrItsParents)
{
    core::Ref<tracks::TrackListModel> root (new tracks::TrackListModel ("Playlists", lube::Id (0)));
    core::Ref<tracks::TrackListModel> folder (new tracks::TrackListModel (root.get()));
    core::Ref<pipes::RefCountedDrawable> rootIcon (new pipes::RefCountedDrawable (std::make_unique<juce::DrawablePath>()));
    core::Ref<pipes::RefCountedDrawable> ownIcon (new pipes::RefCountedDrawable (std::make_unique<juce::DrawablePath>()));

    root->setIcon (tracks::TrackListModel::listIcon, rootIcon.get());
    root->setIcon (tracks::TrackListModel::folderIcon, rootIcon.get());
    folder->setIcon (tracks::TrackListModel::folderIcon, ownIcon.get());

    EXPECT_EQ (folder->findIcon (tracks::TrackListModel::listIcon), rootIcon.get());
    EXPECT_EQ (folder->findIcon (tracks::TrackListModel::folderIcon), ownIcon.get());
    EXPECT_EQ (folder->findIcon (tracks::TrackListModel::secondListIcon), nullptr);

    folder->setName ("Warm-up", false);
    folder->setFolder (true);
    folder->setIdentifier (lube::Id (12));
    const tracks::TrackListModel copy (*folder);
    EXPECT_EQ (copy.getName(), "Warm-up");
    EXPECT_EQ (copy.getIdentifier(), lube::Id (12));
    EXPECT_TRUE (copy.isFolder());
    EXPECT_FALSE (folder->setName ("  ", true));
    EXPECT_EQ (folder->getName(), "Warm-up");
}

//==============================================================================
class SmartRules : public ::testing::Test
{
protected:
    SmartRules()
    {
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        lube::IdRegistry::getInstance()->add ("quality", quality);
        tracks::TrackQualityRegistry::deleteInstance();
        tracks::TrackQualityRegistry::getInstance().add (1, "UN");
        tracks::TrackQualityRegistry::getInstance().add (2, "BG");
        tracks::TrackQualityRegistry::getInstance().add (3, "PO");
        tracks::registerTrackPropertyPrototype (quality, lube::Value (std::in_place_type<tracks::TrackQualityType>, std::int32_t (1)));
    }

    ~SmartRules() override { tracks::TrackQualityRegistry::deleteInstance(); }

    static constexpr lube::Id quality { 53 };
    core::Ref<tracks::SmartPlaylistModel> model { new tracks::SmartPlaylistModel ("Peak time", lube::Id (4)) };
};

TEST_F (SmartRules, StoredTextsReadIntoTheFieldsAndWriteBackTheSame)
{
    struct Criterion
    {
        lube::Id property;
        int op;
        double value1, value2;
    };

    struct Case
    {
        const char* text;
        bool matchAny, autoRefresh, sortEnabled;
        int sortId;
        bool limitEnabled;
        int limitValue, limitUnit;
        std::vector<Criterion> rules;
    };

    // The qualities read as their registered numbers: UN 1, BG 2, PO 3.
    const Case cases[] = {
        { "ALL;ON;ON;bpmAsc;OFF;25;LTR;bpm,15,115,135;", false, true, true, 5, false, 25, tracks::SmartPlaylistModel::tracksUnit,
          { { Ids::bpm, 15, 115.0, 135.0 } } },
        { "ANY;ON;OFF;titleAsc;OFF;25;LTR;quality,9,BG,UN;quality,9,PO,UN;", true, true, false, 1, false, 25,
          tracks::SmartPlaylistModel::tracksUnit, { { quality, 9, 2.0, 1.0 }, { quality, 9, 3.0, 1.0 } } },
    };

    for (const auto& c : cases)
    {
        const juce::String text (c.text);
        ASSERT_TRUE (model->parseRules (text)) << c.text;
        EXPECT_EQ (model->matchAny, c.matchAny) << c.text;
        EXPECT_EQ (model->autoRefresh, c.autoRefresh) << c.text;
        EXPECT_EQ (model->sortEnabled, c.sortEnabled) << c.text;
        EXPECT_EQ (model->sortId, c.sortId) << c.text;
        EXPECT_EQ (model->limitEnabled, c.limitEnabled) << c.text;
        EXPECT_EQ (model->limitValue, c.limitValue) << c.text;
        EXPECT_EQ (model->limitUnit, c.limitUnit) << c.text;
        ASSERT_EQ (model->rules.size(), c.rules.size()) << c.text;

        for (std::size_t i = 0; i < c.rules.size(); ++i)
        {
            EXPECT_EQ (model->rules[i].property, c.rules[i].property) << c.text << " " << i;
            EXPECT_EQ (model->rules[i].op, c.rules[i].op) << c.text << " " << i;
            EXPECT_DOUBLE_EQ (model->rules[i].value1.toDouble(), c.rules[i].value1) << c.text << " " << i;
            EXPECT_DOUBLE_EQ (model->rules[i].value2.toDouble(), c.rules[i].value2) << c.text << " " << i;
        }

        EXPECT_EQ (model->writeRules(), text);
    }
}

TEST_F (SmartRules, DamagedTextsKeepWhatWasReadBefore)
{
    model->limitUnit = 3;
    EXPECT_TRUE (model->parseRules (juce::String ("ALL;ON;OFF;;ON;2;LXX;")));
    EXPECT_EQ (model->limitUnit, 3) << "an unknown unit code keeps the unit";
    EXPECT_EQ (model->sortId, 0);
    EXPECT_EQ (model->getEffectiveSortId(), 1);

    struct Case
    {
        const char* text;
        std::size_t rulesKept;
    };

    const Case cases[] = {
        { "ALL;ON;OFF;;OFF;25;LTR;bpm,15,1,2;nosuchproperty,1,x,y;bpm,15,3,4;", 1 },
        { "ALL;ON;OFF;;OFF;25;LTR;bpm,15,1,2;;bpm,15,3,4;", 1 },
        { "ALL;ON;OFF;;OFF;25;LTR;bpm;", 0 },
        { "ALL;ON;OFF;;OFF;25;LTR;bpm,,1,2;", 0 },
        { "ALL;ON;OFF;;OFF;25;LTR;bpm,99,1,2;", 0 },
        { "ALL;ON", 0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (model->parseRules (juce::String (c.text))) << c.text;
        EXPECT_EQ (model->rules.size(), c.rulesKept) << c.text;
    }

    // A last rule without its ";" and a rule without values still read.
    EXPECT_TRUE (model->parseRules (juce::String ("ALL;ON;OFF;;OFF;25;LTR;bpm,15;bpm,15,1,2")));
    ASSERT_EQ (model->rules.size(), 2u);
    EXPECT_DOUBLE_EQ (model->rules[0].value1.toDouble(), 0.0);
    EXPECT_DOUBLE_EQ (model->rules[1].value2.toDouble(), 2.0);
}

TEST_F (SmartRules, TextValuesAreQuotedAndEscapedSoTheyReadBackWhole)
{
    ASSERT_TRUE (model->parseRules (juce::String ("ALL;ON;OFF;;OFF;25;LTR;artist,19,\"AC\\\"DC; a, b\",\"\";name,1,Intro,;")));
    ASSERT_EQ (model->rules.size(), 2u);
    EXPECT_EQ (model->rules[0].value1.toString(), "AC\"DC; a, b");
    EXPECT_EQ (model->rules[1].value1.toString(), "Intro") << "an old unquoted text";

    const auto written = model->writeRules();
    EXPECT_EQ (written, "ALL;ON;OFF;titleAsc;OFF;25;LTR;artist,19,\"AC\\\"DC; a, b\",\"\";name,1,\"Intro\",\"\";");
    ASSERT_TRUE (model->parseRules (written));
    EXPECT_EQ (model->writeRules(), written);

    // An old text without escapes keeps a backslash that escapes nothing.
    ASSERT_TRUE (model->parseRules (juce::String ("ALL;ON;OFF;;OFF;25;LTR;fullpath,19,\"C:\\Music\",\"\";")));
    EXPECT_EQ (model->rules[0].value1.toString(), "C:\\Music");
}

TEST_F (SmartRules, FieldTextsCompareExactlyAndOddFieldsWriteTheirDefaults)
{
    // Field texts are exact: "all" is not "ALL" (so any), "on" is not "ON" (so off).
    ASSERT_TRUE (model->parseRules (juce::String ("all;on;on;nosuchkey;on;12;LMN;")));
    EXPECT_TRUE (model->matchAny);
    EXPECT_FALSE (model->autoRefresh);
    EXPECT_FALSE (model->sortEnabled);
    EXPECT_FALSE (model->limitEnabled);
    EXPECT_EQ (model->sortId, 0) << "an unknown sort key";
    EXPECT_EQ (model->limitUnit, tracks::SmartPlaylistModel::minutesUnit);
    EXPECT_EQ (model->writeRules(), "ANY;OFF;OFF;titleAsc;OFF;12;LMN;") << "the first sort item once written";

    model->limitUnit = 9;
    EXPECT_EQ (model->writeRules(), "ANY;OFF;OFF;titleAsc;OFF;12;;") << "a unit outside 1 to 5 writes an empty field";

    // An unknown first property stops reading before a rule that would read.
    EXPECT_FALSE (model->parseRules (juce::String ("ALL;ON;ON;bpmAsc;OFF;25;LTR;nosuchproperty,1,x,y;bpm,15,115,135;")));
    EXPECT_TRUE (model->rules.empty());

    // A value with a comma and quotes comes back whole.
    const juce::String band ("Earth, Wind & \"Fire\"");
    model->rules.clear();
    model->rules.push_back ({ Ids::name, 19, lube::Value (band), lube::Value (juce::String()) });
    ASSERT_TRUE (model->parseRules (model->writeRules()));
    ASSERT_EQ (model->rules.size(), 1u);
    EXPECT_EQ (model->rules[0].op, 19);
    EXPECT_EQ (model->rules[0].value1.toString(), band);
}

TEST_F (SmartRules, StoredBytesAreCheckedAndBounded)
{
    ASSERT_TRUE (model->parseRules (juce::String ("ALL;ON;OFF;;OFF;25;LTR;bpm,15,1,2;")));
    const char broken[] = "ALL;ON;OFF;;OFF;25;LTR;name,1,\"\xc3\x28\",\"\";";
    EXPECT_FALSE (model->parseRules (broken, sizeof (broken) - 1));
    EXPECT_TRUE (model->rules.empty());
    EXPECT_EQ (model->rulesProblem, "the rules are not UTF-8 text");

    juce::String many ("ALL;ON;OFF;;OFF;25;LTR;");

    for (int i = 0; i < 3000; ++i)
        many << "bpm,15,1,2;";

    // Rules cut at the bound would select more than the stored rules: they are not read, and
    // the model says why.
    const auto bytes = many.toStdString();
    EXPECT_FALSE (model->parseRules (bytes.data(), bytes.size()));
    EXPECT_TRUE (model->rules.empty());
    EXPECT_TRUE (model->rulesProblem.contains ("more than 1000 rules")) << model->rulesProblem;

    ASSERT_TRUE (model->parseRules (juce::String ("ALL;ON;OFF;;OFF;25;LTR;bpm,15,1,2;")));
    EXPECT_TRUE (model->rulesProblem.isEmpty());
}

TEST_F (SmartRules, LimitersSumTheirPropertyAgainstTheLimitInItsUnit)
{
    const auto trackWith = [] (lube::Id property, double amount)
    {
        core::Ref<MapTrack> track (new MapTrack (nullptr, lube::Id (1), 0.0));
        track->setValue (property, lube::Value (amount));
        return track;
    };

    // The leading run that fits, as the list is filled: stop at the first track refused.
    const struct
    {
        int value, unit;
        lube::Id property;
        std::vector<double> amounts;
        int kept;
    } runs[] = {
        { 1, tracks::SmartPlaylistModel::megabytesUnit, Ids::size, { 600000.0, 600000.0, 1.0 }, 1 },
        { 2, tracks::SmartPlaylistModel::minutesUnit, Ids::duration, { 60.0, 60.0, 1.0 }, 2 },
        { 2, tracks::SmartPlaylistModel::minutesUnit, Ids::duration, { 119.0, 1.0 }, 2 },
    };

    for (const auto& run : runs)
    {
        model->limitEnabled = true;
        model->limitValue = run.value;
        model->limitUnit = run.unit;
        auto limiter = model->createLimiter();
        int kept = 0;

        while (kept < static_cast<int> (run.amounts.size()) && limiter->accept (*trackWith (run.property, run.amounts[static_cast<std::size_t> (kept)])))
            ++kept;

        EXPECT_EQ (kept, run.kept) << run.value << " in unit " << run.unit;
    }

    constexpr double gib = 1024.0 * 1024.0 * 1024.0;
    model->limitValue = 2;
    model->limitUnit = 3; // "LGB"
    auto limiter = model->createLimiter();
    EXPECT_TRUE (limiter->accept (*trackWith (Ids::size, 1.5 * gib)));
    EXPECT_FALSE (limiter->accept (*trackWith (Ids::size, 0.6 * gib)));
    EXPECT_TRUE (limiter->accept (*trackWith (Ids::size, 0.5 * gib))) << "exactly 2 GiB fits";
    EXPECT_FALSE (limiter->accept (*trackWith (Ids::size, 1.0)));
    EXPECT_TRUE (limiter->accept (*trackWith (Ids::duration, 1.0e9))) << "sizes only";

    model->limitValue = 1;
    model->limitUnit = 5; // "LHR"
    limiter = model->createLimiter();
    EXPECT_TRUE (limiter->accept (*trackWith (Ids::duration, 3000.0)));
    EXPECT_FALSE (limiter->accept (*trackWith (Ids::duration, 601.0)));
    EXPECT_TRUE (limiter->accept (*trackWith (Ids::duration, 600.0)));

    model->limitUnit = 1; // "LTR"
    limiter = model->createLimiter();

    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE (limiter->accept (*trackWith (Ids::size, gib)));

    for (const auto& [code, unit] : { std::pair { "LTR", 1 }, { "LMB", 2 }, { "LGB", 3 }, { "LMN", 4 }, { "LHR", 5 } })
    {
        EXPECT_EQ (tracks::SmartPlaylistModel::unitFromCode (code), unit);
        EXPECT_EQ (tracks::SmartPlaylistModel::unitCode (unit), code);
    }

    EXPECT_EQ (tracks::SmartPlaylistModel::unitCode (0), "");
    EXPECT_EQ (tracks::SmartPlaylistModel::unitCode (6), "");
    EXPECT_EQ (tracks::SmartPlaylistModel::unitFromCode ("ltr"), 0);
}

} // namespace

//==============================================================================
namespace
{

/** A tree of list models kept in memory. */
class MemoryListModel : public tracks::TrackListModel
{
public:
    using TrackListModel::TrackListModel;

    void loadChildren (std::vector<core::Ref<tracks::TrackListModel>>& out) override { out = children; }

    core::Ref<tracks::TrackListModel> createChild (const juce::String& childName, int kind,
                                                   const lube::DynamicPropertyContainer*) override
    {
        core::Ref<MemoryListModel> child (new MemoryListModel (this));
        child->setName (childName, false);
        child->setIdentifier (lube::Id (nextId++));
        child->setFolder (kind == 1);
        child->setSpecialList (kind == 2);
        children.emplace_back (child);
        return child;
    }

    bool removeChild (tracks::TrackListModel* child) override
    {
        const auto before = children.size();
        children.erase (std::remove_if (children.begin(), children.end(), [child] (const auto& c) { return c.get() == child; }),
                        children.end());
        return children.size() != before;
    }

    bool store() override { return storable; }

    std::vector<core::Ref<tracks::TrackListModel>> children;
    bool storable = true;
    static inline std::uint64_t nextId = 50;
};

core::Ref<pipes::RefCountedDrawable> makeIcon()
{
    return core::Ref<pipes::RefCountedDrawable> (new pipes::RefCountedDrawable (std::make_unique<juce::DrawablePath>()));
}

} // namespace

TEST (TrackListNodes, AFolderMakesANodePerChildWithTheIconsOfItsKind)
{
    core::Ref<MemoryListModel> root (new MemoryListModel ("Playlists", lube::Id (1)));
    root->setFolder (true);
    std::vector<core::Ref<pipes::RefCountedDrawable>> icons;

    for (int i = 0; i < tracks::TrackListModel::iconCount; ++i)
    {
        icons.push_back (makeIcon());
        root->setIcon (i, icons.back().get());
    }

    root->createChild ("Sets", 1, nullptr);
    auto list = root->createChild ("Warm-up", 0, nullptr);
    list->setNodeFlag (true);
    auto special = root->createChild ("Now", 0, nullptr);
    special->setSpecialList (true);

    core::Ref<tracks::TrackListRootNode> node (new tracks::TrackListRootNode (nullptr, root));
    node->loadChildren();
    ASSERT_EQ (node->getNumChildren(), 3);

    const auto folderNode = node->getChild ("Sets");
    const auto listNode = node->getChild ("Warm-up");
    const auto specialNode = node->getChild ("Now");
    ASSERT_NE (dynamic_cast<tracks::TrackListFolderNode*> (folderNode.get()), nullptr);
    EXPECT_EQ (dynamic_cast<tracks::TrackListFolderNode*> (listNode.get()), nullptr);

    EXPECT_EQ (folderNode->getIcon (0), icons[0].get());
    EXPECT_EQ (folderNode->getIcon (1), icons[1].get());
    EXPECT_EQ (listNode->getIcon (0), icons[2].get());
    EXPECT_EQ (listNode->getIcon (1), icons[3].get());
    EXPECT_EQ (specialNode->getIcon (0), tracks::TrackListNode::getRecordingIcon()) << "not the tree's list icon";
    EXPECT_EQ (specialNode->getIcon (1), icons[3].get());
    EXPECT_TRUE (dynamic_cast<tracks::TrackListNode&> (*listNode).getNodeFlag());
    EXPECT_FALSE (dynamic_cast<tracks::TrackListNode&> (*specialNode).getNodeFlag());
    EXPECT_EQ (listNode->getId(), list->getIdentifier());

    const auto added = node->createChild ({ "Late", 0, nullptr, {} });
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (root->children.size(), 4u);
    EXPECT_TRUE (node->hasChildNamed ("Late"));
    EXPECT_EQ (added->getIcon (0), icons[2].get());

    // A description that says it records makes a recording list with the recording icon.
    lube::DynamicPropertyContainer recording;
    recording.setProperty ("is-recording", lube::Value (true));
    const auto session = node->createChild ({ "Session", 0, &recording, {} });
    ASSERT_NE (session, nullptr);
    EXPECT_TRUE (dynamic_cast<tracks::TrackListNode&> (*session).getModel()->isSpecialList());
    ASSERT_NE (tracks::TrackListNode::getRecordingIcon(), nullptr);
    EXPECT_EQ (session->getIcon (0), tracks::TrackListNode::getRecordingIcon());
    recording.setProperty ("is-recording", lube::Value (false));
    const auto plain = node->createChild ({ "Plain", 0, &recording, {} });
    EXPECT_FALSE (dynamic_cast<tracks::TrackListNode&> (*plain).getModel()->isSpecialList());
    node->deleteChild (session.get());
    node->deleteChild (plain.get());

    node->deleteChild (added.get());
    EXPECT_EQ (root->children.size(), 3u);
    EXPECT_FALSE (node->hasChildNamed ("Late"));

    EXPECT_FALSE (listNode->rename ("   "));
    EXPECT_TRUE (listNode->rename ("Warm up"));
    EXPECT_EQ (list->getName(), "Warm up");

    // A name the store refuses is taken back.
    dynamic_cast<MemoryListModel&> (*list).storable = false;
    EXPECT_FALSE (listNode->rename ("Peak"));
    EXPECT_EQ (list->getName(), "Warm up");
    EXPECT_EQ (listNode->getName(), "Warm up");

    // A model that the user may not rename gives a node that cannot be renamed.
    list->setRenamable (false);
    EXPECT_FALSE (core::Ref<tracks::TrackListNode> (new tracks::TrackListNode (nullptr, list))->isRenamable());
}

TEST (TrackListNodes, AnEmptyFolderHasNoChildrenAndNoRows)
{
    core::Ref<MemoryListModel> root (new MemoryListModel ("Playlists", lube::Id (1)));
    root->setFolder (true);
    auto empty = root->createChild ("Empty", 1, nullptr);

    core::Ref<tracks::TrackListFolderNode> folder (new tracks::TrackListFolderNode (nullptr, empty));
    folder->loadChildren();
    EXPECT_EQ (folder->getNumChildren(), 0);
    ASSERT_NE (folder->getRows(), nullptr);
    EXPECT_EQ (folder->getRows()->getSize(), 0);
}

/** A default tracks node with one child list. */
struct MusicRoot : tracks::DefaultTracksNode
{
    MusicRoot() : DefaultTracksNode (nullptr, "Music", lube::Id (2), [] (stuff::Node&) { return nullptr; }) {}
    void populate() override
    {
        addChild (core::Ref<stuff::Node> (new tracks::TracksNode (nullptr, "Warm-up", lube::Id (7))), false);
    }
};

TEST (TrackListNodes, PathsStartBelowADefaultTracksNode)
{
    core::Ref<MusicRoot> music (new MusicRoot());
    const auto child = music->getChild ("Warm-up");
    ASSERT_NE (child, nullptr);

    stuff::Path path;
    child->getPath (path);
    EXPECT_EQ (path.getSegments(), juce::StringArray ("Warm-up"));
    EXPECT_EQ (path.getAnchor(), stuff::Path::absolute);

    music->getPath (path);
    EXPECT_EQ (path.size(), 0);
}

TEST (TrackListNodes, ARecordingPathShowsAGreyTracklistButtonAndNoPathShowsNothing)
{
    const lube::Style style;
    const juce::Rectangle<int> cell (0, 0, 90, 20);

    const auto paintPath = [&] (const juce::String& path)
    {
        const lube::Value value (std::in_place_type<tracks::RecordSessionPathType>, path);
        juce::Image image (juce::Image::ARGB, cell.getWidth(), cell.getHeight(), true);
        juce::Graphics g (image);
        value.getType().paint (value.getData(), g, cell, style);
        return image;
    };
    const auto count = [] (const juce::Image& image, const juce::Rectangle<int>& area, auto test)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += test (image.getPixelAt (x, y)) ? 1 : 0;
        return n;
    };
    const auto ink = [] (juce::Colour c) { return c.getAlpha() > 0; };

    EXPECT_EQ (count (paintPath ({}), cell, ink), 0);

    const auto button = paintPath ("/History/Saturday");
    EXPECT_GT (count (button, cell.reduced (4, 1), ink), 500);
    EXPECT_EQ (count (button, { 0, 0, 4, 20 }, ink) + count (button, { 86, 0, 4, 20 }, ink), 0) << "4 pixels in from the sides";
    EXPECT_GT (count (button, cell, [] (juce::Colour c) { return c.getAlpha() > 200 && std::abs (c.getRed() - 63) < 12
                                                                 && c.getRed() == c.getGreen() && c.getGreen() == c.getBlue(); }), 100)
        << "a grey button";

    lube::PreferredWidths widths, expected;
    const lube::Value value (std::in_place_type<tracks::RecordSessionPathType>, juce::String ("/History/Saturday"));
    value.getType().getPreferredWidths (value.getData(), widths, style);
    lube::LubeLookAndFeel::getValueTextWidthsWith (style.getLookAndFeel(), expected, " TRACKLIST ", style);
    EXPECT_EQ (widths, expected);
    EXPECT_GT (widths.preferred, 0);
}

