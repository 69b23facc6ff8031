// Older peak files written with python3's struct to the older programs' layout, read by the
// peak reader; the finder over a real settings store.

#include "legacy/Peak.h"
#include "legacy/VlkFinder.h"

#include "LegacyFixtures.h"

#include "settings/SettingsManager.h"
#include "settings/SettingsProvider.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using legacy::PeakFileContents;
using legacy::test::Folder;
using legacy::test::writePeakFile;

TEST (OlderPeakFiles, HeaderFieldsCuesLoopAndPeaksAreTakenOver)
{
    Folder folder;
    const auto file = folder.root.getChildFile ("a.mp3.vlk");

    struct Case
    {
        const char* fields;
        double gain;
        std::vector<std::pair<int, double>> cues;
        bool hasLoop;
    };

    const std::vector<Case> cases {
        { "gain=1", 0.0, {}, false },
        { "gain=0", -1.0, {}, false },
        { "gain=4, cue2=1500.0", 3.0, { { 2, 1500.0 } }, false },
        { "cue0=0.0, cue3=9000.5, loopin=1000.0", 0.0, { { 0, 0.0 }, { 3, 9000.5 } }, true },
        { "loopout=2000.0", 0.0, {}, true },
        { "cue1=10.0, tag='ExtCuePositions', ext=[-1.0, 4000.0, 5000.0]", 0.0, { { 1, 10.0 }, { 5, 4000.0 }, { 6, 5000.0 } }, false },
        { "cue1=10.0, tag='Other', ext=[4000.0]", 0.0, { { 1, 10.0 } }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fields);
        ASSERT_TRUE (writePeakFile (file, c.fields));
        PeakFileContents contents;
        ASSERT_TRUE (contents.load (file));
        EXPECT_DOUBLE_EQ (contents.gain, c.gain);
        EXPECT_DOUBLE_EQ (contents.tempo, 120.0);
        EXPECT_EQ (contents.cues, c.cues);
        EXPECT_EQ (contents.hasLoop, c.hasLoop);
        EXPECT_EQ (contents.peakCount, 4);
        EXPECT_EQ (contents.peakPairs, (std::vector<std::uint16_t> { 1 + 256 * 5, 2 + 256 * 6, 3 + 256 * 7, 4 + 256 * 8 }));
        // 2 s over 4 peaks.
        EXPECT_DOUBLE_EQ (contents.grain, 500.0);
    }

    // One channel only: the second is zero bytes of the same length.
    ASSERT_TRUE (writePeakFile (file, "mode=1, peaks0=[9, 8, 7]"));
    PeakFileContents single;
    ASSERT_TRUE (single.load (file));
    EXPECT_EQ (single.channel0, (std::vector<std::uint8_t> { 9, 8, 7 }));
    EXPECT_EQ (single.channel1, (std::vector<std::uint8_t> { 0, 0, 0 }));
}

TEST (OlderPeakFiles, ShortOrOverstatedFilesAreRefusedAndShortPeaksKeepWhatWasRead)
{
    Folder folder;
    const auto file = folder.root.getChildFile ("b.mp3.vlk");

    struct Case
    {
        const char* fields;
        bool loads;
        int peaks;
    };

    const std::vector<Case> cases {
        { "cut=95", false, 0 },
        { "cut=96", true, 0 },               // a count of 4 with no peak bytes: no peaks kept
        { "cut=98", true, 2 },               // two of the four peak bytes
        { "count=0", false, 0 },             // would divide the grain by zero
        { "count=4000000000", false, 0 },    // far beyond the file
        { "count=2000000000", false, 0 },
        { "count=40, mode=1, peaks0=[1]*30", true, 30 },
        { "tag='ExtCuePositions', ext=[1.0, 2.0], cut=96+8+16+4+8", false, 0 },
        { "tag='ExtCuePositions', extcount=100000000", false, 0 },
        { "tag='ExtCuePositions', ext=[], cut=96+8+16+2", false, 0 },
        { "tag='ExtCuePositions', extcount=-5", true, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fields);
        ASSERT_TRUE (writePeakFile (file, c.fields));
        PeakFileContents contents;
        EXPECT_EQ (contents.load (file), c.loads);

        if (c.loads)
            EXPECT_EQ (contents.peakCount, c.peaks);
    }

    PeakFileContents missing;
    EXPECT_FALSE (missing.load (folder.root.getChildFile ("none.vlk")));
    // A relative path is not looked at.
    EXPECT_FALSE (missing.load (juce::File()));
}

struct PeakFolderSetting : settings::SettingsProvider
{
    int getNumProperties() override { return 1; }
    void getPropertyIds (juce::Array<int>& keys) override { keys.add (obsolete::VlkFinder::peakFilesDirectorySetting); }
    int getProperty (int, settings::SettingDescriptor& descriptor) override
    {
        descriptor.declareSimple ("Peak Files Directory", settings::PropertyValue (juce::String()));
        return 1;
    }
};

TEST (OlderPeakFiles, TheFinderSearchesItsFoldersInOrderAndKeepsEveryFolderTheSettingNamed)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Folder folder;
    const auto first = folder.root.getChildFile ("Analyses"), second = folder.root.getChildFile ("Second"),
               third = folder.root.getChildFile ("Third");

    auto* finder = obsolete::VlkFinder::getInstance();
    ASSERT_NE (finder, nullptr);
    finder->addDefaultDirectory (first);

    settings::SettingsManager store;
    PeakFolderSetting declared;
    store.registerProvider (declared);
    finder->followSettings (&store);

    store.setProperty (obsolete::VlkFinder::peakFilesDirectorySetting, settings::PropertyValue (second.getFullPathName()));
    store.setProperty (obsolete::VlkFinder::peakFilesDirectorySetting, settings::PropertyValue (third.getFullPathName()));
    // Back to a listed folder, in its own letter case or another: nothing added. Only a folder
    // of another case that exists apart from it (a case-sensitive disk) is searched too.
    store.setProperty (obsolete::VlkFinder::peakFilesDirectorySetting, settings::PropertyValue (second.getFullPathName()));
    store.setProperty (obsolete::VlkFinder::peakFilesDirectorySetting,
                       settings::PropertyValue (second.getParentDirectory().getChildFile ("SECOND").getFullPathName()));
    EXPECT_EQ (finder->getDirectories(), juce::Array<juce::File> ({ first, second, third }));
    const auto apart = folder.root.getChildFile ("THIRD");
    ASSERT_TRUE (third.createDirectory() && apart.createDirectory());
    finder->addDirectory (apart);
    EXPECT_EQ (finder->getDirectories(), juce::Array<juce::File> ({ first, second, third, apart }));

    // The first folder holding a.mp3.vlk wins, for a path of this system or another's.
    ASSERT_TRUE (writePeakFile (third.getChildFile ("a.mp3.vlk"), ""));
    EXPECT_EQ (finder->findPeakFile ("C:\\Music\\a.mp3"), third.getChildFile ("a.mp3.vlk"));
    ASSERT_TRUE (writePeakFile (second.getChildFile ("a.mp3.vlk"), ""));
    EXPECT_EQ (finder->findPeakFile ("/home/dj/a.mp3"), second.getChildFile ("a.mp3.vlk"));
    EXPECT_EQ (finder->findPeakFile ("C:/Music/A.mp3"), juce::File());
    // A folder of that name is not a peak file.
    first.getChildFile ("b.mp3.vlk").createDirectory();
    EXPECT_EQ (finder->findPeakFile ("/x/b.mp3"), juce::File());

    finder->followSettings (nullptr);
    store.setProperty (obsolete::VlkFinder::peakFilesDirectorySetting, settings::PropertyValue (folder.root.getFullPathName()));
    EXPECT_EQ (finder->getDirectories().size(), 4);
    obsolete::VlkFinder::deleteInstance();
}

} // namespace
