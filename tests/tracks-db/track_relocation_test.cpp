// Relocating further missing tracks by the change of folder one relocation made, over a real
// collection file and real files.
#include "CollectionFixture.h"

#include "stuff/Questions.h"
#include "stuff/Row.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks-db/missing/TrackRelocation.h"
#include "tracks/VirtualTrack.h"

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

// A virtual-track file on disk naming its two parts.
juce::File writeVirtualTrack (const juce::File& file, const juce::String& audio, const juce::String& video)
{
    tracks::VirtualTrack document (audio, 0.0, 60.0);
    document.setVideo (video, 0.0, 1.0);
    EXPECT_TRUE (document.write (file));
    return file;
}

tracks::VirtualTrack readVirtualTrack (const juce::File& file)
{
    tracks::VirtualTrack document;
    document.read (file);
    return document;
}

TEST_F (AdditionalRelocations, AVirtualTrackAsksOnceForPartsThatAreOneFileAndKeepsWhatWasPicked)
{
    const auto gone = folder.file ("old/clip.mp4").getFullPathName();
    const auto shared = writeVirtualTrack (folder.file ("shared.zindomedia"), gone, gone);
    const auto split = writeVirtualTrack (folder.file ("split.zindomedia"), folder.file ("old/a.wav").getFullPathName(),
                                          folder.file ("old/v.mp4").getFullPathName());
    const auto picked = folder.file ("new/clip.mp4");
    picked.getParentDirectory().createDirectory();
    picked.replaceWithText ("mp4");
    const auto row = [] (int id, const juce::File& file)
    {
        return "INSERT INTO Music (id, fullpath, duration) VALUES (" + juce::String (id) + ", '" + file.getFullPathName() + "', 60)";
    };
    open ({ row (1, shared), row (2, split) });
    auto music = collection->getMusicRows();

    juce::StringArray asked;
    std::vector<juce::File> answers { picked };
    tracks_db::setRelocationChooser ([&] (const juce::String& title, const juce::File&, const juce::String& pattern)
    {
        asked.add (title + "|" + pattern);
        auto answer = answers.empty() ? juce::File() : answers.front();
        if (! answers.empty())
            answers.erase (answers.begin());
        return answer;
    });

    EXPECT_TRUE (tracks_db::relocateMissingTrack (*music, *track (1)));
    EXPECT_EQ (asked, juce::StringArray ("Choose a new path for : clip.mp4|*.mp4"));
    EXPECT_EQ (readVirtualTrack (shared).getAudioPath(), picked.getFullPathName());
    EXPECT_EQ (readVirtualTrack (shared).getVideoPath(), picked.getFullPathName());
    EXPECT_EQ (path (1), shared.getFullPathName()) << "the track keeps its virtual-track file";
    EXPECT_EQ (tracks_db::getLastChosenFolder(), picked.getParentDirectory());

    // Two parts, asked in the order of their paths; one cancelled: the other is still written.
    asked.clear();
    answers = { juce::File(), picked };
    EXPECT_FALSE (tracks_db::relocateMissingTrack (*music, *track (2)));
    EXPECT_EQ (asked, (juce::StringArray { "Choose a new path for : a.wav|*.wav", "Choose a new path for : v.mp4|*.mp4" }));
    EXPECT_EQ (readVirtualTrack (split).getAudioPath(), folder.file ("old/a.wav").getFullPathName());
    EXPECT_EQ (readVirtualTrack (split).getVideoPath(), picked.getFullPathName());
    tracks_db::setRelocationChooser ({});
}

TEST_F (AdditionalRelocations, AVirtualTrackFollowsTheChangeOfFolderOnlyWhenEachMissingPartIsFound)
{
    const auto home = folder.file ("home");
    home.getChildFile ("Artist2").createDirectory();
    home.getChildFile ("Artist2/v.mp4").replaceWithText ("mp4");
    home.getChildFile ("Artist2/a.wav").replaceWithText ("wav");
    const auto whole = writeVirtualTrack (folder.file ("whole.zindomedia"), "C:\\Music\\Old\\Artist2\\a.wav",
                                          "C:\\Music\\Old\\Artist2\\v.mp4");
    const auto half = writeVirtualTrack (folder.file ("half.zindomedia"), "C:\\Music\\Old\\Artist9\\a.wav",
                                         "C:\\Music\\Old\\Artist2\\v.mp4");
    const auto present = folder.file ("present.mp3");
    present.replaceWithText ("mp3");
    const auto complete = writeVirtualTrack (folder.file ("complete.zindomedia"), present.getFullPathName(), present.getFullPathName());
    const auto row = [] (int id, const juce::File& file)
    {
        return "INSERT INTO Music (id, fullpath, duration) VALUES (" + juce::String (id) + ", '" + file.getFullPathName() + "', 60)";
    };
    open ({ row (1, whole), row (2, half), row (3, complete) });
    auto music = collection->getMusicRows();

    EXPECT_EQ (tracks_db::attemptAdditionalRelocations (*music, "C:\\Music\\Old\\Artist", home.getChildFile ("Artist").getFullPathName()), 1)
        << "a complete virtual track is nothing to relocate";
    EXPECT_EQ (readVirtualTrack (whole).getAudioPath(), home.getChildFile ("Artist2/a.wav").getFullPathName());
    EXPECT_EQ (readVirtualTrack (whole).getVideoPath(), home.getChildFile ("Artist2/v.mp4").getFullPathName());
    // The part found is written even though the other is still missing.
    EXPECT_EQ (readVirtualTrack (half).getVideoPath(), home.getChildFile ("Artist2/v.mp4").getFullPathName());
    EXPECT_EQ (readVirtualTrack (half).getAudioPath(), "C:\\Music\\Old\\Artist9\\a.wav");
}

} // namespace
