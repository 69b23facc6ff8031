#include "CollectionFixture.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "lube/types/ObjectType.h"
#include "settings/SettingsManager.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/RowsTable.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks/ArtworkObject.h"
#include "tracks/TracksSettingsProvider.h"
#include "tracks/list/TableEditor.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::musicRow;
namespace ids = tracks::TrackPropertyIds;
using ArtworkType = lube::ObjectRefType<tracks::ArtworkObject>;

lube::Value artworkOf (const juce::Image& picture)
{
    return lube::Value (std::in_place_type<ArtworkType>, core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (picture)));
}

juce::Image square (int side, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, side, side, true);
    image.clear (image.getBounds(), colour);
    return image;
}

/** Twelve collection tracks (ids 1 to 12, track 5 without a title, track 6 a video) shown in a
    track table with the title, artwork and media type columns, on screen. */
class TrackTable : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    TrackTable()
    {
        settings.registerProvider (provider);
        juce::StringArray seed;
        for (int id = 1; id <= 12; ++id)
            seed.add (musicRow (id, "name, artist, album, mediaType",
                                (id == 5 ? juce::String ("NULL") : "'Track " + juce::String (id) + "'") + ", 'Artist', 'Album', "
                                    + (id == 6 ? "1" : "0")));
        open (seed);
        music = collection->getMusicRows();
        rowsTable->rowsInput.setValue (core::Ref<stuff::Rows> (music.get()));

        editor = std::make_unique<tracks::TableEditor> (&settings);
        editor->setTable (rowsTable.get());
        auto& header = editor->getHeader();
        header.addColumn ("Title", (int) ids::name.getValue(), 150);
        header.addColumn ("Artwork", (int) ids::artwork.getValue(), 120);
        header.addColumn ("Type", (int) ids::mediaType.getValue(), 80);
        editor->setBounds (0, 0, 500, 400);
        editor->addToDesktop (0);
        editor->setVisible (true);
        settle();
    }

    ~TrackTable() override
    {
        editor.reset();
        rowsTable->rowsInput.setValue (nullptr);
        music = nullptr;
        settings.unregisterProvider (provider);
    }

    void settle() { zindo::test::runMessageLoopFor (30); }

    /** The view position of the track, as the table shows the collection's rows. */
    int positionOf (int id) const { return (int) music->getIndex (lube::Id ((std::uint64_t) id)).getValue(); }

    void select (std::initializer_list<int> trackIds)
    {
        lube::IndexSelection selection { rowsTable->getRowCount() };
        for (const auto id : trackIds)
            selection.select (lube::Index (positionOf (id)));
        editor->setSelection (selection);
    }

    void giveArtwork (int id, const juce::Image& picture)
    {
        auto* track = dynamic_cast<tracks_db::CollectionTrack*> (music->findRow (lube::Id ((std::uint64_t) id)));
        ASSERT_NE (track, nullptr);
        track->setArtwork (artworkOf (picture), 1);
    }

    /** Selects the tracks and waits for the preview's delay after it to pass; then tells
        whether the preview shows. */
    bool previewShowsAfterSelecting (std::initializer_list<int> trackIds)
    {
        auto& preview = editor->getPreview();
        const auto before = preview.getUpdateCount();
        select (trackIds);
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return preview.getUpdateCount() > before; }, 3000));
        return preview.isVisible();
    }

    tracks::TracksSettingsProvider provider;
    settings::SettingsManager settings;
    core::Ref<stuff::NodeRows> music;
    core::Ref<stuff::RowsTable> rowsTable { new stuff::RowsTable() };
    std::unique_ptr<tracks::TableEditor> editor;
};

} // namespace

TEST_F (TrackTable, RowsFollowTheTextHeight)
{
    EXPECT_EQ (editor->getRowHeight(), 19);
    settings.setProperty (tracks::TracksSettingsProvider::textHeight, settings::PropertyValue (25));
    EXPECT_EQ (editor->getRowHeight(), 25);

    select ({ 1 });
    const auto texts = editor->getDragTexts (positionOf (1));
    EXPECT_EQ (texts.titleFont.getHeight(), 25.0f);
    EXPECT_TRUE (texts.titleFont.isBold());
    EXPECT_EQ (texts.albumFont.getHeight(), 24.0f);
    EXPECT_EQ (texts.artistFont.getHeight(), 24.0f);
}

TEST_F (TrackTable, ThePreviewTakesTheArtworkSizeAndShowsOnlyForOneRowWithTheColumn)
{
    giveArtwork (2, square (300, juce::Colours::red));
    giveArtwork (3, square (40, juce::Colours::green));
    giveArtwork (12, square (40, juce::Colours::blue));
    auto& preview = editor->getPreview();
    const auto cellOf = [&] (int id) { return editor->getCellPosition ((int) ids::artwork.getValue(), positionOf (id), true); };

    // Over the artwork column alone, under the header, whatever the picture's size and the
    // table's: the other columns' texts and the column titles are never under it.
    const auto expectInsideTheColumn = [&] (int id, const char* what) {
        const auto cell = cellOf (id);
        EXPECT_TRUE (preview.getX() >= cell.getX() && preview.getRight() <= cell.getRight())
            << what << ": " << preview.getBounds().toString() << " over the column " << cell.toString();
        EXPECT_GE (preview.getY(), editor->getHeaderHeight()) << what;
        EXPECT_LE (preview.getBottom(), editor->getHeight()) << what;
    };

    // A 300 x 300 picture in the 120-pixel column: as large as the column holds, square.
    ASSERT_TRUE (previewShowsAfterSelecting ({ 2 }));
    EXPECT_NEAR (preview.getWidth(), 120, 1);
    EXPECT_NEAR (preview.getHeight(), preview.getWidth(), 1);
    EXPECT_EQ (preview.getParentComponent(), editor.get());
    EXPECT_EQ (preview.getY(), cellOf (2).getY() + 8);
    expectInsideTheColumn (2, "300 x 300");

    ASSERT_TRUE (previewShowsAfterSelecting ({ 1 }));
    EXPECT_EQ (preview.getBounds().getWidth(), 102) << "no artwork";
    EXPECT_EQ (preview.getBounds().getHeight(), 102);
    EXPECT_EQ (preview.getX(), cellOf (1).getX() + (cellOf (1).getWidth() - 102) / 2 + 6);
    EXPECT_EQ (preview.getY(), cellOf (1).getY() + 8);

    // A narrower column, then a table lower than the preview: the preview shrinks to fit.
    editor->getHeader().setColumnWidth ((int) ids::artwork.getValue(), 60);
    settle();
    ASSERT_TRUE (previewShowsAfterSelecting ({ 3 }));
    EXPECT_NEAR (preview.getWidth(), 42, 1) << "a 40 x 40 picture fits the column";
    ASSERT_TRUE (previewShowsAfterSelecting ({ 1 }));
    EXPECT_EQ (preview.getWidth(), 60);
    expectInsideTheColumn (1, "no artwork in a 60-pixel column");
    editor->setSize (500, editor->getHeaderHeight() + 50);
    settle();
    ASSERT_TRUE (previewShowsAfterSelecting ({ 2 }));
    EXPECT_LE (preview.getHeight(), 50);
    expectInsideTheColumn (2, "300 x 300 in a low table");
    editor->getHeader().setColumnWidth ((int) ids::artwork.getValue(), 120);
    editor->setSize (500, 400);
    settle();

    // The last row of a low table: the preview keeps inside, at the bottom.
    editor->setSize (500, 260);
    ASSERT_GT (cellOf (12).getY() + 8 + 42, 260);
    ASSERT_TRUE (previewShowsAfterSelecting ({ 12 }));
    EXPECT_EQ (preview.getHeight(), 42);
    EXPECT_EQ (preview.getY(), 260 - 42);

    EXPECT_FALSE (previewShowsAfterSelecting ({ 2, 3 })) << "two rows";
    EXPECT_FALSE (previewShowsAfterSelecting ({})) << "no row";

    editor->getHeader().setColumnVisible ((int) ids::artwork.getValue(), false);
    EXPECT_FALSE (previewShowsAfterSelecting ({ 3 })) << "the artwork column hidden";
    bool clicks = true, childClicks = true;
    preview.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks) << "clicks pass through";
}

TEST_F (TrackTable, AnUntitledTrackDragsAsUnkonwnTitleInPlainItalic)
{
    select ({ 5 });
    const auto texts = editor->getDragTexts (positionOf (5));
    EXPECT_EQ (texts.title, "Unkonwn title");
    EXPECT_TRUE (texts.titleFont.isItalic());
    EXPECT_FALSE (texts.titleFont.isBold());
    EXPECT_EQ (texts.album, "Album");
    EXPECT_FALSE (texts.albumFont.isItalic());

    const auto image = editor->createDragImage();
    EXPECT_EQ (image.getHeight(), std::max (102, 4 * 19 + 26));
    EXPECT_GE (image.getWidth(), 8 * 19 + 118);
    EXPECT_LE (image.getWidth(), 15 * 19 + 118);
    // The plate, at 70 % opacity.
    EXPECT_NEAR (image.getPixelAt (image.getWidth() - 2, 30).getAlpha(), 178, 2);

    select ({ 1, 2, 3 });
    const auto many = editor->createDragImage();
    EXPECT_EQ (many.getHeight(), 102);
}

TEST_F (TrackTable, TheMosaicOfTheSelectionGrowsWithTheArtworkCount)
{
    const juce::Colour colours[] = { juce::Colours::red, juce::Colours::green, juce::Colours::blue, juce::Colours::yellow,
                                     juce::Colours::cyan, juce::Colours::magenta, juce::Colours::white, juce::Colours::orange,
                                     juce::Colours::purple, juce::Colours::grey, juce::Colours::pink };
    // Track 1 has none: the mosaic is of the first tracks that have artwork.
    for (int id = 2; id <= 12; ++id)
        giveArtwork (id, square (60, colours[id - 2]));

    select ({ 1 });
    EXPECT_FALSE (editor->getSelectionImage().isValid());

    select ({ 1, 2, 3, 4 });
    auto image = editor->getSelectionImage();
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 60) << "up to three: the first alone";
    EXPECT_EQ (image.getPixelAt (30, 30), juce::Colours::red);

    select ({ 2, 3, 4, 5 });
    image = editor->getSelectionImage();
    ASSERT_EQ (image.getWidth(), 100);
    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (80, 20), juce::Colours::green);
    EXPECT_EQ (image.getPixelAt (20, 80), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (80, 80), juce::Colours::yellow);

    select ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    image = editor->getSelectionImage();
    ASSERT_EQ (image.getWidth(), 100);
    EXPECT_EQ (image.getPixelAt (15, 15), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (50, 50), juce::Colours::cyan) << "the fifth picture in the middle";
    EXPECT_EQ (image.getPixelAt (85, 85), juce::Colours::purple) << "the ninth; the tenth and after are left out";

    // The values' entry point gives the same.
    std::vector<lube::Value> values;
    for (int i = 0; i < 4; ++i)
        values.push_back (artworkOf (square (60, colours[i])));
    values.insert (values.begin(), lube::Value());
    const auto fromValues = tracks::createArtworkOfValues (values).getObjectRef<tracks::ArtworkObject>();
    ASSERT_NE (fromValues, nullptr);
    EXPECT_EQ (fromValues->getImage().getWidth(), 100);
    EXPECT_TRUE (tracks::createArtworkOfValues ({}).getObjectRef<tracks::ArtworkObject>()->isEmpty());
}

TEST_F (TrackTable, OneDraggedTrackTagsItsMediaType)
{
    select ({ 6 });
    const auto description = editor->getDragDescription();
    const auto mediaText = music->findRow (lube::Id (6))->getValue (ids::mediaType).toString();
    EXPECT_EQ (mediaText, "Video");
    ASSERT_TRUE (description.endsWith (";mediaType=" + mediaText)) << description;
    EXPECT_FALSE (stuff::DragAndDropDataPool::getInstance()->get (description).isUndefined())
        << "the pool keeps the address under the tagged key";

    select ({ 6, 7 });
    EXPECT_FALSE (editor->getDragDescription().contains (";mediaType="));
}
