// Tag I/O as the collection and the file browser use it: a whole write of every tag into a
// large file (one rewrite per field for MP3 and FLAC), reading a folder of small files, and
// the repair of 8-bit titles.
#include "MediaFixtures.h"

#include "tracks/FileTrack.h"
#include "tracks/ImportTracks.h"
#include "tracks/MediaFileInfo.h"
#include "tracks/TrackPropertyIds.h"
#include "vice/TagText.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

namespace
{
tracks::PropertyMap everyTag()
{
    namespace ids = tracks::TrackPropertyIds;
    tracks::PropertyMap values;

    for (auto id : { ids::name, ids::artist, ids::album, ids::genre, ids::comments, ids::remixedBy, ids::producer, ids::label, ids::key,
                     ids::grouping, ids::albumArtist, ids::mixName, ids::originalArtist })
        values[id] = lube::Value (juce::String ("Text of ") + juce::String ((int) id.getValue()));

    values[ids::year] = lube::Value ((std::int32_t) 2012);
    values[ids::rating] = lube::Value ((std::int32_t) 204);
    values[ids::counter] = lube::Value ((std::int32_t) 7);
    values[ids::bpm] = lube::Value (127.96);
    values[ids::track] = lube::Value ((std::int32_t) 3);
    values[ids::disc] = lube::Value ((std::int32_t) 1);
    values[ids::gainDb] = lube::Value (-3.5);
    return values;
}

void writeAll (benchmark::State& state, const juce::File& file)
{
    tracks::MediaFileInfo info (file.getFullPathName(), false);
    info.setWriteThrough (true);
    const auto values = everyTag();

    for (auto _ : state)
        if (! info.setValues (values))
            state.SkipWithError ("the write failed");

    state.counters["MB"] = (double) file.getSize() / (1024.0 * 1024.0);
}

void WriteAllMp3Of10MB (benchmark::State& state)
{
    tracks::test::TempFolder folder;
    writeAll (state, folder.write ("big.mp3", tracks::test::makeMp3 (10 * 1024 * 1024 / 417)));
}

void WriteAllFlacOf10MB (benchmark::State& state)
{
    tracks::test::TempFolder folder;
    const auto file = folder.file ("big.flac");
    juce::ChildProcess sox;

    if (! sox.start (juce::StringArray { "sox", "-q", "-R", "-n", "-r", "44100", "-c", "2", "-b", "16", file.getFullPathName(), "synth", "112",
                                         "whitenoise", "vol", "0.5" })
        || ! sox.waitForProcessToFinish (120000) || ! file.existsAsFile())
    {
        state.SkipWithError ("sox could not make the file");
        return;
    }

    writeAll (state, file);
}

void ReadFolderOf1000SmallFiles (benchmark::State& state)
{
    tracks::test::TempFolder folder;
    const auto mp3 = tracks::test::makeMp3 (12);
    juce::Array<juce::File> files;

    for (int i = 0; i < 1000; ++i)
        files.add (folder.write ("song " + juce::String (i) + ".mp3", mp3));

    for (auto _ : state)
        for (const auto& file : files)
        {
            const tracks::MediaFileInfo info (file.getFullPathName(), false);
            benchmark::DoNotOptimize (info.sampleRate);
        }

    state.SetItemsProcessed ((int64_t) state.iterations() * files.size());
}

// What the file browser pays to show a folder: every file track reads its file's tags when it
// is built, on whichever thread builds it.
void BuildFileTracksOfAFolderOf1000Files (benchmark::State& state)
{
    tracks::test::TempFolder folder;
    const auto mp3 = tracks::test::makeMp3 (12);

    for (int i = 0; i < 1000; ++i)
        if (i % 4 == 0)
            tracks::test::writePcm (folder.file ("take " + juce::String (i) + ".wav"), 44100.0, 2, 16, 22050);
        else
            folder.write ("song " + juce::String (i) + ".mp3", mp3);

    for (auto _ : state)
    {
        tracks::ImportTracks rows (nullptr);

        for (const auto& file : folder.get().findChildFiles (juce::File::findFiles, false, "*"))
            rows.importFile (file);

        benchmark::DoNotOptimize (rows.getSize());
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * 1000);
}

void FixEightBitTextOf10000Titles (benchmark::State& state)
{
    juce::StringArray titles;

    for (int i = 0; i < 10000; ++i)
        titles.add (juce::String::fromUTF8 (i % 2 == 0 ? "Caf\xc3\xa9 del Mar - Chill Out Mix " : "\xc3\x8f\xc3\xb0\xc3\xa8\xc3\xa2\xc3\xa5\xc3\xb2 \xc3\xac\xc3\xa8\xc3\xb0 ")
                    + juce::String (i));

    for (auto _ : state)
        for (const auto& title : titles)
            benchmark::DoNotOptimize (vice::fixEightBitText (vice::composeText (title)));

    state.SetItemsProcessed ((int64_t) state.iterations() * titles.size());
}
} // namespace

BENCHMARK (WriteAllMp3Of10MB)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (5));
BENCHMARK (WriteAllFlacOf10MB)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (5));
BENCHMARK (ReadFolderOf1000SmallFiles)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (BuildFileTracksOfAFolderOf1000Files)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));
BENCHMARK (FixEightBitTextOf10000Titles)->Unit (benchmark::kMillisecond);
