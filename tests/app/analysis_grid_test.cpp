// zindo-analyse on generated tracks shaped like the music a DJ plays (swung hip-hop, pickups,
// drum intros, breakdowns, slow drift, dembow, drum and bass read at half tempo, cadences and
// seventh chords): the grid it prints is checked against the beats and bars the tracks were
// made with, and its key against the key they were written in.

#include "support/MusicGenerator.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <vector>

namespace
{

using zindo::test::Progression;
using zindo::test::Style;
using zindo::test::TrackShape;

/** Runs zindo-analyse --json on the files and gives one parsed line per file, or an empty
    list (with the failure added to the test) when it fails. */
std::vector<juce::var> analyse (const juce::StringArray& files)
{
    // ZINDO_ANALYSE_TOOL names another build of the tool to measure (an older one, say).
    const char* chosen = std::getenv ("ZINDO_ANALYSE_TOOL");
    juce::StringArray command { chosen != nullptr ? chosen : ZINDO_ANALYSE_TOOL, "--json" };
    command.addArray (files);
    juce::ChildProcess tool;
    if (! tool.start (command, juce::ChildProcess::wantStdOut))
    {
        ADD_FAILURE() << "zindo-analyse does not start";
        return {};
    }
    const auto output = tool.readAllProcessOutput();
    juce::StringArray lines;
    lines.addLines (output);
    lines.removeEmptyStrings();
    if (tool.getExitCode() != 0u || lines.size() != files.size())
    {
        ADD_FAILURE() << "zindo-analyse failed: " << output;
        return {};
    }
    std::vector<juce::var> parsed;
    for (const auto& line : lines)
        parsed.push_back (juce::JSON::parse (line));
    return parsed;
}

struct Folder
{
    Folder() { folder.createDirectory(); }
    ~Folder() { folder.deleteRecursively(); }
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-grid-" + juce::Uuid().toString()) };
};

struct Case
{
    const char* name;
    TrackShape shape;
};

TrackShape shape (Style style, double bpm, int tonic, bool minor)
{
    TrackShape s;
    s.style = style;
    s.bpm = bpm;
    s.tonic = tonic;
    s.minor = minor;
    s.seconds = 30.0;
    return s;
}

template <typename Change>
TrackShape with (TrackShape s, Change change)
{
    change (s);
    return s;
}

std::vector<Case> cases()
{
    const auto pickup = [] (int beats) { return [beats] (TrackShape& s) { s.pickupBeats = beats; }; };
    const auto intro = [] (int bars) { return [bars] (TrackShape& s) { s.introBars = bars; }; };
    const auto breakdown = [] (int at, int bars) {
        return [at, bars] (TrackShape& s) {
            s.breakdownAt = at;
            s.breakdownBars = bars;
            s.seconds = 60.0;
        };
    };
    const auto drift = [] (TrackShape& s) { s.drift = 0.003; };
    const auto cadence = [] (TrackShape& s) { s.progression = Progression::cadence; };
    const auto sevenths = [] (TrackShape& s) { s.sevenths = true; };
    const auto walking = [] (TrackShape& s) { s.walkingBass = true; };
    const auto crackle = [] (TrackShape& s) { s.crackle = true; };
    const auto boom = [] (TrackShape& s) { s.boomKick = true; };
    // A loop opening on vi (or VI in minor) in a song that closes on its tonic.
    const auto closesFromSix = [] (TrackShape& s) {
        s.progression = Progression::sixFourOneFive;
        s.endsOnTonic = true;
    };
    const auto closes = [] (TrackShape& s) { s.endsOnTonic = true; };
    // A loop opening on vi under a lead line that comes to rest on the tonic chord's notes.
    const auto sungFromSix = [] (TrackShape& s) {
        s.progression = Progression::sixFourOneFive;
        s.melody = true;
        s.seconds = 60.0;
    };

    return {
        { "house 124 Am", shape (Style::house, 124, 9, true) },
        { "house 128 pickup 2", with (shape (Style::house, 128, 6, true), pickup (2)) },
        { "house 126 drum intro 4 bars", with (shape (Style::house, 126, 0, false), intro (4)) },
        { "house 122 breakdown 8 bars", with (shape (Style::house, 122, 2, true), breakdown (6, 8)) },
        { "house 125 drift", with (shape (Style::house, 125, 7, true), drift) },
        { "techno 136 sevenths crackle", with (with (shape (Style::house, 136, 4, true), sevenths), crackle) },
        { "hip-hop 78 swung", shape (Style::hipHop, 78, 5, true) },
        { "hip-hop 86 swung pickup 1", with (shape (Style::hipHop, 86, 0, true), pickup (1)) },
        { "hip-hop 90 walking bass", with (shape (Style::hipHop, 90, 10, false), walking) },
        { "hip-hop 95 swung drift", with (shape (Style::hipHop, 95, 2, true), drift) },
        { "hip-hop 112 swung", shape (Style::hipHop, 112, 11, true) },
        { "hip-hop 89.3 drum intro 2 bars cadence", with (with (shape (Style::hipHop, 89.3, 5, true), intro (2)), cadence) },
        { "pop 84 F", shape (Style::pop, 84, 5, false) },
        { "pop 92 pickup 3", with (shape (Style::pop, 92, 7, false), pickup (3)) },
        { "pop 98 cadence sevenths", with (with (shape (Style::pop, 98, 2, false), cadence), sevenths) },
        { "pop 104 drum intro 2 bars", with (shape (Style::pop, 104, 9, false), intro (2)) },
        { "pop 118 drift", with (shape (Style::pop, 118, 3, false), drift) },
        { "reggaeton 90", shape (Style::reggaeton, 90, 9, true) },
        { "reggaeton 96 pickup 2", with (shape (Style::reggaeton, 96, 1, true), pickup (2)) },
        { "reggaeton 100", shape (Style::reggaeton, 100, 4, true) },
        { "reggaeton 108 cadence", with (shape (Style::reggaeton, 108, 7, true), cadence) },
        { "reggaeton 124 drift", with (shape (Style::reggaeton, 124, 11, true), drift) },
        { "reggaeton 92 808 kick", with (shape (Style::reggaeton, 92, 2, true), boom) },
        { "reggaeton 104 808 kick", with (shape (Style::reggaeton, 104, 6, true), boom) },
        { "reggaeton 116 808 kick pickup 2", with (with (shape (Style::reggaeton, 116, 4, true), boom), pickup (2)) },
        { "reggaeton 128 808 kick", with (shape (Style::reggaeton, 128, 0, true), boom) },
        { "drum and bass 172", shape (Style::drumAndBass, 172, 5, true) },
        { "drum and bass 174 drum intro 4 bars", with (shape (Style::drumAndBass, 174, 8, true), intro (4)) },
        { "house 130 cadence Dm", with (shape (Style::house, 130, 2, true), cadence) },
        { "house 120 cadence Eb sevenths", with (with (shape (Style::house, 120, 3, false), cadence), sevenths) },
        { "pop 110 walking bass Gm", with (shape (Style::pop, 110, 7, true), walking) },
        { "house 120.9 walking bass Cm", with (shape (Style::house, 120.9, 0, true), walking) },
        { "pop 100 vi-IV-I-V, ends on C", with (shape (Style::pop, 100, 0, false), closesFromSix) },
        { "house 124 vi-IV-I-V walking, ends G", with (with (shape (Style::house, 124, 7, false), closesFromSix), walking) },
        { "hip-hop 92 vi-IV-I-V 7ths, ends Bb", with (with (shape (Style::hipHop, 92, 10, false), closesFromSix), sevenths) },
        { "reggaeton 96 VI-iv-i-V, ends Fm", with (shape (Style::reggaeton, 96, 5, true), closesFromSix) },
        { "house 126 i-VI-III-VII, ends Em", with (shape (Style::house, 126, 4, true), closes) },
        { "house 124 vi-IV-I-V melody, D", with (shape (Style::house, 124, 2, false), sungFromSix) },
        { "drum and bass 174 vi-IV-I-V melody, Ab", with (shape (Style::drumAndBass, 174, 8, false), sungFromSix) },
        { "pop 96 i-VI-III-VII melody, Bm", with (with (shape (Style::pop, 96, 11, true), sungFromSix),
                                                   [] (TrackShape& s) { s.progression = Progression::loop; }) },
    };
}

// The four rates a DJ meets: the tempo within 0.05 BPM, the beat lines within 20 ms of the
// beats, the bar lines within 20 ms of the bars' "one", and the key exact. The table printed
// shows which tracks miss what.
TEST (AnalysisGrid, GridsAndKeysOnRealShapedMusicMeetTheirRates)
{
    Folder temp;
    const auto all = cases();
    std::vector<zindo::test::GeneratedTrack> tracks;
    juce::StringArray command { ZINDO_ANALYSE_TOOL, "--json" };
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        tracks.push_back (zindo::test::makeTrack (all[i].shape));
        const auto file = temp.folder.getChildFile ("track-" + juce::String ((int) i) + ".wav");
        if (std::getenv ("ZINDO_ANALYSIS_KEEP") != nullptr)
            zindo::test::writeTrack (tracks.back(), juce::File (std::getenv ("ZINDO_ANALYSIS_KEEP")).getChildFile ("shaped-" + juce::String ((int) i) + ".wav"));
        ASSERT_TRUE (zindo::test::writeTrack (tracks.back(), file));
        tracks.back().samples = {};
        command.add (file.getFullPathName());
    }

    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (command, juce::ChildProcess::wantStdOut));
    const auto output = tool.readAllProcessOutput();
    ASSERT_EQ (tool.getExitCode(), 0u) << output;

    juce::StringArray lines;
    lines.addLines (output);
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), (int) all.size()) << output;

    int tempoRight = 0, beatRight = 0, downbeatRight = 0, keyRight = 0;
    std::ostringstream table;
    table << std::fixed << std::setprecision (3);
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        const auto& track = tracks[i];
        const auto line = juce::JSON::parse (lines[(int) i]);
        ASSERT_TRUE (line.isObject()) << lines[(int) i];
        const auto grid = zindo::test::readFoundGrid (line);
        const auto key = line.getProperty ("keyName", "").toString();
        const bool tempo = std::abs (grid.bpm - zindo::test::foldedIntoDefaultRange (track.bpm)) < 0.05;
        const double beatMiss = zindo::test::medianMiss (track, grid, false);
        const double barMiss = zindo::test::medianMiss (track, grid, true);
        const bool keyExact = key == track.key;
        tempoRight += tempo ? 1 : 0;
        beatRight += beatMiss < 0.020 ? 1 : 0;
        downbeatRight += barMiss < 0.020 ? 1 : 0;
        keyRight += keyExact ? 1 : 0;
        if (grid.firstBeat >= 0.0)
        {
            EXPECT_EQ (grid.beatsPerBar, 4) << all[i].name;
        }
        table << std::left << std::setw (38) << all[i].name << " tempo " << grid.bpm << (tempo ? "    " : " ✗  ") << "beat "
              << std::min (beatMiss, 9.999) << (beatMiss < 0.020 ? "    " : " ✗  ") << "bar " << std::min (barMiss, 9.999)
              << (barMiss < 0.020 ? "    " : " ✗  ") << "key " << key << " (" << track.key << ")" << (keyExact ? "" : " ✗") << "\n";
    }

    const double n = (double) all.size();
    table << std::setprecision (1) << "tempo " << 100.0 * tempoRight / n << " %, beat " << 100.0 * beatRight / n << " %, downbeat "
          << 100.0 * downbeatRight / n << " %, key " << 100.0 * keyRight / n << " % of " << all.size() << " tracks\n";
    std::cout << table.str();

    EXPECT_GE (tempoRight / n, 0.99) << "see the table above";
    EXPECT_GE (beatRight / n, 0.95) << "see the table above";
    EXPECT_GE (downbeatRight / n, 0.90) << "see the table above";
    EXPECT_GE (keyRight / n, 0.90) << "see the table above";
}

// Drifting bands whose first beats are a pickup: the grid of their beats starts on the pickup,
// a beat or three before the first bar, and the phrases that tell a loop's key from its
// relative's are counted from the grid's first bar line (the pickup's first beat was taken for
// it, and the key of the chord before each phrase's was heard).
TEST (AnalysisGrid, DriftingLoopsAfterAPickupAreHeardInTheKeyTheirPhrasesOpenOn)
{
    struct Loop
    {
        Style style;
        double bpm;
        int pickupBeats, tonic;
        bool minor;
    };
    const Loop loops[] = { { Style::house, 124, 3, 7, false }, { Style::pop, 112, 2, 2, false }, { Style::house, 128, 1, 9, true },
                           { Style::hipHop, 92, 3, 5, false }, { Style::house, 122, 2, 0, false }, { Style::pop, 118, 3, 10, true } };
    Folder temp;
    juce::StringArray files, keys;
    for (const auto& loop : loops)
    {
        auto s = shape (loop.style, loop.bpm, loop.tonic, loop.minor);
        s.pickupBeats = loop.pickupBeats;
        s.seconds = 60.0;
        s.drift = 1.0 / loop.bpm;
        const auto track = zindo::test::makeTrack (s);
        files.add (temp.folder.getChildFile ("loop-" + juce::String (files.size()) + ".wav").getFullPathName());
        ASSERT_TRUE (zindo::test::writeTrack (track, juce::File (files[files.size() - 1])));
        keys.add (track.key);
    }
    const auto lines = analyse (files);
    ASSERT_EQ (lines.size(), (std::size_t) files.size());
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ (lines[(std::size_t) i].getProperty ("keyName", "").toString(), keys[i]) << loops[i].bpm << " BPM, pickup " << loops[i].pickupBeats;
}

// Sets of tracks shaped like real music, drawn from seeds the analysis was not tuned on (the
// tuning sets were seeds 1 to 3; ZINDO_ANALYSIS_SEEDS="1 2 3" runs those instead): breakbeats,
// pre-rolls, phrases that open on ii, IV or vi, cadences with the bass on the root, waltzes,
// loose hands, live drift, a tempo change, 3-minute tracks, rates from 22.05 to 192 kHz. A table
// by style and by tempo band shows the share of tracks whose tempo is within 0.05 BPM, whose
// beat lines (and bar lines) lie within 20 ms of the beats (and of the bars' "one"), whose bars
// hold the track's beats, whose key is exact, a fifth off or the relative key, and whose beat
// lines keep within 20 ms on 95 % of the beats (a straight grid on a drifting track does not);
// the rates are held to what the analysis meets with a margin.
TEST (AnalysisGrid, RealisticSetsFromUnseenSeedsMeetTheirRates)
{
    std::vector<std::uint32_t> seeds { 101, 102 };
    if (const char* chosen = std::getenv ("ZINDO_ANALYSIS_SEEDS"))
    {
        seeds.clear();
        std::istringstream words (chosen);
        for (std::uint32_t seed = 0; words >> seed;)
            seeds.push_back (seed);
    }
    constexpr int tracksPerSeed = 30;

    struct Row
    {
        int tracks = 0, tempo = 0, beat = 0, bar = 0, metre = 0, exact = 0, fifth = 0, relative = 0, throughout = 0;
    };
    std::map<juce::String, Row> byStyle, byBand;
    Row all;
    std::ostringstream misses;
    misses << std::fixed << std::setprecision (3);

    // ZINDO_ANALYSIS_KEEP names a folder that keeps the tracks (seed-N-track-M.wav), for
    // running another analyser on the same files.
    const char* keep = std::getenv ("ZINDO_ANALYSIS_KEEP");
    for (const auto seed : seeds)
    {
        Folder temp;
        const auto folder = keep != nullptr ? juce::File (keep) : temp.folder;
        folder.createDirectory();
        const auto set = zindo::test::realisticSet (seed, tracksPerSeed);
        std::vector<zindo::test::GeneratedTrack> tracks;
        juce::StringArray files;
        for (std::size_t i = 0; i < set.size(); ++i)
        {
            tracks.push_back (zindo::test::makeTrack (set[i].shape));
            files.add (folder.getChildFile ("seed-" + juce::String (seed) + "-track-" + juce::String ((int) i) + ".wav").getFullPathName());
            ASSERT_TRUE (zindo::test::writeTrack (tracks.back(), juce::File (files[(int) i])));
            tracks.back().samples = {};
        }
        if (keep != nullptr)
        {
            // What each kept file holds, for scoring another analyser on them.
            juce::String manifest;
            for (std::size_t i = 0; i < set.size(); ++i)
                manifest << files[(int) i] << "\t" << tracks[i].key << "\t" << tracks[i].bpm << "\t" << set[i].name << "\n";
            folder.getChildFile ("seed-" + juce::String (seed) + ".tsv").replaceWithText (manifest);
        }
        const auto lines = analyse (files);
        ASSERT_EQ (lines.size(), set.size());

        for (std::size_t i = 0; i < set.size(); ++i)
        {
            const auto& track = tracks[i];
            const auto& shape = set[i].shape;
            const auto grid = zindo::test::readFoundGrid (lines[i]);
            const auto key = lines[i].getProperty ("keyName", "").toString();
            const auto relation = zindo::test::relationOf (key, track.key);
            const auto folded = [] (double bpm) { return zindo::test::foldedIntoDefaultRange (bpm); };
            const bool tempo = std::abs (grid.bpm - folded (track.bpm)) < 0.05
                               || (shape.changeAt >= 0 && std::abs (grid.bpm - folded (shape.tempoAfter)) < 0.05);
            const double beatMiss = zindo::test::medianMiss (track, grid, false);
            const double barMiss = zindo::test::medianMiss (track, grid, true);
            const double worstMiss = zindo::test::missAt (track, grid, false, 0.95);
            const bool metre = grid.beatsPerBar == track.beatsPerBar;

            const double bpm = track.bpm;
            const juce::String band = bpm < 100.0 ? "   < 100 BPM" : bpm < 130.0 ? "100-130 BPM" : bpm < 160.0 ? "130-160 BPM" : "  >= 160 BPM";
            for (auto* row : { &byStyle[set[i].style], &byBand[band], &all })
            {
                ++row->tracks;
                row->tempo += tempo ? 1 : 0;
                row->beat += beatMiss < 0.020 ? 1 : 0;
                row->bar += barMiss < 0.020 ? 1 : 0;
                row->metre += metre ? 1 : 0;
                row->exact += relation == zindo::test::KeyRelation::exact ? 1 : 0;
                row->fifth += relation == zindo::test::KeyRelation::fifth ? 1 : 0;
                row->relative += relation == zindo::test::KeyRelation::relative ? 1 : 0;
                row->throughout += worstMiss < 0.020 ? 1 : 0;
            }
            if (! tempo || beatMiss >= 0.020 || barMiss >= 0.020 || worstMiss >= 0.020 || ! metre || relation != zindo::test::KeyRelation::exact)
                misses << "seed " << seed << " " << set[i].name << ": tempo " << grid.bpm << " (" << folded (track.bpm) << ") beat "
                       << std::min (beatMiss, 9.999) << " bar " << std::min (barMiss, 9.999) << " 95 % " << std::min (worstMiss, 9.999) << " bars of " << grid.beatsPerBar
                       << " key " << key << " (" << track.key << ")\n";
        }
    }

    std::ostringstream table;
    table << std::fixed << std::setprecision (0);
    const auto percent = [] (int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; };
    const auto print = [&] (const juce::String& name, const Row& r) {
        table << std::left << std::setw (16) << name << std::right << std::setw (4) << r.tracks << std::setw (8) << percent (r.tempo, r.tracks)
              << std::setw (8) << percent (r.beat, r.tracks) << std::setw (8) << percent (r.bar, r.tracks) << std::setw (8)
              << percent (r.metre, r.tracks) << std::setw (8) << percent (r.exact, r.tracks) << std::setw (8) << percent (r.fifth, r.tracks)
              << std::setw (8) << percent (r.relative, r.tracks) << std::setw (8) << percent (r.throughout, r.tracks) << "\n";
    };
    table << std::left << std::setw (16) << "%" << std::right << std::setw (4) << "n" << std::setw (8) << "tempo" << std::setw (8) << "phase"
          << std::setw (8) << "bar" << std::setw (8) << "metre" << std::setw (8) << "key" << std::setw (8) << "fifth" << std::setw (8)
          << "rel." << std::setw (8) << "95 %" << "\n";
    for (const auto& [name, row] : byStyle)
        print (name, row);
    for (const auto& [name, row] : byBand)
        print (name, row);
    print ("all", all);
    std::cout << misses.str() << table.str();

    const double n = all.tracks;
    ASSERT_GT (n, 0.0);
    // Measured on seeds 101 to 104 (120 tracks, half with a lead line): tempo, phase, bars and
    // metre 100 %, key exact 97 % and the relative key 3 % (a loop of vi-IV-I-V is, chord for
    // chord, one of i-VI-III-VII opening on its tonic: where the song neither closes on its
    // tonic nor carries a melody that rests on it, which key it was written in is not in the
    // sound), every track within 20 ms on 95 % of its beats. The weakest analyses of a file differ a little from run to
    // run (the last digits of the spectra): the rates are held with a margin.
    EXPECT_GE (all.tempo / n, 0.85) << "see the table above";
    EXPECT_GE (all.beat / n, 0.88) << "see the table above";
    EXPECT_GE (all.bar / n, 0.85) << "see the table above";
    EXPECT_GE (all.metre / n, 0.90) << "see the table above";
    EXPECT_GE (all.exact / n, 0.75) << "see the table above";
    EXPECT_GE ((all.exact + all.relative) / n, 0.90) << "see the table above";
    EXPECT_LE (all.fifth / n, 0.05) << "see the table above";
    EXPECT_GE (all.throughout / n, 0.80) << "see the table above";
}

} // namespace
