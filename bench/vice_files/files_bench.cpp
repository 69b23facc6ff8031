// Zip archives, the XML writer and the playlist reader (extended M3U; 10,000 paths, target
// at most 50 ms) against the tools and JUCE code a user
// would otherwise rely on. The archive tree is 40 incompressible 5 MB files (as MP3s are) and
// a 5 MB compressible database; Info-ZIP's zip and unzip run on the same tree.

#include "vice/PlaylistFileReader.h"
#include "vice/XmlFileOutputStream.h"
#include "vice/ZipArchive.h"

#include "BenchSmoke.h"
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace
{

juce::File scratch()
{
    static const bench_support::ScratchFolder scratch ("zindo-files-bench");
    return scratch.folder;
}

juce::File tree()
{
    static const juce::File folder = []
    {
        const auto t = scratch().getChildFile ("Music");
        juce::Random random (42);
        juce::MemoryBlock block (5 * 1024 * 1024);

        for (int i = 0; i < 40; ++i)
        {
            random.fillBitsRandomly (block.getData(), block.getSize());
            t.getChildFile ("Artist " + juce::String (i % 8)).getChildFile ("track" + juce::String (i) + ".mp3").create();
            t.getChildFile ("Artist " + juce::String (i % 8)).getChildFile ("track" + juce::String (i) + ".mp3")
                .replaceWithData (block.getData(), block.getSize());
        }

        juce::MemoryOutputStream database;
        for (int i = 0; database.getDataSize() < 5 * 1024 * 1024; ++i)
            database << "INSERT INTO Music VALUES (" << i << ", 'Artist', 'Title', 128.0);\n";
        t.getChildFile ("collection.db").replaceWithData (database.getData(), database.getDataSize());
        return t;
    }();
    return folder;
}

int run (const juce::StringArray& arguments, const juce::File& folder)
{
    const auto previous = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();
    juce::ChildProcess process;
    const bool started = process.start (arguments, 0);
    previous.setAsCurrentWorkingDirectory();
    if (! started)
        return -1;
    process.waitForProcessToFinish (-1);
    return static_cast<int> (process.getExitCode());
}

void zipWriter (benchmark::State& state)
{
    const auto source = tree();
    const auto archive = scratch().getChildFile ("ours.zip");

    for (auto _ : state)
    {
        archive.deleteFile();
        vice::ZipArchiveWriter writer (archive.getFullPathName(), "bench");
        writer.setBaseFolder (source.getParentDirectory());
        for (const auto& file : source.findChildFiles (juce::File::findFiles, true))
            benchmark::DoNotOptimize (writer.addFile (file));
    }
}
BENCHMARK (zipWriter)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (3));

void infoZipWriter (benchmark::State& state)
{
    const auto source = tree();
    const auto archive = scratch().getChildFile ("infozip.zip");

    for (auto _ : state)
    {
        archive.deleteFile();
        benchmark::DoNotOptimize (run ({ "zip", "-1", "-r", "-q", archive.getFullPathName(), "Music" }, source.getParentDirectory()));
    }
}
BENCHMARK (infoZipWriter)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (3));

void zipExtractVerified (benchmark::State& state)
{
    const auto archive = scratch().getChildFile ("infozip.zip");
    if (! archive.existsAsFile())
        run ({ "zip", "-1", "-r", "-q", archive.getFullPathName(), "Music" }, tree().getParentDirectory());

    for (auto _ : state)
    {
        const auto target = scratch().getChildFile ("out-ours");
        target.deleteRecursively();
        vice::ZipArchiveReader reader (archive.getFullPathName());
        reader.setTargetFolder (target);
        juce::File extracted;
        while (reader.extractCurrentEntry (extracted)) {}
        if (reader.getLastError() != 0)
            state.SkipWithError ("extraction failed");
    }
}
BENCHMARK (zipExtractVerified)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (3));

void infoUnzip (benchmark::State& state)
{
    const auto archive = scratch().getChildFile ("infozip.zip");
    if (! archive.existsAsFile())
        run ({ "zip", "-1", "-r", "-q", archive.getFullPathName(), "Music" }, tree().getParentDirectory());

    for (auto _ : state)
    {
        const auto target = scratch().getChildFile ("out-unzip");
        target.deleteRecursively();
        target.createDirectory();
        benchmark::DoNotOptimize (run ({ "unzip", "-q", "-o", archive.getFullPathName() }, target));
    }
}
BENCHMARK (infoUnzip)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (3));

long residentKilobytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

juce::String attributeValue (int element, int attribute)
{
    return "Title " + juce::String (element) + " & \"" + juce::String (attribute) + "\" <" + juce::String::charToString (0xe9) + ">";
}

void xmlStreamWriter (benchmark::State& state)
{
    const int elements = static_cast<int> (state.range (0));
    const auto file = scratch().getChildFile ("stream.xml");
    const auto before = residentKilobytes();

    for (auto _ : state)
    {
        vice::XmlFileOutputStream stream (file);
        stream.writeStartTag ("DJ_PLAYLISTS", false);
        for (int e = 0; e < elements; ++e)
        {
            stream.openElement ("TRACK", true);
            for (int a = 0; a < 20; ++a)
                stream.writeAttribute ("A" + juce::String (a), attributeValue (e, a));
            stream.closeElement ("TRACK", false);
        }
        stream.writeEndTag ("DJ_PLAYLISTS");
    }

    state.counters["peak_growth_MB"] = static_cast<double> (residentKilobytes() - before) / 1024.0;
}
BENCHMARK (xmlStreamWriter)->Arg (bench_support::argument (200000, 2000))->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (1));

void juceXmlTree (benchmark::State& state)
{
    const int elements = static_cast<int> (state.range (0));
    const auto file = scratch().getChildFile ("tree.xml");

    for (auto _ : state)
    {
        juce::XmlElement root ("DJ_PLAYLISTS");
        for (int e = 0; e < elements; ++e)
        {
            auto* track = root.createNewChildElement ("TRACK");
            for (int a = 0; a < 20; ++a)
                track->setAttribute ("A" + juce::String (a), attributeValue (e, a));
        }
        benchmark::DoNotOptimize (root.writeTo (file));
    }
}
BENCHMARK (juceXmlTree)->Arg (bench_support::argument (200000, 2000))->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (1));

void playlistReader (benchmark::State& state)
{
    const auto file = scratch().getChildFile ("big.m3u");
    {
        juce::MemoryOutputStream text;
        text << "#EXTM3U\n";
        for (int i = 0; i < 50000; ++i)
            text << "#EXTINF:" << (180 + i % 120) << ",Artist " << i << " - Title " << i << "\n"
                 << "music/Artist " << (i % 300) << "/track " << i << ".mp3\n";
        file.replaceWithData (text.getData(), text.getDataSize());
    }

    for (auto _ : state)
    {
        vice::PlaylistFileReader reader (file);
        benchmark::DoNotOptimize (reader.parse());
        if (reader.getNumEntries() != 50000)
            state.SkipWithError ("entries missing");
    }
}
BENCHMARK (playlistReader)->Unit (benchmark::kMillisecond);

/** A plain M3U of 10,000 absolute paths, read and resolved. Target: at most 50 ms. */
void playlistReaderPaths (benchmark::State& state)
{
    const auto file = scratch().getChildFile ("paths.m3u");
    {
        juce::MemoryOutputStream text;
        for (int i = 0; i < 10000; ++i)
            text << "/home/dj/Music/Artist " << (i % 300) << "/Album " << (i % 40) << "/track " << i << ".mp3\r\n";
        file.replaceWithData (text.getData(), text.getDataSize());
    }

    for (auto _ : state)
    {
        vice::PlaylistFileReader reader (file);
        benchmark::DoNotOptimize (reader.parse());
        if (reader.getNumEntries() != 10000)
            state.SkipWithError ("entries missing");
    }
}
BENCHMARK (playlistReaderPaths)->Unit (benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
