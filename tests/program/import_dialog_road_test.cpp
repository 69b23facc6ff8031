// The "Import Files" dialog of the shipped program as a DJ uses it with the keyboard: the path
// typed into its file name field and Return import the file, with no click in the dialog first.
// The dialog's window is given the keyboard as a window manager gives it to a new window; the
// field then has it without a click.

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
};

TEST_F (ImportDialogRoad, APathTypedIntoTheFileFieldAndReturnImportTheFile)
{
    const auto track = home.getChildFile ("typed tone.wav");
    {
        const auto sine = makeSine (440.0, 44100.0, 44100 * 3, 0.5);
        juce::AudioBuffer<float> buffer (1, (int) sine.size());
        buffer.copyFrom (0, 0, sine.data(), (int) sine.size());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (track), 44100.0, 1, 16, {}, 0));
        ASSERT_TRUE (writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
    }

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "menuButton", "centerCollectionZone" })) << output();
    ASSERT_EQ (browserRows(), 0);

    ASSERT_TRUE (chooseFromMainMenu ({ "Collection", "Import File..." })) << lastBlockLines ("menuItem\t").joinIntoString ("\n");
    ASSERT_TRUE (waitFor ([] { return runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^Import Files$" }); }, 30))
        << "no Import Files dialog";

    ASSERT_TRUE (runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^Import Files$", "windowfocus", "--sync", "%1" }));

    // Typed where the keyboard is: the dialog's own field once it shows.
    ASSERT_TRUE (waitFor ([&] { return traced ("file dialog focused") > 0; }, 30)) << "the field did not take the keyboard";
    ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "20", track.getFullPathName() }));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));

    EXPECT_TRUE (waitFor ([] { return ! runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^Import Files$" }); }, 30))
        << "Return left the dialog open";
    EXPECT_TRUE (waitFor ([&] { return browserRows() == 1; }, 60)) << "the browser lists " << browserRows() << " tracks";
}

} // namespace
