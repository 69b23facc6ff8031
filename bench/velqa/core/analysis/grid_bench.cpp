// Grids and keys on a larger set of generated music shaped like a DJ's (house, techno, swung
// hip-hop, pop, reggaeton with and without an 808, drum and bass; pickups, drum intros,
// breakdowns, slow drift, crackle, cadences, seventh chords, walking bass lines), analysed in
// the same run by zindo-analyse and, where installed, by bpm-tools (`bpm`, tempo only). For
// each it prints the share of tracks with the tempo within 0.05 BPM (folded into 75-150 BPM),
// the beat lines within 20 ms of the beats, the bar lines within 20 ms of the bars' "one" and
// the key exact, and the CPU seconds per minute of audio: zindo-analyse's whole process
// (start-up and WAV decoding included) and its analysis alone, bpm's process fed raw floats.
// Goals: tempo >= 99 %, beat >= 95 %, downbeat >= 90 %, key >= 90 %, analysis <= 0.3 s a minute.
//
//     ZINDO_GRID_TRACKS=N build/bench/velqa/core/analysis/velqa_grid_bench   (default 120 tracks of 30-40 s)
//     ZINDO_GRID_SEED=S ... the realistic set of seed S (60 s and 3-minute tracks) instead
#include "support/MusicGenerator.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace
{

using zindo::test::Progression;
using zindo::test::Style;
using zindo::test::TrackShape;

int trackCount()
{
    const char* value = std::getenv ("ZINDO_GRID_TRACKS");
    return value != nullptr && std::atoi (value) > 0 ? std::atoi (value) : 120;
}

/** A deterministic choice of shapes: each style at tempi of its own, the features mixed. */
std::vector<std::pair<std::string, TrackShape>> shapes (int count)
{
    // ZINDO_GRID_SEED=N: the set of realistic tracks of that seed (breakbeats, waltzes,
    // pre-rolls, drift, tempo changes, 3-minute tracks, 22.05-192 kHz) instead.
    if (const char* seed = std::getenv ("ZINDO_GRID_SEED"))
    {
        std::vector<std::pair<std::string, TrackShape>> set;
        for (const auto& named : zindo::test::realisticSet (static_cast<std::uint32_t> (std::atoi (seed)), count))
            set.emplace_back (named.name.toStdString(), named.shape);
        return set;
    }

    std::uint32_t state = 2024u;
    const auto next = [&state] (int below) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int> ((state >> 8) % static_cast<std::uint32_t> (below));
    };
    struct Kind
    {
        const char* name;
        Style style;
        int lowest, highest;
    };
    static constexpr Kind kinds[] = { { "house", Style::house, 118, 130 },         { "techno", Style::house, 130, 145 },
                                      { "hip-hop", Style::hipHop, 75, 100 },       { "hip-hop", Style::hipHop, 100, 115 },
                                      { "pop", Style::pop, 80, 125 },              { "reggaeton", Style::reggaeton, 88, 130 },
                                      { "drum and bass", Style::drumAndBass, 160, 176 } };
    std::vector<std::pair<std::string, TrackShape>> all;
    for (int i = 0; i < count; ++i)
    {
        const auto& kind = kinds[next (7)];
        TrackShape s;
        s.style = kind.style;
        s.bpm = kind.lowest + next ((kind.highest - kind.lowest) * 10 + 1) / 10.0;
        s.seconds = 30.0;
        s.tonic = next (12);
        s.minor = next (2) == 0;
        std::string name = std::string (kind.name) + " " + juce::String (s.bpm, 1).toStdString();
        const auto feature = [&] (int percent, const char* label) {
            const bool on = next (100) < percent;
            if (on)
                name += std::string (", ") + label;
            return on;
        };
        if (feature (40, "pickup"))
            s.pickupBeats = 1 + next (3);
        if (feature (40, "drum intro"))
            s.introBars = 2 + 2 * next (2);
        if (feature (20, "breakdown"))
        {
            s.breakdownAt = 4 + next (3);
            s.breakdownBars = 4;
            s.seconds = 40.0;
        }
        if (feature (25, "drift"))
            s.drift = 0.003;
        if (feature (30, "cadence"))
            s.progression = Progression::cadence;
        s.sevenths = feature (30, "sevenths");
        s.walkingBass = feature (20, "walking bass");
        s.crackle = feature (15, "crackle");
        if (kind.style == Style::reggaeton)
            s.boomKick = feature (50, "808");
        all.emplace_back (name, s);
    }
    return all;
}

/** A program's output and the CPU seconds it and its children took, or an empty output where
    it could not run. */
struct Run
{
    bool ran = false;
    std::string output;
    double cpuSeconds = 0.0;
};

Run run (const std::vector<std::string>& command, const std::string& input = {})
{
    int out[2];
    if (pipe (out) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2 (out[1], 1);
        close (out[0]);
        close (out[1]);
        const int quiet = open ("/dev/null", O_WRONLY);
        dup2 (quiet, 2);
        if (! input.empty())
        {
            const int in = open (input.c_str(), O_RDONLY);
            dup2 (in, 0);
        }
        std::vector<char*> argv;
        for (const auto& a : command)
            argv.push_back (const_cast<char*> (a.c_str()));
        argv.push_back (nullptr);
        execvp (argv[0], argv.data());
        _exit (127);
    }
    close (out[1]);
    Run result;
    char buffer[65536];
    for (ssize_t n; (n = read (out[0], buffer, sizeof buffer)) > 0;)
        result.output.append (buffer, static_cast<std::size_t> (n));
    close (out[0]);
    int status = 0;
    rusage usage {};
    if (pid < 0 || wait4 (pid, &status, 0, &usage) != pid)
        return {};
    result.ran = WIFEXITED (status) && WEXITSTATUS (status) != 127;
    result.cpuSeconds = static_cast<double> (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                        + static_cast<double> (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return result;
}

struct Tally
{
    int tempo = 0, beat = 0, downbeat = 0, key = 0, tracks = 0;
    double cpuSeconds = 0.0;
};

std::string percent (int part, int whole) { return whole > 0 ? juce::String (100.0 * part / whole, 1).toStdString() + " %" : "-"; }

void gridsAndKeysOnGeneratedMusic (benchmark::State& state)
{
    const int count = bench_support::isSmokeRun() ? 3 : trackCount();
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-grid-bench-" + juce::Uuid().toString());
    folder.createDirectory();
    const auto all = shapes (count);

    for (auto _ : state)
    {
        std::vector<zindo::test::GeneratedTrack> tracks;
        std::vector<std::string> analyse { ZINDO_ANALYSE_TOOL, "--json" };
        std::vector<std::string> raws;
        double minutes = 0.0;
        for (int i = 0; i < count; ++i)
        {
            tracks.push_back (zindo::test::makeTrack (all[(std::size_t) i].second));
            const auto wav = folder.getChildFile ("track-" + juce::String (i) + ".wav");
            const auto raw = folder.getChildFile ("track-" + juce::String (i) + ".f32");
            zindo::test::writeTrack (tracks.back(), wav);
            raw.replaceWithData (tracks.back().samples.data(), tracks.back().samples.size() * sizeof (float));
            minutes += (double) tracks.back().samples.size() / tracks.back().sampleRate / 60.0;
            tracks.back().samples = {};
            analyse.push_back (wav.getFullPathName().toStdString());
            raws.push_back (raw.getFullPathName().toStdString());
        }

        Tally zindo, bpmTools;
        double analysisSeconds = 0.0;
        const auto analysed = run (analyse);
        juce::StringArray lines;
        lines.addLines (juce::String (analysed.output));
        lines.removeEmptyStrings();
        zindo.cpuSeconds = analysed.cpuSeconds;
        bool haveBpm = true;
        std::cout << "\n";
        for (int i = 0; i < count; ++i)
        {
            const auto& track = tracks[(std::size_t) i];
            const double expected = zindo::test::foldedIntoDefaultRange (track.bpm);
            const auto line = i < lines.size() ? juce::JSON::parse (lines[i]) : juce::var();
            const auto grid = zindo::test::readFoundGrid (line);
            const auto key = line.getProperty ("keyName", "").toString();
            analysisSeconds += (double) line.getProperty ("cpuSeconds", 0.0);
            const bool tempo = std::abs (grid.bpm - expected) < 0.05;
            const bool beat = zindo::test::medianMiss (track, grid, false) < 0.020;
            const bool bar = zindo::test::medianMiss (track, grid, true) < 0.020;
            ++zindo.tracks;
            zindo.tempo += tempo;
            zindo.beat += beat;
            zindo.downbeat += bar;
            zindo.key += key == track.key;

            double other = 0.0;
            if (haveBpm)
            {
                const auto counted = run ({ "bpm", "-m", "75", "-x", "150", "-f", "%0.3f" }, raws[(std::size_t) i]);
                haveBpm = counted.ran && ! counted.output.empty();
                if (haveBpm)
                {
                    other = std::atof (counted.output.c_str());
                    ++bpmTools.tracks;
                    bpmTools.tempo += std::abs (other - expected) < 0.05;
                    bpmTools.cpuSeconds += counted.cpuSeconds;
                }
            }
            std::printf ("%-58s %7.3f  zindo %7.3f%s%s%s key %s (%s)  bpm %7.3f%s\n", all[(std::size_t) i].first.c_str(), expected,
                         grid.bpm, tempo ? "  " : " T", beat ? "  " : " B", bar ? "  " : " D", key.toRawUTF8(), track.key.toRawUTF8(), other,
                         std::abs (other - expected) < 0.05 ? "" : " T");
        }

        std::printf ("\n%d tracks, %.1f minutes of audio           tempo   beat    downbeat key     CPU per minute\n", count, minutes);
        std::printf ("zindo-analyse (process)                     %-7s %-7s %-8s %-7s %.3f s (analysis alone %.3f s)\n",
                     percent (zindo.tempo, zindo.tracks).c_str(), percent (zindo.beat, zindo.tracks).c_str(),
                     percent (zindo.downbeat, zindo.tracks).c_str(), percent (zindo.key, zindo.tracks).c_str(), zindo.cpuSeconds / minutes,
                     analysisSeconds / minutes);
        if (bpmTools.tracks > 0)
            std::printf ("bpm-tools (bpm -m 75 -x 150)                %-7s -       -        -       %.3f s\n",
                         percent (bpmTools.tempo, bpmTools.tracks).c_str(), bpmTools.cpuSeconds / minutes);
        else
            std::printf ("bpm-tools: not installed (Debian package bpm-tools)\n");

        state.counters["tempoRate"] = zindo.tracks > 0 ? (double) zindo.tempo / zindo.tracks : 0.0;
        state.counters["beatRate"] = zindo.tracks > 0 ? (double) zindo.beat / zindo.tracks : 0.0;
        state.counters["downbeatRate"] = zindo.tracks > 0 ? (double) zindo.downbeat / zindo.tracks : 0.0;
        state.counters["keyRate"] = zindo.tracks > 0 ? (double) zindo.key / zindo.tracks : 0.0;
        state.counters["cpuPerMinute"] = zindo.cpuSeconds / minutes;
        state.counters["analysisCpuPerMinute"] = analysisSeconds / minutes;
        if (bpmTools.tracks > 0)
        {
            state.counters["bpmToolsTempoRate"] = (double) bpmTools.tempo / bpmTools.tracks;
            state.counters["bpmToolsCpuPerMinute"] = bpmTools.cpuSeconds / minutes;
        }
    }
    folder.deleteRecursively();
}

BENCHMARK (gridsAndKeysOnGeneratedMusic)->Iterations (1)->Unit (benchmark::kSecond);

} // namespace
