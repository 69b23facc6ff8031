#include "EngineTesting.h"

#include "velqa/engine/main/DJMixerAudioProcessor.h"

#include "support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace
{

// A setting that jumps while a sine plays must not click: no step from one sample to the next
// exceeds what a sine of the output's local amplitude (its peak within a cycle either side) steps
// by, 2 a sin (pi f / fs), plus clickMargin. A hard switch of a 0.5 sine steps by up to 0.5; a
// 5 ms fade of a full 0.5 change adds about 0.002 per sample at 48 kHz.
constexpr float clickMargin = 0.01f;

/** The largest amount by which a step exceeds the step of a sine of the local amplitude. */
float largestExcessStep (const std::vector<float>& samples, double frequency, double sampleRate)
{
    const auto cycle = static_cast<std::ptrdiff_t> (std::ceil (sampleRate / frequency));
    const auto sineStep = static_cast<float> (2.0 * std::sin (juce::MathConstants<double>::pi * frequency / sampleRate));
    const auto size = static_cast<std::ptrdiff_t> (samples.size());
    float largest = 0.0f;
    for (std::ptrdiff_t i = 1; i < size; ++i)
    {
        float peak = 0.0f;
        for (auto j = std::max<std::ptrdiff_t> (0, i - cycle); j < std::min (size, i + cycle); ++j)
            peak = std::max (peak, std::abs (samples[static_cast<std::size_t> (j)]));
        const float step = std::abs (samples[static_cast<std::size_t> (i)] - samples[static_cast<std::size_t> (i - 1)]);
        largest = std::max (largest, step - sineStep * peak);
    }
    return largest;
}

/** Deck A of a mixer plays a 0.5 sine (both sides) into the master; the other decks are silent. */
class SinePlayer
{
public:
    SinePlayer (double rate, double tone) : sampleRate (rate), frequency (tone), sine (zindo::test::makeSine (tone, rate, period (rate, tone), 0.5))
    {
        mixer.prepareToPlay (sampleRate, blockSize);
        for (int ch = 1; ch <= 4; ++ch)
        {
            const int k = ch - 1;
            mixer.setInputMap (0, { 2 + 4 * k, 3 + 4 * k }, ch);
            mixer.setInputMode (0, ch);
        }
        mixer.setCrossfader (1.0f, 1.0f, 0.5f, false);
    }

    /** Plays for seconds; the recorded output pair's left and right (the master's unless told
        otherwise) are appended to left and right. */
    void play (double seconds)
    {
        const int blocks = static_cast<int> (std::ceil (seconds * sampleRate / blockSize));
        juce::AudioBuffer<float> block (18, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            block.clear();
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = sine[static_cast<std::size_t> (position++ % static_cast<std::int64_t> (sine.size()))];
                block.setSample (2, i, x);
                block.setSample (3, i, x);
            }
            mixer.process (block);
            left.insert (left.end(), block.getReadPointer (recordedOutput), block.getReadPointer (recordedOutput) + blockSize);
            right.insert (right.end(), block.getReadPointer (recordedOutput + 1), block.getReadPointer (recordedOutput + 1) + blockSize);
        }
    }

    /** Settles, records 50 ms, makes the change and records 100 ms more, through which no step
        may exceed a sine's by more than clickMargin. */
    void expectNoClick (const std::function<void()>& change, const std::string& what)
    {
        play (0.3);
        left.clear();
        right.clear();
        play (0.05);
        change();
        play (0.1);
        EXPECT_LE (largestExcessStep (left, frequency, sampleRate), clickMargin) << what << " at " << sampleRate << " Hz";
        EXPECT_EQ (left, right) << what;
    }

    static constexpr int blockSize = 256;
    const double sampleRate;
    const double frequency;
    velqa::DJMixerAudioProcessor mixer;
    std::vector<float> left, right;
    int recordedOutput = 2;

private:
    // A whole number of cycles closest to one second, so that the sine repeats seamlessly.
    static int period (double rate, double frequency) { return static_cast<int> (std::round (std::round (frequency) / frequency * rate)); }

    const std::vector<float> sine;
    std::int64_t position = 0;
};

TEST (Continuity, EqPresetChangesToAndFromTheIsolatorDoNotClick)
{
    const std::pair<int, int> changes[] = { { 0, 3 }, { 3, 0 }, { 1, 3 }, { 3, 2 }, { 2, 0 } };
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (double frequency : { 100.0, 1000.0 })
            for (const auto& [from, to] : changes)
            {
                SinePlayer player (rate, frequency);
                player.mixer.setEqPreset (from);
                player.expectNoClick ([&] { player.mixer.setEqPreset (to); },
                                      "preset " + std::to_string (from) + " to " + std::to_string (to) + ", " + std::to_string (frequency) + " Hz");
            }
}

TEST (Continuity, KnobJumpsAndKillsDoNotClick)
{
    struct Case
    {
        const char* what;
        int preset;
        double frequency;
        std::function<void (velqa::DJMixerAudioProcessor&)> before, change;
    };
    const Case cases[] = {
        { "low knob to 0", 3, 100.0, [] (auto& m) { m.setBassGain (0.5f, 1); }, [] (auto& m) { m.setBassGain (0.0f, 1); } },
        { "low knob from 0", 3, 100.0, [] (auto& m) { m.setBassGain (0.0f, 1); }, [] (auto& m) { m.setBassGain (0.5f, 1); } },
        { "mid knob to 0", 3, 1000.0, [] (auto& m) { m.setMidGain (0.5f, 1); }, [] (auto& m) { m.setMidGain (0.0f, 1); } },
        { "mid kill", 3, 1000.0, [] (auto&) {}, [] (auto& m) { m.setMidKill (true, 1); } },
        { "mid revived", 3, 1000.0, [] (auto& m) { m.setMidKill (true, 1); }, [] (auto& m) { m.setMidKill (false, 1); } },
        { "iso low kill", 2, 100.0, [] (auto&) {}, [] (auto& m) { m.setBassKill (true, 1); } },
        { "iso low revived", 2, 100.0, [] (auto& m) { m.setBassKill (true, 1); }, [] (auto& m) { m.setBassKill (false, 1); } },
        { "iso high kill", 2, 8000.0, [] (auto&) {}, [] (auto& m) { m.setTrebleKill (true, 1); } },
        { "iso high kill at the crossover", 2, 4000.0, [] (auto&) {}, [] (auto& m) { m.setTrebleKill (true, 1); } },
        { "djm high kill", 1, 8000.0, [] (auto&) {}, [] (auto& m) { m.setTrebleKill (true, 1); } },
        // The high-pass's tone lies above where its cutoff ends: a resonant sweep through the
        // tone itself rings at the moving resonance, which is the filter's sound, not a click.
        { "filter low-pass on", 0, 1000.0, [] (auto&) {}, [] (auto& m) { m.setFilter (0.2, 1); } },
        { "filter low-pass off", 0, 1000.0, [] (auto& m) { m.setFilter (0.2, 1); }, [] (auto& m) { m.setFilter (0.5, 1); } },
        { "filter high-pass", 0, 5000.0, [] (auto&) {}, [] (auto& m) { m.setFilter (0.9, 1); } },
        { "trim jump", 0, 1000.0, [] (auto&) {}, [] (auto& m) { m.setChannelGain (1.0f, 1); } },
        { "mute", 0, 1000.0, [] (auto&) {}, [] (auto& m) { m.getMuting (1)->setMuted (true); } },
        { "classic low knob jump", 0, 100.0, [] (auto& m) { m.setBassGain (1.0f, 1); }, [] (auto& m) { m.setBassGain (0.0f, 1); } },
    };
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto& c : cases)
        {
            SinePlayer player (rate, c.frequency);
            player.mixer.setEqPreset (c.preset);
            c.before (player.mixer);
            player.expectNoClick ([&] { c.change (player.mixer); }, c.what);
        }
}

TEST (Continuity, CrossfaderAssignmentSwitchesDoNotClick)
{
    struct Case
    {
        float leftGain, rightGain;
        int from, to;
    };
    // Centred (both sides 0.5 against 1 past the crossfader) and hard left (the right side silent).
    const Case cases[] = { { 0.5f, 0.5f, -1, 0 }, { 0.5f, 0.5f, 0, 1 }, { 1.0f, 0.0f, -1, 1 }, { 1.0f, 0.0f, 1, -1 }, { 1.0f, 0.0f, 0, 1 } };
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (double frequency : { 100.0, 1000.0 })
            for (const auto& c : cases)
            {
                SinePlayer player (rate, frequency);
                player.mixer.setCrossfader (c.leftGain, c.rightGain, 0.5f, false);
                player.mixer.setCrossfaderAssign (c.from, 1);
                player.expectNoClick ([&] { player.mixer.setCrossfaderAssign (c.to, 1); },
                                      "assign " + std::to_string (c.from) + " to " + std::to_string (c.to));
            }
}

TEST (Continuity, MixerModeSwitchesDoNotClick)
{
    // Deck A is cued and trimmed to +6 dB, so that the master, the headphones and its direct
    // output each carry it differently (or not at all) from one mode to the other.
    struct Case
    {
        int from, to, output;
        const char* what;
    };
    const Case cases[] = {
        { 0, 1, 2, "master" },          { 1, 0, 2, "master" },          { 0, 4, 2, "master" },     { 4, 0, 2, "master" },
        { 2, 1, 2, "master" },          { 0, 1, 0, "headphones" },      { 1, 0, 0, "headphones" }, { 0, 2, 0, "headphones" },
        { 2, 0, 0, "headphones" },      { 0, 1, 4, "direct output A" }, { 1, 0, 4, "direct output A" },
    };
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (double frequency : { 100.0, 1000.0 })
            for (const auto& c : cases)
            {
                SinePlayer player (rate, frequency);
                player.recordedOutput = c.output;
                player.mixer.setChannelGain (1.0f, 1);
                player.mixer.getCueing (1)->setEnabled (true);
                player.mixer.setMixerMode (c.from);
                player.expectNoClick ([&] { player.mixer.setMixerMode (c.to); },
                                      std::string (c.what) + ", mode " + std::to_string (c.from) + " to " + std::to_string (c.to) + ", "
                                          + std::to_string (frequency) + " Hz");
            }
}

TEST (Continuity, AnAssignmentChangeNeverSplitsAChannelsSides)
{
    // Deck A plays a constant on both sides with the crossfader hard left: the master's left and
    // right differ at some sample if a block ever routes one side of A before the other.
    velqa::DJMixerAudioProcessor mixer;
    mixer.prepareToPlay (44100.0, 16);
    mixer.setInputMap (0, { 2, 3 }, 1);
    mixer.setInputMode (0, 1);
    mixer.setCrossfader (1.0f, 0.0f, 0.0f, false);

    std::atomic<bool> done { false };
    std::atomic<int> split { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> block (18, 16);
        while (! done.load())
        {
            block.clear();
            for (int c : { 2, 3 })
                juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5f, 16);
            mixer.process (block);
            for (int i = 0; i < 16; ++i)
                if (block.getSample (2, i) != block.getSample (3, i))
                    ++split;
        }
    });
    for (int i = 0; i < 4000; ++i)
    {
        mixer.setCrossfaderAssign (i % 3 - 1, 1);
        std::this_thread::yield();
    }
    done = true;
    audio.join();
    EXPECT_EQ (split.load(), 0);
}

TEST (Continuity, MixerStaysContinuousWhileEveryControlMoves)
{
    // A 0.5 sine on every deck at 44.1 kHz while the message thread moves the knobs, kills,
    // filters, faders, crossfader, assignments and the EQ preset: the master never steps by more than
    // what four full-scale decks through boosted bands and trims could move in one sample
    // without a click.
    velqa::DJMixerAudioProcessor mixer;
    mixer.prepareToPlay (44100.0, 256);
    for (int ch = 1; ch <= 4; ++ch)
    {
        const int k = ch - 1;
        mixer.setInputMap (0, { 2 + 4 * k, 3 + 4 * k }, ch);
        mixer.setInputMode (0, ch);
    }

    std::atomic<bool> done { false };
    std::atomic<float> largest { 0.0f };
    std::atomic<int> blocks { 0 };
    // The moves the message thread has made: the audio thread goes on past its 4000 blocks
    // until there were 200 of them (a busy machine gives the mover fewer turns a block).
    std::atomic<int> moves { 0 };
    std::thread audio ([&] {
        const auto sine = zindo::test::makeSine (100.0, 44100.0, 44100, 0.5);
        juce::AudioBuffer<float> block (18, 256);
        std::size_t position = 0;
        float last = 0.0f;
        float biggest = 0.0f;
        for (int b = 0; (b < 4000 || moves.load() < 200) && b < 4000000; ++b)
        {
            for (int i = 0; i < 256; ++i, ++position)
                for (int c = 2; c < 18; ++c)
                    block.setSample (c, i, sine[position % sine.size()]);
            mixer.process (block);
            for (int i = 0; i < 256; ++i)
            {
                const float x = block.getSample (2, i);
                if (b > 0)
                    biggest = std::max (biggest, std::abs (x - last));
                last = x;
            }
            ++blocks;
        }
        largest = biggest;
        done = true;
    });

    // One set of moves per processed block at most, as fast as hands go: how many moves a block
    // meets must not depend on how fast this machine runs the audio thread.
    int step = 0;
    int movedAtBlock = -1;
    while (! done.load())
    {
        if (blocks.load() == movedAtBlock)
        {
            std::this_thread::sleep_for (std::chrono::microseconds (50));
            continue;
        }
        movedAtBlock = blocks.load();
        const int ch = step % 4 + 1;
        const float x = static_cast<float> (step % 21) / 20.0f;
        mixer.setBassGain (x, ch);
        mixer.setMidGain (1.0f - x, ch);
        mixer.setFilter (x, ch);
        mixer.setMidKill (step % 3 == 0, ch);
        mixer.setBassKill (step % 7 == 0, ch);
        mixer.setChannelVolume (1.0f - x, ch);
        mixer.setChannelGain (x, ch);
        mixer.getMuting (ch)->setMuted (step % 11 == 0);
        mixer.setCrossfader (x, 1.0f - x, x, false);
        mixer.setCrossfaderAssign (step % 3 - 1, ch);
        if (step % 50 == 0)
            mixer.setEqPreset (step / 50 % 4);
        mixer.setMasterVolume (0.5f + x);
        moves = ++step;
    }
    audio.join();

    EXPECT_GE (blocks.load(), 4000);
    EXPECT_GE (step, 200);
    // A 100 Hz sine of 0.5 steps by 0.007 per sample; four decks, each up to +6 dB of trim and a
    // boosted band, through a master volume of 1.5, stay well within 0.1 while nothing clicks.
    // (Unsmoothed switches step by 0.25 or more.) Under ThreadSanitizer the run checks races,
    // not the sound.
#if ! defined(__SANITIZE_THREAD__)
    EXPECT_LT (largest.load(), 0.1f);
#endif
}

} // namespace
