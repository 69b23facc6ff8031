#include "support/TestTree.h"

#include "tracks/KeyType.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TracksFilterPipeline.h"

#include "stuff/ColumnKinds.h"

#include "lube/IdRegistry.h"
#include "lube/types/StringTypes.h"

#include <gtest/gtest.h>

namespace
{

namespace ids = tracks::TrackPropertyIds;
using zindo::test::TestNode;
using zindo::test::TestRepository;
using zindo::test::TestRow;
using zindo::test::TestRows;

lube::Value text (const juce::String& s) { return lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, s); }

/** Six tracks of a list in a repository of the given scheme; track 4 is a sample. */
class TracksPipeline : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        makeRows ("database-tracks");
    }

    void makeRows (const juce::String& scheme)
    {
        repository = new TestRepository (scheme);
        ASSERT_TRUE (repository->open (stuff::RepositoryRoot { scheme, "" }));
        node = new TestNode (repository.get(), "List", lube::Id (3));
        rows = new TestRows (node.get());
        rows->columnFiller = [] (lube::Columns& columns)
        {
            for (const auto id : { ids::name, ids::artist, ids::genre, ids::key })
                columns.addColumn (id, text ({}));
            columns.addColumn (ids::bpm, lube::Value (0));
            columns.addColumn (ids::isSample, lube::Value (false));
        };

        const char* names[] = { "Love Song", "Rain", "Dark Night", "Kick 01", "Sunrise", "Glove" };
        for (std::uint64_t id = 1; id <= 6; ++id)
        {
            core::Ref<TestRow> row (new TestRow (lube::Id (id), rows.get()));
            row->setValue (ids::name, text (names[id - 1]));
            row->setValue (ids::bpm, lube::Value (static_cast<int> (120 + id)));
            row->setValue (ids::key, text (id % 2 == 0 ? "Am" : "C"));
            row->setValue (ids::isSample, lube::Value (id == 4));
            rows->addRow (row);
        }
    }

    /** The all-tracks list keeps what is no sample. */
    static void keepMusic (tracks::TracksFilterPipeline& pipeline)
    {
        lube::Values accepted;
        accepted.add (lube::Value (false));
        pipeline.getPropertyFilter (2).valuesInput.setValue (accepted);
        pipeline.typeFilterInput.setValue (true);
    }

    static int sizeOf (tracks::TracksFilterPipeline& pipeline)
    {
        const auto out = pipeline.outputRowsPort.getValue();
        return out != nullptr ? out->getSize() : -1;
    }

    core::Ref<TestRepository> repository;
    core::Ref<TestNode> node;
    core::Ref<TestRows> rows;
};

TEST_F (TracksPipeline, ChainsItsStagesInTheFixedOrder)
{
    core::Ref<tracks::TracksFilterPipeline> pipeline (new tracks::TracksFilterPipeline (nullptr, nullptr));
    const auto& stages = pipeline->getStages();
    ASSERT_EQ (stages.size(), 7u) << "no album stage was given";

    const std::vector<stuff::RowsFilter*> expected { &pipeline->getPropertyFilter (0), &pipeline->getPropertyFilter (1),
                                                     &pipeline->getPropertyFilter (2), &pipeline->getSortFilter(),
                                                     &pipeline->getSearchFilter(), &pipeline->getColumnNavigationPipeline(),
                                                     &pipeline->getCacheFilter() };
    EXPECT_EQ (stages, expected);
    EXPECT_EQ (pipeline->getPropertyFilter (0).columnInput.getValue(), "isRecording");
    EXPECT_EQ (pipeline->getPropertyFilter (1).columnInput.getValue(), "mediaType");
    EXPECT_EQ (pipeline->getPropertyFilter (2).columnInput.getValue(), "isSample");
    EXPECT_EQ (pipeline->getAlbumFilterPipeline(), nullptr);

    pipeline->setRows (rows);
    EXPECT_EQ (sizeOf (*pipeline), 6);
    EXPECT_TRUE (pipeline->albumBrowserAvailableInput.getValue()) << "a list of the collection offers albums";
    EXPECT_FALSE (pipeline->typeFilterInput.getValue()) << "taking rows turns the type filters off";
}

TEST_F (TracksPipeline, TheTypeSwitchDecidesWhetherThePropertyFiltersNarrow)
{
    core::Ref<tracks::TracksFilterPipeline> pipeline (new tracks::TracksFilterPipeline (nullptr, nullptr));
    pipeline->setRows (rows);
    keepMusic (*pipeline);
    EXPECT_EQ (sizeOf (*pipeline), 5);

    pipeline->typeFilterInput.setValue (false);
    EXPECT_EQ (sizeOf (*pipeline), 6) << "with the switch off every row passes";

    // Marking a track as a sample drops it from the all-tracks list at once.
    pipeline->typeFilterInput.setValue (true);
    EXPECT_EQ (sizeOf (*pipeline), 5);
    rows->findRow (lube::Id (2))->setValue (ids::isSample, lube::Value (true));
    EXPECT_TRUE (pipeline->getPropertyFilter (2).isDirty());
    EXPECT_EQ (sizeOf (*pipeline), 4);
}

TEST_F (TracksPipeline, AChangedValueRecomputesOnlyTheStagesThatReadIt)
{
    core::Ref<tracks::TracksFilterPipeline> pipeline (new tracks::TracksFilterPipeline (nullptr, nullptr));
    pipeline->setRows (rows);
    pipeline->searchPropertiesInput().setValue ({ "name", "bpm" });
    pipeline->searchTextInput().setValue ("12");
    EXPECT_EQ (sizeOf (*pipeline), 6);

    rows->findRow (lube::Id (1))->setValue (ids::bpm, lube::Value (99));
    EXPECT_TRUE (pipeline->getSearchFilter().isDirty()) << "the search looks in bpm for a text";
    EXPECT_EQ (sizeOf (*pipeline), 5);

    rows->findRow (lube::Id (1))->setValue (ids::genre, text ("House"));
    EXPECT_FALSE (pipeline->getSearchFilter().isDirty()) << "genre is not searched";
    EXPECT_FALSE (pipeline->getCacheFilter().isDirty());

    pipeline->searchTextInput().setValue ({});
    EXPECT_EQ (sizeOf (*pipeline), 6);
    rows->findRow (lube::Id (1))->setValue (ids::bpm, lube::Value (128));
    EXPECT_FALSE (pipeline->getSearchFilter().isDirty()) << "an empty search recomputes nothing";
    EXPECT_FALSE (pipeline->getCacheFilter().isDirty());
}

TEST_F (TracksPipeline, TheKeyNotationResortsOnlyATableSortedByKey)
{
    core::Ref<tracks::TracksFilterPipeline> pipeline (new tracks::TracksFilterPipeline (nullptr, nullptr));
    pipeline->setRows (rows);
    auto& sort = pipeline->getSortFilter();

    sort.columnInput.setValue ("bpm");
    sort.enabledInput.setValue (true);
    EXPECT_EQ (sizeOf (*pipeline), 6);
    pipeline->settingChanged (nullptr, tracks::KeyType::keyNotationSetting);
    EXPECT_FALSE (sort.isDirty());

    sort.columnInput.setValue ("key");
    EXPECT_EQ (sizeOf (*pipeline), 6);
    pipeline->settingChanged (nullptr, tracks::KeyType::keyNotationSetting + 1);
    EXPECT_FALSE (sort.isDirty()) << "another setting";
    pipeline->settingChanged (nullptr, tracks::KeyType::keyNotationSetting);
    EXPECT_TRUE (sort.isDirty());

    // A change of the sorted column re-sorts; a change of the status never does.
    EXPECT_EQ (sizeOf (*pipeline), 6);
    rows->findRow (lube::Id (3))->setValue (ids::key, text ("Am"));
    EXPECT_TRUE (sort.isDirty());
}

TEST_F (TracksPipeline, NoRowsGiveAnOutputEqualToTheEmptyInput)
{
    core::Ref<tracks::TracksFilterPipeline> pipeline (new tracks::TracksFilterPipeline (nullptr, nullptr));
    pipeline->setRows (rows);
    EXPECT_EQ (sizeOf (*pipeline), 6);

    pipeline->setRows (nullptr);
    EXPECT_EQ (pipeline->inputRowsPort.getValue(), nullptr);
    EXPECT_EQ (pipeline->outputRowsPort.getValue(), pipeline->inputRowsPort.getValue());
    EXPECT_FALSE (pipeline->albumBrowserAvailableInput.getValue());

    // Rows again: the chain is whole once more.
    pipeline->setRows (rows);
    keepMusic (*pipeline);
    EXPECT_EQ (sizeOf (*pipeline), 5);
}

TEST_F (TracksPipeline, FoldersOnDiskAndOnlineListsOfferNoAlbums)
{
    for (const auto* scheme : { "file-tracks", "itunes-tracks", "remote-tracks" })
    {
        makeRows (scheme);
        core::Ref<tracks::TracksFilterPipeline> pipeline (new tracks::TracksFilterPipeline (nullptr, nullptr));
        pipeline->setRows (rows);
        EXPECT_FALSE (pipeline->albumBrowserAvailableInput.getValue()) << scheme;
        EXPECT_EQ (sizeOf (*pipeline), 6) << scheme;
    }
}

TEST_F (TracksPipeline, TheColumnNavigationNarrowsOnlyWhileTheBrowserIsOpen)
{
    core::Ref<tracks::TracksFilterPipeline> pipeline (new tracks::TracksFilterPipeline (nullptr, nullptr));
    pipeline->setRows (rows);

    core::Ref<lube::ColumnsView> view (new lube::ColumnsView());
    view->addColumn (std::make_unique<stuff::NavigatorColumn> (ids::key, "Key", "Multiple Keys", "Any Key", true));
    auto& navigation = pipeline->getColumnNavigationPipeline();
    navigation.setVisibleColumns (*view);
    ASSERT_EQ (navigation.getNumStages(), 1);

    pipeline->columnBrowserOpenInput.setValue (true);
    const auto keys = navigation.getExtractor (0)->valuesOutput.getValue();
    ASSERT_EQ (keys.size(), 2);
    const auto am = keys.get (0).toString() == "Am" ? 0 : 1;
    EXPECT_EQ (sizeOf (*pipeline), 6) << "nothing selected yet";
    navigation.getSelectionFilter (0)->selectionInput.setValue ([am] { juce::SparseSet<int> s; s.addRange ({ am, am + 1 }); return s; }());
    EXPECT_EQ (sizeOf (*pipeline), 3);

    // A key change reaches the navigation stage that shows keys.
    rows->findRow (lube::Id (1))->setValue (ids::key, text ("Am"));
    EXPECT_TRUE (navigation.getColumnFilter (0)->isDirty());
    EXPECT_EQ (sizeOf (*pipeline), 4);

    pipeline->columnBrowserOpenInput.setValue (false);
    EXPECT_EQ (sizeOf (*pipeline), 6) << "closed";
}

} // namespace

#include "tracks/list/SmartPlaylistModel.h"
#include "stuff/RatingType.h"

namespace
{

// A rating is shown as stars but written as its number: a rule on ratings reads back the same
// after a restart.
TEST (RatingRules, ARatingRuleReadsBackItsNumbers)
{
    tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
    core::Ref<tracks::SmartPlaylistModel> model (new tracks::SmartPlaylistModel ("Best", lube::Id (4)));
    auto stars = [] (int v) { return lube::Value (std::in_place_type<stuff::RatingType>, static_cast<std::int32_t> (v)); };
    model->rules = { { ids::rating, 15, stars (153), stars (204) } };
    EXPECT_EQ (stars (153).toString(), "***..");

    const auto text = model->writeRules();
    EXPECT_TRUE (text.contains ("rating,15,153,204;")) << text;

    core::Ref<tracks::SmartPlaylistModel> back (new tracks::SmartPlaylistModel ("Best", lube::Id (5)));
    ASSERT_TRUE (back->parseRules (text)) << text;
    ASSERT_EQ (back->rules.size(), 1u);
    EXPECT_TRUE (back->rules[0].value1.isType<stuff::RatingType>());
    EXPECT_EQ (back->rules[0].value1.getInt32(), 153);
    EXPECT_EQ (back->rules[0].value2.getInt32(), 204);
}

} // namespace
