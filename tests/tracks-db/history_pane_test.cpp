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
#include "tracks-db/history/HistoryContentEditor.h"
#include "tracks/TracksSettingsProvider.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::musicRow;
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

} // namespace
