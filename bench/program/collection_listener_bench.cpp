#include "program/CollectionListener.h"
#include "program/Program.h"

#include "task/TaskManager.h"
#include "tracks/TrackSources.h"
#include "tracks-db/ArtworkRetrievers.h"
#include "tracks-db/RepositorySchemes.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"

#include <juce_events/juce_events.h>

#include "BenchSmoke.h"
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>

namespace
{

/** How long one slice of work takes between two looks at whether it should stop: about the
    length of one analysis block. */
constexpr int sliceMs = 5;

class PoolProgram : public program::Program
{
public:
    PoolProgram()
        : Program ("Bench", "Acme", "com.acme.bench", program::Version (1, 0, 0, "Release"),
                   juce::URL ("https://acme.example/products"), juce::URL ("https://acme.example/controllers"))
    {
    }

    int runApplication() override { return 0; }
    task::TaskManager* getTaskManager() override { return &manager; }

    task::TaskManager manager { 2 };
};

/** Interruptible background work that runs in slices until it is asked to stop. */
struct SlicedWork : task::Task
{
    explicit SlicedWork (std::atomic<int>& runningCount) : Task ("Analysis"), running (runningCount) {}

    bool launch() override
    {
        ++running;

        while (shouldContinue())
            juce::Thread::sleep (sliceMs);

        --running;
        return false;
    }

    std::atomic<int>& running;
};

/** Opening another collection while an analysis (pool thread 0) and an artwork retrieval (pool
    thread 1) run: the time the message thread waits in the collection listener until both have
    stopped and the new collection is followed. */
void BM_CollectionSwitchWithTwoRunningTasks (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    PoolProgram program;
    tracks::registerTrackSourceSchemes();
    tracks_db::registerRepositorySchemes();
    velqa::AnalysisTaskOwner::getInstance()->setTaskManager (&program.manager);

    // Before the collections, so removed after they close.
    const bench_support::ScratchFolder scratch ("zindo-bench");
    const core::Ref<tracks_db::Collection> collections[] = { tracks_db::Collection::create (scratch.file ("a.zindodb")),
                                                             tracks_db::Collection::create (scratch.file ("b.zindodb")) };

    pipes::RefConnectionPort<core::Ref<tracks_db::Collection>> editorPort;
    auto listener = std::make_unique<brelvox::CollectionListener>();
    listener->getCollectionPort().connectTo (editorPort, false);

    editorPort.setValue (collections[0]);
    listener->handleUpdateNowIfNeeded();

    std::atomic<int> running { 0 };
    std::int64_t round = 0;
    double longestMs = 0.0;

    for (auto _ : state)
    {
        core::Ref<tracks_db::CollectionTrack> track (new tracks_db::CollectionTrack (lube::Id (1)));
        velqa::AnalysisTaskOwner::getInstance()->createTask (track, new SlicedWork (running), 0.1f, 0)->start (&program.manager);
        tracks_db::TrackArtworkRetriever::getInstance()->createTask (track, new SlicedWork (running), 1.0f, 1)->start (&program.manager);

        while (running.load() < 2)
            juce::Thread::yield();

        // A random point inside the slices, as when the user opens a collection.
        juce::Thread::sleep (static_cast<int> (round % sliceMs));

        const auto start = std::chrono::steady_clock::now();
        editorPort.setValue (collections[++round % 2]);
        listener->handleUpdateNowIfNeeded();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;

        state.SetIterationTime (elapsed.count() / 1000.0);
        longestMs = std::max (longestMs, elapsed.count());
        benchmark::DoNotOptimize (running.load());

        // The ended tasks are let go on the message thread.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    state.counters["longest_ms"] = longestMs;

    listener.reset();
    tracks_db::releaseArtworkRetrievers();
    velqa::AnalysisTaskOwner::deleteInstance();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

BENCHMARK (BM_CollectionSwitchWithTwoRunningTasks)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (100));

} // namespace
