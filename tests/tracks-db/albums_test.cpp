#include "CollectionFixture.h"
#include "support/MessageLoop.h"

#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "stuff/FilteredRows.h"
#include "tracks-db/Albums.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks/ArtworkObject.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::musicRow;
using zindo::test::runMessageLoopUntil;
namespace ids = tracks::TrackPropertyIds;

lube::Value text (const juce::String& s) { return lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, s); }

class AlbumsOfTheCollection : public collection_files::OpenCollection
{
protected:
    void openWith (const juce::StringArray& seed)
    {
        open (seed);
        albums = dynamic_cast<tracks_db::Albums*> (collection->getAlbumsRows().get());
        ASSERT_NE (albums, nullptr);
        music = collection->getMusicRows();
    }

    juce::String albumTitles() const
    {
        juce::StringArray titles;
        for (int i = 0; i < albums->getSize(); ++i)
            titles.add (albums->getRow (i)->getValue (ids::album).toString() + "/"
                        + albums->getRow (i)->getValue (ids::albumArtist).toString());
        titles.sort (false);
        return titles.joinIntoString (" ");
    }

    // Waits for the asynchronous sync after a change of the Music rows.
    bool albumsBecome (const juce::String& expected)
    {
        return runMessageLoopUntil ([&] { return albumTitles() == expected; }, 3000);
    }

    core::Ref<tracks::Track> add (const juce::String& path, const juce::String& album, const juce::String& artist)
    {
        core::Ref<tracks_db::CollectionTrack> source (new tracks_db::CollectionTrack (lube::Id(), "New"));
        source->setValue (ids::fullpath, lube::Value (std::in_place_type<lube::StringType>, path));
        source->setValue (ids::album, text (album));
        source->setValue (ids::albumArtist, text (artist));
        music->beginInsert();
        const auto result = music->insertAndNotify ({ source, juce::Time::getCurrentTime() }, true);
        music->endInsert();
        EXPECT_TRUE (result.created);
        return core::Ref<tracks::Track> (dynamic_cast<tracks::Track*> (music->findRow (result.id)));
    }

    void remove (const core::Ref<tracks::Track>& row)
    {
        music->beginRemove();
        EXPECT_TRUE (music->removeAndNotify ({ row, {} }, true));
        music->endRemove();
    }

    tracks_db::Albums* albums = nullptr;
    core::Ref<stuff::NodeRows> music;
};

TEST_F (AlbumsOfTheCollection, AnAlbumComesWithItsFirstTrackAndGoesWithItsLast)
{
    openWith ({});
    EXPECT_EQ (albums->getSize(), 0);

    const auto track = add ("/a.mp3", "A", "B");
    EXPECT_EQ (albums->getSize(), 0) << "after the burst, not at once";
    ASSERT_TRUE (albumsBecome ("A/B"));
    EXPECT_EQ (sql ("SELECT title || '/' || artist FROM Albums"), juce::StringArray ("A/B"));

    // Without a title or an artist (stored as NULL) a track makes no album.
    add ("/no-title.mp3", "", "B");
    add ("/no-artist.mp3", "A", "");
    const auto second = add ("/c.mp3", "C", "D");
    ASSERT_TRUE (albumsBecome ("A/B C/D"));
    EXPECT_EQ (sql ("SELECT count(*) FROM Albums"), juce::StringArray ("2"));

    remove (track);
    remove (second);
    ASSERT_TRUE (albumsBecome (""));
    EXPECT_EQ (sql ("SELECT count(*) FROM Albums"), juce::StringArray ("0"));
}

TEST_F (AlbumsOfTheCollection, RenamingOneTracksAlbumKeepsTheOldOneWhileOthersCarryItAndReloadKeepsTheRows)
{
    openWith ({ musicRow (1, "album, albumArtist", "'Old', 'X'"), musicRow (2, "album, albumArtist", "'Old', 'X'"),
                musicRow (3, "album, albumArtist", "'Other', 'Y'"), "INSERT INTO Albums (title, artist) VALUES ('Old', 'X'), ('Other', 'Y')" });
    ASSERT_EQ (albumTitles(), "Old/X Other/Y");
    const core::Ref<stuff::Row> old (albums->getRow (0)->getValue (ids::album).toString() == "Old" ? albums->getRow (0) : albums->getRow (1));

    // The change reaches the Music table from the update thread; the album list follows it.
    ASSERT_TRUE (track (1)->setValue (ids::album, text ("New")));
    ASSERT_TRUE (albumsBecome ("New/X Old/X Other/Y"));
    EXPECT_EQ (albums->findRow (old->getId()), old.get()) << "the row object of a remaining album is kept";

    ASSERT_TRUE (track (2)->setValue (ids::album, text ("New")));
    ASSERT_TRUE (albumsBecome ("New/X Other/Y"));
    EXPECT_EQ (albums->findRow (old->getId()), nullptr);

    // A rating is kept in the row of the album and reads back.
    auto* other = albums->getRow (albums->getRow (0)->getValue (ids::album).toString() == "Other" ? 0 : 1);
    EXPECT_TRUE (other->isPropertyEditable (ids::rating));
    ASSERT_TRUE (other->setValue (ids::rating, lube::Value (4)));
    EXPECT_EQ (sql ("SELECT rating FROM Albums WHERE title = 'Other'"), juce::StringArray ("4"));
    ASSERT_TRUE (database->exec ("UPDATE Albums SET rating = 2 WHERE title = 'Other'"));
    albums->reload();
    EXPECT_EQ (albums->findRow (other->getId()), other) << "kept, its data not read again";
    EXPECT_EQ (other->getValue (ids::rating).getInt32(), 4);
}

TEST_F (AlbumsOfTheCollection, TheAlbumFilterShowsTheAlbumsOfItsTracks)
{
    openWith ({ musicRow (1, "album, albumArtist", "'A', 'X'"), musicRow (2, "album, albumArtist", "'B', 'X'"),
                musicRow (3, "album, albumArtist", "'B', 'X'"), musicRow (4, "album, albumArtist", "'C', 'Y'"),
                musicRow (5), "INSERT INTO Albums (title, artist) VALUES ('A', 'X'), ('B', 'X'), ('C', 'Y')" });
    ASSERT_EQ (albums->getSize(), 3);

    core::Ref<tracks_db::SelectAlbumFilter> filter (new tracks_db::SelectAlbumFilter());
    EXPECT_EQ (filter->getName(), "SelectAlbumFilter");
    EXPECT_EQ (filter->rowsOutput.getValue(), nullptr) << "no albums, nothing";
    filter->albumsInput.setValue (core::Ref<stuff::Rows> (albums));
    EXPECT_EQ (filter->rowsOutput.getValue().get(), albums) << "no tracks: every album";

    // Tracks 2, 3 and 5 (no album) of a view of the Music rows: albums B only; then 1 and 4.
    const auto tracksOf = [&] (std::initializer_list<int> wanted)
    {
        core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (music));
        lube::IndexSelection kept (lube::Index (music->getSize()));
        for (const int id : wanted)
            kept.select (music->getIndex (lube::Id ((std::uint64_t) id)));
        view->getFilter().keepOnly (kept);
        return core::Ref<stuff::Rows> (view);
    };
    const auto shown = [&]
    {
        juce::StringArray titles;
        const auto out = filter->rowsOutput.getValue();
        for (int i = 0; out != nullptr && i < out->getSize(); ++i)
            titles.add (out->getRow (i)->getValue (ids::album).toString());
        titles.sort (false);
        return titles.joinIntoString (" ");
    };

    filter->tracksInput.setValue (tracksOf ({}));
    EXPECT_EQ (shown(), "A B C") << "an empty set of tracks: every album";
    filter->tracksInput.setValue (tracksOf ({ 2, 3, 5 }));
    EXPECT_EQ (shown(), "B");
    filter->tracksInput.setValue (tracksOf ({ 1, 4 }));
    EXPECT_EQ (shown(), "A C");
    EXPECT_EQ (sql ("SELECT count(*) FROM sqlite_temp_master WHERE name = 'SelectAlbumsFilterTable'"), juce::StringArray ("0"));

    filter->enabledInput.setValue (false);
    EXPECT_EQ (shown(), "A B C") << "disabled: every album";
}

TEST (AlbumArtworkCache, TheFiftyFirstAlbumEvictsTheTwentyOldest)
{
    tracks_db::AlbumArtworkCacher cache;
    for (std::uint64_t id = 1; id <= 50; ++id)
        cache.store (lube::Id (id), lube::Value ((int) id));
    cache.store (lube::Id (7), lube::Value (700));
    EXPECT_EQ (cache.size(), 50u) << "storing under a present album replaces its entry";

    cache.store (lube::Id (51), lube::Value (51));
    EXPECT_EQ (cache.size(), 31u);
    for (std::uint64_t id = 1; id <= 20; ++id)
        EXPECT_FALSE (cache.contains (lube::Id (id))) << id;
    lube::Value kept;
    ASSERT_TRUE (cache.find (lube::Id (21), kept));
    EXPECT_EQ (kept.getInt32(), 21);
    EXPECT_TRUE (cache.contains (lube::Id (51)));
}

} // namespace
