#include "CollectionFixture.h"

#include "lube/objects/ImageObject.h"
#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "stuff/FilteredRows.h"
#include "tracks-db/AlbumFilters.h"
#include "tracks-db/Albums.h"
#include "tracks/album/AlbumObject.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace
{

using collection_files::musicRow;
namespace ids = tracks::TrackPropertyIds;

juce::String albumRow (const juce::String& album, const juce::String& artist)
{
    return "'" + album + "', '" + artist + "'";
}

/** Albums A/X (twice by title with Y: A/Y), B/X and C/Y over tracks 1 to 7; track 6 says
    album B with the album artist Z, for which no album row exists; track 7 has none. */
class AlbumFilters : public collection_files::OpenCollection
{
protected:
    AlbumFilters()
    {
        open ({ musicRow (1, "album, albumArtist", albumRow ("B", "X")), musicRow (2, "album, albumArtist", albumRow ("A", "Y")),
                musicRow (3, "album, albumArtist", albumRow ("A", "X")), musicRow (4, "album, albumArtist", albumRow ("C", "Y")),
                musicRow (5, "album, albumArtist", albumRow ("B", "X")), musicRow (6, "album, albumArtist", albumRow ("B", "Z")),
                musicRow (7),
                "INSERT INTO Albums (id, title, artist) VALUES (10, 'B', 'X'), (11, 'A', 'Y'), (12, 'A', 'X'), (13, 'C', 'Y')" });
        albums = collection->getAlbumsRows();
        music = collection->getMusicRows();
        EXPECT_EQ (albums->getSize(), 4);
    }

    core::Ref<stuff::Rows> tracksOf (std::initializer_list<int> wanted) const
    {
        core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (core::Ref<stuff::Rows> (music.get())));
        lube::IndexSelection kept (lube::Index (music->getSize()));
        for (const int id : wanted)
            kept.select (music->getIndex (lube::Id ((std::uint64_t) id)));
        view->getFilter().keepOnly (kept);
        return core::Ref<stuff::Rows> (view);
    }

    lube::Values albumValues (std::initializer_list<int> albumIds) const
    {
        lube::Values values;
        for (const int id : albumIds)
        {
            auto* row = dynamic_cast<tracks::AlbumRow*> (albums->findRow (lube::Id ((std::uint64_t) id)));
            EXPECT_NE (row, nullptr);
            if (row != nullptr)
                values.add (tracks::makeAlbumValue (row->getModel()));
        }
        return values;
    }

    static juce::String describe (const lube::Values& values)
    {
        juce::StringArray texts;
        for (int i = 0; i < values.size(); ++i)
            if (auto album = tracks::albumOf (values.get (i)))
                texts.add (album->getTitle().toString() + "/" + album->getArtist().toString());
        return texts.joinIntoString (" ");
    }

    static juce::String idsOf (const core::Ref<stuff::Rows>& rows)
    {
        juce::StringArray texts;
        for (int i = 0; rows != nullptr && i < rows->getSize(); ++i)
            texts.add (juce::String ((juce::int64) rows->getRow (i)->getId().getValue()));
        return texts.joinIntoString (",");
    }

    core::Ref<stuff::NodeRows> albums, music;
};

} // namespace

TEST_F (AlbumFilters, TheStatementsAreTheCollectionsJoins)
{
    EXPECT_EQ (tracks_db::DatabaseSelectAlbumsFilter::selectStatement ("Albums", "Music"),
               "SELECT DISTINCT Albums.id FROM DatabaseSelectAlbumsFilterTable LEFT JOIN Music ON "
               "DatabaseSelectAlbumsFilterTable.id = Music.id LEFT JOIN Albums ON Music.album = Albums.title AND "
               "Music.albumArtist = Albums.artist WHERE Albums.id IS NOT NULL ORDER BY Albums.title ASC, Albums.artist ASC ;");
    EXPECT_EQ (tracks_db::DatabaseFilterTracksByAlbums::selectStatement ("Albums", "Music"),
               "SELECT Music.id FROM DatabaseFilterTracksByAlbums LEFT JOIN Albums ON DatabaseFilterTracksByAlbums.id = "
               "Albums.id LEFT JOIN Music ON Music.album = Albums.title AND Music.albumArtist = Albums.artist ");
}

TEST_F (AlbumFilters, TheListedTracksOfferTheirAlbumsInTitleThenArtistOrder)
{
    core::Ref<tracks_db::DatabaseSelectAlbumsFilter> filter (new tracks_db::DatabaseSelectAlbumsFilter());
    EXPECT_EQ (filter->getName(), "DatabaseSelectAlbumsFilter");
    filter->albumRowsInput.setValue (core::Ref<stuff::Rows> (albums.get()));
    filter->trackRowsInput.setValue (tracksOf ({ 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ (describe (filter->albumValuesOutput.getValue()), "") << "the browser is off";

    filter->enabledInput.setValue (true);
    EXPECT_EQ (describe (filter->albumValuesOutput.getValue()), "A/X A/Y B/X C/Y");

    filter->trackRowsInput.setValue (tracksOf ({ 6, 7 }));
    EXPECT_EQ (describe (filter->albumValuesOutput.getValue()), "") << "B/Z has no album row, 7 no album";

    filter->trackRowsInput.setValue (tracksOf ({}));
    EXPECT_EQ (filter->albumValuesOutput.getValue().size(), 0);

    filter->trackRowsInput.setValue (tracksOf ({ 5, 1, 4 }));
    EXPECT_EQ (describe (filter->albumValuesOutput.getValue()), "B/X C/Y") << "each album once";
    EXPECT_EQ (sql ("SELECT count(*) FROM sqlite_temp_master WHERE name = 'DatabaseSelectAlbumsFilterTable'"),
               juce::StringArray ("0"));
}

TEST_F (AlbumFilters, ChosenAlbumsKeepTheirTracksOfTheListInListOrder)
{
    core::Ref<tracks_db::DatabaseFilterTracksByAlbums> filter (new tracks_db::DatabaseFilterTracksByAlbums());
    EXPECT_EQ (filter->getName(), "DatabaseFilterTracksByAlbums");
    const auto list = tracksOf ({ 6, 5, 2, 4 });
    filter->trackRowsInput.setValue (list);
    filter->enabledInput.setValue (true);
    filter->allAlbumsChosenInput.setValue (true);
    EXPECT_EQ (filter->tracksOutput.getValue().get(), list.get()) << "every album chosen: unchanged";
    EXPECT_EQ (filter->getQueryCount(), 0) << "and no SQL";

    filter->allAlbumsChosenInput.setValue (false);
    filter->chosenAlbumsInput.setValue (albumValues ({ 10 }));
    // B/X holds tracks 1 and 5; 1 is not in the list, 6 is B by another album artist.
    EXPECT_EQ (idsOf (filter->tracksOutput.getValue()), "5");

    filter->chosenAlbumsInput.setValue (albumValues ({ 13, 10, 10 }));
    EXPECT_EQ (idsOf (filter->tracksOutput.getValue()), idsOf (tracksOf ({ 4, 5 })))
        << "the list's order; a repeated album is harmless";
    EXPECT_EQ (sql ("SELECT count(*) FROM DatabaseFilterTracksByAlbums"), juce::StringArray ("0")) << "emptied";

    filter->chosenAlbumsInput.setValue (lube::Values());
    EXPECT_EQ (idsOf (filter->tracksOutput.getValue()), "") << "nothing chosen: an empty view";

    filter->enabledInput.setValue (false);
    EXPECT_EQ (filter->tracksOutput.getValue().get(), list.get()) << "the browser off: unchanged";
}

TEST_F (AlbumFilters, AFilterInsideABatchOfChangesLeavesTheBatchOpen)
{
    core::Ref<tracks_db::DatabaseFilterTracksByAlbums> filter (new tracks_db::DatabaseFilterTracksByAlbums());
    filter->trackRowsInput.setValue (tracksOf ({ 1, 3, 5 }));
    filter->enabledInput.setValue (true);
    filter->allAlbumsChosenInput.setValue (false);
    filter->chosenAlbumsInput.setValue (albumValues ({ 10 }));

    // An open transaction of someone else's, as a batch of row changes holds it.
    ASSERT_TRUE (database->exec ("BEGIN;"));
    ASSERT_TRUE (database->exec ("UPDATE Music SET comments = 'batch' WHERE id = 3;"));
    EXPECT_EQ (idsOf (filter->tracksOutput.getValue()), "1,5");
    EXPECT_EQ (sqlite3_get_autocommit (database->getConnection()), 0) << "the filter committed nothing of the batch";
    ASSERT_TRUE (database->exec ("ROLLBACK;"));
    EXPECT_EQ (sql ("SELECT count(*) FROM Music WHERE comments = 'batch'"), juce::StringArray ("0"));

    // On its own it runs in a transaction of its own, closed again.
    filter->chosenAlbumsInput.setValue (albumValues ({ 12 }));
    EXPECT_EQ (idsOf (filter->tracksOutput.getValue()), "3");
    EXPECT_NE (sqlite3_get_autocommit (database->getConnection()), 0);
}

TEST_F (AlbumFilters, ThePipelineOffersAlbumsAndNarrowsThroughTheSelection)
{
    tracks_db::AlbumFilterPipeline pipeline;
    const auto list = tracksOf ({ 1, 2, 3, 4 });
    pipeline.rowsInput.setValue (list);
    pipeline.setAlbumSource (core::Ref<stuff::Rows> (albums.get()));

    EXPECT_EQ (pipeline.getOfferedAlbumsPort().getValue().size(), 0) << "off: nothing offered";
    EXPECT_EQ (pipeline.rowsOutput.getValue().get(), list.get()) << "off: the tracks pass";

    pipeline.enabledInput.setValue (true);
    EXPECT_EQ (describe (pipeline.getOfferedAlbumsPort().getValue()), "A/X A/Y B/X C/Y");
    EXPECT_EQ (pipeline.rowsOutput.getValue()->getSize(), 4) << "nothing chosen narrows nothing";
}

TEST (AlbumObjects, CompareByTitleOnlyWithOtherAlbums)
{
    const auto make = [] (const juce::String& title)
    {
        core::Ref<tracks::AlbumModel> model (new tracks::AlbumModel());
        model->title = lube::Value (std::in_place_type<lube::CaseInsensitiveStringType>, title);
        return core::Ref<tracks::AlbumObject> (new tracks::AlbumObject (model));
    };
    const auto a = make ("Alpha"), b = make ("Beta"), alsoA = make ("Alpha");
    EXPECT_TRUE (a->canCompareWith (*b));
    EXPECT_LT (a->compareTo (*b), 0);
    EXPECT_GT (b->compareTo (*a), 0);
    EXPECT_EQ (a->compareTo (*alsoA), 0);
    EXPECT_EQ (a->getClassName(), "AlbumObject");

    const lube::Value album = tracks::makeAlbumValue (a->getModel());
    const lube::Value text (std::in_place_type<lube::CaseInsensitiveStringType>, juce::String ("Alpha"));
    EXPECT_NE (album, text) << "not with a plain text";
    core::Ref<lube::ImageObject> picture (new lube::ImageObject());
    EXPECT_FALSE (a->canCompareWith (*picture)) << "nor with another comparable object";
}
