// The information pane's sections for several tracks over 10,000 tracks of a collection file:
// - BM_BatchSectionsUpdate: the five batch sections (summary, read-only summary, details, album,
//   statistics) handed the rows, every reader and extractor pulled and every widget updated, on
//   sections showing in a window: target at most 300 ms;
// - BM_BatchSectionsPeer: the sqlite3 command-line program computing the same distinct values
//   with their counts (`select genre, count(*) from Music group by genre`, for each of the seven
//   summary columns) over the same file: target at most 5 times the peer.

#include "NeedsDisplay.h"
#include "GeneratedLibrary.h"

#include "core/DisplaySession.h"
#include "lube/IdRegistry.h"
#include "tracks/TrackPropertyIds.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks/TrackSources.h"
#include "vmod/BatchInfoSections.h"
#include "vmod/BatchValueViewers.h"
#include "vmod/TrackStatusItems.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int trackCount = 10000;

bench_vmod::GeneratedLibrary& library()
{
    return bench_vmod::sharedLibrary ("info_sections_bench", "batch.zindodb", trackCount, [] {
        vmod::registerTrackStatusItems();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
    });
}

/** Runs every pending port-holder update below the component, depth first, until none is
    left: what the message loop would do after the rows arrived, without its waiting. */
void updateNow (juce::Component& component)
{
    for (auto* child : component.getChildren())
        updateNow (*child);

    if (auto* updater = dynamic_cast<juce::AsyncUpdater*> (&component))
        updater->handleUpdateNowIfNeeded();
}

void BM_BatchSectionsUpdate (benchmark::State& state)
{
    if (! core::openDisplaySession())
        return bench_support::skipWantingADisplay (state, "no X display: run under xvfb-run");

    const auto collection = tracks_db::Collection::create (library().file);
    const auto music = collection != nullptr ? collection->getMusicRows() : nullptr;

    if (music == nullptr || music->getSize() != trackCount)
    {
        state.SkipWithError ("no collection");
        return;
    }

    const core::Ref<stuff::Rows> rows (music.get());
    juce::Component window;
    window.setSize (400, 1600);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);

    std::vector<std::unique_ptr<vmod::InfoSection>> sections;
    sections.push_back (std::make_unique<vmod::BatchSummaryInfoSection>());
    sections.push_back (std::make_unique<vmod::BatchExtSummaryInfoSection>());
    sections.push_back (std::make_unique<vmod::BatchDetailsInfoSection>());
    sections.push_back (std::make_unique<vmod::BatchAlbumInfoSection>());
    sections.push_back (std::make_unique<vmod::BatchStatsInfoSection>());

    for (auto& section : sections)
    {
        window.addAndMakeVisible (*section);
        section->setBounds (0, 0, 400, section->getHeight());
    }

    // The summary's title viewer, to see that the updates ran.
    vmod::BatchValuePortViewer* title = nullptr;
    for (auto* child : sections.front()->getChildren())
        if (title == nullptr)
            title = dynamic_cast<vmod::BatchValuePortViewer*> (child);

    int titles = 0;

    for (auto _ : state)
    {
        for (auto& section : sections)
            section->setRows (rows);

        // Twice: a widget's update may start another (an editor inside a list).
        updateNow (window);
        updateNow (window);

        state.PauseTiming();
        if (title->getLabel().getText().isEmpty() && ! title->getValueViewer().isVisible())
        {
            state.SkipWithError ("the title viewer shows nothing");
            break;
        }
        titles = title->getLabel().getText().getIntValue();

        for (auto& section : sections)
            section->setRows (nullptr);
        updateNow (window);
        updateNow (window);
        state.ResumeTiming();
    }

    state.counters["titles"] = titles;
    window.removeAllChildren();
    state.SetItemsProcessed (state.iterations() * trackCount);
}

void BM_BatchSectionsPeer (benchmark::State& state)
{
    const auto path = library().file.getFullPathName();
    juce::String script;

    for (const auto* column : { "name", "artist", "album", "genre", "bpm", "key", "year" })
        script << "select " << column << ", count(*) from Music group by " << column << ";\n";

    for (auto _ : state)
    {
        juce::ChildProcess sqlite;

        if (! sqlite.start (juce::StringArray { "sqlite3", "-readonly", path, script }))
        {
            state.SkipWithError ("sqlite3 is not installed");
            return;
        }

        benchmark::DoNotOptimize (sqlite.readAllProcessOutput().length());
        sqlite.waitForProcessToFinish (60000);
    }
    state.SetItemsProcessed (state.iterations() * trackCount);
}

} // namespace

BENCHMARK (BM_BatchSectionsUpdate)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (10));
BENCHMARK (BM_BatchSectionsPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (10));

