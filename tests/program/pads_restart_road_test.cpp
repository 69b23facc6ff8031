// Sampler pads of the shipped program over a restart: samples dropped on two pads from a file
// manager, one pad's play mode changed with its button; the program quits and starts again,
// and the pads hold the same samples with the same modes.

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

    bool showSamplers()
    {
        return click (readPlaces()["samplersButton"]) && waitFor ([&] { return readPlaces()["S1P3-PadZone"].visible; }, 60);
    }
};

TEST_F (PadsRestartRoad, TwoLoadedPadsComeBackWithTheirSamplesAndModes)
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
    ASSERT_TRUE (waitFor ([&] { return storedValue ("Sampler 1 Pads").contains ("air%20horn.wav"); }, 10))
        << settingsFile().loadFileAsString();
    ASSERT_TRUE (terminate());

    controlLog().deleteFile();
    layoutDump().deleteFile();
    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "samplersButton" })) << output();
    EXPECT_TRUE (waitFor ([&] { return latest ("fam(Sampler)[0x1].Pad1Loaded") == "true" && latest ("fam(Sampler)[0x1].Pad3Loaded") == "true"; }, 60))
        << "the pads came back empty";
    EXPECT_EQ (latest ("fam(Sampler)[0x1].Pad2Loaded"), "false");
    EXPECT_TRUE (waitFor ([&] { return latest ("fam(Sampler)[0x1].Pad3Mode") == mode; }, 10)) << "pad 3's mode: " << latest ("fam(Sampler)[0x1].Pad3Mode");
}

} // namespace
