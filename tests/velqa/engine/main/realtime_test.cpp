#include "EngineTesting.h"
#include "EngineUnits.h"

#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/engine/main/PhonoPreampAudioProcessor.h"
#include "velqa/engine/main/StereoInversionAudioProcessor.h"

#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{

// After prepareToPlay nothing on the audio thread allocates: not the mixer in any mode while
// the message thread turns every control, and not any building block.

struct StoringView : velqa::VuMeterView
{
    bool isMeterVisible() const noexcept override { return true; }
    void meterChanged (int, float level, float, float, bool) noexcept override { last.store (level); }
    std::atomic<float> last { 0.0f };
};

TEST (Realtime, MixerAllocatesNothingInAnyModeWhileControlsMove)
{
    velqa::DJMixerAudioProcessor mixer;
    enginetest::GainUnit first, second;
    mixer.installFx (&first, 1);
    mixer.installFx (&second, 2);
    mixer.prepareToPlay (44100.0, 256);
    for (int ch = 1; ch <= 4; ++ch)
    {
        const int k = ch - 1;
        mixer.setInputMap (0, { 2 + 4 * k, 3 + 4 * k }, ch);
        mixer.setInputMap (1, { 4 + 4 * k, 5 + 4 * k }, ch);
        mixer.setInputMode (0, ch);
        mixer.getCueing (ch)->setEnabled (ch % 2 == 0);
    }
    mixer.setEqPreset (1);

    std::atomic<bool> done { false };
    std::atomic<std::size_t> allocations { 0 };
    std::atomic<int> nonFinite { 0 };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> block (18, 256);
        const auto sine = zindo::test::makeSine (220.0, 44100.0, 256, 0.3);
        const int modes[] = { 0, 1, 2, 4, 3 };
        zindo::test::ScopedAllocationCounter counter;
        for (int i = 0; i < 10000; ++i)
        {
            mixer.setMixerMode (modes[(i / 500) % 5]);
            for (int c = 0; c < 18; ++c)
                block.copyFrom (c, 0, sine.data(), 256);
            mixer.process (block);
            if (i % 1000 == 999)
                mixer.copyChannelSettings (1, 3);
            if (! std::isfinite (block.getSample (2, 17)))
                ++nonFinite;
            ++blocks;
        }
        allocations = counter.count();
        done = true;
    });

    StoringView view;
    int step = 0;
    while (! done.load())
    {
        const int ch = step % 4 + 1;
        const float x = static_cast<float> (step % 21) / 20.0f;
        mixer.setFilter (x, ch);
        mixer.setBassGain (x, ch);
        mixer.setMidKill (step % 3 == 0, ch);
        mixer.setChannelVolume (1.0f - x, ch);
        mixer.setChannelGain (x, ch);
        mixer.setCrossfader (x, 1.0f - x, x, false);
        mixer.setCrossfaderAssign (step % 3 - 1, ch);
        mixer.setInputMode (step % 2, ch);
        mixer.setFxChannel (step % 5 - 1, step % 2 + 1);
        mixer.setMeterListener (step % 2 == 0 ? ch : -1, step % 3 == 0 ? nullptr : &view);
        if (step % 50 == 0)
            mixer.setEqPreset (step / 50 % 4);
        mixer.setCueMix (x, 1.0f - x);
        mixer.setMasterVolume (0.5f + x);
        ++step;
        std::this_thread::yield();
    }
    audio.join();

    EXPECT_EQ (blocks.load(), 10000);
    EXPECT_EQ (allocations.load(), 0u);
    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_GT (step, 0);
    for (int ch = -1; ch <= 4; ++ch)
        mixer.setMeterListener (ch, nullptr);
}

// A change made on the audio thread (one channel's settings copied onto another) reaches the
// listeners on the message thread within 20 ms, with nothing allocated, freed, locked or posted
// on the audio thread for it (the counter sees the heap; RealtimeSanitizer sees the rest).
TEST (Realtime, ChangesMadeOnTheAudioThreadReachTheMessageThread)
{
    velqa::DJMixerAudioProcessor mixer;
    enginetest::ChangeCounter trimChanges (*mixer.getGainStage (2));
    std::size_t heapCalls = 0;
    float knob = 0.0f;
    const double delay = zindo::test::medianDeliveryDelayMs (
        5,
        [&] {
            mixer.setChannelGain (knob += 0.1f, 1);
            zindo::test::ScopedAllocationCounter counter;
            mixer.copyChannelSettings (1, 2);
            heapCalls += counter.count();
        },
        [&] { return trimChanges.count; });

    // Five times the 20 ms, for a loaded machine; a change that never arrives counts a second a
    // round and still fails.
    EXPECT_LE (delay, 100.0);
    EXPECT_EQ (heapCalls, 0u);
    EXPECT_NEAR (mixer.getGainStage (2)->getNormalisedGain(), 0.5f, 1.0e-6);
}

/** Runs 10,000 blocks through one processor (the setters in between not counted). */
std::size_t allocationsOf (velqa::VelqaAudioProcessor& processor, int channels, const std::function<void (int)>& between = {})
{
    processor.prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> block (channels, 256);
    const auto sine = zindo::test::makeSine (1000.0, 44100.0, 256, 0.9);
    std::size_t total = 0;
    for (int i = 0; i < 10000; ++i)
    {
        if (between)
            between (i);
        for (int c = 0; c < channels; ++c)
            block.copyFrom (c, 0, sine.data(), 256);
        zindo::test::ScopedAllocationCounter counter;
        processor.process (block);
        total += counter.count();
    }
    processor.releaseResources();
    return total;
}

TEST (Realtime, BuildingBlocksAllocateNothing)
{
    velqa::GainStageAudioProcessor gain (2, 2.0f, 0.0f);
    EXPECT_EQ (allocationsOf (gain, 2, [&] (int i) { gain.setGain (static_cast<float> (i % 3) * 0.5f); }), 0u);

    velqa::PaddingAudioProcessor padding (2, -20.0f, true);
    EXPECT_EQ (allocationsOf (padding, 2, [&] (int i) { padding.setEnabled (i % 2 == 0); }), 0u);

    velqa::MutingAudioProcessor mute (2);
    EXPECT_EQ (allocationsOf (mute, 2, [&] (int i) { mute.setMuted (i % 7 == 0); }), 0u);

    velqa::ChannelFaderWithVuMeterAudioProcessor fader (2);
    StoringView view;
    fader.setMeterView (&view);
    EXPECT_EQ (allocationsOf (fader, 2, [&] (int i) { fader.setMeterPosition (i % 3); fader.setLevel (static_cast<float> (i % 4) / 4.0f, true); }), 0u);
    fader.setMeterView (nullptr);

    velqa::PhonoPreampAudioProcessor phono (2);
    EXPECT_EQ (allocationsOf (phono, 2, [&] (int i) { phono.setEnabled (i % 2 == 0); }), 0u);

    velqa::RoutingAudioProcessor routing (16, 16);
    EXPECT_EQ (allocationsOf (routing, 16, [&] (int i) { routing.connect (i % 16, (i * 7) % 16, true); }), 0u);

    velqa::ChannelSelectorAudioProcessor selector (2);
    EXPECT_EQ (allocationsOf (selector, 8, [&] (int i) {
                   if (i % 10 == 0)
                       selector.setInputMap ({ i % 8, (i + 1) % 8 });
               }),
               0u);

    velqa::CrossFaderMixerAudioProcessor crossfader (true);
    EXPECT_EQ (allocationsOf (crossfader, 6, [&] (int i) { crossfader.setGains (static_cast<float> (i % 5) / 4.0f, 0.5f, 0.0f); }), 0u);

    velqa::CueingAudioProcessor cueing (2);
    EXPECT_EQ (allocationsOf (cueing, 4, [&] (int i) { cueing.setEnabled (i % 2 == 0); }), 0u);

    velqa::StereoInversionAudioProcessor swap;
    EXPECT_EQ (allocationsOf (swap, 2), 0u);

    velqa::PhaseInversionAudioProcessor negate;
    EXPECT_EQ (allocationsOf (negate, 2), 0u);

    velqa::BalanceAudioProcessor balance;
    EXPECT_EQ (allocationsOf (balance, 2, [&] (int i) { balance.setGains (static_cast<float> (i % 3) / 2.0f, 1.0f, 0.5f); }), 0u);

    velqa::EQAudioProcessor eq (2);
    EXPECT_EQ (allocationsOf (eq, 2, [&] (int i) {
                   if (i % 100 == 0)
                       eq.setPreset (i / 100 % 4);
                   eq.setValue (i % 3, static_cast<float> (i % 11) / 10.0f);
                   eq.setKill (i % 3, i % 13 == 0);
               }),
               0u);
}

} // namespace
