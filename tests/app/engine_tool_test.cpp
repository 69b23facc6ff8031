// zindo-engine: its script reader, and whole scripts played through the real session and
// measured in the recording.

#include "engine/EngineScript.h"
#include "media/MP3WriterUMCAudioFormat.h"
#include "support/Signals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using zindo::engine::EngineScript;
using Kind = zindo::engine::ScriptStep::Kind;

constexpr double rate = 44100.0;
constexpr int block = 512;

struct Folder
{
    Folder() { folder.createDirectory(); }
    ~Folder() { folder.deleteRecursively(); }
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-engine-" + juce::Uuid().toString()) };
};

TEST (EngineScript, ReadsWaitsLoadsAndCommandsLineByLine)
{
    EngineScript script;
    const juce::File folder ("/music");
    ASSERT_TRUE (script.read ("# a set\n\nload A intro.wav\n  load D /elsewhere/b c.flac  \n"
                              "@ctl[0x1][0x1][][0x1] .= SetLogic(true)\nwait 2.5\nwait 1\n",
                              folder))
        << script.getError();

    const auto& steps = script.getSteps();
    ASSERT_EQ (steps.size(), 5u);
    EXPECT_EQ (steps[0].kind, Kind::load);
    EXPECT_EQ (steps[0].deck, 0);
    EXPECT_EQ (steps[0].file, folder.getChildFile ("intro.wav"));
    EXPECT_EQ (steps[0].line, 3);
    EXPECT_EQ (steps[1].deck, 3);
    EXPECT_EQ (steps[1].file, juce::File ("/elsewhere/b c.flac"));
    EXPECT_EQ (steps[2].kind, Kind::command);
    EXPECT_EQ (steps[2].command.toString(), "@ctl[0x1][0x1][][0x1] .= SetLogic(true)");
    EXPECT_EQ (steps[3].kind, Kind::wait);
    EXPECT_EQ (steps[3].seconds, 2.5);
    EXPECT_EQ (script.getTotalSeconds(), 3.5);
}

TEST (EngineScript, ReadsPadsAndDeckModes)
{
    EngineScript script;
    const juce::File folder ("/samples");
    ASSERT_TRUE (script.read ("pad 2 8 hit one.wav\nmode quad\nmode quad C\nmode quad D\nmode quad none\nmode dual\n", folder))
        << script.getError();
    const auto& steps = script.getSteps();
    ASSERT_EQ (steps.size(), 6u);
    EXPECT_EQ (steps[0].kind, Kind::pad);
    EXPECT_EQ (steps[0].sampler, 1);
    EXPECT_EQ (steps[0].pad, 7);
    EXPECT_EQ (steps[0].file, folder.getChildFile ("hit one.wav"));

    const struct
    {
        bool quad, deckC, deckD;
    } modes[] = { { true, true, true }, { true, true, false }, { true, false, true }, { true, false, false }, { false, false, false } };
    for (std::size_t i = 0; i < std::size (modes); ++i)
    {
        const auto& step = steps[i + 1];
        EXPECT_EQ (step.kind, Kind::mode) << i;
        EXPECT_EQ (step.quad, modes[i].quad) << i;
        EXPECT_EQ (step.deckC, modes[i].deckC) << i;
        EXPECT_EQ (step.deckD, modes[i].deckD) << i;
    }
}

TEST (EngineScript, RefusesABadLineWithItsNumberAndKeepsNoStep)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        { "wait 1\nwait\n", "line 2: \"wait\" needs a number of seconds greater than 0" },
        { "wait -1", "line 1: \"wait\" needs" },
        { "wait 0", "line 1: \"wait\" needs" },
        { "wait 1e3", "line 1: \"wait\" needs" },
        { "wait nan", "line 1: \"wait\" needs" },
        { "wait 1.2.3", "line 1: \"wait\" needs" },
        { "wait 3600\nwait 3600\nwait 3600\nwait 3600\nwait 1", "line 5: the waits add up to more than 4 hours" },
        { "load E x.wav", "line 1: \"load\" needs a deck letter A to D and a file" },
        { "load a x.wav", "line 1: \"load\" needs" },
        { "load AB x.wav", "line 1: \"load\" needs" },
        { "load A", "line 1: \"load\" needs" },
        { "pad 3 1 x.wav", "line 1: \"pad\" needs a sampler 1 or 2, a pad 1 to 8 and a file" },
        { "pad 1 9 x.wav", "line 1: \"pad\" needs" },
        { "pad 1 0 x.wav", "line 1: \"pad\" needs" },
        { "pad 1 1", "line 1: \"pad\" needs" },
        { "mode", "line 1: \"mode\" needs \"dual\", \"quad\"" },
        { "mode quad CD", "line 1: \"mode\" needs" },
        { "mode dual C", "line 1: \"mode\" needs" },
        { "@ctl[0x1][0x1][][0x1] .= SetNormal(0.5)", "line 1: not a control command" },
        { "@ctl[0x1][0x1][][0x1]", "line 1: not a control command" },
        { "play A", "line 1: unknown step \"play\"" },
    };

    for (const auto& c : cases)
    {
        EngineScript script;
        EXPECT_FALSE (script.read (c.text, {})) << c.text;
        EXPECT_TRUE (script.getError().startsWith (c.error)) << c.text << " -> " << script.getError();
        EXPECT_TRUE (script.getSteps().empty()) << c.text;
    }

    EngineScript script;
    const char notUtf8[] = "wait 1\n\xc3\x28\n";
    EXPECT_FALSE (script.read (juce::MemoryBlock (notUtf8, sizeof (notUtf8) - 1), {}));
    EXPECT_EQ (script.getError(), "the script is not valid UTF-8 text");

    juce::MemoryBlock huge (EngineScript::maxBytes + 1, true);
    EXPECT_FALSE (script.read (huge, {}));
    EXPECT_TRUE (script.getError().startsWith ("the script is longer than"));

    EXPECT_FALSE (script.read ("# " + juce::String::repeatedString ("x", EngineScript::maxLineLength - 1), {}));
    EXPECT_TRUE (script.getError().startsWith ("line 1: the line is longer than"));

    // The limits themselves are allowed.
    EXPECT_TRUE (script.read ("# " + juce::String::repeatedString ("x", EngineScript::maxLineLength - 2), {}));
    juce::MemoryBlock largest (EngineScript::maxBytes, false);
    largest.fillWith ('\n');
    EXPECT_TRUE (script.read (largest, {})) << script.getError();

    // A reader used again holds only its last script.
    ASSERT_TRUE (script.read ("wait 2\nwait 1\n", {}));
    EXPECT_FALSE (script.read ("wait 1\nwait x\n", {}));
    EXPECT_TRUE (script.getSteps().empty());
    EXPECT_EQ (script.getTotalSeconds(), 0.0);
    ASSERT_TRUE (script.read ("wait 0.5\n", {}));
    EXPECT_TRUE (script.getError().isEmpty());
    EXPECT_EQ (script.getSteps().size(), 1u);
    EXPECT_EQ (script.getTotalSeconds(), 0.5);
}

/** A stereo 16-bit file of tones one after the other, phase-continuous, at half scale unless
    told: WAV, or MP3 for a name ending in .mp3. */
void writeTones (const juce::File& file, std::initializer_list<std::pair<double, double>> tones, double amplitude = 0.5)
{
    juce::WavAudioFormat wav;
    media::MP3WriterUMCAudioFormat mp3;
    juce::AudioFormat& format = file.hasFileExtension ("mp3") ? static_cast<juce::AudioFormat&> (mp3) : wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), rate, 2, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    double phase = 0.0;

    for (const auto& [frequency, seconds] : tones)
    {
        const int n = static_cast<int> (seconds * rate);
        juce::AudioBuffer<float> buffer (2, n);

        for (int i = 0; i < n; ++i)
        {
            const auto v = static_cast<float> (amplitude * std::sin (phase));
            phase += 2.0 * juce::MathConstants<double>::pi * frequency / rate;
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }

        writer->writeFromAudioSampleBuffer (buffer, 0, n);
    }
}

struct Run
{
    int exitCode = -1;
    juce::String output;
};

Run runTool (const juce::StringArray& arguments)
{
    juce::ChildProcess child;
    juce::StringArray command { ZINDO_ENGINE_TOOL };
    command.addArray (arguments);
    Run run;

    if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;

    run.output = child.readAllProcessOutput();
    child.waitForProcessToFinish (120000);
    run.exitCode = static_cast<int> (child.getExitCode());
    return run;
}

/** The left channel of a recording. */
std::vector<float> readLeft (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> buffer (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
}

// The milestone of the decks: deck A plays, its pitch goes to +6 % with key lock, its bass is
// killed, the crossfader moves to deck B, deck B stops; the recording holds exactly that.
TEST (EngineTool, AScriptedMixIsRecordedAsPlayed)
{
    Folder temp;
    // Deck A: 440 Hz for 3 s of the track, then 550 Hz; deck B: an MP3 of 660 Hz.
    writeTones (temp.folder.getChildFile ("a.wav"), { { 440.0, 3.0 }, { 550.0, 9.0 } });
    writeTones (temp.folder.getChildFile ("b.mp3"), { { 660.0, 12.0 } });
    const auto script = temp.folder.getChildFile ("mix.txt");
    ASSERT_TRUE (script.replaceWithText (
        "load A a.wav\n"
        "load B b.mp3\n"
        "@ctl[0x2][0x1][][0x4] .= SetNormal(.[0])\n"     // crossfader fully left
        "@ctl[0x1][0x1][][0x1] .= SetLogic(true)\n"      // deck A plays
        "wait 2\n"
        "@ctl[0x1][0x1][][0x27] .= SetInteger(1)\n"      // pitch mode 1: key lock
        "@ctl[0x1][0x1][][0x26] .= SetInteger(1)\n"      // pitch range 6 %
        "@ctl[0x1][0x1][][0x25] .= SetNormal(.[0])\n"    // pitch fader to the fast end: +6 %
        "wait 2\n"
        "@ctl[0x2][0x1][][0x11] .= SetLogic(true)\n"     // bass kill on channel A
        "wait 2\n"
        "@ctl[0x1][0x2][][0x1] .= SetLogic(true)\n"      // deck B plays
        "@ctl[0x2][0x1][][0x4] .= SetNormal(.[1])\n"     // crossfader fully right
        "wait 2\n"
        "@ctl[0x1][0x2][][0x1] .= SetLogic(false)\n"     // deck B stops
        "wait 1\n"));
    const auto recording = temp.folder.getChildFile ("mix.wav");

    const auto run = runTool ({ script.getFullPathName(), recording.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("line 1: loaded a.wav")) << run.output;
    EXPECT_TRUE (run.output.contains ("line 2: loaded b.mp3")) << run.output;

    const auto left = readLeft (recording);
    ASSERT_FALSE (left.empty());
    // Nine seconds in whole blocks.
    EXPECT_NEAR (static_cast<double> (left.size()), 9.0 * rate, block);

    const auto at = [&] (double seconds) { return left.data() + static_cast<std::ptrdiff_t> (seconds * rate); };
    const auto level = [&] (double from, double frequency, double seconds = 0.5)
    { return zindo::test::goertzelAmplitude (at (from), static_cast<int> (seconds * rate), frequency, rate); };

    // Deck A starts within the first block.
    int first = 0;
    while (first < static_cast<int> (left.size()) && std::abs (left[static_cast<std::size_t> (first)]) < 0.01f)
        ++first;
    EXPECT_LT (first, block);

    // Deck A alone at its level.
    EXPECT_NEAR (level (0.5, 440.0), 0.5, 0.02);
    EXPECT_LT (level (0.5, 660.0), 0.005);

    // +6 % with key lock: the tone keeps its pitch (440 Hz, not 466.4 Hz) and the track runs
    // faster, so its change to 550 Hz at its third second comes at 2 + 1 / 1.06 s.
    EXPECT_NEAR (level (2.2, 440.0), 0.5, 0.03);
    EXPECT_LT (level (2.2, 466.4), 0.06);
    double change = 0.0;
    for (double t = 2.6; t < 3.4; t += 64.0 / rate)
        if (level (t, 550.0, 128.0 / rate) > level (t, 440.0, 128.0 / rate))
        {
            change = t + 64.0 / rate;
            break;
        }
    EXPECT_NEAR (change, 2.0 + 1.0 / 1.06, block / rate);
    EXPECT_NEAR (level (3.4, 550.0), 0.5, 0.03);
    EXPECT_LT (level (3.4, 583.0), 0.05) << "a 550 Hz tone sped up without key lock";

    // The bass kill takes the channel down by more than 3 dB.
    const double beforeKill = level (3.4, 550.0);
    EXPECT_LT (level (4.2, 550.0), beforeKill * 0.7);

    // The crossfader on deck B: deck B alone (its MP3 a little below half scale).
    EXPECT_NEAR (level (6.2, 660.0), 0.5, 0.03);
    EXPECT_LT (level (6.2, 550.0), 0.005);

    // Deck B stopped at 8 s: silence within a block or so of its brake.
    float tail = 0.0f;
    for (auto* p = at (8.0 + 2.0 * block / rate); p < left.data() + left.size(); ++p)
        tail = std::max (tail, std::abs (*p));
    EXPECT_LT (tail, 1.0e-3f);
}

// Quad decks mode: four decks sound at once; then the samplers take lines C and D, and decks A
// and B play on beside a pad of each sampler. In dual mode lines C and D are silent.
TEST (EngineTool, FourDecksAndThenTwoDecksAndTwoSamplersAreRecordedTogether)
{
    Folder temp;
    const double tones[] = { 440.0, 550.0, 660.0, 770.0, 880.0, 990.0 };
    for (int d = 0; d < 4; ++d)
        writeTones (temp.folder.getChildFile (juce::String::charToString (static_cast<juce::juce_wchar> ('a' + d)) + ".wav"),
                    { { tones[d], 10.0 } }, 0.1);
    writeTones (temp.folder.getChildFile ("pad1.wav"), { { tones[4], 6.0 } }, 0.1);
    writeTones (temp.folder.getChildFile ("pad2.wav"), { { tones[5], 6.0 } }, 0.1);

    const auto script = temp.folder.getChildFile ("four.txt");
    ASSERT_TRUE (script.replaceWithText ("mode quad\n"
                                         "load A a.wav\nload B b.wav\nload C c.wav\nload D d.wav\n"
                                         "pad 1 1 pad1.wav\npad 2 1 pad2.wav\n"
                                         "@ctl[0x1][0x1][][0x1] .= SetLogic(true)\n"
                                         "@ctl[0x1][0x2][][0x1] .= SetLogic(true)\n"
                                         "@ctl[0x1][0x3][][0x1] .= SetLogic(true)\n"
                                         "@ctl[0x1][0x4][][0x1] .= SetLogic(true)\n"
                                         "wait 2\n"
                                         "mode quad none\n"
                                         "@ctl[0x7][0x1][][0x1e] .= SetLogic(true)\n" // pad 1 of sampler 1
                                         "@ctl[0x7][0x2][][0x1e] .= SetLogic(true)\n" // pad 1 of sampler 2
                                         "wait 2\n"
                                         "mode dual\n"
                                         "wait 1\n"));
    const auto recording = temp.folder.getChildFile ("four.wav");
    const auto run = runTool ({ script.getFullPathName(), recording.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("line 6: loaded pad1.wav on pad 1 of sampler 1")) << run.output;

    const auto left = readLeft (recording);
    ASSERT_NEAR (static_cast<double> (left.size()), 5.0 * rate, block);
    const auto level = [&] (double from, double frequency)
    {
        return zindo::test::goertzelAmplitude (left.data() + static_cast<std::ptrdiff_t> (from * rate), static_cast<int> (0.5 * rate),
                                               frequency, rate);
    };

    const struct
    {
        double from;
        bool sounding[6]; // decks A to D, then the pads of samplers 1 and 2
    } spans[] = {
        { 0.5, { true, true, true, true, false, false } },
        { 3.0, { true, true, false, false, true, true } },
        { 4.3, { true, true, false, false, false, false } },
    };
    for (const auto& span : spans)
        for (int t = 0; t < 6; ++t)
        {
            if (span.sounding[t])
                EXPECT_GT (level (span.from, tones[t]), 0.02) << tones[t] << " Hz at " << span.from << " s";
            else
                EXPECT_LT (level (span.from, tones[t]), 0.002) << tones[t] << " Hz at " << span.from << " s";
        }
}

TEST (EngineTool, BadScriptsAndMissingFilesFailWithTheirLine)
{
    Folder temp;
    const auto script = temp.folder.getChildFile ("bad.txt");
    const auto out = temp.folder.getChildFile ("out.wav");

    const struct
    {
        const char* text;
        const char* output;
        const char* message;
    } cases[] = {
        { "wait 1\nplay A\n", "out.wav", "line 2: unknown step" },
        { "load A missing.wav\n", "out.wav", "line 1: there is no file" },
        { "pad 1 1 missing.wav\n", "out.wav", "line 1: there is no file" },
        { "wait 0.1\n@ctl[0x1][0x9][][0x1] .= SetLogic(true)\n", "out.wav", "line 2: no control took" },
        { "wait 1\n", "out.mp3", "the recording's name must end in .wav" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (script.replaceWithText (c.text));
        const auto run = runTool ({ script.getFullPathName(), temp.folder.getChildFile (c.output).getFullPathName() });
        EXPECT_EQ (run.exitCode, 1) << c.text;
        EXPECT_TRUE (run.output.contains (c.message)) << c.text << " -> " << run.output;
    }

    // What was recorded before the failing line is kept.
    ASSERT_TRUE (script.replaceWithText ("wait 0.5\n@ctl[0x1][0x9][][0x1] .= SetLogic(true)\n"));
    EXPECT_EQ (runTool ({ script.getFullPathName(), out.getFullPathName() }).exitCode, 1);
    EXPECT_NEAR (static_cast<double> (readLeft (out).size()), 0.5 * rate, block);
    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findDirectories, false).size(), 0) << "the recorder's own folder is gone";
}

} // namespace
