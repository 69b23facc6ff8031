#include "vice/Explorer.h"

#include "support/FakeDesktopOpener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

/** A private folder holding a file, a sub-folder and a link to each. */
class Explorer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = temporaryRoot.getFile();
        ASSERT_TRUE (root.createDirectory());
        file = root.getChildFile ("track.mp3");
        folder = root.getChildFile ("Crates");
        ASSERT_TRUE (file.replaceWithText ("not really music"));
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_EQ (symlink (file.getFullPathName().toRawUTF8(), root.getChildFile ("file-link").getFullPathName().toRawUTF8()), 0);
        ASSERT_EQ (symlink (folder.getFullPathName().toRawUTF8(), root.getChildFile ("folder-link").getFullPathName().toRawUTF8()), 0);
    }

    juce::TemporaryFile temporaryRoot;
    juce::File root, file, folder;
};

TEST_F (Explorer, PathExistsTellsFilesFromFoldersOnlyWhenAsked)
{
    struct Case
    {
        juce::String path;
        bool anything;
        bool file;
    };

    const Case cases[] = {
        { file.getFullPathName(), true, true },
        { folder.getFullPathName(), true, false },
        { folder.getFullPathName() + "/", true, false },
        { root.getChildFile ("file-link").getFullPathName(), true, true },
        { root.getChildFile ("folder-link").getFullPathName(), true, false },
        { root.getChildFile ("missing.mp3").getFullPathName(), false, false },
        { file.getFullPathName() + "/inside", false, false },
        { "", false, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (vice::pathExists (c.path, false), c.anything) << c.path;
        EXPECT_EQ (vice::pathExists (c.path, true), c.file) << c.path;
    }
}

TEST_F (Explorer, RelativePathsAreLookedUpFromTheWorkingFolder)
{
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (root.setAsCurrentWorkingDirectory());

    EXPECT_TRUE (vice::pathExists ("track.mp3", true));
    EXPECT_FALSE (vice::pathExists ("Crates", true));
    EXPECT_TRUE (vice::pathExists ("Crates", false));

    previous.setAsCurrentWorkingDirectory();
}

TEST_F (Explorer, RevealingAsksTheFileManagerToShowTheFileWithoutAShell)
{
    // A name that a shell would split, unquote and run commands from.
    const auto hostile = root.getChildFile ("a$(touch x)\"b 'c'.mp3");
    ASSERT_TRUE (hostile.replaceWithText ("x"));

    zindo::test::FakeDesktopOpener opener (true);
    EXPECT_TRUE (vice::revealInFileBrowser (hostile));

    const auto calls = opener.getFileManagerCalls();
    ASSERT_EQ (calls.size(), 1u);
    const auto& arguments = calls[0];
    ASSERT_EQ (arguments.size(), 10);
    EXPECT_EQ (arguments[7], "org.freedesktop.FileManager1.ShowItems");
    EXPECT_EQ (arguments[9], "''");

    // One URI in a one-element array, percent-encoded: it decodes to the exact path.
    const auto array = arguments[8];
    ASSERT_TRUE (array.startsWith ("['file://") && array.endsWith ("']")) << array;
    EXPECT_FALSE (array.substring (2, array.length() - 2).containsAnyOf ("'\" \\")) << array;
    const auto uri = array.substring (2, array.length() - 2);
    EXPECT_EQ (juce::URL::removeEscapeChars (uri.fromFirstOccurrenceOf ("file://", false, false)), hostile.getFullPathName());

    EXPECT_TRUE (opener.getCalls().empty()) << "the folder is opened only when no file manager answers";
    EXPECT_FALSE (root.getChildFile ("x").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x").exists());
}

TEST_F (Explorer, RevealingOpensTheContainingFolderAsOneArgumentWithoutAShell)
{
    // A name that a shell would split, unquote and run commands from.
    const auto hostile = root.getChildFile ("it's \"live\"; $(touch pwned) `touch pwned` & x");
    ASSERT_TRUE (hostile.createDirectory());
    const auto track = hostile.getChildFile ("set.wav");
    ASSERT_TRUE (track.replaceWithText ("x"));

    zindo::test::FakeDesktopOpener opener;
    EXPECT_TRUE (vice::revealInFileBrowser (track));
    opener.waitForCalls (1);
    EXPECT_TRUE (vice::revealInFileBrowser (folder));

    const auto calls = opener.waitForCalls (2);
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0], juce::StringArray (hostile.getFullPathName()));
    EXPECT_EQ (calls[1], juce::StringArray (root.getFullPathName()));

    EXPECT_FALSE (hostile.getChildFile ("pwned").exists());
    EXPECT_FALSE (root.getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
}

TEST_F (Explorer, NothingIsRevealedForAMissingPath)
{
    zindo::test::FakeDesktopOpener opener;

    EXPECT_FALSE (vice::revealInFileBrowser (root.getChildFile ("gone.mp3")));
    EXPECT_FALSE (vice::revealInFileBrowser (juce::File()));

    // A later reveal is the only one the opener sees.
    EXPECT_TRUE (vice::revealInFileBrowser (file));
    const auto calls = opener.waitForCalls (1);
    juce::Thread::sleep (100);

    EXPECT_EQ (opener.getCalls(), calls);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], juce::StringArray (root.getFullPathName()));
}

TEST (ExplorerWithoutOpener, RevealingFailsWhenTheOpenerCannotStart)
{
    juce::TemporaryFile temporary;
    ASSERT_TRUE (temporary.getFile().replaceWithText ("x"));

    const std::string previous = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
    setenv ("PATH", "/nonexistent-zindo-bin", 1);
    const bool revealed = vice::revealInFileBrowser (temporary.getFile());
    setenv ("PATH", previous.c_str(), 1);

    EXPECT_FALSE (revealed);
}

} // namespace
