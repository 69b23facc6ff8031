#include "files/ShowInExplorerCommand.h"

#include "lube/CommandPopupMenu.h"
#include "support/FakeDesktopOpener.h"

#include <gtest/gtest.h>

namespace
{

lube::Status* statusOf (const std::unique_ptr<lube::CommandResult>& result)
{
    return dynamic_cast<lube::Status*> (result.get());
}

class ShowInExplorer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = temporaryRoot.getFile();
        ASSERT_TRUE (root.createDirectory());
        track = root.getChildFile ("Crate; rm -rf \"$HOME\"").getChildFile ("track.mp3");
        ASSERT_TRUE (track.create());
    }

    juce::TemporaryFile temporaryRoot;
    juce::File root, track;
};

TEST_F (ShowInExplorer, OnlyAnExistingFileIsRevealedAndSucceeds)
{
    struct Case
    {
        const char* what;
        juce::File file;
        int code;
    };

    // The file comes last: the opener must then have seen it alone.
    const Case cases[] = {
        { "a folder", track.getParentDirectory(), 16 },
        { "a missing file", root.getChildFile ("gone.mp3"), 16 },
        { "no file", juce::File(), 16 },
        { "an existing file", track, 0 },
    };

    zindo::test::FakeDesktopOpener opener;

    for (const auto& c : cases)
    {
        files::ShowInExplorerCommand command (c.file);
        const auto result = command.execute();
        const auto* status = statusOf (result);

        ASSERT_NE (status, nullptr) << c.what;
        EXPECT_EQ (status->getCode(), c.code) << c.what;
        EXPECT_EQ (status->getMessage(), "OK") << c.what;
        EXPECT_EQ (status->isOk(), c.code == 0) << c.what;
    }

    const auto calls = opener.waitForCalls (1);
    juce::Thread::sleep (100);

    EXPECT_EQ (opener.getCalls(), calls);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], juce::StringArray (track.getParentDirectory().getFullPathName()));
}

TEST_F (ShowInExplorer, KeepsTheNameAndTheCommandDefaults)
{
    files::ShowInExplorerCommand command (track);

    EXPECT_EQ (command.getName(), "showInExplorer");
    EXPECT_EQ (command.getUsage(), "usage");
    EXPECT_EQ (command.getDescription(), "Description");
    EXPECT_EQ (command.getFile(), track);
}

TEST_F (ShowInExplorer, TheMenuItemIsTranslatedAndRevealsTheFileWhenChosen)
{
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings ("language: German\n\"Show in Explorer\" = \"Im Explorer anzeigen\"\n", false));

    lube::CommandPopupMenu menu;
    files::addShowInExplorerItem (menu, track, false);
    files::addShowInExplorerItem (menu, root.getChildFile ("gone.mp3"), true);

    juce::LocalisedStrings::setCurrentMappings (nullptr);

    juce::StringArray texts;
    juce::Array<bool> enabled;

    for (juce::PopupMenu::MenuItemIterator it (menu.getMenu()); it.next();)
    {
        texts.add (it.getItem().text);
        enabled.add (it.getItem().isEnabled);
    }

    EXPECT_EQ (texts, juce::StringArray ({ "Im Explorer anzeigen", "Im Explorer anzeigen" }));
    EXPECT_EQ (enabled, juce::Array<bool> ({ false, true }));
    ASSERT_EQ (menu.getNumCommands(), 2);
    EXPECT_EQ (menu.getCommand (0)->getName(), "showInExplorer");

    zindo::test::FakeDesktopOpener opener;
    menu.perform (2);
    menu.perform (1);

    const auto calls = opener.waitForCalls (1);
    juce::Thread::sleep (100);

    EXPECT_EQ (opener.getCalls(), calls);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], juce::StringArray (track.getParentDirectory().getFullPathName()));
}

} // namespace
