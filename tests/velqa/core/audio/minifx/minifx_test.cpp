#include "velqa/core/audio/MiniFxFactory.h"
#include "velqa/core/audio/MiniFxPresets.h"
#include "velqa/engine/sampler/MiniFx.h"
#include "velqa/engine/sampler/SamplerBeatClock.h"

#include "fx/TweakSheet.h"
#include "vsp/Vsp.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        vsp::initialise();
        juce::MessageManager::getInstance();
    }
    void TearDown() override { juce::MessageManager::deleteInstance(); }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new Environment());

using velqa::MiniFx;
using velqa::MiniFxFactory;

std::uint32_t word (const std::uint8_t* p)
{
    std::uint32_t w;
    std::memcpy (&w, p, 4);
    return w;
}

struct Catalogue : ::testing::Test
{
    velqa::MiniFxDescriptorList lists[2];
    MiniFxFactory factory{lists};
};

TEST_F (Catalogue, OffersItsVariantsInOrderWithTheirValueCounts)
{
    const juce::StringArray order{"Low-Pass",  "Hi-Pass", "Echo",  "Delay", "Phaser", "X-Phaser", "Flanger", "Jet",
                                  "Transform", "Chopper", "Crush", "Bliss", "Brake",  "Roll",     "Reverb"};
    const int deepCounts[] = {2, 2, 2, 1, 2, 2, 2, 2, 1, 1, 2, 1, 1, 1, 2};
    const bool idle[] = {true, true, true, true, true, true, true, true, true, true, true, true, false, false, true};

    for (bool depth : {false, true})
    {
        MiniFx slot;
        slot.build (factory, depth);
        EXPECT_EQ (slot.getNames(), order);
        ASSERT_EQ (slot.getNumEffects(), 15);
        EXPECT_FALSE (slot.hasCentredValues());
        for (int v = 0; v < 15; ++v)
        {
            const auto& variant = slot.getEffect (v);
            EXPECT_TRUE (variant.presetApplied) << variant.name;
            ASSERT_NE (variant.effect, nullptr);
            EXPECT_EQ (variant.valueCount, depth ? deepCounts[v] : 1) << variant.name;
            EXPECT_EQ (variant.fadesWithValue, idle[v]) << variant.name;
        }
        std::vector<MiniFx::EffectName> names;
        slot.getEffectNames (names);
        ASSERT_EQ (names.size(), 15u);
        EXPECT_TRUE (names[14].usable);
        EXPECT_EQ (names[14].name, "Reverb");
    }
    EXPECT_EQ (&factory.getDescriptorList (0), &lists[0]);
    EXPECT_EQ (lists[0].count (2), 2u);
    EXPECT_EQ (lists[1].count (11), 1u);
}

TEST_F (Catalogue, IdleWhileTheUsedControlValuesAreZero)
{
    MiniFx slot;
    slot.build (factory, true);
    const double zero[] = {0.0, 0.0}, secondOnly[] = {0.0, 0.4};
    EXPECT_TRUE (slot.isIdle (0, zero));
    EXPECT_FALSE (slot.isIdle (0, secondOnly)) << "Low-Pass uses both values";
    EXPECT_TRUE (slot.isIdle (3, secondOnly)) << "Delay uses one";
    EXPECT_FALSE (slot.isIdle (12, zero)) << "Brake is never idle";
}

TEST_F (Catalogue, TheSelectedEffectFollowsTheBeatOfTheClock)
{
    MiniFx slot;
    slot.build (factory, false);
    slot.selectEffect (2);
    auto beatOf = [&slot] (int v) { return slot.getEffect (v).effect->getInnerFx()->getBeatLength (true); };
    velqa::SamplerBeatClock clock (1);
    clock.setTempo (96.0, false);
    slot.syncTempo();
    EXPECT_NE (beatOf (2), 625.0) << "no clock yet";

    slot.setBeatClock (&clock);
    slot.syncTempo();
    EXPECT_DOUBLE_EQ (beatOf (2), 60000.0 / 96.0) << "Echo, selected";
    EXPECT_NE (beatOf (3), 625.0) << "Delay waits until it is selected";
    slot.selectEffect (3);
    EXPECT_DOUBLE_EQ (beatOf (3), 625.0) << "and then takes the current beat at once";

    clock.setTempo (0.0, false);
    slot.syncTempo();
    EXPECT_DOUBLE_EQ (beatOf (3), 625.0) << "without a tempo the beat stays";
    slot.setBeatClock (nullptr);
    clock.setTempo (120.0, false);
    slot.syncTempo();
    EXPECT_DOUBLE_EQ (beatOf (3), 625.0);
}

/** Counts the notifications of a tweakable. */
struct Told : fx::TweakableListener
{
    void tweaksChanged (fx::Tweakable*) override { ++count; }
    int count = 0;
};

TEST_F (Catalogue, TheSelectedEffectFollowsPowerAndValueAndEveryChangeIsTold)
{
    MiniFx slot;
    slot.build (factory, true);
    Told told;
    slot.addListener (&told);
    auto powerOf = [&slot] (int v) { return slot.getEffect (v).effect->getTweak (0).getValue(); };
    auto amountOf = [&slot] (int v, int i) { return slot.getEffect (v).effect->getTweak (1).getValue (i); };
    EXPECT_EQ (powerOf (0), 0.0) << "built switched off";

    slot.setActive (true);
    EXPECT_EQ (powerOf (0), 1.0);
    slot.setValueX (0.3);
    slot.setValueY (0.6);
    EXPECT_EQ (amountOf (0, 0), 0.3);
    EXPECT_EQ (amountOf (0, 1), 0.6);
    EXPECT_EQ (told.count, 3);

    slot.setValueX (0.3);
    slot.setActive (true);
    slot.selectEffect (0);
    EXPECT_EQ (told.count, 3) << "no change, nothing told";

    slot.selectEffect (4);
    EXPECT_EQ (powerOf (4), 1.0) << "the new selection takes the switch";
    EXPECT_EQ (amountOf (4, 0), 0.3) << "and the value";
    slot.setTweak (MiniFx::powerTweak, fx::MultiTweak<1> (0.0));
    EXPECT_FALSE (slot.isActive());
    EXPECT_EQ (powerOf (4), 0.0);
    EXPECT_EQ (told.count, 5);
    slot.removeListener (&told);
}

TEST_F (Catalogue, VariantsOfOneEffectShareNoState)
{
    MiniFx slot;
    slot.build (factory, false);
    auto* echo = slot.getEffect (2).effect->getInnerFx();
    auto* delay = slot.getEffect (3).effect->getInnerFx();
    ASSERT_NE (echo, delay);
    EXPECT_EQ (echo->getName(), delay->getName());
    const double before = delay->getTweak (1).getValue();
    echo->setTweak (1, fx::MultiTweak<1> (0.123));
    EXPECT_EQ (delay->getTweak (1).getValue(), before);
    EXPECT_NEAR (echo->getTweak (1).getValue(), 0.123, 1.0e-6);
}

// Switched on at a mid value, every effect of both lists changes what passes through it: none
// is left bypassed (a unit effect is built so, and would pass the block untouched).
TEST_F (Catalogue, EveryEffectSwitchedOnChangesTheSound)
{
    constexpr double rate = 44100.0;
    constexpr int block = 256, blocks = 600;

    for (bool depth : { false, true })
    {
        MiniFx probe;
        probe.build (factory, depth);

        for (int e = 0; e < probe.getNumEffects(); ++e)
        {
            MiniFx slot;
            slot.build (factory, depth);
            slot.prepare ({ rate, block });
            slot.setBeatLength (500.0, true);
            slot.selectEffect (e);
            slot.setActive (true);
            slot.setValueX (0.63);
            slot.setValueY (0.6);

            // A gliding tone and a high one: a loop of a slice differs from what plays on.
            juce::AudioBuffer<float> buffer (2, block);
            double difference = 0.0, input = 0.0;

            for (int b = 0; b < blocks; ++b)
            {
                float dry[block];

                for (int i = 0; i < block; ++i)
                {
                    const double t = (b * block + i) / rate;
                    dry[i] = (float) (0.2 * std::sin (2.0 * M_PI * 440.0 * t * (1.0 + t)) + 0.1 * std::sin (2.0 * M_PI * 5000.0 * t));
                    buffer.setSample (0, i, dry[i]);
                    buffer.setSample (1, i, dry[i]);
                }

                slot.process (buffer);

                if (b >= blocks / 2)
                    for (int i = 0; i < block; ++i)
                    {
                        difference += std::pow (buffer.getSample (0, i) - dry[i], 2.0);
                        input += dry[i] * dry[i];
                    }
            }

            // At least a tenth of the signal's power is changed.
            EXPECT_GT (difference / input, 0.1) << slot.getEffect (e).name.toStdString() << (depth ? " (list 1)" : " (list 0)");
        }
    }
}

TEST_F (Catalogue, EverySheetPassesTheReadersChecks)
{
    const auto& presets = velqa::getMiniFxPresets();
    ASSERT_EQ (presets.size(), 30u);
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        const auto& sheet = velqa::getMiniFxSheet (i);
        ASSERT_GE (sheet.size(), 32u);
        const auto count = word (sheet.data() + 16);
        EXPECT_EQ (word (sheet.data()), sheet.size());
        EXPECT_EQ (word (sheet.data() + 4), 24u);
        EXPECT_EQ (word (sheet.data() + 8), 256u);
        EXPECT_EQ (word (sheet.data() + 12), 2u);
        EXPECT_EQ (word (sheet.data() + 20), count * 80);
        EXPECT_EQ (sheet.size(), 24 + count * 80 + 8);
        for (std::uint32_t r = 0; r < count; ++r)
            ASSERT_EQ (word (sheet.data() + 24 + r * 80), 0xdeadbeefu);
        const auto* trailer = sheet.data() + 24 + count * 80;
        EXPECT_EQ (word (trailer), 8u);
        EXPECT_EQ (word (trailer + 4), fx::crc16Xmodem (sheet.data() + 24, count * 80));

        core::Ref<fx::TweakSheetModel> model (new fx::TweakSheetModel());
        juce::MemoryInputStream input (sheet.data(), sheet.size(), false);
        EXPECT_TRUE (model->read (input)) << presets[i].name;
        EXPECT_EQ (model->getRecords().front().name, "Power");
    }

    // Records: Power, Amount twice, 18 per inner tweak, the inner tweaks' values, 18 per
    // leveller tweak.
    EXPECT_EQ (word (velqa::getMiniFxSheet (0).data() + 16), 134u) << "Low-Pass";
    EXPECT_EQ (word (velqa::getMiniFxSheet (4).data() + 16), 297u) << "Echo";
    EXPECT_EQ (word (velqa::getMiniFxSheet (8).data() + 16), 206u) << "Phaser";
    EXPECT_EQ (word (velqa::getMiniFxSheet (12).data() + 16), 244u) << "Flanger";
    EXPECT_EQ (word (velqa::getMiniFxSheet (16).data() + 16), 187u) << "Transform";
    EXPECT_EQ (word (velqa::getMiniFxSheet (18).data() + 16), 415u) << "Chopper";
    EXPECT_EQ (word (velqa::getMiniFxSheet (24).data() + 16), 130u) << "Brake";
    EXPECT_EQ (word (velqa::getMiniFxSheet (29).data() + 16), 210u) << "Reverb";
}

TEST_F (Catalogue, AFailingSheetLeavesTheEffectAsBuiltAndTheVariantOffered)
{
    // Hi-Pass: the first effect is selected, and so follows the mini effect's switch and value.
    auto& hiPass = lists[0].find (1)->second;
    std::vector<std::uint8_t> damaged (hiPass.tweakSheet, hiPass.tweakSheet + hiPass.tweakSheetSize);
    damaged[30] ^= 0x01;
    hiPass.tweakSheet = damaged.data();

    MiniFx slot;
    slot.build (factory, false);
    const auto& variant = slot.getEffect (1);
    EXPECT_EQ (variant.name, "Hi-Pass");
    EXPECT_FALSE (variant.presetApplied);
    ASSERT_NE (variant.effect, nullptr);
    auto& micro = *variant.effect;
    EXPECT_EQ (micro.getTweak (0).getValue(), 1.0);
    EXPECT_EQ (micro.getTweak (1).getValue (0), 0.5);
    EXPECT_EQ (micro.getTweak (1).getValue (1), 0.5);
    for (int t = 0; t < micro.getNumTweaks(); ++t)
    {
        if (micro.getTweakInfo (t).name.endsWith ("Active"))
        {
            EXPECT_EQ (micro.getTweak (t).getValue (0) + micro.getTweak (t).getValue (1), 0.0)
                << micro.getTweakInfo (t).name;
        }
    }

    EXPECT_FALSE (factory.applyTweakSheet (micro, damaged.data(), static_cast<std::uint32_t> (damaged.size())));
    EXPECT_TRUE (slot.getEffect (0).presetApplied);
}

/** The value of a named tweak of the inner effect or of its leveller. */
double targetValue (fx::MultiMicroFx<2>& micro, const juce::String& name)
{
    for (fx::Fx* part : {micro.getInnerFx(), static_cast<fx::Fx*> (micro.getMultiMacroFx()->getLeveller())})
        for (int t = 0; t < part->getNumTweaks(); ++t)
            if (part->getTweakInfo (t).name == name)
                return part->getTweak (t).getValue();
    ADD_FAILURE() << "no tweak " << name;
    return -1.0;
}

/** What a fresh effect of that id reads back once value is set on its tweak of that name:
    stepped tweaks (a waveform kind, a bit depth) keep only their step. A name the effect lacks
    (a leveller tweak) gives value itself. */
double readBack (int id, const juce::String& name, double value)
{
    const auto effect = MiniFxFactory::createEffect (id);
    for (int t = 0; t < effect->getNumTweaks(); ++t)
        if (effect->getTweakInfo (t).name == name)
        {
            effect->setTweak (t, fx::MultiTweak<1> (value));
            return effect->getTweak (t).getValue();
        }
    return value;
}

TEST_F (Catalogue, EverySheetReproducesItsTableRow)
{
    const auto& presets = velqa::getMiniFxPresets();
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets[i];
        const auto& sheet = velqa::getMiniFxSheet (i);
        auto micro = factory.createMicroFx (preset.id);
        ASSERT_TRUE (factory.applyTweakSheet (*micro, sheet.data(), static_cast<std::uint32_t> (sheet.size())));
        EXPECT_EQ (micro->getTweak (0).getValue(), 0.0) << "sheets leave the effect off";

        micro->setTweak (0, fx::MultiTweak<1> (1.0));
        for (double control : {0.0, 1.0})
        {
            fx::MultiTweak<2> amount;
            amount.setAllValues (control);
            micro->setTweak (1, amount);
            for (const auto& drive : preset.drives)
            {
                // A time parameter that follows the beat reads back its synced time, not the free
                // value of the row.
                bool synced = false;
                for (const auto& other : preset.drives)
                    if (juce::String (other.tweak) == juce::String (drive.tweak) + "SyncOnBeat")
                        synced = (control == 0.0 ? other.from : other.to) >= 0.5;
                if (synced)
                    continue;

                // Parameters driven by both values take the mean of the two.
                double sum = 0.0;
                int count = 0;
                for (const auto& other : preset.drives)
                    if (juce::String (other.tweak) == drive.tweak)
                    {
                        sum += control == 0.0 ? other.from : other.to;
                        ++count;
                    }
                // Processor parameters are single floats.
                EXPECT_NEAR (targetValue (*micro, drive.tweak), readBack (preset.id, drive.tweak, sum / count), 1.0e-6)
                    << preset.name << " list " << preset.list << " " << drive.tweak << " at " << control;
            }
        }
    }
}

TEST_F (Catalogue, TheLowPassSheetFollowsItsCurves)
{
    auto micro = factory.createMicroFx (0);
    const auto& sheet = velqa::getMiniFxSheet (0);
    ASSERT_TRUE (factory.applyTweakSheet (*micro, sheet.data(), static_cast<std::uint32_t> (sheet.size())));
    // Processor parameters are single floats.
    EXPECT_NEAR (targetValue (*micro, "Freq"), 1.0, 1.0e-6) << "resting value";
    EXPECT_NEAR (targetValue (*micro, "Rez"), 0.69403, 1.0e-6);
    EXPECT_NEAR (targetValue (*micro, "Sat Color"), 0.2, 1.0e-6);

    micro->setTweak (0, fx::MultiTweak<1> (1.0));
    const auto at = [&] (double control, const char* name)
    {
        fx::MultiTweak<2> amount;
        amount.setValue (control, 0);
        micro->setTweak (1, amount);
        return targetValue (*micro, name);
    };
    EXPECT_NEAR (at (0.0, "Freq"), 1.0, 1.0e-6);
    EXPECT_NEAR (at (0.5, "Freq"), 1.0 - 0.5 * (1.0 - 0.0149254), 1.0e-6) << "straight";
    EXPECT_NEAR (at (1.0, "Freq"), 0.0149254, 1.0e-6);
    EXPECT_NEAR (at (0.813433, "Wet/Dry mix"), 1.0, 1.0e-6);
    EXPECT_NEAR (at (0.9, "Wet/Dry mix"), 1.0, 1.0e-6) << "above the window";
    const double halfWay = at (0.4067165, "Wet/Dry mix");
    EXPECT_GT (halfWay, 0.0);
    EXPECT_LT (halfWay, 1.0);
    EXPECT_GT (std::abs (halfWay - 0.5), 0.01) << "curved";
}

TEST_F (Catalogue, SingleValueVariantsDriveTheirSecondValueModulationFromTheSheetsSecondAmount)
{
    for (const auto& [id, name, expected] :
         {std::tuple<int, const char*, double>{9, "Output gain", 0.597 + 0.5 * (0.799 - 0.597)},
          std::tuple<int, const char*, double>{10, "Output gain", 0.194 + 0.5 * (1.0 - 0.194)},
          std::tuple<int, const char*, double>{10, "Input gain", 0.597}})
    {
        const auto& variant = lists[1].find (id)->second;
        EXPECT_EQ (variant.valueCount, 1);
        auto micro = factory.createMicroFx (id);
        ASSERT_TRUE (factory.applyTweakSheet (*micro, variant.tweakSheet, variant.tweakSheetSize));
        EXPECT_EQ (micro->getTweak (1).getValue (1), 0.5) << "the sheet's second Amount";
        micro->setTweak (0, fx::MultiTweak<1> (1.0));
        EXPECT_NEAR (targetValue (*micro, name), expected, 1.0e-9) << id << " " << name;
    }
}

} // namespace
