#include "video/FxBox.h"
#include "video/Modifier.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <vector>

namespace
{

/** A target that records what it is given: the model (or the identity model) and the flags. */
class RecordingTarget : public video::FxTarget
{
public:
    struct Call
    {
        int deck;
        const video::FxModel* model;
        bool uri, values, clocks, energy;
    };

    void applyFx (int deck, video::FxModel* model, bool uri, bool values, bool clocks, bool energy) override
    {
        calls.push_back ({ deck, model, uri, values, clocks, energy });
    }

    std::vector<Call> calls;
};

class Catalogue : public video::FxCatalogue
{
public:
    int getNumItems() const override { return uris.size(); }
    juce::String getShaderUri (int index) const override { return uris[index]; }
    juce::StringArray uris { "brelvox_fx_bloom/?a=1", "brelvox_fx_swirl/?time=1", "brelvox_fx_bloom/?a=1" };
};

TEST (FxModel, ChangesBeyondADoublesEpsilonSetTheirFlag)
{
    video::FxModel model;
    model.setIntensity (0.5);
    model.setAllFlags (false);

    model.setIntensity (0.5 + 1e-17);
    EXPECT_FALSE (model.anyFlag());
    model.setIntensity (0.5001);
    EXPECT_TRUE (model.valuesChanged);
    EXPECT_FALSE (model.clocksChanged);
    EXPECT_DOUBLE_EQ (model.getIntensity (true), 0.5001);
    EXPECT_FALSE (model.valuesChanged) << "the clearing reader clears the flag";

    EXPECT_FALSE (model.setAudioEnergy (0.0));
    EXPECT_TRUE (model.setAudioEnergy (0.25));
    EXPECT_TRUE (model.energyChanged);

    model.setAllFlags (false);
    model.setFx (3, "brelvox_fx_swirl/&time=1");
    EXPECT_TRUE (model.uriChanged && model.clocksChanged && model.energyChanged);
    EXPECT_FALSE (model.valuesChanged);
    EXPECT_TRUE (model.usesTime());
}

class FxBoxTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    Catalogue catalogue;
    video::FxBox box { &catalogue };
    RecordingTarget targets[5];

    void SetUp() override
    {
        for (int number = 0; number < 5; ++number)
            box.registerTarget (&targets[number], number);
    }

    void forgetCalls()
    {
        for (auto& target : targets)
            target.calls.clear();
    }
};

TEST_F (FxBoxTest, AMovedEffectResetsTheOutputItLeft)
{
    box.selectFx (0, 0);
    box.setTarget (0, 0);
    box.setEnabled (0, true);
    EXPECT_TRUE (box.push());
    forgetCalls();

    box.setTarget (0, 4);
    EXPECT_TRUE (box.push());
    ASSERT_EQ (targets[0].calls.size(), 1u);
    EXPECT_EQ (targets[0].calls[0].model, &box.getIdentity());
    EXPECT_TRUE (targets[0].calls[0].uri && targets[0].calls[0].values && targets[0].calls[0].clocks
                 && targets[0].calls[0].energy);
    ASSERT_EQ (targets[4].calls.size(), 1u);
    EXPECT_EQ (targets[4].calls[0].model, box.getModel (0));
    EXPECT_FALSE (box.getModel (0)->anyFlag());
    EXPECT_EQ (box.getModel (0)->getPreviousTarget(), -1);

    forgetCalls();
    EXPECT_FALSE (box.push()) << "nothing changed, nothing is sent";
    EXPECT_TRUE (targets[4].calls.empty());
}

TEST_F (FxBoxTest, ATargetThatTakesNoEffectsGetsTheIdentityModel)
{
    targets[2].setAcceptsFx (false);
    box.selectFx (1, 0);
    box.setTarget (1, 2);
    box.setEnabled (1, true);

    EXPECT_FALSE (box.push());
    ASSERT_EQ (targets[2].calls.size(), 1u);
    EXPECT_EQ (targets[2].calls[0].model, &box.getIdentity());
    EXPECT_EQ (targets[2].calls[0].deck, 1);
}

TEST_F (FxBoxTest, ClocksReachTheirTargetAndTheMasterOnlyWhenAsked)
{
    box.setTarget (0, 2);
    box.setTarget (1, 4);

    box.setClocks (2, 0.25, 0.5, false);
    EXPECT_DOUBLE_EQ (box.getModel (0)->getBarClock (false), 0.25);
    EXPECT_DOUBLE_EQ (box.getModel (1)->getBarClock (false), 0.0);

    box.setClocks (2, 0.75, 0.125, true);
    EXPECT_DOUBLE_EQ (box.getModel (0)->getBarClock (false), 0.75);
    EXPECT_DOUBLE_EQ (box.getModel (1)->getBarClock (false), 0.75);
    EXPECT_DOUBLE_EQ (box.getModel (1)->getCycleClock (false), 0.125);
}

TEST_F (FxBoxTest, SelectionRefreshAndCatalogueChanges)
{
    box.selectFx (0, 0);
    box.setTarget (0, 3);
    box.push();

    // Entry 2 has the same address: only the index moves.
    box.selectFx (0, 2);
    EXPECT_EQ (box.getModel (0)->getFxIndex(), 2);
    EXPECT_FALSE (box.getModel (0)->anyFlag());

    box.selectFx (0, 9);
    EXPECT_EQ (box.getModel (0)->peekUri(), "") << "an index beyond the catalogue gives the empty address";
    box.selectFx (0, 0);
    box.push();
    forgetCalls();

    box.refreshTarget (3);
    EXPECT_FALSE (box.getModel (0)->isEnabled()) << "the state it had comes back";
    box.push();
    ASSERT_EQ (targets[3].calls.size(), 1u);
    EXPECT_TRUE (targets[3].calls[0].uri && targets[3].calls[0].values && targets[3].calls[0].clocks
                 && targets[3].calls[0].energy);

    catalogue.uris.set (0, "brelvox_fx_swirl/?time=1");
    box.catalogueChanged();
    EXPECT_EQ (box.getModel (0)->peekUri(), "brelvox_fx_swirl/?time=1");
    EXPECT_TRUE (box.getModel (0)->uriChanged);

    box.setEnabled (0, true);
    EXPECT_TRUE (box.anyTimeEffect());
    EXPECT_TRUE (box.setAudioEnergies ([] (int deck) { return deck == 0 ? 0.5 : 0.0; }));
    EXPECT_DOUBLE_EQ (box.getModel (0)->getAudioEnergy (false), 0.5);
}

TEST_F (FxBoxTest, WhileAnEffectIsOnTheTimerForcesAPushEvery40Ms)
{
    box.selectFx (0, 0);
    box.setTarget (0, 1);
    box.setEnabled (0, true);
    box.push();
    forgetCalls();

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return box.isForced(); }, 30000));
    EXPECT_TRUE (box.push()) << "a forced push resends an unchanged model";
    EXPECT_EQ (targets[1].calls.size(), 1u);

    // About 40 ms per forced push: in 400 ms between 4 and 11 of them (a loaded machine is late).
    int forced = 0;
    const auto start = juce::Time::getMillisecondCounter();
    while (juce::Time::getMillisecondCounter() - start < 400)
    {
        zindo::test::runMessageLoopFor (5);
        if (box.isForced())
        {
            ++forced;
            box.push();
        }
    }
    EXPECT_GE (forced, 4);
    EXPECT_LE (forced, 11);

    box.setEnabled (0, false);
    box.push();
    zindo::test::runMessageLoopFor (150);
    EXPECT_FALSE (box.isForced()) << "no effect on, no timer";
}

//==============================================================================
struct FakeClock
{
    std::int64_t now = 1000;
    video::Behaviour::Clock clock() { return [this] { return now; }; }
};

TEST (Behaviour, DurationsFollowTheKindAndTheValue)
{
    struct Case
    {
        const char* kind;
        float value;
        std::int64_t off, on;
    };

    for (const auto& c : { Case { "strobe", 0.5f, 0, 0 }, Case { "strobe", 0.1f, 345, 345 },
                           Case { "strobe-inverse", 0.5f, 500, 500 }, Case { "subliminal", 0.25f, 375, 125 } })
    {
        SCOPED_TRACE (juce::String (c.kind) + " " + juce::String (c.value));
        FakeClock time;
        video::Behaviour behaviour (nullptr, time.clock());
        ASSERT_TRUE (behaviour.setKind (c.kind));
        behaviour.setValue (c.value);
        EXPECT_EQ (behaviour.offDurationMs(), c.off);
        EXPECT_EQ (behaviour.onDurationMs(), c.on);

        // Off until the off time has passed, then on until the on time has passed.
        time.now += c.off;
        EXPECT_FALSE (behaviour.update());
        time.now += 1;
        EXPECT_TRUE (behaviour.update());
        EXPECT_EQ (behaviour.getState(), 1);
        time.now += c.on;
        EXPECT_FALSE (behaviour.update());
        time.now += 1;
        EXPECT_TRUE (behaviour.update());
        EXPECT_EQ (behaviour.getState(), 0);
    }
}

TEST (Behaviour, ValuesZeroAndOneFixTheStateAndUnknownKindsChangeNothing)
{
    for (const char* kind : { "strobe", "strobe-inverse", "subliminal" })
    {
        FakeClock time;
        video::Behaviour behaviour (nullptr, time.clock());
        behaviour.setKind (kind);
        behaviour.setValue (1.0f);
        EXPECT_TRUE (behaviour.update());
        for (int i = 0; i < 5; ++i)
        {
            time.now += 700;
            EXPECT_FALSE (behaviour.update());
            EXPECT_EQ (behaviour.getState(), 1) << kind;
        }
        behaviour.setValue (0.0f);
        EXPECT_TRUE (behaviour.update());
        time.now += 700;
        EXPECT_FALSE (behaviour.update());
        EXPECT_EQ (behaviour.getState(), 0) << kind;
    }

    video::Behaviour behaviour (nullptr);
    EXPECT_FALSE (behaviour.setKind ("Strobe"));
    EXPECT_FALSE (behaviour.isActive());
    EXPECT_TRUE (behaviour.setKind ("subliminal"));
    EXPECT_FALSE (behaviour.setKind ("flash"));
    EXPECT_EQ (behaviour.getKind(), video::Behaviour::subliminal);
}

} // namespace
