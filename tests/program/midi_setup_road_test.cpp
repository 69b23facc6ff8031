// The MIDI page of the preferences as a DJ reaches it in the shipped program: Ctrl+comma opens
// the preferences, the MIDI button shows the MIDI setup view. The program looks for the ALSA
// sequencer in a sound-device folder of the test's own (ZINDO_SOUND_DEVICES), empty at first:
// the view says the sequencer is missing and the trace says it once; a "seq" appearing in the
// folder takes the line away at the next scan.

#include "RunningProgram.h"

#include <cstdlib>

namespace
{

using namespace zindo::test;

constexpr const char* missingLine = "No MIDI sequencer: MIDI controllers are off";

class MidiSetupRoad : public RunningProgram
{
protected:
    juce::StringArray dumpLines() const
    {
        juce::StringArray lines;
        lines.addLines (layoutDump().loadFileAsString());
        return lines;
    }

    /** The last dump's line that starts with the text, empty when none. The dump is appended
        to: the last block is the screen now. */
    juce::String lastBlockLine (const juce::String& start) const
    {
        auto lines = dumpLines();
        while (! lines.isEmpty() && lines[lines.size() - 1].isEmpty())
            lines.remove (lines.size() - 1);
        for (int i = lines.size(); --i >= 0;)
        {
            if (lines[i].isEmpty())
                break;
            if (lines[i].startsWith (start))
                return lines[i];
        }
        return {};
    }

    static Place placeOf (const juce::String& line)
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});
        const auto numbers = juce::StringArray::fromTokens (fields[fields.size() - 1], " ", {});
        return { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(), numbers[3].getIntValue(), true };
    }

    int tracedMissingLines() const
    {
        juce::StringArray lines;
        lines.addLines (home.getChildFile ("trace.txt").loadFileAsString());
        int n = 0;
        for (const auto& line : lines)
            n += line.contains (missingLine) ? 1 : 0;
        return n;
    }
};

TEST_F (MidiSetupRoad, TheMidiPageSaysTheSequencerIsMissingAndForgetsItWhenItComes)
{
    const auto devices = home.getChildFile ("snd");
    ASSERT_TRUE (devices.createDirectory());
    setenv ("ZINDO_SOUND_DEVICES", devices.getFullPathName().toRawUTF8(), 1);
    startProgram (ZINDO_EXECUTABLE);
    unsetenv ("ZINDO_SOUND_DEVICES");
    ASSERT_TRUE (waitForWindow ({ "menuButton" })) << output();

    ASSERT_TRUE (runTool ({ "xdotool", "search", "--name", "^Zindo [0-9]", "windowfocus" }));
    ASSERT_TRUE (pressKeys ({ "ctrl+comma" }));
    ASSERT_TRUE (waitFor ([&] { return lastBlockLine ("preferencesButton\tMIDI\t").isNotEmpty(); }, 30)) << "no MIDI page button";

    ASSERT_TRUE (click (placeOf (lastBlockLine ("preferencesButton\tMIDI\t"))));
    const auto statusLine = juce::String ("preferencesText\tmidiStatus\t") + missingLine + "\t";
    ASSERT_TRUE (waitFor ([&] { return lastBlockLine (statusLine).isNotEmpty(); }, 30)) << "no status line on the MIDI page";
    EXPECT_GT (placeOf (lastBlockLine (statusLine)).width, 0);

    // The scans every 2 s go on without saying it again.
    juce::Thread::sleep (5000);
    EXPECT_EQ (tracedMissingLines(), 1);

    ASSERT_TRUE (devices.getChildFile ("seq").create());
    EXPECT_TRUE (waitFor ([&] { return lastBlockLine ("preferencesText\tmidiStatus\t").isEmpty(); }, 20))
        << "the status line stays after the sequencer came";
    EXPECT_TRUE (lastBlockLine ("preferencesButton\tMIDI\t").isNotEmpty()) << "the page is still open";
}

} // namespace
