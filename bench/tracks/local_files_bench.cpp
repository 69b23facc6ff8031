// The local files tree: populating a folder of 5,000 subfolders (the listing without hidden
// folders, the exact name order and a folder node per subfolder with its folder flag): target
// at most 100 ms; beside `find DIR -mindepth 1 -maxdepth 1 -type d ! -name '.*' | LC_ALL=C sort`
// on the same tree (the programs' start included), target within twice its time.

#include "BenchSmoke.h"

#include "tracks/files/LocalFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

/** 5,000 folders (every tenth with a subfolder of its own) and a few hidden ones, kept to the
    end of the process. */
const juce::File& benchFolder()
{
    static const juce::File folder = []
    {
        auto made = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("local-files-bench", "");
        made.createDirectory();
        for (int i = 0; i < 5000; ++i)
        {
            auto sub = made.getChildFile ((i % 2 == 0 ? "Crate " : "crate ") + juce::String (i));
            sub.createDirectory();
            if (i % 10 == 0)
                sub.getChildFile ("inner").createDirectory();
        }
        for (int i = 0; i < 10; ++i)
            made.getChildFile (".hidden " + juce::String (i)).createDirectory();
        return made;
    }();
    return folder;
}

void BM_PopulateFolderOf5000Subfolders (benchmark::State& state)
{
    const auto& folder = benchFolder();
    int children = 0;
    for (auto _ : state)
    {
        core::Ref<tracks::LocalTracksRootNode::DirectoryNode> node (new tracks::LocalTracksRootNode::DirectoryNode (nullptr, folder));
        node->loadChildren();
        children = node->getNumChildren();
    }
    state.counters["folders"] = children;
}

void BM_PopulateFolderFindSortPeer (benchmark::State& state)
{
    const auto& folder = benchFolder();
    int lines = 0;
    for (auto _ : state)
    {
        juce::ChildProcess peer;
        if (! peer.start ({ "sh", "-c", "find \"$1\" -mindepth 1 -maxdepth 1 -type d ! -name '.*' | LC_ALL=C sort", "peer",
                            folder.getFullPathName() },
                          juce::ChildProcess::wantStdOut))
            std::abort();
        lines = juce::StringArray::fromLines (peer.readAllProcessOutput().trim()).size();
        peer.waitForProcessToFinish (60000);
    }
    state.counters["folders"] = lines;
    // The last benchmark of the tree takes it away.
    folder.deleteRecursively();
}

} // namespace

BENCHMARK (BM_PopulateFolderOf5000Subfolders)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PopulateFolderFindSortPeer)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));
