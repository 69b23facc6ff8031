// The album sections over a real collection file: the album record's rating and artwork edited
// through the album filter, beside the track's own album fields.

#include "CollectionFixture.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "lube/types/ObjectType.h"
#include "stuff/FilteredRows.h"
#include "tracks-db/Albums.h"
#include "tracks/ArtworkObject.h"
#include "vmod/BatchInfoSections.h"
#include "vmod/BatchValueEditors.h"
#include "vmod/TrackInfoSections.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::musicRow;
namespace ids = tracks::TrackPropertyIds;

class AlbumSections : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    AlbumSections()
    {
        open ({ musicRow (1, "album, albumArtist", "'A', 'X'"), musicRow (2, "album, albumArtist", "'B', 'X'"),
                musicRow (3, "album, albumArtist", "'Z', 'Q'"),
                "INSERT INTO Albums (title, artist, rating) VALUES ('A', 'X', 3), ('B', 'X', 1)" });
        albums = collection->getAlbumsRows();
        music = collection->getMusicRows();
        window.setSize (600, 400);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~AlbumSections() override { window.removeAllChildren(); }

    core::Ref<stuff::Rows> tracksOf (std::initializer_list<int> wanted)
    {
        core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (core::Ref<stuff::Rows> (music.get())));
        lube::IndexSelection kept (lube::Index (music->getSize()));
        for (const int id : wanted)
            kept.select (music->getIndex (lube::Id ((std::uint64_t) id)));
        view->getFilter().keepOnly (kept);
        return core::Ref<stuff::Rows> (view.get());
    }

    void show (juce::Component& section)
    {
        window.addAndMakeVisible (section);
        section.setBounds (0, 0, 500, section.getHeight());
    }

    /** The user's edit of the value inside an editor, as its inner editor reports it. */
    static void edit (vmod::InfoSection::ValueEditor& editor, const std::function<void (lube::Value&)>& change)
    {
        ASSERT_NE (editor.getEditedValue(), nullptr);
        change (*editor.getEditedValue());
        editor.valueEdited (nullptr);
    }

    static void settle() { zindo::test::runMessageLoopFor (60); }

    core::Ref<stuff::NodeRows> albums, music;
    juce::Component window;
};

/** The first value editor below the component that reads the property through the reader. */
vmod::InfoSection::ValueEditor* editorOf (juce::Component& parent, pipes::Filter* reader)
{
    auto* valueReader = dynamic_cast<stuff::RowsColumnValueReader*> (reader);
    for (auto* child : parent.getChildren())
    {
        if (auto* editor = dynamic_cast<vmod::InfoSection::ValueEditor*> (child);
            editor != nullptr && valueReader != nullptr && editor->valueInput.isConnectedTo (&valueReader->valueOutput))
            return editor;
        if (auto* found = editorOf (*child, reader))
            return found;
    }
    return nullptr;
}

TEST_F (AlbumSections, TheAlbumRatingIsTheAlbumRecordsAndNeedsOne)
{
    vmod::AlbumInfoSection section;
    show (section);
    section.albumsInput.setValue (core::Ref<stuff::Rows> (albums.get()));
    section.setRows (tracksOf ({ 1 }));
    settle();

    auto* rating = editorOf (section, section.getAlbumReader (ids::rating));
    auto* title = editorOf (section, section.getReader (ids::album));
    ASSERT_NE (rating, nullptr);
    ASSERT_NE (title, nullptr);
    EXPECT_TRUE (rating->isEnabled());
    EXPECT_EQ (rating->valueInput.getValue().getInt32(), 3) << "the album's rating";

    const auto trackRating = sql ("SELECT rating FROM Music WHERE id = 1");
    edit (*rating, [] (lube::Value& value) { value.setInt32 (5); });
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return sql ("SELECT rating FROM Albums WHERE title = 'A'") == juce::StringArray ("5"); }));
    EXPECT_EQ (sql ("SELECT rating FROM Music WHERE id = 1"), trackRating) << "the track keeps its own";

    // Track 3's album has no record: the default, and nothing to edit; the track's fields edit.
    section.setRows (tracksOf ({ 3 }));
    settle();
    EXPECT_FALSE (rating->isEnabled());
    EXPECT_EQ (rating->valueInput.getValue().getInt32(), 0);
    EXPECT_TRUE (title->isEnabled());
    EXPECT_EQ (title->valueInput.getValue().toString(), "Z");
    section.setRows (nullptr);
}

TEST_F (AlbumSections, TheBatchArtworkGoesToEveryMatchingAlbum)
{
    vmod::BatchAlbumInfoSection section;
    show (section);
    section.albumsInput.setValue (core::Ref<stuff::Rows> (albums.get()));
    section.setRows (tracksOf ({ 1, 2 }));
    settle();
    EXPECT_EQ (section.getAlbumArtworkEditor().getBounds(), juce::Rectangle<int> (500 - 142, 15, 122, 120));

    auto& artwork = dynamic_cast<vmod::BatchArtworkEditor&> (section.getAlbumArtworkEditor().getView());
    auto shown = artwork.getValueEditor().valueInput.getValue().getObjectRef<tracks::ArtworkObject>();
    ASSERT_NE (shown, nullptr);
    EXPECT_TRUE (shown->isEmpty()) << "starts empty";

    juce::Image picture (juce::Image::RGB, 40, 40, false);
    picture.clear (picture.getBounds(), juce::Colours::blue);
    edit (artwork.getValueEditor(), [&] (lube::Value& value) {
        value.set<lube::ObjectRefType<tracks::ArtworkObject>> (core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (picture)));
    });
    settle();
    section.performCommand (1);

    const auto hasArtwork = [&] (int row)
    {
        auto stored = albums->getRow (row)->getValue (ids::artwork).getObjectRef<tracks::ArtworkObject>();
        return stored != nullptr && ! stored->isEmpty();
    };
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return hasArtwork (0) && hasArtwork (1); }));
    EXPECT_EQ (sql ("SELECT count(*) FROM Albums"), juce::StringArray ("2"));
    section.setRows (nullptr);
}

} // namespace
