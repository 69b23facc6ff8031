// The samplers' message-thread costs: loading an eight-pad bank from a collection file into the
// pads (the pads take the rows in place; decoding is not counted), and one pass of play
// positions through eight pad views, with the Needle Search publications it makes per pad
// (at most 129 a pass).

#include "BenchSmoke.h"

#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "lube/IdRegistry.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/SampleTracks.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "velqa/engine/main/SamplerAudioProcessor.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/desk/BankBoxModel.h"
#include "velqa/ui/sampler/SamplePlayerComponent.h"
#include "velqa/ui/sampler/SamplerComponent.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

void BM_BankBox_LoadEightPadBank (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tracks::registerTrackSourceSchemes();
    tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
    tracks_db::registerCollectionModule();

    auto folder = juce::File::createTempFile ("bankbench");
    folder.createDirectory();
    const auto file = folder.getChildFile ("bench.zindodb");
    {
        tracks_db::CollectionDatabase database (file);
        bool firstRun = false;
        database.openCollection (firstRun);
        for (int id = 1; id <= 16; ++id)
        {
            const auto media = folder.getChildFile (juce::String (id) + ".wav");
            media.replaceWithText ("RIFF");
            database.exec ("INSERT INTO Music (id, fullpath, duration) VALUES (" + juce::String (id) + ", '" + media.getFullPathName() + "', 60.0)");
        }
    }

    {
        auto collection = tracks_db::Collection::create (file);
        auto banks = collection->getRootNode()->getChild ("SampleBanks");
        std::vector<int> bankIds;

        for (int b = 0; b < 2; ++b)
        {
            stuff::ChildRequest request;
            request.name = "Bank " + juce::String (b);
            auto node = banks->createChild (request);
            auto& rows = dynamic_cast<tracks_db::SampleTracks&> (*node->getRows());
            rows.beginInsert();
            for (int id = 1; id <= 8; ++id)
                rows.insertAndNotify ({ collection->findTrack (lube::Id ((std::uint64_t) (id + 8 * b))), juce::Time::getCurrentTime() }, true);
            rows.endInsert();
            bankIds.push_back (static_cast<int> (node->getId().getValue()));
        }

        std::vector<std::unique_ptr<velqa::SamplePlayer>> players;
        std::vector<velqa::SamplePlayer*> pads;
        for (int i = 0; i < 8; ++i)
        {
            players.push_back (std::make_unique<velqa::SamplePlayer> (0, i));
            pads.push_back (players.back().get());
        }

        maquillage::StylableImageButtonComponent selector;
        {
            velqa::BankBoxModel model (selector, nullptr, 16, nullptr, pads);
            model.setPadActions ({ [] (velqa::SamplePlayer& pad, const core::Ref<tracks::Track>& t) {
                                      pad.replaceLoadedTrack (t);
                                      return true;
                                  },
                                   [] (velqa::SamplePlayer& pad) { pad.replaceLoadedTrack (nullptr); } });
            model.setCollection (collection);
            int which = 0;

            for (auto _ : state)
            {
                model.loadBank (bankIds[(size_t) which]);
                which = 1 - which;
            }

            state.counters["loaded pads"] = 0;
            for (auto* pad : pads)
                state.counters["loaded pads"] += pad->getLoadedTrack() != nullptr ? 1 : 0;
            model.setCollection (nullptr);
        }

        for (auto& p : players)
            p->replaceLoadedTrack (nullptr);
    }

    folder.deleteRecursively();
}
BENCHMARK (BM_BankBox_LoadEightPadBank)->Unit (benchmark::kMillisecond)->MinTime (bench_support::minTime (0.5));

struct Counting : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState&) override { ++count; }
    long count = 0;
};

void BM_PadViews_NeedlePass (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager store;
    for (auto [key, name] : { std::pair { velqa::SamplerComponent::syncLinkKey, "Sync Link" }, std::pair { velqa::SamplerComponent::deckModeKey, "Deck Mode" } })
    {
        settings::SettingDescriptor d (key);
        d.declareSimple (name, settings::PropertyValue (1));
        store.addDescriptor (d);
    }

    control::ControlCenter centre;
    velqa::SamplerAudioProcessor sampler { velqa::BeatClock::firstSamplerOwner };
    std::vector<std::unique_ptr<velqa::SamplePlayer>> players;
    std::vector<velqa::SamplePlayer*> pads;
    for (int i = 0; i < 8; ++i)
    {
        players.push_back (std::make_unique<velqa::SamplePlayer> (0, i));
        pads.push_back (players.back().get());
    }

    Counting counted;
    {
        velqa::SamplerComponent component (sampler, pads, 0, &store);
        centre.setHead (&component);
        centre.registerControls (component);
        std::vector<std::unique_ptr<velqa::SamplePlayerComponent>> views;
        for (int i = 0; i < 8; ++i)
        {
            views.push_back (std::make_unique<velqa::SamplePlayerComponent> (*pads[(size_t) i], juce::Colours::orange, 0x10, i));
            views.back()->attachTo (&component);
        }

        centre.addStateChangeListener (&counted);
        constexpr int positionsPerPass = 2000; // a 20 s sample at 100 position notices a second
        long passes = 0;

        for (auto _ : state)
        {
            for (int n = 0; n <= positionsPerPass; ++n)
                for (auto& view : views)
                    view->publishNeedle (static_cast<double> (n) / positionsPerPass);
            ++passes;
        }

        centre.removeStateChangeListener (&counted);
        centre.setHead (nullptr);
        // Each publication of the active pad goes out twice (as the active pad and as itself).
        state.counters["publications per pad per pass"] = passes > 0 ? (double) counted.count / (double) passes / 8.0 : 0.0;
    }
}
BENCHMARK (BM_PadViews_NeedlePass)->Unit (benchmark::kMillisecond)->MinTime (bench_support::minTime (0.5));

} // namespace
