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

    // One pass before counting, so that the message queue has made its room for the poller's
    // message once, as it does when the program starts.
    pass();
    zindo::test::runMessageLoopFor (10);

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

TEST (AudioPath, AnnouncingFromAnotherThreadAllocatesNothing)
{
    core::Ref<fx::DspFx> fx (new fx::DspFx (fxtest::makeTestProcessor (true)));
    fx::MultiTweak<1> on (1.0);
    fx->setTweak (3, on);

    fxtest::CountingListener listener;
    fx->addListener (&listener);

    auto changeTempo = [&] (double first)
    {
        std::size_t allocations = 0;
        std::thread audio (
            [&]
            {
                zindo::test::ScopedAllocationCounter counter;
                for (int i = 0; i < 20; ++i)
                    fx->setBeatLength (first + i, true);
                allocations = counter.count();
            });
        audio.join();
        return allocations;
    };

    changeTempo (300.0); // the message queue makes its room once
    zindo::test::runMessageLoopUntil ([&] { return listener.calls > 0; });

    EXPECT_EQ (changeTempo (400.0), 0u);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return listener.calls > 1; }));
    fx->removeListener (&listener);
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
