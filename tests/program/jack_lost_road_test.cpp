// The shipped program playing through a JACK server of the test's own when the server is killed,
// as a crashed or stopped server goes: one notice says that the device was lost and Return closes
// it, the deck plays on, the window goes on answering clicks, and the program opens the server
// again once it is back.

#include "RunningProgram.h"
#include "XdndSource.h"

#include "support/JackServer.h"
#include "support/Signals.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{

using namespace zindo::test;

class JackLostRoad : public RunningProgram
{
protected:
    /** The JACK server's ports and their connections, as jack_lsp -c lists them. */
    juce::String jackConnections() const
    {
        juce::ChildProcess tool;
        return tool.start (juce::StringArray { "jack_lsp", "-c" }) ? tool.readAllProcessOutput() : juce::String();
    }

    bool programPlaysOnTheServer() const
    {
        return jackConnections().contains ("Zindo:out_1\n   system:playback_1");
    }

    /** How many windows of that title show. */
    static int windowsNamed (const juce::String& title)
    {
        juce::ChildProcess tool;
        if (! tool.start (juce::StringArray { "xdotool", "search", "--onlyvisible", "--name", "^" + title + "$" }))
            return 0;
        const auto found = tool.readAllProcessOutput().trim();
        return found.isEmpty() ? 0 : juce::StringArray::fromLines (found).size();
    }
};

TEST_F (JackLostRoad, AKilledServerIsToldOnceTheDeckPlaysOnAndTheServerBackIsOpenedAgain)
{
    if (! JackServer::isInstalled())
        GTEST_SKIP() << "jackd is not installed";

    JackServer server;
    ASSERT_TRUE (server.start());

    const auto track = home.getChildFile ("tone.wav");
    {
        const auto sine = makeSine (440.0, 44100.0, 44100 * 120, 0.5);
        juce::AudioBuffer<float> buffer (1, (int) sine.size());
        buffer.copyFrom (0, 0, sine.data(), (int) sine.size());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (track), 44100.0, 1, 16, {}, 0));
        ASSERT_TRUE (writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
    }

    // The program's own choice of device: the server is the one that opens here.
    extraEnvironment["ZINDO_SILENT_AUDIO"] = "0";
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "deckDropZoneA", "playPauseSlotA", "quadDecksButton" })) << output();
    ASSERT_TRUE (waitFor ([&] { return programPlaysOnTheServer(); }, 60)) << jackConnections();
    ASSERT_TRUE (waitFor ([&] { return traced ("Application initialisation done.") > 0; }, 60));

    {
        XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());
        const auto zone = readPlaces()["deckDropZoneA"];
        ASSERT_TRUE (fileManager.drop ({ track.getFullPathName().toStdString() }, zone.centreX(), zone.centreY()));
    }
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].Loaded") == "true"; }, 60)) << "deck A did not load";
    ASSERT_TRUE (click (readPlaces()["playPauseSlotA"]));
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].PlayPause") == "true"; }, 30)) << "deck A did not play";

    server.kill();

    // One notice, which Return closes.
    ASSERT_TRUE (waitFor ([&] { return windowsNamed ("Audio device") > 0; }, 60)) << "the loss was not told";
    juce::Thread::sleep (2000);
    EXPECT_EQ (windowsNamed ("Audio device"), 1) << "the loss was told in several windows";
    ASSERT_TRUE (runTool ({ "xdotool", "search", "--onlyvisible", "--name", "^Audio device$", "windowfocus", "--sync", "%1" }));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
    EXPECT_TRUE (waitFor ([&] { return windowsNamed ("Audio device") == 0; }, 30)) << "Return left the notice open";

    // The deck plays on, and the window answers: 4 DECKS shows decks C and D.
    EXPECT_EQ (latest ("fam(Player)[0x1].PlayPause"), "true");
    ASSERT_TRUE (click (readPlaces()["quadDecksButton"]));
    EXPECT_TRUE (waitFor ([&] { return readPlaces()["deckDropZoneC"].visible; }, 30)) << "4 DECKS showed no deck C";

    // The server back, the program plays through it again.
    ASSERT_TRUE (server.start());
    EXPECT_TRUE (waitFor ([&] { return programPlaysOnTheServer(); }, 60)) << jackConnections();
    EXPECT_EQ (latest ("fam(Player)[0x1].PlayPause"), "true");
}

} // namespace
