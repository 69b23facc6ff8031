// Writing a title into the tags of a 50 MB FLAC file, as the collection's tag writer does when
// its deferred writes fall due (on the message thread, a second after the last edit):
// - the title fits the file's padding: the tags are rewritten in place;
// - the title outgrows the padding: the whole file is rewritten.
// Both take longer than 50 ms, so the deferred writes are made on the tag-writing thread and
// the message thread only hands them over.

#include "tracks-db/CollectionTrackTagger.h"
#include "tracks-db/TracksDbSettingsProvider.h"

#include "lube/types/StringTypes.h"
#include "settings/SettingsManager.h"
#include "tracks/KeyType.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

namespace
{

lube::Value text (const juce::String& s) { return lube::Value (std::in_place_type<lube::StringType>, s); }

struct FlacFile
{
    FlacFile()
    {
        folder.createDirectory();
        file = folder.getChildFile ("noise.flac");
        // Noise hardly compresses: 10 minutes of it (the same in both channels) make about 50 MB.
        juce::ChildProcess ffmpeg;
        if (! ffmpeg.start ({ "ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                              "anoisesrc=duration=600:sample_rate=44100:amplitude=0.8", "-ac", "2",
                              "-sample_fmt", "s16", "-c:a", "flac", file.getFullPathName() }))
            return;
        ffmpeg.waitForProcessToFinish (120000);

        writeTags.declareSimple ("Write in files tags", settings::PropertyValue (true));
        notation.declareSimple ("Key Notation", settings::PropertyValue (0));
        store.addDescriptor (writeTags);
        store.addDescriptor (notation);
        tracks_db::CollectionTrackTagger::startListening (store);
    }

    ~FlacFile()
    {
        tracks_db::CollectionTrackTagger::stopListening();
        folder.deleteRecursively();
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("zindo tag bench " + juce::Uuid().toString());
    juce::File file;
    settings::SettingsManager store;
    settings::SettingDescriptor writeTags { tracks_db::TracksDbSettingsProvider::writeInFilesTags };
    settings::SettingDescriptor notation { tracks::KeyType::keyNotationSetting };
};

FlacFile& flac()
{
    static FlacFile instance;
    return instance;
}

void BM_FlacTitleWithinPadding (benchmark::State& state)
{
    auto& f = flac();
    core::Ref<tracks_db::CollectionTrackTagger> tagger (new tracks_db::CollectionTrackTagger (f.file));
    if (tagger->isDisabled() || f.file.getSize() < 45 * 1024 * 1024)
    {
        state.SkipWithError ("no 50 MB FLAC file (ffmpeg)");
        return;
    }

    int round = 0;
    for (auto _ : state)
        tagger->writeTag (lube::Id (2), text ("Title " + juce::String (++round % 2)), false);

    state.counters["file_MB"] = static_cast<double> (f.file.getSize()) / (1024.0 * 1024.0);
}

void BM_FlacTitleOutgrowingPadding (benchmark::State& state)
{
    auto& f = flac();
    core::Ref<tracks_db::CollectionTrackTagger> tagger (new tracks_db::CollectionTrackTagger (f.file));
    if (tagger->isDisabled())
    {
        state.SkipWithError ("no FLAC file (ffmpeg)");
        return;
    }

    // Each title is 16 KB longer than the last, more than any padding a rewrite leaves.
    juce::String title;
    for (auto _ : state)
    {
        title += juce::String::repeatedString ("x", 16 * 1024);
        tagger->writeTag (lube::Id (2), text (title), false);
    }
}

} // namespace

BENCHMARK (BM_FlacTitleWithinPadding)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (10));
BENCHMARK (BM_FlacTitleOutgrowingPadding)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (5));
