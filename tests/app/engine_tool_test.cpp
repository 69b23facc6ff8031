// zindo-engine: its script reader, and whole scripts played through the real session and
// measured in the recording.

#include "engine/EngineScript.h"
#include "media/MP3WriterUMCAudioFormat.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironment.h"
#include "support/Signals.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTables.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/MusicRecords.h"
#include "tracks/TrackPropertyIds.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include <cmath>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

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

Run runProgram (const juce::StringArray& command)
{
    juce::ChildProcess child;
    Run run;

    if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;

    run.output = child.readAllProcessOutput();
    child.waitForProcessToFinish (120000);
    run.exitCode = static_cast<int> (child.getExitCode());
    return run;
}

Run runTool (const juce::StringArray& arguments)
{
    juce::StringArray command { ZINDO_ENGINE_TOOL };
    command.addArray (arguments);
    return runProgram (command);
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

// The milestone of the decks: decks A and B play, the crossfader on A; A's pitch goes to +6 %
// with key lock, its bass is killed, the crossfader moves to deck B, deck B stops; the
// recording holds exactly that.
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
        // Deck B plays along unheard: started later, it would wait for A's next beat should
        // the analysis hear beats in A's tone (quantize is on).
        "@ctl[0x1][0x2][][0x1] .= SetLogic(true)\n"
        "wait 2\n"
        "@ctl[0x1][0x1][][0x27] .= SetInteger(1)\n"      // pitch mode 1: key lock
        "@ctl[0x1][0x1][][0x26] .= SetInteger(1)\n"      // pitch range 6 %
        "@ctl[0x1][0x1][][0x25] .= SetNormal(.[0])\n"    // pitch fader to the fast end: +6 %
        "wait 2\n"
        "@ctl[0x2][0x1][][0x11] .= SetLogic(true)\n"     // bass kill on channel A
        "wait 2\n"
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

    // The crossfader on deck B: deck B alone (its MP3 a little below half scale, and the
    // master's limiter 0.3 dB under full scale).
    EXPECT_NEAR (level (6.2, 660.0), 0.5, 0.05);
    EXPECT_LT (level (6.2, 550.0), 0.005);

    // Deck B stopped at 8 s: silence within a block or so of its brake.
    float tail = 0.0f;
    for (auto* p = at (8.0 + 2.0 * block / rate); p < left.data() + left.size(); ++p)
        tail = std::max (tail, std::abs (*p));
    EXPECT_LT (tail, 1.0e-3f);
}

/** A stereo 16-bit file of a chord of square waves, its peak at -1 dBFS. */
void writeSquareChord (const juce::File& file, std::initializer_list<double> frequencies, double seconds)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    const int n = static_cast<int> (seconds * rate);
    const auto peak = std::pow (10.0, -1.0 / 20.0) / static_cast<double> (frequencies.size());
    juce::AudioBuffer<float> buffer (2, n);

    for (int i = 0; i < n; ++i)
    {
        double v = 0.0;
        for (auto frequency : frequencies)
            v += std::fmod (i * frequency / rate, 1.0) < 0.5 ? peak : -peak;
        buffer.setSample (0, i, static_cast<float> (v));
        buffer.setSample (1, i, static_cast<float> (v));
    }

    writer->writeFromAudioSampleBuffer (buffer, 0, n);
}

// Two loud decks with both channels up and the crossfader in the middle sum past full scale:
// the recording is what the limited master output plays, next to never at full scale.
TEST (EngineTool, TwoLoudDecksAreRecordedThroughTheMastersLimiter)
{
    Folder temp;
    writeSquareChord (temp.folder.getChildFile ("a.wav"), { 110.0, 138.6, 164.8 }, 10.0);
    writeSquareChord (temp.folder.getChildFile ("b.wav"), { 146.8, 185.0, 220.0 }, 10.0);
    const auto script = temp.folder.getChildFile ("loud.txt");
    ASSERT_TRUE (script.replaceWithText ("load A a.wav\n"
                                         "load B b.wav\n"
                                         "@ctl[0x2][0x1][][0x4] .= SetNormal(.[0.5])\n"
                                         "@ctl[0x1][0x1][][0x1] .= SetLogic(true)\n"
                                         "@ctl[0x1][0x2][][0x1] .= SetLogic(true)\n"
                                         "wait 6\n"));
    const auto recording = temp.folder.getChildFile ("loud.wav");
    const auto run = runTool ({ script.getFullPathName(), recording.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto left = readLeft (recording);
    ASSERT_GT (left.size(), static_cast<std::size_t> (5.0 * rate));
    const auto atFullScale = std::count_if (left.begin(), left.end(), [] (float v) { return std::abs (v) >= 32767.0f / 32768.0f; });
    const auto share = static_cast<double> (atFullScale) / static_cast<double> (left.size());
    std::cout << "samples at full scale: " << atFullScale << " of " << left.size() << " (" << 100.0 * share << " %)\n";
    EXPECT_LE (share, 0.0001);
    // Limited, not turned down: the peaks stand just below full scale.
    const auto peak = std::abs (*std::max_element (left.begin(), left.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }));
    EXPECT_GT (peak, 0.9f);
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


/** A track of beats at the tempo, each a kick (a falling sine, which the tempo analysis hears)
    from the track's first sample on, with a 15 ms click on it at the frequency; in the middle
    of a beat, a 15 ms mark at the frequency its number chooses (none for 0). */
void writeBeats (const juce::File& file, double bpm, double seconds, double click,
                 const std::function<double (int)>& markOfBeat = [] (int) { return 0.0; })
{
    const auto count = static_cast<int> (seconds * rate);
    const auto period = 60.0 / bpm;
    const auto twoPi = juce::MathConstants<double>::twoPi;
    juce::AudioBuffer<float> buffer (2, count);

    for (int i = 0; i < count; ++i)
    {
        const auto time = i / rate;
        const auto beat = static_cast<int> (std::floor (time / period));
        const auto phase = time - beat * period;
        double value = 0.0;

        if (phase < 0.1)
            value += 0.4 * std::sin (twoPi * 150.0 * std::exp (-phase / 0.03) * phase) * std::exp (-phase / 0.04);
        if (phase < 0.015)
            value += 0.3 * std::sin (twoPi * click * phase);
        if (const auto mark = markOfBeat (beat); mark > 0.0 && phase >= period / 2 && phase < period / 2 + 0.015)
            value += 0.3 * std::sin (twoPi * mark * (phase - period / 2));

        buffer.setSample (0, i, static_cast<float> (value));
        buffer.setSample (1, i, static_cast<float> (value));
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (buffer, 0, count);
}

/** The level of the frequency in the samples, over a Hann window of 128 samples moved 4 samples
    at a time, from the time on. */
std::vector<double> levelsAt (const std::vector<float>& samples, double frequency, double from)
{
    constexpr int window = 128, hop = 4;
    const auto twoPi = juce::MathConstants<double>::twoPi;
    std::vector<double> cosine (window), sine (window);

    for (int n = 0; n < window; ++n)
    {
        const double hann = 0.5 - 0.5 * std::cos (twoPi * n / (window - 1));
        cosine[static_cast<size_t> (n)] = hann * std::cos (twoPi * frequency * n / rate);
        sine[static_cast<size_t> (n)] = hann * std::sin (twoPi * frequency * n / rate);
    }

    std::vector<double> level;
    const auto first = static_cast<int> (from * rate);

    for (int start = first; start + window <= static_cast<int> (samples.size()); start += hop)
    {
        double re = 0.0, im = 0.0;
        for (int n = 0; n < window; ++n)
        {
            re += samples[static_cast<size_t> (start + n)] * cosine[static_cast<size_t> (n)];
            im += samples[static_cast<size_t> (start + n)] * sine[static_cast<size_t> (n)];
        }
        level.push_back (std::sqrt (re * re + im * im));
    }

    return level;
}

/** The onsets (seconds) of the clicks at the frequency: where its level (levelsAt) rises
    through half of the loudest click's, at least 0.2 s apart; with a reference level, through
    half of that at least, so that what another pitch leaks into the frequency is no click. The
    same edge of every click is found, to a tenth of a millisecond. */
std::vector<double> clickOnsets (const std::vector<float>& samples, double frequency, double from = 0.0, double reference = 0.0)
{
    constexpr int hop = 4;
    const auto level = levelsAt (samples, frequency, from);
    const double loudest = std::max (reference, level.empty() ? 0.0 : *std::max_element (level.begin(), level.end()));
    std::vector<double> onsets;

    for (std::size_t i = 1; i < level.size() && loudest > 1.0e-3; ++i)
        if (level[i] >= loudest * 0.5 && level[i - 1] < loudest * 0.5)
        {
            const double time = from + static_cast<double> (i * hop) / rate;
            if (onsets.empty() || time - onsets.back() > 0.2)
                onsets.push_back (time);
        }

    return onsets;
}

double nearestDistance (double time, const std::vector<double>& others)
{
    double nearest = 1.0e9;
    for (auto other : others)
        nearest = std::min (nearest, std::abs (time - other));
    return nearest;
}

constexpr double clickA = 3000.0, clickB = 5000.0;

// Deck A at 120 BPM is the master; deck B at 126 BPM plays and syncs to it. The decks go by
// the grids the tool's analysis found: B's clicks then come every 500 ms and on A's.
TEST (EngineTool, ASyncedDeckPlaysOnTheMastersBeat)
{
    Folder temp;
    writeBeats (temp.folder.getChildFile ("a.wav"), 120.0, 20.0, clickA);
    writeBeats (temp.folder.getChildFile ("b.wav"), 126.0, 20.0, clickB);
    const auto script = temp.folder.getChildFile ("sync.txt");
    ASSERT_TRUE (script.replaceWithText ("load A a.wav\n"
                                         "load B b.wav\n"
                                         "@ctl[0x1][0x1][][0x1] .= SetLogic(true)\n"  // A plays
                                         "@ctl[0x1][0x1][][0x21] .= Trigger\n"        // A is the master
                                         "wait 0.3\n"
                                         "@ctl[0x1][0x2][][0x1] .= SetLogic(true)\n"  // B plays
                                         "@ctl[0x1][0x2][][0x22] .= SetLogic(true)\n" // B syncs
                                         "wait 10\n"));
    const auto recording = temp.folder.getChildFile ("sync.wav");
    const auto run = runTool ({ script.getFullPathName(), recording.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("line 1: loaded a.wav (analysed: 120.00 BPM")) << run.output;
    EXPECT_TRUE (run.output.contains ("line 2: loaded b.wav (analysed: 126.00 BPM")) << run.output;

    const auto left = readLeft (recording);
    ASSERT_NEAR (static_cast<double> (left.size()), 10.3 * rate, block);
    const auto beatsA = clickOnsets (left, clickA);
    const auto beatsB = clickOnsets (left, clickB, 3.0);
    ASSERT_GE (beatsA.size(), 19u);
    ASSERT_GE (beatsB.size(), 13u) << "deck B's clicks";

    // Key lock's stretcher (Rubber Band's R3 with its short window) places a beat up to 0.7 ms
    // early and makes it up on a later one, as its integer hops allow; it never drifts: over
    // the whole run B's beats come every 500 ms to a tenth of a millisecond.
    for (std::size_t i = 1; i < beatsB.size(); ++i)
        EXPECT_NEAR (beatsB[i] - beatsB[i - 1], 0.5, 0.001) << "B's click at " << beatsB[i] << " s";
    EXPECT_NEAR ((beatsB.back() - beatsB.front()) / static_cast<double> (beatsB.size() - 1), 0.5, 0.0001);
    for (auto beat : beatsB)
        EXPECT_LT (nearestDistance (beat, beatsA), 0.005) << "B's click at " << beat << " s";
}

// A loop of one beat on a 120 BPM track (and on a 126 BPM one, which a deck without the grid
// would loop at its 120 BPM), whose beats each carry a mark of their own (four pitches in turn)
// between their clicks: from the loop on, the one beat it holds repeats, every 500 ms (476 ms).
TEST (EngineTool, ABeatLoopRepeatsItsBeat)
{
    for (const double bpm : { 120.0, 126.0 })
    {
        SCOPED_TRACE (juce::String (bpm) + " BPM");
        const double beat = 60.0 / bpm;
        Folder temp;
        const double pitches[] = { 1500.0, 4500.0, 6000.0, 7500.0 };
        writeBeats (temp.folder.getChildFile ("a.wav"), bpm, 20.0, clickA, [&] (int n) { return pitches[n % 4]; });
        const auto script = temp.folder.getChildFile ("loop.txt");
        ASSERT_TRUE (script.replaceWithText ("load A a.wav\n"
                                             "@ctl[0x1][0x1][][0x1] .= SetLogic(true)\n"
                                             "wait 2.1\n"
                                             "@ctl[0x1][0x1][][0x19] .= SetLogic(true)\n" // the 1-beat loop
                                             "wait 5\n"));
        const auto recording = temp.folder.getChildFile ("loop.wav");
        const auto run = runTool ({ script.getFullPathName(), recording.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto left = readLeft (recording);
        ASSERT_NEAR (static_cast<double> (left.size()), 7.1 * rate, block);
        // A mark is as loud as the loudest before the loop: what one pitch leaks into another's
        // band is no mark.
        const std::vector<float> before (left.begin(), left.begin() + static_cast<std::ptrdiff_t> (2 * rate));
        double reference = 0.0;
        for (auto pitch : pitches)
            for (auto level : levelsAt (before, pitch, 0.0))
                reference = std::max (reference, level);

        std::vector<std::vector<double>> looped;
        juce::String seen;
        for (auto pitch : pitches)
        {
            const auto onsets = clickOnsets (left, pitch, 3.5, reference);
            if (! onsets.empty())
                looped.push_back (onsets);
            seen << pitch << " Hz:";
            for (auto t : onsets)
                seen << " " << t;
            seen << "\n";
        }

        ASSERT_EQ (looped.size(), 1u) << "one beat's mark alone after the loop\n" << seen;
        const auto& marks = looped.front();
        ASSERT_GE (marks.size(), 6u);
        for (std::size_t i = 1; i < marks.size(); ++i)
            EXPECT_NEAR (marks[i] - marks[i - 1], beat, 0.0005) << "the mark at " << marks[i] << " s";
        const auto clicks = clickOnsets (left, clickA, 3.5);
        ASSERT_GE (clicks.size(), 6u);
        for (std::size_t i = 1; i < clicks.size(); ++i)
            EXPECT_NEAR (clicks[i] - clicks[i - 1], beat, 0.0005) << "the click at " << clicks[i] << " s";
    }
}

// Quantize is on (the program's default): deck B, started between two of the master's beats,
// starts on A's next beat, its first beat on A's.
TEST (EngineTool, AQuantizedStartWaitsForTheMastersNextBeat)
{
    Folder temp;
    writeBeats (temp.folder.getChildFile ("a.wav"), 120.0, 20.0, clickA);
    writeBeats (temp.folder.getChildFile ("b.wav"), 120.0, 20.0, clickB);
    const auto script = temp.folder.getChildFile ("start.txt");
    ASSERT_TRUE (script.replaceWithText ("load A a.wav\n"
                                         "load B b.wav\n"
                                         "@ctl[0x1][0x1][][0x1] .= SetLogic(true)\n"
                                         "@ctl[0x1][0x1][][0x21] .= Trigger\n"
                                         "wait 2.2\n"
                                         "@ctl[0x1][0x2][][0x1] .= SetLogic(true)\n"
                                         "wait 3\n"));
    const auto recording = temp.folder.getChildFile ("start.wav");
    const auto run = runTool ({ script.getFullPathName(), recording.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto left = readLeft (recording);
    const auto beatsA = clickOnsets (left, clickA);
    const auto beatsB = clickOnsets (left, clickB);
    ASSERT_GE (beatsA.size(), 10u);
    ASSERT_GE (beatsB.size(), 4u);
    const auto next = std::find_if (beatsA.begin(), beatsA.end(), [] (double t) { return t > 2.2; });
    ASSERT_NE (next, beatsA.end());
    EXPECT_NEAR (beatsB.front(), *next, 0.005) << "B's first beat; A's next beat after its start at 2.2 s is at " << *next;
    for (auto beat : beatsB)
        EXPECT_LT (nearestDistance (beat, beatsA), 0.005) << "B's click at " << beat << " s";
}


/** An X server of the test's own (Xvfb, which picks a free display number and says it once it
    listens), ended by end() or at the latest when the test goes. */
class OwnXServer
{
public:
    OwnXServer()
    {
        int fds[2] = { -1, -1 };
        if (::pipe (fds) != 0)
            return;

        pid = ::fork();
        if (pid == 0)
        {
            ::close (fds[0]);
            if (fds[1] != 3)
            {
                ::dup2 (fds[1], 3);
                ::close (fds[1]);
            }
            const int null = ::open ("/dev/null", O_WRONLY);
            ::dup2 (null, 2);
            ::execlp ("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp", static_cast<char*> (nullptr));
            ::_exit (127);
        }

        ::close (fds[1]);
        pollfd ready { fds[0], POLLIN, 0 };
        char text[16] = {};
        if (pid > 0 && ::poll (&ready, 1, 30000) == 1 && ::read (fds[0], text, sizeof (text) - 1) > 0)
            number = std::atoi (text);
        ::close (fds[0]);
    }

    ~OwnXServer() { end(); }

    bool isRunning() const { return pid > 0 && number >= 0; }
    juce::String getName() const { return ":" + juce::String (number); }

    /** Kills the server and removes the lock and socket it leaves, while the lock names it. */
    void end()
    {
        if (pid <= 0)
            return;
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
        const juce::File lock ("/tmp/.X" + juce::String (number) + "-lock");
        if (lock.loadFileAsString().trim() == juce::String (pid))
        {
            lock.deleteFile();
            juce::File ("/tmp/.X11-unix/X" + juce::String (number)).deleteFile();
        }
        pid = -1;
    }

private:
    pid_t pid = -1;
    int number = -1;
};

/** Each tool with work of a few seconds to do, in the folder. */
std::vector<std::pair<const char*, juce::StringArray>> toolRuns (const juce::File& folder, double engineSeconds, int collectionTracks)
{
    writeBeats (folder.getChildFile ("a.wav"), 120.0, 30.0, clickA);
    const auto script = folder.getChildFile ("long.txt");
    script.replaceWithText ("load A a.wav\n@ctl[0x1][0x1][][0x1] .= SetLogic(true)\nwait " + juce::String (engineSeconds) + "\n");
    folder.getChildFile ("made.db").deleteFile();
    juce::StringArray analyse { ZINDO_ANALYSE_TOOL };
    for (int i = 0; i < 6; ++i)
        analyse.add (folder.getChildFile ("a.wav").getFullPathName());
    return {
        { "zindo-engine", { ZINDO_ENGINE_TOOL, script.getFullPathName(), folder.getChildFile ("long.wav").getFullPathName() } },
        { "zindo-analyse", analyse },
        { "zindo-make-collection", { ZINDO_MAKE_COLLECTION_TOOL, folder.getChildFile ("made.db").getFullPathName(), juce::String (collectionTracks) } },
    };
}

// The tools need no display: under strace, with DISPLAY naming a server that runs, or unset
// (JUCE would then try ":0", often another program's display), none of them connects to an X
// server, and each does its work.
TEST (Tools, NoneConnectsToADisplay)
{
    Folder temp;
    OwnXServer server;
    ASSERT_TRUE (server.isRunning()) << "Xvfb did not start";

    for (const bool withDisplay : { true, false })
        for (const auto& [name, command] : toolRuns (temp.folder, 3.0, 2000))
        {
            SCOPED_TRACE (juce::String (name) + (withDisplay ? " with DISPLAY " + server.getName() : " without DISPLAY"));
            zindo::test::ScopedEnvironment environment;
            environment.set ("DISPLAY", withDisplay ? server.getName().toRawUTF8() : nullptr);
            const auto log = temp.folder.getChildFile ("connect.log");
            juce::StringArray traced { "strace", "-f", "-qq", "-e", "trace=connect", "-o", log.getFullPathName() };
            traced.addArray (command);
            const auto run = runProgram (traced);
            EXPECT_EQ (run.exitCode, 0) << run.output;

            juce::StringArray connections;
            connections.addLines (log.loadFileAsString());
            connections.removeEmptyStrings();
            ASSERT_TRUE (log.existsAsFile()) << "strace wrote nothing";
            for (const auto& line : connections)
                EXPECT_FALSE (line.contains ("X11-unix") || line.contains ("htons(60")) << line;
        }
}

// A display that ends while the tools work ends none of them: the engine renders its mix, the
// analysis analyses, the collection is written.
TEST (Tools, ADisplayThatEndsMidRunEndsNoTool)
{
    Folder temp;

    for (const auto& [name, command] : toolRuns (temp.folder, 600.0, 100000))
    {
        SCOPED_TRACE (name);
        OwnXServer server;
        ASSERT_TRUE (server.isRunning()) << "Xvfb did not start";
        zindo::test::ScopedEnvironment environment;
        environment.set ("DISPLAY", server.getName().toRawUTF8());

        juce::ChildProcess child;
        ASSERT_TRUE (child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        juce::Thread::sleep (300);
        EXPECT_TRUE (child.isRunning()) << "the tool ended before the display did";
        server.end();
        const auto output = child.readAllProcessOutput();
        ASSERT_TRUE (child.waitForProcessToFinish (120000));
        EXPECT_EQ (child.getExitCode(), 0u) << output;
        EXPECT_FALSE (output.contains ("XIO")) << output;
    }
}

// Killed on the way, the engine leaves what it recorded beside the output, readable, under the
// output's name with ".partial"; a run that ends leaves the output alone, and no folder.
TEST (EngineTool, AKilledRenderLeavesItsRecordingBesideTheOutput)
{
    Folder temp;
    writeBeats (temp.folder.getChildFile ("a.wav"), 120.0, 30.0, clickA);
    const auto script = temp.folder.getChildFile ("long.txt");
    ASSERT_TRUE (script.replaceWithText ("load A a.wav\n@ctl[0x1][0x1][][0x1] .= SetLogic(true)\nwait 3000\n"));
    const auto output = temp.folder.getChildFile ("mix.wav");
    const auto partial = temp.folder.getChildFile ("mix.partial.wav");

    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { ZINDO_ENGINE_TOOL, script.getFullPathName(), output.getFullPathName() },
                              juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    // Until several seconds of the mix are on the disk.
    zindo::test::waitUntil ([&] { return partial.getSize() >= 10 * 44100 * 4 || ! child.isRunning(); }, 60000, 20);
    ASSERT_TRUE (child.isRunning()) << child.readAllProcessOutput();
    ASSERT_TRUE (child.kill());
    child.waitForProcessToFinish (10000);

    EXPECT_FALSE (output.exists());
    ASSERT_TRUE (partial.existsAsFile()) << "the recording is where the user looks";
    const auto left = readLeft (partial);
    EXPECT_GT (left.size(), static_cast<std::size_t> (5 * rate)) << "readable, and holding what was recorded";
    EXPECT_GE (clickOnsets (left, clickA).size(), 10u);

    // Whatever the killed run left in its own folder, a run that ends cleanly leaves none of its
    // own, and no partial file.
    const auto before = temp.folder.findChildFiles (juce::File::findDirectories, false).size();
    ASSERT_TRUE (script.replaceWithText ("wait 1\n"));
    partial.deleteFile();
    const auto run = runTool ({ script.getFullPathName(), output.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (output.existsAsFile());
    EXPECT_FALSE (partial.exists());
    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findDirectories, false).size(), before);
}

/** A new collection file holding one track row for each file. */
void makeCollection (const juce::File& file, const juce::Array<juce::File>& tracks)
{
    tracks_db::CollectionDatabase database (file);
    bool firstRun = false;
    ASSERT_TRUE (database.openCollection (firstRun)) << database.getOpenProblemText();
    for (const auto& track : tracks)
    {
        tracks_db::CollectionTrack row (lube::Id (0), track.getFileNameWithoutExtension());
        row.setValue (tracks::TrackPropertyIds::fullpath, lube::Value (track.getFullPathName()));
        tracks_db::TracksRecord record (row);
        ASSERT_TRUE (database.getTracksTable().insert (record)) << database.getErrorMessage();
    }
    ASSERT_TRUE (database.close());
}

// With a collection, a track it holds is analysed once, its analysis kept as the program keeps
// it (the Music row's tempo, the grid in the analysis folder), and the next run goes by what
// was kept; a file the collection lacks is analysed each time. The trace says nothing untrue.
TEST (EngineTool, ACollectionsTracksKeepTheirAnalysis)
{
    Folder temp;
    const auto known = temp.folder.getChildFile ("known.wav");
    const auto other = temp.folder.getChildFile ("other.wav");
    writeBeats (known, 124.0, 20.0, clickA);
    writeBeats (other, 120.0, 20.0, clickB);
    const auto collection = temp.folder.getChildFile ("collection.db");
    makeCollection (collection, { known });

    zindo::test::ScopedEnvironment environment;
    const auto home = temp.folder.getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    environment.set ("HOME", home.getFullPathName().toRawUTF8());
    const auto trace = temp.folder.getChildFile ("trace.txt");
    environment.set ("ZINDO_TRACE", trace.getFullPathName().toRawUTF8());

    const auto script = temp.folder.getChildFile ("set.txt");
    ASSERT_TRUE (script.replaceWithText ("load A known.wav\nload B other.wav\n@ctl[0x1][0x1][][0x1] .= SetLogic(true)\nwait 2\n"));
    const auto output = temp.folder.getChildFile ("set.wav");
    const juce::StringArray arguments { "--collection", collection.getFullPathName(), script.getFullPathName(), output.getFullPathName() };

    const auto first = runTool (arguments);
    ASSERT_EQ (first.exitCode, 0) << first.output;
    EXPECT_TRUE (first.output.contains ("line 1: loaded known.wav (analysed: 124.00 BPM")) << first.output;
    EXPECT_TRUE (first.output.contains ("line 2: loaded other.wav (analysed: 120.00 BPM")) << first.output;

    const auto second = runTool (arguments);
    ASSERT_EQ (second.exitCode, 0) << second.output;
    EXPECT_TRUE (second.output.contains ("line 1: loaded known.wav (the collection's analysis: 124.00 BPM")) << second.output;
    EXPECT_TRUE (second.output.contains ("line 2: loaded other.wav (analysed: 120.00 BPM")) << second.output;

    {
        tracks_db::CollectionDatabase database (collection);
        bool firstRun = false;
        ASSERT_TRUE (database.openCollection (firstRun));
        // The program keeps the tempo in the Music row, and marks the analysis there.
        for (const auto& [column, expected] : { std::pair<const char*, const char*> { "bpm", "124" }, { "analysisStatus", "EX" } })
        {
            sqlite_wrapper::Statement select (database, juce::String ("SELECT ") + column + " FROM Music WHERE fullpath=?");
            ASSERT_TRUE (database.prepare (select) && select.bindText (known.getFullPathName()) && select.step() && select.hasRow());
            EXPECT_TRUE (select.getText().startsWith (expected)) << column << ": " << select.getText();
            select.finalize();
        }
    }

    for (const auto& run : { first, second })
    {
        EXPECT_FALSE (run.output.contains ("no item is registered")) << run.output;
        EXPECT_FALSE (run.output.contains ("blocks lost")) << run.output;
    }
    EXPECT_FALSE (trace.loadFileAsString().contains ("blocks lost")) << trace.loadFileAsString();

    EXPECT_NE (runTool ({ "--collection", temp.folder.getChildFile ("none.db").getFullPathName(), script.getFullPathName(),
                          output.getFullPathName() })
                   .output.indexOf ("there is no collection"),
               -1);
}

} // namespace
