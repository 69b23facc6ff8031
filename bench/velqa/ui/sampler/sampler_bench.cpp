// The samplers' message-thread costs: loading an eight-pad bank from a collection file into the
// pads (the pads take the rows in place; decoding is not counted), one pass of play positions
// through eight pad views, with the Needle Search publications it makes per pad (at most 129 a
// pass), and the sixteen pads of both samplers playing on the X display (xvfb-run): what the
// refresh passes and the pads' repaints of one second cost the message thread, in percent of
// one core (at most 5 %).

#include "NeedsDisplay.h"
#include "BenchSmoke.h"

#include "control/ControlCenter.h"
#include "core/DisplaySession.h"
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

#include "support/BufferReader.h"
#include "support/TestTrack.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/sampler/SamplePlayerAudioProcessor.h"
#include "velqa/ui/sampler/SamplePadComponent.h"
#include "velqa/ui/widgets/RefreshManager.h"
#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <ctime>

#include <array>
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

/** The message thread's own processor time, in seconds. */
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

/** A ten-second sample of a low tone, held in memory and read whole before it plays. */
std::unique_ptr<velqa::MediaSource> makeSample (int pad)
{
    constexpr int length = 441000;
    juce::AudioBuffer<float> audio (2, length);
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < 2; ++c)
            audio.setSample (c, i, 0.05f * (float) std::sin (0.01 * (pad + 1) * i));

    auto* reader = new velqa::ExtendedCachedAudioFormatReader (new zindo::test::BufferReader (audio, 44100.0));
    auto source = std::make_unique<velqa::MediaSource> (reader);
    for (int wait = 0; wait < 1000; ++wait)
    {
        bool complete = false;
        reader->getLoadedRange (complete);
        if (complete)
            break;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    source->setTempo (120.0f);
    return source;
}

void BM_SixteenPads_MessageThread (benchmark::State& state)
{
    if (! core::openDisplaySession())
    {
        bench_support::skipWantingADisplay (state, "no X display: run under xvfb-run");
        return;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    vsp::initialise();
    settings::SettingsManager store;
    for (auto [key, name] : { std::pair { velqa::SamplerComponent::syncLinkKey, "Sync Link" }, std::pair { velqa::SamplerComponent::deckModeKey, "Deck Mode" } })
    {
        settings::SettingDescriptor d (key);
        d.declareSimple (name, settings::PropertyValue (1));
        store.addDescriptor (d);
    }

    constexpr double rate = 44100.0;
    constexpr int framesPerSecond = 60, blockSize = 735; // one refresh pass per 735 samples
    control::ControlCenter centre;
    std::array<velqa::SamplerAudioProcessor, 2> samplers { velqa::SamplerAudioProcessor { velqa::BeatClock::firstSamplerOwner },
                                                            velqa::SamplerAudioProcessor { velqa::BeatClock::secondSamplerOwner } };
    std::vector<std::unique_ptr<velqa::SamplePlayer>> players;
    std::vector<velqa::SamplePlayer*> pads[2];

    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 8; ++i)
        {
            auto* processor = samplers[(size_t) s].getSamplePlayer (i);
            processor->setMediaSource (makeSample (8 * s + i));
            processor->processIdle();
            processor->reset();
            processor->setSync (false);
            processor->setLoopingWanted (true);
            processor->prepareToPlay (rate, blockSize);
            players.push_back (std::make_unique<velqa::SamplePlayer> (s, i));
            players.back()->setAudioProcessor (processor);
            players.back()->replaceLoadedTrack (new zindo::test::TestTrack ((std::uint64_t) (8 * s + i + 1)));
            pads[s].push_back (players.back().get());
            processor->setParameter (velqa::SamplePlayerAudioProcessor::playbackStateParam, 0.0f);
        }

    {
        velqa::SamplerComponent first (samplers[0], pads[0], 0, &store), second (samplers[1], pads[1], 1, &store);
        centre.setHead (&first);
        centre.registerControls (first);
        centre.registerControls (second);

        juce::Component window;
        window.setSize (8 * 120, 2 * 60);
        std::vector<std::unique_ptr<velqa::SamplePlayerComponent>> views;
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < 8; ++i)
            {
                views.push_back (std::make_unique<velqa::SamplePlayerComponent> (*pads[s][(size_t) i], juce::Colours::orange, s == 0 ? 0x10 : 0x20, i));
                views.back()->attachTo (s == 0 ? &first : &second);
                auto& pad = views.back()->getPadComponent();
                window.addAndMakeVisible (pad);
                pad.setBounds (120 * i, 60 * s, 120, 60);
            }
        window.addToDesktop (0);
        window.setVisible (true);

        auto* manager = velqa::RefreshManager::getClock();
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        double busy = 0.0;
        long seconds = 0;
        int playing = 0;

        const auto oneSecond = [&]
        {
            double spent = 0.0;
            for (int frame = 0; frame < framesPerSecond; ++frame)
            {
                // The device thread's share is not the message thread's: it is left out.
                for (auto& sampler : samplers)
                    for (int i = 0; i < 8; ++i)
                        sampler.getSamplePlayer (i)->processBlock (block, midi);

                const double start = threadSeconds();
                if (manager != nullptr)
                    manager->timerCallback();
                if (auto* peer = window.getPeer())
                    peer->performAnyPendingRepaintsNow();
                spent += threadSeconds() - start;
            }
            return spent;
        };

        oneSecond(); // a second to warm up: the first paints of the window and its pads are not the running cost

        for (auto _ : state)
        {
            busy += oneSecond();
            ++seconds;
        }

        for (auto& pad : players)
            playing += pad->isPlaying() ? 1 : 0;

        state.counters["message thread % of one core"] = seconds > 0 ? 100.0 * busy / (double) seconds : 0.0;
        state.counters["pads playing"] = playing;
        centre.setHead (nullptr);
        window.removeAllChildren();
        views.clear();
    }

    for (auto& p : players)
    {
        p->setAudioProcessor (nullptr);
        p->replaceLoadedTrack (nullptr);
    }
}
BENCHMARK (BM_SixteenPads_MessageThread)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (3));

} // namespace
