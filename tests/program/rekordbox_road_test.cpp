// Help > rekordbox sync tutorial in the shipped program, as a user reaches it: the MENU button,
// the tutorial window, its export button clicked, and the file written beside the collection
// looked at with xmllint.

#include "RunningProgram.h"

namespace
{

using namespace zindo::test;

class RekordboxRoad : public RunningProgram
{
protected:
    /** The collection files of the run's home. */
    juce::Array<juce::File> collections() const { return home.findChildFiles (juce::File::findFiles, true, "*.zindodb"); }

    /** Opens a menu of the main menu and clicks its item that starts with the text. */
    bool chooseItem (const juce::String& menu, const juce::String& start)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            if (! chooseFromMainMenu ({ menu }))
                continue;

            juce::String found;
            const auto seen = waitFor ([&]
            {
                for (const auto& [name, place] : readMenuItems())
                    if (name.startsWith (start))
                        found = name;
                return found.isNotEmpty();
            }, 20);

            if (seen && click (readMenuItems()[found]))
                return true;
        }
        return false;
    }
};

TEST_F (RekordboxRoad, TheHelpMenusTutorialExportsThroughItsButtonBesideTheCollection)
{
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();
    ASSERT_TRUE (waitFor ([this] { return collections().size() == 1; }, 30)) << "no collection file";
    const auto target = collections().getFirst().withFileExtension (".xml");
    EXPECT_FALSE (target.existsAsFile());

    ASSERT_TRUE (chooseItem ("Help ", "rekordbox sync"));
    const auto tutorial = [] { return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^rekordbox sync$" }); };
    ASSERT_TRUE (waitFor (tutorial, 30)) << "the tutorial window";
    juce::Thread::sleep (700);
    EXPECT_FALSE (target.existsAsFile()) << "nothing is written before the tutorial's export";

    // The first export button of the tutorial (489, 478, 81 x 16).
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^rekordbox sync$", "mousemove", "--window", "%1", "529", "486" }));
    juce::Thread::sleep (300);
    ASSERT_TRUE (runTool ({ "xdotool", "click", "1" }));

    ASSERT_TRUE (waitFor ([&] { return target.existsAsFile(); }, 60)) << "no " << target.getFileName();
    EXPECT_TRUE (runTool ({ "xmllint", "--noout", target.getFullPathName() }));
    const auto text = target.loadFileAsString();
    EXPECT_TRUE (text.contains ("<DJ_PLAYLISTS Version=\"1.0.0\">")) << text;
    EXPECT_TRUE (text.contains ("<PRODUCT Name=\"Zindo\" Version=\"3.2.0\"")) << text;
    EXPECT_TRUE (text.contains ("Name=\"ROOT\"")) << text;
    EXPECT_TRUE (waitFor ([&] { return ! tutorial(); }, 20)) << "the tutorial closed";
}

} // namespace
