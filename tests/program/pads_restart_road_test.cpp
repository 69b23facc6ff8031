// Sampler pads of the shipped program over a restart: samples dropped on two pads from a file
// manager, one pad's play mode changed with its button and its name with its menu's "Rename";
// the program quits and starts again, and the pads hold the same samples with the same modes and
// names.

#include "RunningProgram.h"
#include "XdndSource.h"

#include "support/Signals.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{

using namespace zindo::test;

class PadsRestartRoad : public RunningProgram
{
protected:
    juce::File writeTone (const juce::String& name, double frequency) const
    {
        constexpr double rate = 44100.0;
        const int count = (int) (3.0 * rate);
        const auto sine = makeSine (frequency, rate, count, 0.5);
        juce::AudioBuffer<float> buffer (1, count);
        buffer.copyFrom (0, 0, sine.data(), count);
        const auto file = home.getChildFile (name);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 1, 16, {}, 0));
        return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, count) ? file : juce::File();
    }

    /** The name the pad's title shows, whole; empty when the dump has no such title. */
    juce::String padTitle (const juce::String& pad) const
    {
        const auto lines = lastBlockLines ("padTitle\t" + pad + "-PadTitle\t");
        return lines.isEmpty() ? juce::String() : lines[0].fromLastOccurrenceOf ("\t", false, false);
    }

    bool showSamplers()
    {
        return click (readPlaces()["samplersButton"]) && waitFor ([&] { return readPlaces()["S1P3-PadZone"].visible; }, 60);
    }
};

TEST_F (PadsRestartRoad, TwoLoadedPadsComeBackWithTheirSamplesModesAndNames)
{
    const auto kick = writeTone ("kick.wav", 110.0), horn = writeTone ("air horn.wav", 880.0);
    ASSERT_TRUE (kick.existsAsFile() && horn.existsAsFile());

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "samplersButton" })) << output();
    ASSERT_TRUE (showSamplers()) << "the samplers did not show";
    juce::Thread::sleep (1000);
    auto places = readPlaces();

    {
        XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());
        for (const auto& [file, pad] : { std::pair { kick, 1 }, std::pair { horn, 3 } })
        {
            const auto zone = places["S1P" + juce::String (pad) + "-PadZone"];
            ASSERT_TRUE (fileManager.drop ({ file.getFullPathName().toStdString() }, zone.centreX(), zone.centreY()));
            ASSERT_TRUE (waitFor ([&] { return latest ("fam(Sampler)[0x1].Pad" + juce::String (pad) + "Loaded") == "true"; }, 60)) << pad;
        }
    }

    // Pad 3's mode button, pressed once, gives it another play mode.
    const auto modeBefore = latest ("fam(Sampler)[0x1].Pad3Mode");
    ASSERT_TRUE (click (places["S1P3-PlayMode"]));
    ASSERT_TRUE (waitFor ([&] { return latest ("fam(Sampler)[0x1].Pad3Mode") != modeBefore; }, 30)) << "the mode did not change";
    const auto mode = latest ("fam(Sampler)[0x1].Pad3Mode");

    // Pad 3's title menu, "Rename", a name longer than the title once was, Return.
    const juce::String name ("Air Horn Long Take");
    ASSERT_TRUE (waitFor ([&] { return padTitle ("S1P3") == "air horn"; }, 10)) << "pad 3's title: " << padTitle ("S1P3");
    ASSERT_TRUE (click (places["S1P3-PadTitle"]));
    ASSERT_TRUE (waitFor ([&] { return readMenuItems().count ("Rename") > 0; }, 20)) << "no pad menu";
    ASSERT_TRUE (click (readMenuItems()["Rename"]));
    ASSERT_TRUE (waitFor ([&] { return readPlaces()["S1P3-PadEditor"].visible; }, 20)) << "no name editor";
    ASSERT_TRUE (runTool ({ "xdotool", "key", "ctrl+a" }));
    ASSERT_TRUE (runTool ({ "xdotool", "type", "--delay", "20", name }));
    ASSERT_TRUE (runTool ({ "xdotool", "key", "Return" }));
    ASSERT_TRUE (waitFor ([&] { return padTitle ("S1P3") == name; }, 20)) << "pad 3's title: " << padTitle ("S1P3");

    ASSERT_TRUE (waitFor ([&] {
        const auto stored = storedValue ("Sampler 1 Pads");
        return stored.contains ("air%20horn.wav") && stored.contains (juce::URL::addEscapeChars (name, true));
    }, 10)) << settingsFile().loadFileAsString();
    ASSERT_TRUE (terminate());

    controlLog().deleteFile();
    layoutDump().deleteFile();
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "samplersButton" })) << output();
    EXPECT_TRUE (waitFor ([&] { return latest ("fam(Sampler)[0x1].Pad1Loaded") == "true" && latest ("fam(Sampler)[0x1].Pad3Loaded") == "true"; }, 60))
        << "the pads came back empty";
    EXPECT_EQ (latest ("fam(Sampler)[0x1].Pad2Loaded"), "false");
    EXPECT_TRUE (waitFor ([&] { return latest ("fam(Sampler)[0x1].Pad3Mode") == mode; }, 10)) << "pad 3's mode: " << latest ("fam(Sampler)[0x1].Pad3Mode");
    if (! readPlaces()["S1P3-PadZone"].visible)
    {
        ASSERT_TRUE (showSamplers()) << "the samplers did not show";
    }
    EXPECT_TRUE (waitFor ([&] { return padTitle ("S1P3") == name; }, 10)) << "pad 3's title: " << padTitle ("S1P3");
    EXPECT_EQ (padTitle ("S1P1"), "kick");
}

} // namespace
