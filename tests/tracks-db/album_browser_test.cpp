#include "CollectionFixture.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "lube/types/StringTypes.h"
#include "stuff/FilteredRows.h"
#include "settings/SettingsManager.h"
#include "tracks-db/AlbumFilters.h"
#include "tracks-db/AlbumsContentEditor.h"
#include "tracks-db/Albums.h"
#include "tracks/ArtworkObject.h"
#include "tracks/RepositoryLookAndFeel.h"
#include "tracks/album/AlbumBrowser.h"
#include "tracks/album/AlbumObject.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::musicRow;
using zindo::test::runMessageLoopUntil;
namespace ids = tracks::TrackPropertyIds;

/** Albums "A" by X (tracks 1, 2) and "B" by Y (track 3); track 4 has none. The strip follows the
    collection's album stage over the tracks listed, on screen in the collection's look. */
class AlbumStrip : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    AlbumStrip()
    {
        open ({ musicRow (1, "album, albumArtist", "'A', 'X'"), musicRow (2, "album, albumArtist", "'A', 'X'"),
                musicRow (3, "album, albumArtist", "'B', 'Y'"), musicRow (4),
                "INSERT INTO Albums (id, title, artist) VALUES (20, 'A', 'X'), (21, 'B', 'Y')" });
        music = collection->getMusicRows();
        pipeline.setAlbumSource (core::Ref<stuff::Rows> (collection->getAlbumsRows().get()));
        pipeline.enabledInput.setValue (true);
        browser.setLookAndFeel (&look);
        browser.setBounds (0, 0, 600, 161);
        browser.addToDesktop (0);
        browser.setVisible (true);
    }

    ~AlbumStrip() override
    {
        browser.setPipeline (nullptr);
        browser.setLookAndFeel (nullptr);
    }

    void list (std::initializer_list<int> wanted)
    {
        core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (core::Ref<stuff::Rows> (music.get())));
        lube::IndexSelection kept (lube::Index (music->getSize()));
        for (const int id : wanted)
            kept.select (music->getIndex (lube::Id ((std::uint64_t) id)));
        view->getFilter().keepOnly (kept);
        pipeline.rowsInput.setValue (core::Ref<stuff::Rows> (view));
    }

    void choose (std::initializer_list<int> items)
    {
        juce::SparseSet<int> chosen;
        for (const int item : items)
            chosen.addRange ({ item, item + 1 });
        browser.getSelector()->selectedItemsPort.setValue (chosen);
    }

    bool headerBecomes (const juce::String& text)
    {
        return runMessageLoopUntil ([&] { return browser.getHeader().getText() == text; });
    }

    core::Ref<stuff::NodeRows> music;
    tracks_db::AlbumFilterPipeline pipeline;
    tracks::RepositoryLookAndFeel look;
    tracks::AlbumBrowser browser;
};

} // namespace

TEST_F (AlbumStrip, AListWithoutAlbumsShowsAllAlbumsZeroOnThePlainBackground)
{
    EXPECT_EQ (browser.getHeader().getText(), "All Albums (0)") << "detached";
    list ({ 4 });
    browser.setPipeline (&pipeline);
    EXPECT_TRUE (headerBecomes ("All Albums (0)"));
    EXPECT_TRUE (browser.isBackgroundPlain());
    EXPECT_FALSE (browser.isMarkShown());
}

TEST_F (AlbumStrip, ChoosingAlbumsNamesThemAndTheHeaderClickReturnsToAll)
{
    list ({ 1, 2, 3, 4 });
    browser.setPipeline (&pipeline);
    ASSERT_TRUE (headerBecomes ("All Albums (2)"));
    EXPECT_FALSE (browser.isBackgroundPlain());

    choose ({ 0 });
    EXPECT_TRUE (headerBecomes ("Album: A"));
    EXPECT_TRUE (browser.isMarkShown());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return pipeline.rowsOutput.getValue()->getSize() == 2; }))
        << "the table keeps album A's tracks";

    choose ({ 0, 1 });
    EXPECT_TRUE (headerBecomes ("Multiple Albums (2)"));

    // A left click on the header, no drag.
    auto& header = browser.getHeader();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent click (source, { 10.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f,
                                  0.0f, 0.0f, 0.0f, 0.0f, &header, &header, juce::Time::getCurrentTime(), { 10.0f, 10.0f },
                                  juce::Time::getCurrentTime(), 1, false);
    header.mouseUp (click);
    EXPECT_TRUE (headerBecomes ("All Albums (2)"));
    EXPECT_FALSE (browser.isMarkShown());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return pipeline.rowsOutput.getValue()->getSize() == 4; }));

    // Detached while chosen: attached again, nothing is chosen.
    choose ({ 1 });
    ASSERT_TRUE (headerBecomes ("Album: B"));
    browser.setPipeline (nullptr);
    browser.setPipeline (&pipeline);
    EXPECT_TRUE (headerBecomes ("All Albums (2)"));
}

TEST_F (AlbumStrip, AnAlbumNamedLikeATranslationKeyShowsItsOwnTitle)
{
    // The title is the user's text: a translation of the same word is not used for it.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n\"A\" = \"Translated\"\n", false));
    list ({ 1, 3 });
    browser.setPipeline (&pipeline);
    choose ({ 0 });
    const bool shown = headerBecomes ("Album: A");
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    EXPECT_TRUE (shown) << browser.getHeader().getText();
}

TEST (AlbumPresentation, AnUntitledAlbumIsTheOrangeBandWithoutText)
{
    core::Ref<tracks::AlbumModel> model (new tracks::AlbumModel());
    const auto picture = tracks::AlbumObject::makePlaceholder ({}, {});
    ASSERT_EQ (picture.getWidth(), 100);
    ASSERT_EQ (picture.getHeight(), 100);
    const auto top = picture.getPixelAt (50, 0), low = picture.getPixelAt (50, 39);
    EXPECT_NEAR (top.getRed(), 0xff, 4);
    EXPECT_NEAR (top.getGreen(), 0xa5, 4);
    EXPECT_LT (low.getRed(), 20) << "towards black";
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_NE (picture.getPixelAt (x, y), juce::Colours::white) << "no text at " << x << ", " << y;
    EXPECT_EQ (picture.getPixelAt (50, 70).getAlpha(), 0) << "cleared below the band";

    const auto titled = tracks::AlbumObject::makePlaceholder ("Title", "Artist");
    bool white = false;
    for (int y = 60; y < 100 && ! white; ++y)
        for (int x = 0; x < 100 && ! white; ++x)
            white = titled.getPixelAt (x, y).getBrightness() > 0.9f;
    EXPECT_TRUE (white) << "the artist's text";
}

TEST (AlbumRows, AnAlbumRowTakesOnlyItsArtworkAndRating)
{
    tracks::AlbumRow row (lube::Id (5));
    EXPECT_TRUE (row.isPropertyEditable (ids::artwork));
    EXPECT_TRUE (row.isPropertyEditable (ids::rating));
    EXPECT_FALSE (row.isPropertyEditable (ids::album));
    EXPECT_FALSE (row.setValue (ids::album, lube::Value (std::in_place_type<lube::CaseInsensitiveStringType>, juce::String ("New"))));
    EXPECT_TRUE (row.setValue (ids::rating, lube::Value (std::int32_t (3))));
    EXPECT_EQ (row.getModel()->rating.toDouble(), 3.0);
}

TEST_F (AlbumStrip, TheAlbumsNodeShowsItsAlbumsInATable)
{
    settings::SettingsManager manager;
    tracks_db::AlbumsContentEditor editor (manager);
    editor.setBounds (0, 0, 500, 300);
    editor.addToDesktop (0);
    editor.setVisible (true);

    auto root = collection->getRootNode();
    root->loadChildren();
    EXPECT_FALSE (editor.canEdit (root->getChild ("Music").get())) << "only the albums node";
    ASSERT_TRUE (editor.canEdit (root->getChild ("Albums").get()));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return editor.getRowsTable().getRowCount().getValue() == 2; }));
    EXPECT_EQ (editor.getTable().getBrowsableId(), ids::album);

    editor.detach();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return editor.getRowsTable().getRowCount().getValue() == 0; }));
}
