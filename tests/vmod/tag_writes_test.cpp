// The tag update over a thousand MP3 files of a real collection: the files are written on the
// worker thread of the "Write All Tags" window, the message thread goes on dispatching all the
// while, and Cancel stops between two files, each file written whole or not at all. A batch of
// one value over the thousand tracks writes their files the same way.

#include "HookedCollectionInput.h"

#include "support/GuiTest.h"
#include "support/MessageThreadWatch.h"
#include "tracks-db/CollectionFixture.h"

#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTrackTagger.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "lube/types/StringTypes.h"
#include "settings/SettingsManager.h"
#include "stuff/BatchRowUpdaters.h"
#include "tracks/KeyType.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/MediaFixtures.h"
#include "vice/ViceThreadWithProgressWindow.h"
#include "vmod/TrackMaintenanceCommands.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{

constexpr int fileCount = 1000;

class TagWrites : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    /** A thousand untagged MP3 files, each a track of the collection named "Title n". */
    void openThousandFiles()
    {
        juce::StringArray seed { "BEGIN" };
        const auto bytes = tracks::test::makeMp3 (40);
        for (int n = 1; n <= fileCount; ++n)
        {
            const auto mp3 = mp3File (n);
            ASSERT_TRUE (mp3.getParentDirectory().createDirectory());
            ASSERT_TRUE (mp3.replaceWithData (bytes.getData(), bytes.getSize()));
            seed.add ("INSERT INTO Music (id, fullpath, duration, name, artist, album, bpm) VALUES (" + juce::String (n) + ", '"
                      + mp3.getFullPathName() + "', 1.0, 'Title " + juce::String (n) + "', 'Artist', 'Album', 124)");
        }
        seed.add ("COMMIT");
        open (seed);
    }

    juce::File mp3File (int n) { return folder.file ("music/" + juce::String (n) + ".mp3"); }

    /** The title the file's tags hold now, read afresh; "?" when the file does not read as an
        MP3 of its length any more. */
    juce::String titleInFile (int n)
    {
        tracks::MediaFileInfo info (mp3File (n).getFullPathName(), false);
        return info.duration > 0.5 ? info.title : juce::String ("?");
    }

    core::Ref<stuff::Rows> music() { return core::Ref<stuff::Rows> (collection->getMusicRows().get()); }

    /** The progress window showing now, if any. */
    static vice::ViceThreadWithProgressWindow::ProgressWindow* shownWindow()
    {
        return dynamic_cast<vice::ViceThreadWithProgressWindow::ProgressWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    vmod_test::HookedCollectionInput input;
};

TEST_F (TagWrites, AThousandFilesAreWrittenWhileTheMessageThreadGoesOnDispatching)
{
    openThousandFiles();
    int windowsSeen = 0;
    zindo::test::MessageThreadWatch watch;
    struct Looker : juce::Timer
    {
        std::function<void()> look;
        void timerCallback() override { look(); }
    } looker;
    looker.look = [&] { windowsSeen += shownWindow() != nullptr ? 1 : 0; };
    looker.startTimer (20);

    watch.restart();
    const auto started = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (vmod::UpdateTracksTagCommand (music()).execute(), nullptr);
    const auto tookMs = juce::Time::getMillisecondCounterHiRes() - started;
    looker.stopTimer();

    // Written under the lock, the files hold the message thread 15 s or more; a loaded
    // machine's scheduling holds it a few hundred ms at most.
    EXPECT_LT (watch.getLongestBlockMs(), 3000.0) << "the whole write took " << tookMs << " ms";
    EXPECT_GT (watch.getTicks(), 0);
    EXPECT_GT (windowsSeen, 0) << "the window shows while the files are written";
    std::cout << "[          ] longest block of the message thread " << watch.getLongestBlockMs() << " ms in " << tookMs
              << " ms of writing\n";
    for (const int n : { 1, 2, 500, 999, 1000 })
        EXPECT_EQ (titleInFile (n), "Title " + juce::String (n));
}

// The batch's rows change under the message manager's lock, their files are written between
// its slices: the window's thread goes on dispatching, and every file holds the value after.
TEST_F (TagWrites, ABatchOfOneGenreOverAThousandTracksWritesEachFileWithoutHoldingTheMessageThread)
{
    settings::SettingsManager store;
    settings::SettingDescriptor writeTags { tracks_db::TracksDbSettingsProvider::writeInFilesTags };
    settings::SettingDescriptor notation { tracks::KeyType::keyNotationSetting };
    writeTags.declareSimple ("Write in files tags", settings::PropertyValue (true));
    notation.declareSimple ("Key Notation", settings::PropertyValue (0));
    store.addDescriptor (writeTags);
    store.addDescriptor (notation);
    tracks_db::CollectionTrackTagger::startListening (store);
    struct StopListening
    {
        ~StopListening()
        {
            tracks_db::CollectionTrackTagger::clearCache();
            tracks_db::CollectionTrackTagger::stopListening();
        }
    } stopListening;

    openThousandFiles();
    zindo::test::MessageThreadWatch watch;
    watch.restart();
    const auto started = juce::Time::getMillisecondCounterHiRes();
    stuff::BatchRowCellValueUpdater batch (music(), tracks::TrackPropertyIds::genre,
                                           lube::Value (std::in_place_type<lube::StringType>, juce::String ("Deep House")));
    batch.runBatch();
    const auto tookMs = juce::Time::getMillisecondCounterHiRes() - started;
    ASSERT_TRUE (batch.hasChanged());
    tracks_db::CollectionTrackTagger::clearCache();

    std::cout << "[          ] longest block of the message thread " << watch.getLongestBlockMs() << " ms in " << tookMs
              << " ms of the batch\n";
    // Written under the lock, the files hold the message thread for about the whole batch (1.9 s
    // here unloaded, far longer on a loaded machine, which also holds it a few hundred ms by its
    // scheduling): the bound is half the batch's own time, at least 800 ms.
    EXPECT_LT (watch.getLongestBlockMs(), std::max (800.0, tookMs / 2.0));
    EXPECT_GT (watch.getTicks(), 0);
    for (int n = 1; n <= fileCount; ++n)
    {
        tracks::MediaFileInfo info (mp3File (n).getFullPathName(), false);
        ASSERT_EQ (info.genre, "Deep House") << "file " << n;
        ASSERT_GT (info.duration, 0.5) << "file " << n << " no longer reads as its MP3";
    }
}

TEST_F (TagWrites, CancelStopsBetweenTwoFilesAndLeavesEveryFileWhole)
{
    openThousandFiles();
    struct Canceller : juce::Timer
    {
        void timerCallback() override
        {
            auto* window = shownWindow();
            auto* bar = window != nullptr ? window->getProgressBar (0) : nullptr;
            // Once a tenth is written, as a user who changed their mind.
            if (bar == nullptr || bar->getDisplayedText().getIntValue() < 10 || window->getButton (0) == nullptr)
                return;
            window->getButton (0)->triggerClick();
            stopTimer();
            clicked = true;
        }
        bool clicked = false;
    } canceller;
    canceller.startTimer (5);

    const auto result = vmod::UpdateTracksTagCommand (music()).execute();
    ASSERT_TRUE (canceller.clicked);
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->getCode(), 0);
    const auto* status = dynamic_cast<const lube::Status*> (result.get());
    ASSERT_NE (status, nullptr);
    EXPECT_EQ (status->getMessage(), "Aborted");

    // The files are written in order: a first run of them holds the new titles, the rest none
    // (the reader then names a file's track after the file); every one still reads as the MP3
    // it was.
    int written = 0;
    while (written < fileCount && titleInFile (written + 1) == "Title " + juce::String (written + 1))
        ++written;
    EXPECT_GE (written, fileCount / 20);
    EXPECT_LT (written, fileCount) << "Cancel stopped nothing";
    for (int n = written + 1; n <= fileCount; ++n)
        ASSERT_EQ (titleInFile (n), juce::String (n)) << "file " << n << " after " << written << " written";
}

} // namespace
