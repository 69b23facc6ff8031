// The history pane over a real collection file: the strip of recorded files above the shared
// tracks editor, its layout, titles and highlights.
#include "CollectionFixture.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "settings/SettingsManager.h"
#include "stuff/NodeRows.h"
#include "stuff/RepositoryRegistry.h"
#include "lube/types/IdSelection.h"
#include "lube/types/IndexSelection.h"
#include "stuff/TableEditor.h"
#include "remote_media/ServiceManager.h"
#include "support/FakeOnlineService.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/Query.h"
#include "lube/types/ObjectType.h"
#include "tracks-db/history/HistoryContentEditor.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TracksSettingsProvider.h"

#include <gtest/gtest.h>


// The program-wide service manager takes its plug-ins from the test slots.
[[maybe_unused]] const bool fakeServicesInstalled = zindo::test::FakeServiceSlots::install();

namespace
{

using collection_files::musicRow;
namespace ids = tracks::TrackPropertyIds;
using zindo::test::runMessageLoopUntil;

constexpr int historyRoot = 0x60000000;

// A history row: id, folder flag, parent, name, creation time, recording flag, then the seven
// recorded-input ids (video, mix, channels A to D, auxiliary).
juce::String historyRow (int id, bool folder, bool recording, std::array<int, 7> inputs = {})
{
    juce::String values;
    for (auto input : inputs)
        values << ", " << input;
    return "INSERT INTO History VALUES (" + juce::String (id) + ", " + juce::String (folder ? 1 : 0) + ", "
           + juce::String (historyRoot) + ", 'H" + juce::String (id) + "', 0, " + juce::String (recording ? 1 : 0) + values + ")";
}

class HistoryPane : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    void start (const juce::StringArray& seed, int width)
    {
        open (seed);
        settings.registerProvider (textHeight);
        tracks::registerTrackPaneProfiles (settings);
        content = std::make_unique<tracks::TracksContentEditor> (settings);
        pane = std::make_unique<tracks_db::HistoryContentEditor> (*content);
        pane->setBounds (0, 0, width, 700);
        pane->addToDesktop (0);
        pane->setVisible (true);
    }

    ~HistoryPane() override
    {
        if (pane != nullptr)
            pane->detach();
        pane.reset();
        content.reset();
        tracks::unregisterTrackPaneProfiles (settings);
        settings.unregisterProvider (textHeight);
    }

    core::Ref<stuff::Node> session (int id)
    {
        auto history = collection->getHistoryNode();
        history->loadChildren();
        return history->getChild ("H" + juce::String (id));
    }

    juce::StringArray headerBounds()
    {
        juce::StringArray shown;
        for (int i = 0; i < 7; ++i)
            if (auto& header = pane->getRecordHeader (i); header.isVisible())
                shown.add (juce::String (i) + ":" + header.getBounds().toString());
        return shown;
    }

    tracks::TracksSettingsProvider textHeight;
    settings::SettingsManager settings;
    std::unique_ptr<tracks::TracksContentEditor> content;
    std::unique_ptr<tracks_db::HistoryContentEditor> pane;
};

TEST_F (HistoryPane, OneRecordedMixTakesTheWholeWidthAboveTheList)
{
    start ({ musicRow (1, "name", "'Mix'"), historyRow (10, false, true, { 0, 1, 0, 0, 0, 0, 0 }) }, 900);
    ASSERT_TRUE (pane->canEdit (session (10).get()));
    EXPECT_EQ (headerBounds(), juce::StringArray ("1:0 0 900 60"));
    EXPECT_EQ (pane->getViewport().getBounds(), juce::Rectangle<int> (0, 0, 900, 60));
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 60, 900, 640));
    EXPECT_EQ (pane->getRecordHeader (1).getTitle(), "Mix");
    EXPECT_TRUE (pane->getRecordHeader (1).getTitleFont().isBold());

    // A narrow editor still gives the header 500 pixels.
    pane->setSize (400, 700);
    EXPECT_EQ (headerBounds(), juce::StringArray ("1:0 0 500 60"));
}

TEST_F (HistoryPane, ThreeRecordedFilesOverflowIntoAScrollingStrip)
{
    start ({ musicRow (1), musicRow (2), musicRow (3), historyRow (10, false, true, { 0, 1, 2, 3, 0, 0, 0 }) }, 1200);
    ASSERT_TRUE (pane->canEdit (session (10).get()));
    EXPECT_EQ (headerBounds(), (juce::StringArray { "1:0 0 500 60", "2:500 0 500 60", "3:1000 0 500 60" }));
    EXPECT_EQ (pane->getStrip().getBounds(), juce::Rectangle<int> (0, 0, 1500, 60));
    const int scrollBar = pane->getViewport().getScrollBarThickness();
    EXPECT_GT (scrollBar, 0);
    EXPECT_EQ (pane->getViewport().getHeight(), 60 + scrollBar);
    EXPECT_EQ (content->getY(), 60 + scrollBar);
}

TEST_F (HistoryPane, APlainSessionShowsNoStripAndAFolderIsRefused)
{
    start ({ musicRow (1), historyRow (10, false, false, { 0, 1, 0, 0, 0, 0, 0 }), historyRow (11, true, false),
             historyRow (12, false, true, { 0, 77, 0, 0, 0, 0, 0 }) },
           900);
    ASSERT_TRUE (pane->canEdit (session (10).get()));
    EXPECT_TRUE (headerBounds().isEmpty());
    EXPECT_EQ (pane->getViewport().getHeight(), 0);
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 900, 700));

    EXPECT_FALSE (pane->canEdit (session (11).get()));

    // A recorded id the collection does not hold gives no header either.
    ASSERT_TRUE (pane->canEdit (session (12).get()));
    EXPECT_TRUE (headerBounds().isEmpty());
    EXPECT_EQ (content->getY(), 0);
}

TEST_F (HistoryPane, ANamelessRecordingShowsTheUnknownTitleInItalics)
{
    start ({ musicRow (1, "name", "''"), historyRow (10, false, true, { 0, 1, 0, 0, 0, 0, 0 }) }, 900);
    ASSERT_TRUE (pane->canEdit (session (10).get()));
    EXPECT_EQ (pane->getRecordHeader (1).getTitle(), "Unkonwn title");
    EXPECT_TRUE (pane->getRecordHeader (1).getTitleFont().isItalic());
    EXPECT_FALSE (pane->getRecordHeader (1).getTitleFont().isBold());
}

TEST_F (HistoryPane, SelectingOneRecordedFileHighlightsItsHeaderAndTwoClearEveryHighlight)
{
    start ({ musicRow (1), musicRow (2), musicRow (3), historyRow (10, false, true, { 0, 1, 2, 0, 0, 0, 0 }),
             "INSERT INTO HistoryTracks (trackID, playlistID, trackNo) VALUES (1, 10, 1)",
             "INSERT INTO HistoryTracks (trackID, playlistID, trackNo) VALUES (2, 10, 2)",
             "INSERT INTO HistoryTracks (trackID, playlistID, trackNo) VALUES (3, 10, 3)" },
           1200);
    ASSERT_TRUE (pane->canEdit (session (10).get()));
    auto& table = content->getTable();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return table.getTable()->getRowCount() == 3; }));

    const auto select = [&] (std::initializer_list<int> positions)
    {
        lube::IndexSelection chosen (table.getTable()->getRowCount());
        for (auto position : positions)
            chosen.select (lube::Index (position));
        table.setSelection (chosen);
    };

    select ({ 1 });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return pane->getRecordHeader (2).isHighlighted(); }));
    EXPECT_FALSE (pane->getRecordHeader (1).isHighlighted());

    select ({ 0, 1 });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! pane->getRecordHeader (2).isHighlighted(); }));
    EXPECT_FALSE (pane->getRecordHeader (1).isHighlighted());

    // A single entry that is no recorded file highlights nothing.
    select ({ 0 });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return pane->getRecordHeader (1).isHighlighted(); }));
    select ({ 2 });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! pane->getRecordHeader (1).isHighlighted(); }));
    EXPECT_FALSE (pane->getRecordHeader (2).isHighlighted());
}

juce::MouseEvent pressOn (juce::Component& component)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> at (10.0f, 10.0f);
    return juce::MouseEvent (source, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}

TEST_F (HistoryPane, AClickedHeaderBecomesTheEditorsRowsAndADragCarriesItsAddressAndMediaType)
{
    start ({ musicRow (1), musicRow (2), historyRow (10, false, true, { 0, 1, 2, 0, 0, 0, 0 }) }, 1200);
    ASSERT_TRUE (pane->canEdit (session (10).get()));
    auto& mix = pane->getRecordHeader (1);
    auto& deckA = pane->getRecordHeader (2);

    pane->mouseDown (pressOn (deckA));
    EXPECT_TRUE (deckA.isHighlighted());
    pane->mouseDown (pressOn (mix));
    EXPECT_TRUE (mix.isHighlighted());
    EXPECT_FALSE (deckA.isHighlighted());
    auto rows = pane->rowsPort.getValue();
    ASSERT_NE (rows, nullptr);
    ASSERT_EQ (rows->getSize(), 1);
    EXPECT_EQ (rows->getRow (0)->getId(), lube::Id ((std::uint64_t) 1));
    EXPECT_EQ (pane->uriPort.getValue(), mix.getTrackUri());

    // The drag's text is the pool's key of the track's address with the media type appended.
    stuff::DragAndDropDataPool pool;
    const auto description = mix.makeDragDescription (&pool);
    ASSERT_TRUE (description.endsWith (";mediaType=" + mix.getTrack()->getValue (ids::mediaType).toString())) << description;
    const auto dropped = pool.get (description).getObject<stuff::Uri>();
    ASSERT_NE (dropped, nullptr) << "the pool's entry is renamed with the suffix";
    auto found = stuff::findRows (*dropped, true);
    ASSERT_NE (found, nullptr);
    ASSERT_EQ (found->getSize(), 1);
    EXPECT_EQ (found->getRow (0)->getId(), lube::Id ((std::uint64_t) 1));
}

TEST_F (HistoryPane, TheBrowseMenuOffersTheServicesThatTakeTheFileAndSharesWithTheSession)
{
    folder.file ("mix.wav").replaceWithText ("wav");
    start ({ "INSERT INTO Music (id, fullpath, duration, name) VALUES (1, '" + folder.file ("mix.wav").getFullPathName() + "', 60, 'Mix')",
             historyRow (10, false, true, { 0, 1, 0, 0, 0, 0, 0 }) },
           900);
    ASSERT_TRUE (pane->canEdit (session (10).get()));
    auto& header = pane->getRecordHeader (1);

    using zindo::test::FakeServiceSlots;
    FakeServiceSlots::clear();
    lube::CommandPopupMenu none;
    EXPECT_FALSE (header.fillShareMenu (none)) << "no service, no menu";

    FakeServiceSlots::use ("Tapes", { "ogg" }, 2);
    const auto waves = FakeServiceSlots::use ("Waves", { "wav", "aiff" }, 2);
    FakeServiceSlots::use ("Films", { "mp4" }, 1);
    FakeServiceSlots::use ("Discs", { "mp3" }, 2);
    lube::CommandPopupMenu menu;
    ASSERT_TRUE (header.fillShareMenu (menu));
    ASSERT_EQ (menu.getNumCommands(), 2) << "a service of another kind is no target of a recorded file, nor one taking "
                                            "only what the recording cannot become";
    EXPECT_EQ (menu.getCommand (0)->getText(), "Waves") << "a service that takes the file comes first";
    EXPECT_EQ (menu.getCommand (1)->getText(), "Tapes") << "then one the transcoder serves";
    EXPECT_EQ (menu.getCommand (0)->getName(), "share-track");

    menu.perform (menu.getCommand (0)->getItemId());
    ASSERT_EQ (waves->shared.size(), 1u);
    EXPECT_EQ (waves->shared.front().uploadPath, folder.file ("mix.wav").getFullPathName());

    FakeServiceSlots::clear();
}

TEST (HistoryRecordHeader, ArtworkIsCroppedToItsShapeAtFiftyPixels)
{
    EXPECT_EQ (tracks_db::HistoryRecordHeaderComponent::composeArtwork (juce::Image (juce::Image::RGB, 300, 300, true)).getBounds(),
               juce::Rectangle<int> (0, 0, 50, 50));
    EXPECT_EQ (tracks_db::HistoryRecordHeaderComponent::composeArtwork (juce::Image (juce::Image::RGB, 400, 200, true)).getBounds(),
               juce::Rectangle<int> (0, 0, 50, 25));
    EXPECT_EQ (tracks_db::HistoryRecordHeaderComponent::composeArtwork (juce::Image (juce::Image::RGB, 100, 200, true)).getBounds(),
               juce::Rectangle<int> (0, 0, 25, 50));
    EXPECT_EQ (tracks_db::HistoryRecordHeaderComponent::composeArtwork ({}).getBounds(), juce::Rectangle<int> (0, 0, 50, 50))
        << "without artwork, the empty framed square";

    // The picture keeps its colour in the middle of the composed square.
    juce::Image red (juce::Image::RGB, 60, 60, false);
    red.clear (red.getBounds(), juce::Colours::red);
    EXPECT_EQ (tracks_db::HistoryRecordHeaderComponent::composeArtwork (red).getPixelAt (25, 25).getRed(), 255);
}

} // namespace
