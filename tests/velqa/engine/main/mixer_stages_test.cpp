#include "EngineTesting.h"

#include "velqa/engine/main/DJMixerAudioProcessor.h"

#include "support/Signals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using velqa::DJMixerAudioProcessor;

// Every stage of the mixer, turned in every mode, against the levels it should change. One
// deck plays a 100 Hz sine of 0.25 (left 0.25, right 0.2, so that a side left unprocessed shows)
// and the pre-listen a 700 Hz sine of 0.25; the headphones, the master and the deck's direct
// output are measured at both tones, before and after the stage is turned.

constexpr double rate = 44100.0;
constexpr int blockSize = 256;
constexpr double deckTone = 100.0;
constexpr double preListenTone = 700.0;

enum Change
{
    same,    // within 0.2 dB
    minus6,  // halved: -6.02 dB within 0.2 dB
    cut,     // at least 12 dB down
    silent   // nothing there, before or after
};

/** Levels (amplitudes) of one side of the outputs. */
struct Levels
{
    double headphonesDeck, headphonesPreListen, master, direct;
};

struct Row
{
    const char* stage;
    int ch;
    std::function<void (DJMixerAudioProcessor&)> turn;
    Change headphonesDeck, headphonesPreListen, master, direct;
};

/** Runs the mixer in a mode with one deck playing, and measures both sides. */
std::array<Levels, 2> measure (int mode, int ch, const std::function<void (DJMixerAudioProcessor&)>& turn)
{
    DJMixerAudioProcessor mixer;
    mixer.prepareToPlay (rate, blockSize);
    for (int c = 1; c <= 4; ++c)
    {
        const int k = c - 1;
        mixer.setInputMap (0, { 2 + 4 * k, 3 + 4 * k }, c);
        mixer.setInputMode (0, c);
    }
    mixer.getCueing (ch)->setEnabled (true);
    if (turn)
        turn (mixer);

    // A whole number of cycles of both tones in a quarter of a second.
    constexpr int length = 11025;
    const auto deck = zindo::test::makeSine (deckTone, rate, length, 1.0);
    const auto preListen = zindo::test::makeSine (preListenTone, rate, length, 0.25);
    const int k = ch - 1;
    std::vector<std::vector<float>> out (12, std::vector<float> (static_cast<std::size_t> (length)));

    juce::AudioBuffer<float> block (18, blockSize);
    for (int pass = 0; pass < 2; ++pass) // the first lets every ramp and filter settle
        for (int offset = 0; offset < length; offset += blockSize)
        {
            mixer.setMixerMode (mode);
            const int n = std::min (blockSize, length - offset);
            block.setSize (18, n, false, false, true);
            block.clear();
            for (int i = 0; i < n; ++i)
            {
                const auto at = static_cast<std::size_t> (offset + i);
                block.setSample (0, i, preListen[at]);
                block.setSample (1, i, preListen[at]);
                block.setSample (2 + 4 * k, i, 0.25f * deck[at]);
                block.setSample (3 + 4 * k, i, 0.2f * deck[at]);
            }
            mixer.process (block);
            for (int c = 0; c < 12; ++c)
                std::copy (block.getReadPointer (c), block.getReadPointer (c) + n, out[static_cast<std::size_t> (c)].begin() + offset);
        }

    auto level = [&] (int channel, double tone) {
        return zindo::test::goertzelAmplitude (out[static_cast<std::size_t> (channel)].data(), length, tone, rate);
    };
    std::array<Levels, 2> levels {};
    for (int side = 0; side < 2; ++side)
        levels[static_cast<std::size_t> (side)] = { level (side, deckTone), level (side, preListenTone), level (2 + side, deckTone),
                                                    level (4 + 2 * k + side, deckTone) };
    return levels;
}

void expectChange (Change change, double before, double after, const std::string& what)
{
    const double db = zindo::test::gainToDb (after / before);
    switch (change)
    {
        case same:
            EXPECT_GT (before, 1.0e-3) << what;
            EXPECT_NEAR (db, 0.0, 0.2) << what;
            break;
        case minus6:
            EXPECT_GT (before, 1.0e-3) << what;
            EXPECT_NEAR (db, -6.02, 0.2) << what;
            break;
        case cut:
            EXPECT_GT (before, 1.0e-3) << what;
            EXPECT_LT (db, -12.0) << what;
            break;
        case silent:
            EXPECT_LT (before, 1.0e-4) << what;
            EXPECT_LT (after, 1.0e-4) << what;
            break;
    }
}

void runTable (int mode, const std::vector<Row>& rows)
{
    for (const auto& row : rows)
    {
        const auto before = measure (mode, row.ch, {});
        const auto after = measure (mode, row.ch, row.turn);
        for (std::size_t side = 0; side < 2; ++side)
        {
            const std::string what = "mode " + std::to_string (mode) + ", " + row.stage + " on channel " + std::to_string (row.ch)
                                     + (side == 0 ? ", left: " : ", right: ");
            expectChange (row.headphonesDeck, before[side].headphonesDeck, after[side].headphonesDeck, what + "headphones (deck)");
            expectChange (row.headphonesPreListen, before[side].headphonesPreListen, after[side].headphonesPreListen,
                          what + "headphones (pre-listen)");
            expectChange (row.master, before[side].master, after[side].master, what + "master");
            expectChange (row.direct, before[side].direct, after[side].direct, what + "direct output");
        }
    }
}

// The stages, each turned so that it changes what it acts on: trim to half, the bass killed
// (the classic low shelf, far below the 100 Hz deck), the filter fully to the high-pass, the
// mute on, the cue off (it is on before), fader, crossfader sides, master and monitor volumes to
// half, and the cue mix all to the master.
const auto trim = [] (int ch) { return [ch] (DJMixerAudioProcessor& m) { m.setChannelGain (0.25f, ch); }; };
const auto eq = [] (int ch) { return [ch] (DJMixerAudioProcessor& m) { m.setBassKill (true, ch); }; };
const auto filter = [] (int ch) { return [ch] (DJMixerAudioProcessor& m) { m.setFilter (1.0, ch); }; };
const auto mute = [] (int ch) { return [ch] (DJMixerAudioProcessor& m) { m.getMuting (ch)->setMuted (true); }; };
const auto cueOff = [] (int ch) { return [ch] (DJMixerAudioProcessor& m) { m.getCueing (ch)->setEnabled (false); }; };
const auto fader = [] (int ch) { return [ch] (DJMixerAudioProcessor& m) { m.setChannelVolume (0.5f, ch); }; };
const auto crossfader = [] (DJMixerAudioProcessor& m) { m.setCrossfader (0.25f, 0.25f, 0.5f, false); };
const auto masterVolume = [] (DJMixerAudioProcessor& m) { m.setMasterVolume (0.5f); };
const auto monitorVolume = [] (DJMixerAudioProcessor& m) { m.setMonitorVolume (0.5f); };
const auto cueMixToMaster = [] (DJMixerAudioProcessor& m) { m.setCueMix (0.0f, 1.0f); };

TEST (MixerStages, FullMix)
{
    // Headphones: the pre-listen and the cued deck (before its fader); master: the deck through
    // its fader and the crossfader (0.5 a side); direct output: the deck before its fader, times
    // the master volume.
    runTable (DJMixerAudioProcessor::fullMix, {
        { "trim", 1, trim (1), minus6, same, minus6, minus6 },
        { "trim", 2, trim (2), minus6, same, minus6, minus6 },
        { "eq", 1, eq (1), cut, same, cut, cut },
        { "filter", 1, filter (1), cut, same, cut, cut },
        { "mute", 1, mute (1), cut, same, cut, cut },
        { "cue", 1, cueOff (1), cut, same, same, same },
        { "fader", 1, fader (1), same, same, minus6, same },
        { "fader", 4, fader (4), same, same, minus6, same },
        { "crossfader", 1, crossfader, same, same, minus6, same },
        { "crossfader", 2, crossfader, same, same, minus6, same },
        { "master volume", 1, masterVolume, same, same, minus6, minus6 },
        { "master volume", 3, masterVolume, same, same, minus6, minus6 },
        { "monitor volume", 1, monitorVolume, minus6, minus6, same, same },
        { "cue mix", 1, cueMixToMaster, minus6, cut, same, same },
    });
}

TEST (MixerStages, MasterOnly)
{
    // The headphones carry the pre-listen alone, untouched by cue, cue mix and monitor volume.
    runTable (DJMixerAudioProcessor::masterOnly, {
        { "trim", 1, trim (1), silent, same, minus6, minus6 },
        { "eq", 1, eq (1), silent, same, cut, cut },
        { "filter", 1, filter (1), silent, same, cut, cut },
        { "mute", 1, mute (1), silent, same, cut, cut },
        { "cue", 1, cueOff (1), silent, same, same, same },
        { "fader", 1, fader (1), silent, same, minus6, same },
        { "crossfader", 1, crossfader, silent, same, minus6, same },
        { "master volume", 1, masterVolume, silent, same, minus6, minus6 },
        { "monitor volume", 1, monitorVolume, silent, same, same, same },
        { "cue mix", 1, cueMixToMaster, silent, same, same, same },
    });
}

TEST (MixerStages, ExternalMixer)
{
    // The decks leave by their direct outputs through the filter only, times the master volume;
    // the master is silent and the headphones carry the pre-listen times the monitor volume.
    for (int ch : { 1, 3 })
        runTable (DJMixerAudioProcessor::externalMixer, {
            { "trim", ch, trim (ch), silent, same, silent, same },
            { "eq", ch, eq (ch), silent, same, silent, same },
            { "filter", ch, filter (ch), silent, same, silent, cut },
            { "mute", ch, mute (ch), silent, same, silent, same },
            { "cue", ch, cueOff (ch), silent, same, silent, same },
            { "fader", ch, fader (ch), silent, same, silent, same },
            { "crossfader", ch, crossfader, silent, same, silent, same },
            { "master volume", ch, masterVolume, silent, same, silent, minus6 },
            { "monitor volume", ch, monitorVolume, silent, minus6, silent, same },
            { "cue mix", ch, cueMixToMaster, silent, same, silent, same },
        });
}

TEST (MixerStages, ExternalMixerWithFaders)
{
    // As the external mixer, but the faders of C and D act on their direct outputs.
    runTable (DJMixerAudioProcessor::externalMixerWithFaders, {
        { "trim", 3, trim (3), silent, same, silent, same },
        { "eq", 3, eq (3), silent, same, silent, same },
        { "filter", 3, filter (3), silent, same, silent, cut },
        { "filter", 1, filter (1), silent, same, silent, cut },
        { "mute", 3, mute (3), silent, same, silent, same },
        { "fader", 3, fader (3), silent, same, silent, minus6 },
        { "fader", 4, fader (4), silent, same, silent, minus6 },
        { "fader", 1, fader (1), silent, same, silent, same },
        { "fader", 2, fader (2), silent, same, silent, same },
        { "crossfader", 3, crossfader, silent, same, silent, same },
        { "master volume", 3, masterVolume, silent, same, silent, minus6 },
        { "master volume", 1, masterVolume, silent, same, silent, minus6 },
        { "monitor volume", 3, monitorVolume, silent, minus6, silent, same },
    });
}

} // namespace
