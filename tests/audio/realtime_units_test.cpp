#include "audio/AutoFilterUnit.h"
#include "audio/BiFilterUnit.h"
#include "audio/BitCrusherUnit.h"
#include "audio/NoiseUnit.h"
#include "audio/PhaserUnit.h"
#include "audio/ReverbUnit.h"
#include "audio/TremoloUnit.h"
#include "support/AllocationCounter.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace
{

// The effect units' processing, with every kind of setting changed between blocks (on another
// thread, as tweaks arrive), allocates nothing: re-designs, re-anchoring and room-size glides
// all run in what prepare made.

struct Subject
{
    std::unique_ptr<audio::Unit> unit;
    std::function<void (int)> change;
};

std::vector<Subject> subjects()
{
    std::vector<Subject> list;

    auto tremolo = std::make_unique<audio::TremoloUnit>();
    auto* t = tremolo.get();
    list.push_back ({ std::move (tremolo), [t] (int i) { t->setKind (i % 4); t->setRate (1.0 + i); t->setDepth ((i % 3) / 2.0); } });

    auto phaser = std::make_unique<audio::PhaserUnit>();
    auto* p = phaser.get();
    p->start();
    list.push_back ({ std::move (phaser), [p] (int i) {
                         p->setRate (0.5 + i);
                         p->setMinFrequency (100.0 + i);
                         p->setDepth ((i % 2) * 1.0);
                         if (i % 7 == 3)
                             p->stop();
                         else
                             p->start();
                     } });

    auto autoFilter = std::make_unique<audio::AutoFilterUnit>();
    auto* a = autoFilter.get();
    a->set (audio::AutoFilterUnit::depth, 0.8);
    list.push_back ({ std::move (autoFilter), [a] (int i) { a->setLfoKind (i % 3); a->setLfoRate (2.0 + i); a->set (audio::AutoFilterUnit::dryGain, i % 2); } });

    auto biFilter = std::make_unique<audio::BiFilterUnit> (2);
    auto* b = biFilter.get();
    list.push_back ({ std::move (biFilter), [b] (int i) { b->setMode (i % 3); b->setLowCutoff (200.0 * (i + 1)); b->setHighResonance (1.0 + i % 4); } });

    auto reverb = std::make_unique<audio::ReverbUnit>();
    auto* r = reverb.get();
    list.push_back ({ std::move (reverb), [r] (int i) {
                         r->set (audio::ReverbUnit::roomSize, (i % 5) / 4.0);
                         r->set (audio::ReverbUnit::freeze, i % 2);
                         r->set (audio::ReverbUnit::lowPassCutoff, (i % 3) / 2.0);
                         r->set (audio::ReverbUnit::wetLevel, (i % 4) / 3.0);
                     } });

    auto crusher = std::make_unique<audio::BitCrusherUnit>();
    auto* c = crusher.get();
    list.push_back ({ std::move (crusher), [c] (int i) { c->setBits (1 + i % 32); c->setHoldFrequency (1000.0 * (i + 1)); c->setWet ((i % 2) * 1.0); } });

    auto noise = std::make_unique<audio::NoiseUnit>();
    auto* n = noise.get();
    list.push_back ({ std::move (noise), [n] (int i) { n->setFrequency (100.0 * (i + 1)); n->setDry (i % 2); n->setMix (0.5); } });

    return list;
}

TEST (EffectUnitsOnTheAudioThread, AllocateNothing)
{
    vsp::initialise();
    auto list = subjects();
    for (auto& s : list)
        s.unit->prepare ({ 48000.0, 512 });

    juce::AudioBuffer<float> block (2, 512);
    juce::Random random (5);
    std::size_t allocations = 0;
    for (int i = 0; i < 30; ++i)
    {
        std::thread tweaks ([&] { for (auto& s : list) s.change (i); });
        tweaks.join();

        std::thread audio ([&] {
            zindo::test::ScopedAllocationCounter counter;
            for (auto& s : list)
            {
                for (int c = 0; c < 2; ++c)
                    for (int k = 0; k < 512; ++k)
                        block.setSample (c, k, random.nextFloat() - 0.5f);
                juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), 2, 0, 100 + 13 * i);
                s.unit->process (part);
            }
            allocations += counter.count();
        });
        audio.join();
    }
    EXPECT_EQ (allocations, 0u);
    for (auto& s : list)
        s.unit->release();
}

TEST (EffectUnitsOnTheAudioThread, PassAudioUnchangedUntilPreparedAndAfterRelease)
{
    vsp::initialise();
    auto list = subjects();
    juce::Random random (9);
    auto check = [&] (audio::Unit& unit, const char* when, std::size_t k) {
        juce::AudioBuffer<float> block (2, 300);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 300; ++i)
                block.setSample (c, i, random.nextFloat() - 0.5f);
        const auto input = block;
        unit.process (block);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 300; ++i)
                ASSERT_EQ (block.getSample (c, i), input.getSample (c, i)) << when << " " << k;
    };
    for (std::size_t k = 0; k < list.size(); ++k)
    {
        auto& unit = *list[k].unit;
        check (unit, "unprepared", k);
        unit.prepare ({ 44100.0, 512 });
        unit.release();
        // The phaser and the reverb keep their state through a release (switching off must
        // not cut a tail); the others forget their rate.
        if (dynamic_cast<audio::ReverbUnit*> (&unit) == nullptr && dynamic_cast<audio::PhaserUnit*> (&unit) == nullptr)
            check (unit, "released", k);
    }
}

} // namespace
