// The browser views: populating the node tree of 2,000 playlists in 100 folders and opening
// every folder (target at most 100 ms), and one animation tick of a 40-entry dock with an
// insertion gap opening and a hidden button closing (target at most 1 ms per tick).

#include "BenchSmoke.h"

#include "support/TestTree.h"

#include "stuff/NodeDockLayout.h"
#include "stuff/NodeTree.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

juce::ScopedJuceInitialiser_GUI& gui()
{
    static juce::ScopedJuceInitialiser_GUI instance;
    return instance;
}

/** Kept to the end of the process: the registries it lives in go with the process's statics. */
stuff::Repository& playlistsRepository()
{
    static stuff::Repository* repository = []
    {
        zindo::test::TestTreeShape shape;

        for (int folder = 0; folder < 100; ++folder)
        {
            const auto name = "Folder " + juce::String (folder);
            shape.nodes.add (name);

            for (int list = 0; list < 20; ++list)
                shape.nodes.add (name + "/List " + juce::String (list));
        }

        zindo::test::registerTestScheme ("bench-tracks", shape);
        auto opened = stuff::findRepository ({"bench-tracks", "lib"}, true);
        opened->addReference();
        return opened.get();
    }();
    return *repository;
}

void populateTreeOf2000Playlists (benchmark::State& state)
{
    gui();
    const auto root = playlistsRepository().getRootNode();

    for (auto _ : state)
    {
        stuff::NodeTreeComponent tree;
        tree.setSize (300, 600);
        auto* rootItem = new stuff::NodeTreeItem (root, 0, false);
        tree.setRootItem (rootItem);
        rootItem->setOpen (true);

        for (int i = 0; i < rootItem->getNumSubItems(); ++i)
            rootItem->getSubItem (i)->setOpen (true);

        tree.updateLayoutIfNeeded();
        benchmark::DoNotOptimize (tree.getNumRowsInTree());
        tree.setRootItem (nullptr);
        delete rootItem;
    }
}
BENCHMARK (populateTreeOf2000Playlists)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (20));

void dockTickWith40Entries (benchmark::State& state)
{
    gui();
    juce::int64 clock = 1000;
    juce::Component owner;
    stuff::NodeDockLayoutManager layout ([&clock] { return clock; });
    layout.setOwner (&owner);
    layout.setCellSize (80, 400);
    std::vector<std::unique_ptr<stuff::LayoutItem>> items;

    for (int i = 0; i < 40; ++i)
    {
        items.push_back (std::make_unique<stuff::LayoutItem> (juce::DrawableButton::ImageAboveTextLabel,
                                                              "entry " + juce::String (i)));
        items.back()->setFlag (stuff::LayoutItem::shownFlag, true);
        owner.addAndMakeVisible (*items.back());
        layout.insertItem (items.back().get(), -1);
    }

    int round = 0;

    for (auto _ : state)
    {
        // Every few ticks the pointer moves and a button hides or shows again, so animations run.
        if (round % 8 == 0)
        {
            layout.dragMove (80 * ((round / 8) % 40) + 5,
                             stuff::NodeDockLayoutManager::insertionZones | stuff::NodeDockLayoutManager::cellMiddle);
            layout.toggleShown ((round / 8) % 39);
        }

        clock += stuff::NodeDockLayoutManager::tickMs;
        layout.tick();
        ++round;
    }
}
BENCHMARK (dockTickWith40Entries)->Unit (benchmark::kMicrosecond)->MinTime (bench_support::minTime (0.2));

} // namespace
