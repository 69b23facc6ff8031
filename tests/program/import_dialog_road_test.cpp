// The "Import Files" dialog of the shipped program as a DJ uses it with the keyboard: the path
// typed into its file name field and Return import the file, with no click in the dialog first,
// or after a pick in its list took the keyboard and a click gave it back to the field. The
// dialog's window is given the keyboard as a window manager gives it to a new window; the field
// then has it without a click.

#include "RunningProgram.h"

#include "support/Signals.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{

using namespace zindo::test;

class ImportDialogRoad : public RunningProgram
{
protected:
    int browserRows() const { return lastBlockLines ("browserTrackRow\t").size(); }

    /** A three-second tone in the home folder, the file the dialog is to import. */
    juce::File makeTrack()
    {
        const auto track = home.getChildFile ("typed tone.wav");
        const auto sine = makeSine (440.0, 44100.0, 44100 * 3, 0.5);
        juce::AudioBuffer<float> buffer (1, (int) sine.size());
        buffer.copyFrom (0, 0, sine.data(), (int) sine.size());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (track), 44100.0, 1, 16, {}, 0));
        EXPECT_TRUE (writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
        return track;
    }

    /** Starts the program and opens its Import Files dialog, whose window is then given the
        keyboard; true once the dialog's field has it. */
    bool openTheDialog()
    {
        startProgram (ZINDO_EXECUTABLE);
        if (! waitForWindow ({ "menuButton", "centerCollectionZone" }))
            return false;
        EXPECT_EQ (browserRows(), 0);

        EXPECT_TRUE (chooseFromMainMenu ({ "Collection", "Import File..." })) << lastBlockLines ("menuItem\t").joinIntoString ("\n");
        if (! waitFor ([] { return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^Import Files$" }); }, 30))
            return false;

        return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^Import Files$", "windowfocus", "--sync", "%1" })
               && waitFor ([&] { return traced ("file dialog focused") > 0; }, 30);
    }

    /** The path typed where the keyboard is, then Return: the dialog closes and the browser
        lists the file. */
    void typeThePathAndReturn (const juce::File& track)
    {
        ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "20", track.getFullPathName() }));
        ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));

        EXPECT_TRUE (waitFor ([] { return ! runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^Import Files$" }); }, 30))
            << "Return left the dialog open";
        EXPECT_TRUE (waitFor ([&] { return browserRows() == 1; }, 60)) << "the browser lists " << browserRows() << " tracks";
    }

    /** The dump's line for the dialog's file name field when it says the field has the keyboard
        or not. */
    bool fieldHasTheKeyboard (bool has) const
    {
        const auto lines = lastBlockLines ("fileDialogField\tImport Files\t");
        return lines.size() == 1 && lines[0].contains (has ? "\ttrue\t" : "\tfalse\t");
    }
};

TEST_F (ImportDialogRoad, APathTypedIntoTheFileFieldAndReturnImportTheFile)
{
    const auto track = makeTrack();
    ASSERT_TRUE (openTheDialog()) << "the dialog or its field did not take the keyboard\n" << output();

    // Typed where the keyboard is: the dialog's own field once it shows.
    typeThePathAndReturn (track);
}

TEST_F (ImportDialogRoad, AClickOnTheFileFieldAfterAPickInTheListGivesItTheKeyboardForATypedPath)
{
    const auto track = makeTrack();
    ASSERT_TRUE (openTheDialog()) << "the dialog or its field did not take the keyboard\n" << output();
    ASSERT_TRUE (waitFor ([&] { return fieldHasTheKeyboard (true) && lastBlockLines ("fileDialogList\tImport Files\t").size() == 1; }, 30))
        << lastBlockLines ("fileDialog").joinIntoString ("\n");

    // A pick of the list's first row takes the keyboard to the list.
    auto list = placeOf (lastBlockLines ("fileDialogList\tImport Files\t")[0]);
    list.y += 4;
    list.height = 16;
    ASSERT_TRUE (click (list));
    ASSERT_TRUE (waitFor ([&] { return fieldHasTheKeyboard (false); }, 30)) << lastBlockLines ("fileDialog").joinIntoString ("\n");

    ASSERT_TRUE (click (placeOf (lastBlockLines ("fileDialogField\tImport Files\t")[0])));
    ASSERT_TRUE (waitFor ([&] { return fieldHasTheKeyboard (true); }, 30)) << lastBlockLines ("fileDialog").joinIntoString ("\n");
    typeThePathAndReturn (track);
}

} // namespace
