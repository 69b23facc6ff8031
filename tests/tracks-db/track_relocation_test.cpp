// Relocating further missing tracks by the change of folder one relocation made, over a real
// collection file and real files.
#include "CollectionFixture.h"

#include "stuff/Questions.h"
#include "stuff/Row.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks-db/missing/TrackRelocation.h"

#include <gtest/gtest.h>

namespace
{

namespace ids = tracks::TrackPropertyIds;

TEST (FolderRelocation, SwapsTheDifferingLeadingComponentsOfEitherSeparator)
{
    struct Case
    {
        const char *oldFolder, *newFolder, *path, *mapped;
    };
    const Case cases[] {
        { "C:\\Music\\Old\\Artist", "/home/dj/Music/Artist", "C:\\Music\\Old\\Artist2\\y.mp3", "/home/dj/Music/Artist2/y.mp3" },
        { "C:\\Music\\Old\\Artist", "D:\\Backup\\Artist", "C:\\Music\\Old\\Artist2\\y.mp3", "D:/Backup/Artist2/y.mp3" },
        { "/media/usb/Sets/Live", "/home/dj/Sets/Live", "/media/usb/Sets/Other/a.wav", "/home/dj/Sets/Other/a.wav" },
        // Leading components go by position only, and the comparison is exact.
        { "/a/b/Artist", "/x/Artist", "/q/r/s/t.mp3", "/x/s/t.mp3" },
        { "/a/artist", "/x/Artist", "/a/artist/t.mp3", "/x/Artist/t.mp3" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tracks_db::FolderRelocation (c.oldFolder, c.newFolder).map (c.path), c.mapped) << c.path;
}

class AdditionalRelocations : public collection_files::OpenCollection
{
protected:
    juce::String path (int id) { return track (id)->getValue (ids::fullpath).toString(); }
};

TEST_F (AdditionalRelocations, FindsTheFilesThatExistUnderTheNewFolderAndNoFolderInTheirPlace)
{
    const auto home = folder.file ("home");
    home.getChildFile ("Artist2").createDirectory();
    home.getChildFile ("Artist2/y.mp3").replaceWithText ("mp3");
    home.getChildFile ("Artist3/z.mp3").createDirectory();
    const auto present = folder.file ("kept.mp3");
    present.replaceWithText ("mp3");

    const auto row = [] (int id, const juce::String& location)
    {
        return "INSERT INTO Music (id, fullpath, duration, fileName) VALUES (" + juce::String (id) + ", '" + location + "', 60, 'x')";
    };
    open ({ row (1, "C:\\Music\\Old\\Artist2\\y.mp3"), row (2, "C:\\Music\\Old\\Artist3\\z.mp3"),
            row (3, "C:\\Music\\Old\\Artist4\\gone.mp3"), row (4, present.getFullPathName()) });
    auto music = collection->getMusicRows();

    EXPECT_EQ (tracks_db::attemptAdditionalRelocations (*music, "C:\\Music\\Old\\Artist", home.getChildFile ("Artist").getFullPathName()), 1);
    EXPECT_EQ (path (1), home.getChildFile ("Artist2/y.mp3").getFullPathName());
    EXPECT_EQ (track (1)->getValue (ids::fileName).toString(), "y.mp3");
    EXPECT_EQ (path (2), "C:\\Music\\Old\\Artist3\\z.mp3") << "a folder is no track file";
    EXPECT_EQ (path (3), "C:\\Music\\Old\\Artist4\\gone.mp3");
    EXPECT_EQ (path (4), present.getFullPathName());
}

TEST (AdditionalRelocationTexts, AskWithTheFolderAndReportTheCount)
{
    juce::StringArray asked;
    stuff::setQuestionAsker ([&] (const stuff::Question& q)
    {
        asked.add (q.title + "|" + q.text + "|" + q.buttons.joinIntoString ("/"));
        return 1;
    });
    EXPECT_TRUE (tracks_db::askForAdditionalRelocations ("Artist"));
    stuff::setQuestionAsker ({});
    EXPECT_EQ (asked, juce::StringArray ("Missing Tracks Resolver|Would you like to attempt additional missing tracks relocations "
                                         "using this folder?\n\n'Artist'|Yes/No"));

    EXPECT_EQ (tracks_db::getAdditionalRelocationsText (0), "No additional tracks were found.");
    EXPECT_EQ (tracks_db::getAdditionalRelocationsText (1), "One additional track was found.");
    EXPECT_EQ (tracks_db::getAdditionalRelocationsText (12), "12 additional tracks were found.");
}

TEST_F (AdditionalRelocations, RelocatingOneTrackOffersItsExtensionAndRefusesPresentOrKnownFiles)
{
    const auto present = folder.file ("here.mp3");
    present.replaceWithText ("mp3");
    const auto known = folder.file ("known.mp3");
    known.replaceWithText ("mp3");
    const auto picked = folder.file ("new/x.mp3");
    picked.getParentDirectory().createDirectory();
    picked.replaceWithText ("mp3");
    const auto row = [] (int id, const juce::String& location)
    {
        return "INSERT INTO Music (id, fullpath, duration) VALUES (" + juce::String (id) + ", '" + location + "', 60)";
    };
    open ({ row (1, present.getFullPathName()), row (2, known.getFullPathName()), row (3, "C:\\Music\\Old\\Artist\\x.mp3") });
    auto music = collection->getMusicRows();

    juce::StringArray notices, asked;
    stuff::setNoticeTeller ([&] (const stuff::Notice& notice) { notices.add (notice.title + "|" + notice.text); });
    std::vector<juce::File> answers { known, picked };
    tracks_db::setRelocationChooser ([&] (const juce::String& title, const juce::File&, const juce::String& pattern)
    {
        asked.add (title + "|" + pattern);
        auto answer = answers.front();
        answers.erase (answers.begin());
        return answer;
    });

    EXPECT_FALSE (tracks_db::relocateMissingTrack (*music, *track (1)));
    EXPECT_EQ (notices, juce::StringArray ("Track Relocation Error|The track is not missing. It cannot be relocated."));
    EXPECT_TRUE (asked.isEmpty());

    notices.clear();
    EXPECT_TRUE (tracks_db::relocateMissingTrack (*music, *track (3)));
    EXPECT_EQ (asked, (juce::StringArray { "Choose a new path for : x.mp3|*.mp3", "Choose a new path for : x.mp3|*.mp3" }))
        << "asked again after the known file";
    EXPECT_EQ (notices, juce::StringArray ("Track Relocation Error|This track is already part of the library.\nPlease select another file."));
    EXPECT_EQ (path (3), picked.getFullPathName());
    EXPECT_EQ (track (3)->getValue (ids::fileName).toString(), "x.mp3");
    EXPECT_EQ (tracks_db::getLastChosenFolder(), picked.getParentDirectory());

    // A cancelled chooser leaves the track alone.
    answers = { juce::File() };
    const auto before = path (2);
    known.deleteFile();
    EXPECT_FALSE (tracks_db::relocateMissingTrack (*music, *track (2)));
    EXPECT_EQ (path (2), before);

    tracks_db::setRelocationChooser ({});
    stuff::setNoticeTeller ({});
}

} // namespace
