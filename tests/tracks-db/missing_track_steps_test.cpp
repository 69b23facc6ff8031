// The steps behind the track menus and the missing-tracks window, as their commands run them,
// over a real collection file and real files; the status marks registered as at start-up.
#include "CollectionFixture.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "stuff/Query.h"
#include "stuff/Questions.h"
#include "stuff/Row.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks-db/missing/MissingTrackSteps.h"
#include "tracks-db/missing/TrackRelocation.h"
#include "vmod/TrackStatusItems.h"

#include <gtest/gtest.h>

namespace
{

namespace ids = tracks::TrackPropertyIds;

class MissingTrackSteps : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    MissingTrackSteps() { vmod::registerTrackStatusItems(); }

    ~MissingTrackSteps() override
    {
        tracks_db::setRelocationChooser ({});
        stuff::setNoticeTeller ({});
        stuff::setQuestionAsker ({});
    }

    stuff::Uri library() const { return collection->getRootNode()->getChild ("Music")->getUri(); }

    stuff::Uri selection (std::initializer_list<int> ids) const
    {
        lube::IdSelection chosen;
        for (auto id : ids)
            chosen.add (lube::Id ((std::uint64_t) id));
        return stuff::Uri (library(), stuff::IdSelectionQuery (chosen));
    }

    juce::String path (int id) { return track (id)->getValue (ids::fullpath).toString(); }

    static juce::String row (int id, const juce::String& location)
    {
        return "INSERT INTO Music (id, fullpath, duration, fileName) VALUES (" + juce::String (id) + ", '" + location + "', 60, 'x')";
    }

    // Records what the resolver was handed.
    struct Resolver : tracks_db::MissingTracksResolver
    {
        explicit Resolver (juce::StringArray& log) : calls (log) {}
        void resolve (const core::Ref<stuff::Rows>& collectionRows, const core::Ref<stuff::Rows>& tracks) override
        {
            juce::StringArray ids;
            for (int i = 0; i < tracks->getSize(); ++i)
                ids.add (juce::String ((juce::int64) tracks->getRow (i)->getId().getValue()));
            calls.add (juce::String (collectionRows->getSize()) + ":" + ids.joinIntoString (","));
        }
        juce::StringArray& calls;
    };
};

TEST_F (MissingTrackSteps, RelocatingFromAWindowsFolderOffersTheSameChangeForTheOtherMissingTracks)
{
    const auto home = folder.file ("home/dj/Music");
    const auto picked = home.getChildFile ("Artist/x.mp3");
    const auto other = home.getChildFile ("Artist2/y.mp3");
    picked.getParentDirectory().createDirectory();
    other.getParentDirectory().createDirectory();
    picked.replaceWithText ("mp3");
    other.replaceWithText ("mp3");
    const auto present = folder.file ("here.mp3");
    present.replaceWithText ("mp3");
    open ({ row (1, "C:\\Music\\Old\\Artist\\x.mp3"), row (2, "C:\\Music\\Old\\Artist2\\y.mp3"), row (3, present.getFullPathName()) });

    juce::StringArray notices, questions;
    stuff::setNoticeTeller ([&] (const stuff::Notice& notice) { notices.add (notice.title + "|" + notice.text); });
    stuff::setQuestionAsker ([&] (const stuff::Question& question)
    {
        questions.add (question.text);
        return 1;
    });
    tracks_db::setRelocationChooser ([&] (const juce::String&, const juce::File&, const juce::String&) { return picked; });

    // A present track is refused, and the command fails.
    auto refused = tracks_db::makeRelocateTrackCommand (library(), selection ({ 3 }));
    EXPECT_EQ (refused->getName(), "Relocating Track...");
    auto failure = refused->execute();
    ASSERT_NE (failure, nullptr);
    EXPECT_EQ (failure->getCode(), 1);
    EXPECT_EQ (notices, juce::StringArray ("Track Relocation Error|The track is not missing. It cannot be relocated."));
    EXPECT_EQ (tracks_db::makeRelocateTrackCommand (library(), selection ({ 1, 2 }))->execute()->getCode(), 1)
        << "one file for two tracks is no relocation";

    notices.clear();
    EXPECT_EQ (tracks_db::makeRelocateTrackCommand (library(), selection ({ 1 }))->execute(), nullptr);
    EXPECT_EQ (path (1), picked.getFullPathName());
    EXPECT_FALSE (tracks_db::isTrackMissing (track (1).get()));
    EXPECT_FALSE (tracks_db::hasTrackStatusFlag (*track (1), tracks::TrackStatusItem::remoteTrackKind));
    EXPECT_EQ (tracks_db::getLastMissingFolderPath(), "C:\\Music\\Old\\Artist");

    // "Yes": the change of folder runs in its window, and the count is reported.
    tracks_db::checkTrackAvailability (*track (2));
    ASSERT_TRUE (tracks_db::isTrackMissing (track (2).get()));
    EXPECT_EQ (tracks_db::offerAdditionalRelocations (library()), 1);
    EXPECT_EQ (questions, juce::StringArray ("Would you like to attempt additional missing tracks relocations using this folder?\n\n'Artist'"));
    EXPECT_EQ (path (2), other.getFullPathName());
    EXPECT_EQ (track (2)->getValue (ids::fileName).toString(), "y.mp3");
    EXPECT_FALSE (tracks_db::isTrackMissing (track (2).get()));
    EXPECT_EQ (notices, juce::StringArray ("Missing Tracks Resolver|One additional track was found."));
}

TEST_F (MissingTrackSteps, TheResolversGetTheCheckedCollectionTracksOfTheLibraryOrTheSelection)
{
    const auto present = folder.file ("here.mp3");
    present.replaceWithText ("mp3");
    open ({ row (1, present.getFullPathName()), row (2, folder.file ("gone.mp3").getFullPathName()),
            row (3, folder.file ("lost.mp3").getFullPathName()),
            "INSERT INTO History VALUES (10, 0, " + juce::String (0x60000000) + ", 'Friday', 0, 0, 0, 0, 0, 0, 0, 0, 0)",
            "INSERT INTO HistoryTracks (trackID, playlistID, trackNo) VALUES (3, 10, 1)",
            "INSERT INTO HistoryTracks (trackID, playlistID, trackNo) VALUES (2, 10, 2)" });

    juce::StringArray calls;
    auto all = tracks_db::makeResolveMissingLibraryTracksCommand (library(), std::make_unique<Resolver> (calls));
    EXPECT_EQ (all->getName(), "Resolving missing collection tracks...");
    EXPECT_EQ (all->execute(), nullptr);
    EXPECT_EQ (calls, juce::StringArray ("3:1,2,3"));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return tracks_db::isTrackMissing (track (3).get()); }))
        << "the check in its window marked the missing files";
    EXPECT_TRUE (tracks_db::isTrackMissing (track (2).get()));
    EXPECT_FALSE (tracks_db::isTrackMissing (track (1).get()));

    calls.clear();
    EXPECT_EQ (collection->resolveMissingTracks (std::make_unique<Resolver> (calls)), nullptr);
    EXPECT_EQ (calls, juce::StringArray ("3:1,2,3")) << "the collection's own check of all its tracks";

    calls.clear();
    EXPECT_EQ (tracks_db::makeResolveMissingTracksCommand (library(), selection ({ 1, 3 }), std::make_unique<Resolver> (calls))->execute(),
               nullptr);
    EXPECT_EQ (calls, juce::StringArray ("3:1,3"));

    // A list's entries stand for their collection tracks; an address that names nothing
    // resolves nothing and still succeeds.
    calls.clear();
    EXPECT_EQ (tracks_db::makeResolveAllMissingTracksCommand (library(), library(), std::make_unique<Resolver> (calls))->execute(), nullptr);
    EXPECT_EQ (calls, juce::StringArray ("3:1,2,3"));
    // A history session's entries are handed on as the collection tracks they stand for.
    auto history = collection->getHistoryNode();
    history->loadChildren();
    auto session = history->getChild ("Friday");
    ASSERT_NE (session, nullptr);
    calls.clear();
    EXPECT_EQ (tracks_db::makeResolveAllMissingTracksCommand (library(), session->getUri(), std::make_unique<Resolver> (calls))->execute(),
               nullptr);
    EXPECT_EQ (calls, juce::StringArray ("3:2,3"));
    ASSERT_EQ (tracks_db::toCollectionRows (collection->getMusicRows(), session->getRows())->getSize(), 2);
    EXPECT_NE (dynamic_cast<tracks_db::CollectionTrack*> (
                   tracks_db::toCollectionRows (collection->getMusicRows(), session->getRows())->getRow (0)),
               nullptr);

    calls.clear();
    EXPECT_EQ (tracks_db::makeResolveAllMissingTracksCommand (library(), stuff::Uri ("database-tracks:///Nowhere"),
                                                              std::make_unique<Resolver> (calls))
                   ->execute(),
               nullptr);
    EXPECT_TRUE (calls.isEmpty());
}

} // namespace
