#include "TestEffects.h"
#include "fx/AutoFilterFx.h"
#include "fx/BiFilterFx.h"
#include "fx/BitCrusherFx.h"
#include "fx/DspFx.h"
#include "fx/NoiseFx.h"
#include "fx/PhaserFx.h"
#include "fx/ReverbFx.h"
#include "fx/TremoloFx.h"
#include "fx/LevellerFx.h"
#include "fx/W1LimiterFx.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

// What runs on the audio thread allocates nothing: processing, start and stop, bypass copies,
// the poller's and the beat-sync recomputation's hand-over to the message thread.

juce::AudioBuffer<float> noise (int frames)
{
    juce::AudioBuffer<float> block (2, frames);
    juce::Random random (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            block.setSample (c, i, 3.0f * (random.nextFloat() - 0.5f));
    return block;
}

TEST (AudioPath, AllocatesNothing)
{
    core::Ref<fx::W1LimiterFx> limiter (new fx::W1LimiterFx (true));
    core::Ref<fx::DspFx> bypassed (new fx::DspFx (fxtest::makeTestProcessor (true)));
    core::Ref<fx::DspFx> running (new fx::DspFx (fxtest::makeTestProcessor (false)));
    running->setBypassed (false);
    core::Ref<fx::LevellerFx> leveller (new fx::LevellerFx (running.get()));
    fx::MultiTweak<1> on (1.0);
    bypassed->setTweak (3, on); // sync the time parameter to the beat

    const audio::UnitSetup setup { 44100.0, 256 };
    limiter->prepare (setup);
    bypassed->prepare (setup);
    leveller->prepare (setup);

    auto block = noise (256);
    auto longBlock = noise (600); // longer than prepared: bypass takes it in pieces
    auto pass = [&] {
        limiter->process (block);
        bypassed->process (block);
        leveller->process (block);
        bypassed->process (longBlock);
    };

    zindo::test::ScopedAllocationCounter counter;
    for (int i = 0; i < 50; ++i)
    {
        if (i == 10)
        {
            bypassed->requestActivation (2);
            leveller->requestActivation (2);
        }
        if (i == 20)
        {
            bypassed->requestActivation (0);
            leveller->requestActivation (0);
        }
        pass();
        bypassed->setBeatLength (400.0 + i, true);
    }
    EXPECT_EQ (counter.count(), 0u);
}

// What the audio thread tells the listeners reaches them on the message thread within 20 ms,
// with nothing allocated, freed, locked or posted on the audio thread for it (the counter sees
// the heap; RealtimeSanitizer sees the rest).
TEST (AudioPath, AnnouncementsReachTheMessageThread)
{
    core::Ref<fx::W1LimiterFx> limiter (new fx::W1LimiterFx (true));
    core::Ref<fx::DspFx> synced (new fx::DspFx (fxtest::makeTestProcessor (true)));
    fx::MultiTweak<1> on (1.0);
    synced->setTweak (3, on); // the time parameter follows the beat, and every tempo change
    limiter->prepare ({ 44100.0, 512 });

    fxtest::CountingListener limiterListener, syncedListener;
    limiter->addListener (&limiterListener);
    synced->addListener (&syncedListener);
    zindo::test::runMessageLoopFor (30);

    std::size_t heapCalls = 0;
    auto block = noise (512); // 11.6 ms: past the poller's 10 ms period every time
    const double polled = zindo::test::medianDeliveryDelayMs (
        5,
        [&] {
            zindo::test::ScopedAllocationCounter counter;
            limiter->process (block);
            heapCalls += counter.count();
        },
        [&] { return limiterListener.calls; });

    double length = 400.0;
    const double recomputed = zindo::test::medianDeliveryDelayMs (
        5,
        [&] {
            zindo::test::ScopedAllocationCounter counter;
            for (int i = 0; i < 20; ++i)
                synced->setBeatLength (length += 1.0, true);
            heapCalls += counter.count();
        },
        [&] { return syncedListener.calls; });

    // The poller's period is 10 ms; the bound is ten times it, so that a loaded machine does not
    // fail it, while a change that is never polled (a second a round) still does.
    EXPECT_LE (polled, 100.0);
    EXPECT_LE (recomputed, 100.0);
    EXPECT_EQ (heapCalls, 0u);
    limiter->removeListener (&limiterListener);
    synced->removeListener (&syncedListener);
}

TEST (AudioPath, UnitEffectsFollowingTheTempoAllocateNothing)
{
    std::vector<core::Ref<fx::Fx>> effects { new fx::TremoloFx(), new fx::PhaserFx(),     new fx::AutoFilterFx(), new fx::BiFilterFx (2),
                                             new fx::ReverbFx(),  new fx::BitCrusherFx(), new fx::NoiseFx() };
    fx::MultiTweak<1> on (1.0);
    // The rates follow the continuous tempo: each effect's first beat-sync tweak (sync on) and
    // its fourth (continuous), after its own tweaks.
    for (auto [index, own] : { std::pair { 0, 4 }, std::pair { 1, 5 }, std::pair { 2, 16 } })
    {
        effects[static_cast<std::size_t> (index)]->setTweak (own, on);
        effects[static_cast<std::size_t> (index)]->setTweak (own + 3, on);
    }
    for (std::size_t i = 0; i < effects.size(); ++i)
    {
        static_cast<fx::UnitFx*> (effects[i].get())->setBypassed (i == 3); // one bypassed, running on its copy
        effects[i]->prepare ({ 44100.0, 256 });
        effects[i]->requestActivation (2);
    }
    auto block = noise (256);
    auto pass = [&] (int i) {
        for (auto& fx : effects)
        {
            fx->setBeatLength (400.0 + i, true);
            fx->process (block);
        }
    };
    pass (0);
    zindo::test::runMessageLoopFor (10);

    zindo::test::ScopedAllocationCounter counter;
    for (int i = 1; i < 40; ++i)
        pass (i);
    EXPECT_EQ (counter.count(), 0u);
    zindo::test::runMessageLoopFor (10);
}

} // namespace
