// zindo-analyse [--json] FILE...: runs the program's track analysis on each file and prints one
// line per file: tempo, the grid's first downbeat, key, gain, sample peak and the CPU time the
// analysis took. With --json each line is a JSON object, which also gives the grid: "firstBeat"
// and "downbeat" (seconds of the first beat, and of the first beat 1 of a bar), "beatsPerBar" and,
// for a grid whose tempo changes, "anchors" (where each tempo starts: seconds, BPM and the number
// of its first beat, from 1). For checking the analysis on one's own files; not installed.

#include "core/DisplaySession.h"
#include "core/OutsideText.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks/BeatGridBase.h"
#include "tracks/KeyType.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/core/audio/analysis/BpmAnalyser.h"
#include "velqa/core/audio/analysis/SpectrumFft.h"
#include "velqa/engine/media/CodecFormats.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

namespace
{

constexpr const char* usage = "usage: zindo-analyse [--json] FILE...";

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1e-9;
}

/** The largest absolute sample of the file, or a negative number when it cannot be read. */
double samplePeak (const juce::File& file)
{
    auto* manager = velqa::MediaFormatManager::getInstance();
    auto* reader = manager != nullptr ? manager->openFileReader (file, false) : nullptr;

    if (reader == nullptr)
        return -1.0;

    const int channels = juce::jlimit (1, 8, static_cast<int> (reader->numChannels));
    juce::Range<float> levels[8];
    reader->readMaxLevels (0, reader->lengthInSamples, levels, channels);
    manager->disposeReader (reader);

    float peak = 0.0f;
    for (int c = 0; c < channels; ++c)
        peak = std::max (peak, std::max (std::abs (levels[c].getStart()), std::abs (levels[c].getEnd())));
    return peak;
}

juce::String decibels (double gain) { return gain > 0.0 ? juce::String (20.0 * std::log10 (gain), 1) : juce::String ("-inf"); }

struct Anchor
{
    double seconds = 0.0, bpm = 0.0;
    int beat = 1;
};

struct Outcome
{
    bool ok = false;
    juce::String error;
    double tempo = 0.0, gainDb = 0.0, length = 0.0, peak = 0.0, cpuSeconds = 0.0;
    bool hasGain = false;
    juce::String key;
    /** Seconds; negative without a grid. */
    double firstBeat = -1.0, downbeat = -1.0;
    /** Where each tempo of the grid starts; one entry for a grid of one tempo. */
    std::vector<Anchor> anchors;
    /** Beats from the first downbeat to the next bar's. */
    int beatsPerBar = 4;
};


/** The grid's first beat, first downbeat and tempo anchors, walked beat by beat. */
void readGrid (const tracks::BeatGridBase& grid, double lengthSeconds, Outcome& outcome)
{
    if (grid.isEmpty())
        return;

    const double first = grid.getFirstBeat (0.0);
    outcome.firstBeat = first / 1000.0;

    // Every beat of the grid, walked one by one, and where each tempo starts.
    const double end = lengthSeconds * 1000.0;
    std::vector<double> beats;
    double position = first;
    for (int beat = 1; position <= end && beat < 1000000; ++beat)
    {
        beats.push_back (position);
        const double bpm = grid.getBpm (position);
        if (outcome.anchors.empty() || std::abs (bpm - outcome.anchors.back().bpm) > 0.005)
            outcome.anchors.push_back ({ position / 1000.0, bpm, beat });

        // Past the beat: a grid of the beats themselves gives a beat exactly at the position,
        // and after its last beat the position asked.
        const double next = grid.getNextBeat (position + 1.0, tracks::BeatResolution::beat, 0.0);
        if (! (next > position + 1.0))
            break;
        position = next;
    }

    // The bars: from the master downbeat to the next bar start, and back from the master by
    // whole bars to the first beat 1 at or after the first beat.
    const auto indexOf = [&beats] (double at) {
        const auto found = std::lower_bound (beats.begin(), beats.end(), at - 1.0);
        return found != beats.end() && std::abs (*found - at) < 1.0 ? static_cast<int> (found - beats.begin()) : -1;
    };
    const double master = grid.getMasterDownBeatPosition (0.0);
    const int masterIndex = indexOf (master);
    const int nextBarIndex = indexOf (grid.getNextBeat (master + 1.0, tracks::BeatResolution::bar, 0.0));
    if (masterIndex >= 0 && nextBarIndex > masterIndex)
        outcome.beatsPerBar = nextBarIndex - masterIndex;
    outcome.downbeat = masterIndex >= 0 ? beats[static_cast<std::size_t> (masterIndex % outcome.beatsPerBar)] / 1000.0 : outcome.firstBeat;
}

Outcome analyse (const juce::File& file)
{
    Outcome outcome;

    if (! file.existsAsFile())
    {
        outcome.error = file.isDirectory() ? "is a folder" : "no such file";
        return outcome;
    }

    core::Ref<tracks_db::CollectionTrack> track (new tracks_db::CollectionTrack (lube::Id (1), file.getFileNameWithoutExtension()));
    track->setValue (tracks::TrackPropertyIds::fullpath, lube::Value (file.getFullPathName()));

    velqa::AnalysisTask analysis (nullptr, track, velqa::AnalysisTask::defaultUserFlags);
    const double before = threadCpuSeconds();
    analysis.start (nullptr);
    outcome.cpuSeconds = threadCpuSeconds() - before;

    lube::Value missing;
    const auto result = track->getAnalysisResult (false);

    if ((analysis.getProperty (velqa::AnalysisTask::getMissingFileProperty(), missing) && missing.getBool())
        || result->getLength() <= 0.0)
    {
        outcome.error = "cannot be decoded";
        return outcome;
    }

    outcome.ok = true;
    outcome.tempo = result->getTempo();
    outcome.hasGain = result->hasGain();
    outcome.gainDb = outcome.hasGain ? result->getGainDb() : 0.0;
    outcome.key = result->getKey();
    outcome.length = result->getLength();
    outcome.peak = samplePeak (file);

    if (result->hasBeatGrid())
    {
        std::unique_ptr<tracks::BeatGridBase> grid;
        result->copyBeatGrid (grid);
        if (grid != nullptr)
            readGrid (*grid, outcome.length, outcome);
    }

    return outcome;
}

void print (const juce::String& name, const Outcome& o, bool json)
{
    // The program shows keys as codes ("8A") unless the user chose musical names.
    const auto code = tracks::KeyType::getDisplayText (o.key, 1);

    if (json)
    {
        auto* object = new juce::DynamicObject();
        const juce::var line (object);
        object->setProperty ("file", name);
        object->setProperty ("tempo", o.tempo);
        object->setProperty ("key", code);
        object->setProperty ("keyName", o.key);
        object->setProperty ("gainDb", o.hasGain ? juce::var (o.gainDb) : juce::var());
        object->setProperty ("peakDbfs", o.peak > 0.0 ? juce::var (20.0 * std::log10 (o.peak)) : juce::var());
        object->setProperty ("lengthSeconds", o.length);
        object->setProperty ("firstBeat", o.firstBeat >= 0.0 ? juce::var (o.firstBeat) : juce::var());
        object->setProperty ("downbeat", o.downbeat >= 0.0 ? juce::var (o.downbeat) : juce::var());
        object->setProperty ("beatsPerBar", o.firstBeat >= 0.0 ? juce::var (o.beatsPerBar) : juce::var());
        if (o.anchors.size() > 1)
        {
            juce::Array<juce::var> anchors;
            for (const auto& anchor : o.anchors)
            {
                auto* entry = new juce::DynamicObject();
                entry->setProperty ("seconds", anchor.seconds);
                entry->setProperty ("bpm", anchor.bpm);
                entry->setProperty ("beat", anchor.beat);
                anchors.add (juce::var (entry));
            }
            object->setProperty ("anchors", anchors);
        }
        object->setProperty ("cpuSeconds", o.cpuSeconds);
        std::cout << juce::JSON::toString (line, true).toStdString() << std::endl;
        return;
    }

    std::cout << name.toStdString() << "\ttempo " << juce::String (o.tempo, 2).toStdString()
              << "\tdownbeat " << (o.downbeat >= 0.0 ? juce::String (o.downbeat, 3) + " s" : juce::String ("-")).toStdString()
              << "\tkey " << (o.key.isEmpty() ? std::string ("-") : (code + " (" + o.key + ")").toStdString())
              << "\tgain " << (o.hasGain ? juce::String (o.gainDb, 1) + " dB" : juce::String ("-")).toStdString()
              << "\tpeak " << decibels (o.peak).toStdString() << " dBFS"
              << "\tcpu " << juce::String (o.cpuSeconds, 3).toStdString() << " s" << std::endl;
}

} // namespace

int main (int argc, char** argv)
{
    core::stayOffTheDisplay();

    bool json = false;
    juce::StringArray names;

    for (int i = 1; i < argc; ++i)
    {
        const auto argument = core::utf8OrLatin1Text (argv[i]);

        // An option is never taken for a file name (a file named "-x" is given as "./-x").
        if (argument == "--json")
            json = true;
        else if (argument == "-h" || argument == "--help")
        {
            std::cout << usage << "\nAnalyses each file as the program does (tempo, key, gain, peaks) and prints one line\n"
                                  "per file; --json prints each line as a JSON object."
                      << std::endl;
            return 0;
        }
        else if (argument.startsWith ("-"))
        {
            std::cerr << "zindo-analyse: unknown option " << argument.toStdString() << "\n" << usage << std::endl;
            return 2;
        }
        else
            names.add (argument);
    }

    if (names.isEmpty())
    {
        std::cerr << usage << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    vsp::initialise();
    velqa::setBpmDetectionRange (75, 150);
    velqa::buildSquareRootTable();
    velqa::installCodecFormats();

    int failures = 0;

    for (const auto& name : names)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        const auto outcome = analyse (file);

        if (outcome.ok)
            print (name, outcome, json);
        else
        {
            ++failures;
            std::cerr << "zindo-analyse: " << name.toStdString() << ": " << outcome.error.toStdString() << std::endl;
        }
    }

    velqa::deleteAnalysisPool();
    velqa::MediaFormatManager::deleteInstance();
    velqa::releaseSquareRootTable();
    return failures == 0 ? 0 : 1;
}
