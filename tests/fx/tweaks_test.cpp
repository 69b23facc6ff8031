#include "TestEffects.h"
#include "fx/CombinableTweak.h"
#include "fx/TweakText.h"
#include "fx/Tweakable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

TEST (MultiTweak, SetBoolWritesOneValueAndOnlyExactlyOneIsOn)
{
    fx::MultiTweak<2> t;
    EXPECT_EQ (t.getValueCount(), 2);
    EXPECT_FALSE (t.isSingleValued());
    EXPECT_EQ (t.getValue (0), 0.0);
    EXPECT_EQ (t.getValue (1), 0.0);

    t.setBool (true, 1);
    EXPECT_TRUE (t.getBool (1));
    EXPECT_EQ (t.getValue (1), 1.0);
    EXPECT_EQ (t.getValue (0), 0.0);
    EXPECT_FALSE (t.getBool (0));

    t.setValue (0.999, 1);
    EXPECT_FALSE (t.getBool (1));

    // Values are contiguous and unclamped.
    t.setValue (-3.5, 0);
    EXPECT_EQ (t.getData()[0], -3.5);
    EXPECT_EQ (t.getData() + 1, t.getValuePointer (1));

    // An index outside reads 0 and ignores writes.
    t.setValue (7.0, 2);
    EXPECT_EQ (t.getValue (2), 0.0);
    EXPECT_EQ (t.getValuePointer (2), nullptr);
}

TEST (MultiTweak, AssignCopiesAsManyValuesAsBothHold)
{
    fx::MultiTweak<2> two;
    two.setValue (0.25, 0);
    two.setValue (0.75, 1);

    fx::MultiTweak<2> other;
    other.assign (two);
    EXPECT_EQ (other.getValue (0), 0.25);
    EXPECT_EQ (other.getValue (1), 0.75);

    fx::MultiTweak<1> one (0.5);
    other.assign (one);
    EXPECT_EQ (other.getValue (0), 0.5);
    EXPECT_EQ (other.getValue (1), 0.75);

    one.assign (two);
    EXPECT_EQ (one.getFirstValue(), 0.25);

    other.setAllValues (0.1);
    EXPECT_EQ (other.getValue (0), 0.1);
    EXPECT_EQ (other.getValue (1), 0.1);
}

TEST (InvalidTweak, ReadsZeroAndIgnoresWrites)
{
    const auto& invalid = fx::InvalidTweak::get();
    EXPECT_EQ (&invalid, &fx::InvalidTweak::get());
    EXPECT_EQ (invalid.getValueCount(), 1);
    EXPECT_EQ (invalid.getValue(), 0.0);
    EXPECT_FALSE (invalid.getBool());

    fx::MultiTweak<1> target (0.8);
    target.assign (invalid);
    EXPECT_EQ (target.getFirstValue(), 0.0);
}

//==============================================================================
struct Input
{
    bool active;
    double value;
};

struct CombineCase
{
    const char* label;
    core::Ref<fx::CombinableTweak::Combinator> combinator;
    std::vector<Input> inputs;
    double resultBefore;
    double expected;
    bool applies;
};

TEST (Combinators, MergeTheActiveInputsByTheirRule)
{
    const CombineCase cases[] = {
        { "mean of one active", new fx::MeanTweakCombinator(), { { true, 0.2 }, { false, 0.9 } }, 5.0, 0.2, true },
        { "mean of none", new fx::MeanTweakCombinator(), { { false, 0.2 }, { false, 0.9 } }, 5.0, 0.0, false },
        { "mean of two", new fx::MeanTweakCombinator(), { { true, 0.2 }, { true, 0.6 } }, 5.0, 0.4, true },
        { "bool finds an on input", new fx::BoolTweakCombinator(), { { true, 0.0 }, { true, 1.0 } }, 5.0, 1.0, true },
        { "bool of two off", new fx::BoolTweakCombinator(), { { true, 0.0 }, { true, 0.0 } }, 5.0, 0.0, true },
        { "bool of none", new fx::BoolTweakCombinator(), { { false, 1.0 }, { false, 1.0 } }, 5.0, 0.0, false },
        { "bool: 0.999 is off", new fx::BoolTweakCombinator(), { { true, 0.999 }, { false, 1.0 } }, 5.0, 0.0, true },
        { "default multiplies", new fx::DefaultTweakCombinator(), { { true, 0.5 }, { true, 0.5 } }, 5.0, 0.25, true },
        { "default of none", new fx::DefaultTweakCombinator(), { { false, 0.5 }, { false, 0.5 } }, 5.0, 1.0, false },
        { "enumerable", new fx::EnumerableTweakCombinator (2), { { true, 0.25 }, { false, 0.9 } }, 5.0, 0.5, true },
        { "enumerable of two",
          new fx::EnumerableTweakCombinator (2),
          { { true, 0.5 }, { true, 0.5 } },
          5.0,
          1.0,
          true },
        { "rms", new fx::RMSTweakCombinator(), { { true, 0.3 }, { true, 0.4 } }, 5.0, std::sqrt (0.125), true },
        { "rms of none", new fx::RMSTweakCombinator(), { { false, 0.3 }, { false, 0.4 } }, 5.0, 0.0, false },
        { "fake takes input 0", new fx::FakeTweakCombinator(), { { true, 0.3 }, { true, 0.4 } }, 5.0, 0.3, true },
        { "fake leaves the result", new fx::FakeTweakCombinator(), { { false, 0.3 }, { true, 0.4 } }, 5.0, 5.0, true },
    };

    for (const auto& c : cases)
    {
        fx::MultiCombinableTweak<2> inputs;
        for (int i = 0; i < 2; ++i)
        {
            inputs.getInputs().setValue (c.inputs[static_cast<std::size_t> (i)].value, i);
            if (c.inputs[static_cast<std::size_t> (i)].active)
                inputs.setInput (c.inputs[static_cast<std::size_t> (i)].value, i);
        }

        double result = c.resultBefore;
        EXPECT_EQ (c.combinator->combine (inputs, result), c.applies) << c.label;
        EXPECT_NEAR (result, c.expected, 1e-15) << c.label;
    }
}

TEST (Combinators, ClearingInputsKeepsTheirValues)
{
    fx::MultiCombinableTweak<2> inputs;
    EXPECT_FALSE (inputs.isSingleInput());
    EXPECT_EQ (inputs.getInputCount(), 2);
    EXPECT_FALSE (inputs.isInputActive (0));

    inputs.setInput (1.0, 1);
    EXPECT_TRUE (inputs.isInputActive (1));
    EXPECT_TRUE (inputs.getInputBool (1));
    EXPECT_EQ (*inputs.getInputPointer (1), 1.0);

    inputs.clear();
    EXPECT_FALSE (inputs.isInputActive (1));
    EXPECT_EQ (inputs.getInputs().getValue (1), 1.0);

    double result = 0.7;
    EXPECT_FALSE (fx::MeanTweakCombinator().combine (inputs, result));
    EXPECT_EQ (result, 0.0);
}

//==============================================================================
TEST (TweakTexts, FormattersWriteTheirFixedFormats)
{
    EXPECT_EQ (fx::formatSwitch (0.49), "false");
    EXPECT_EQ (fx::formatSwitch (0.5), "true");
    EXPECT_EQ (fx::formatInteger (42), "42");
    EXPECT_EQ (fx::formatPlain (0.5), "0.50");
    EXPECT_EQ (fx::formatFrequency (440.0), "440.00Hz");
    EXPECT_EQ (fx::formatFrequency (5.0), " 5.00Hz");
    EXPECT_EQ (fx::formatTime (12.345), "12.35ms");
    EXPECT_EQ (fx::formatPercent (0.256), "25.60%");
}

TEST (TweakTexts, DefaultTextFollowsTheKind)
{
    fx::MultiTweak<2> t;
    t.setValue (1.0, 0);
    t.setValue (0.5, 1);

    fx::TweakInfo info;
    info.kind = fx::TweakInfo::switchKind;
    EXPECT_EQ (fx::defaultTweakText (info, t, 0), "true");
    EXPECT_EQ (fx::defaultTweakText (info, t, 1), "false");

    info.kind = fx::TweakInfo::unipolarKind;
    EXPECT_EQ (fx::defaultTweakText (info, t, 1), "0.500");
    info.kind = fx::TweakInfo::bipolarKind;
    t.setValue (-0.25, 1);
    EXPECT_EQ (fx::defaultTweakText (info, t, 1), "-0.250");

    info.kind = 7;
    EXPECT_EQ (fx::defaultTweakText (info, t, 0), "");
}

//==============================================================================
class TweakList : public ::testing::Test
{
protected:
    core::Ref<fxtest::ProbeFx> mix { new fxtest::ProbeFx ({}, "Mix") };
    core::Ref<fxtest::ProbeFx> echo { new fxtest::ProbeFx ({}, "Echo") };
    core::Ref<fx::Tweaks> list { new fx::Tweaks() };
    fxtest::CountingListener listener;
};

TEST_F (TweakList, EntriesCarryThePrefixAndReachTheirSource)
{
    list->addAllTweaks (mix.get(), true, "Wet/Dry");
    list->addTweaks (echo.get(), 1, -1, true, "");

    ASSERT_EQ (list->getNumTweaks(), 3);
    EXPECT_EQ (list->getTweakInfo (0).name, "Wet/DryOn");
    EXPECT_EQ (list->getTweakInfo (1).name, "Wet/DryLevel");
    EXPECT_EQ (list->getTweakInfo (2).name, "Level");
    EXPECT_EQ (list->getTweakInfo (1).defaultValue, 0.5);
    EXPECT_EQ (list->getSource (2), echo.get());
    EXPECT_EQ (list->getSourceIndex (2), 1);

    fx::MultiTweak<1> value (0.75);
    list->setTweak (2, value);
    EXPECT_EQ (echo->getTweak (1).getFirstValue(), 0.75);
    EXPECT_EQ (list->getTweak (2).getFirstValue(), 0.75);
    EXPECT_EQ (mix->getTweak (1).getFirstValue(), 0.0);

    juce::String text;
    list->getTweakText (text, 2, 0);
    EXPECT_EQ (text, "0.750");
}

TEST_F (TweakList, SettingThroughTheListNotifiesItsListenersOnce)
{
    list->addAllTweaks (mix.get(), true, "");
    list->addListener (&listener);

    fx::MultiTweak<1> on;
    on.setBool (true);
    list->setTweak (0, on);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.last, list.get());

    // A change made on the source itself is passed on as well.
    mix->setTweak (1, on);
    EXPECT_EQ (listener.calls, 2);
}

TEST_F (TweakList, ASourceAddedWithoutListeningIsNotListenedTo)
{
    list->addAllTweaks (mix.get(), false, "");
    list->addListener (&listener);
    EXPECT_FALSE (list->isListeningTo (mix.get()));
    EXPECT_EQ (mix->getNumListeners(), 0u);

    fx::MultiTweak<1> on (1.0);
    mix->setTweak (0, on);
    EXPECT_EQ (listener.calls, 0);
    list->setTweak (0, on);
    EXPECT_EQ (listener.calls, 1);

    // Asking later adds the listener once, however often it is asked.
    list->addTweaks (mix.get(), 0, 0, true, "Again");
    list->addTweaks (mix.get(), 1, 1, true, "Again");
    EXPECT_TRUE (list->isListeningTo (mix.get()));
    EXPECT_EQ (mix->getNumListeners(), 1u);
}

TEST_F (TweakList, AnIndexPastTheEndReadsTheInvalidTweak)
{
    list->addAllTweaks (mix.get(), true, "");
    list->addListener (&listener);

    EXPECT_EQ (&list->getTweak (2), &fx::InvalidTweak::get());
    EXPECT_EQ (&list->getTweak (-1), &fx::InvalidTweak::get());
    EXPECT_EQ (list->getTweakInfo (2).name, "");

    juce::String text = "x";
    list->getTweakText (text, 5, 0);
    EXPECT_EQ (text, "");

    fx::MultiTweak<1> value (1.0);
    list->setTweak (2, value);
    EXPECT_EQ (listener.calls, 0);
}

TEST_F (TweakList, KeepsItsSourcesAliveAndStopsListeningWhenDestroyed)
{
    auto* source = new fxtest::ProbeFx();
    core::Ref<fxtest::ProbeFx> held (source);
    list->addAllTweaks (source, true, "");
    EXPECT_EQ (source->getReferenceCount(), 2);
    EXPECT_EQ (source->getNumListeners(), 1u);

    list.reset();
    EXPECT_EQ (source->getReferenceCount(), 1);
    EXPECT_EQ (source->getNumListeners(), 0u);
}

TEST_F (TweakList, AddsWhileItsSourceIsNotifying)
{
    // A listener of the source that builds a list during the source's notification: the list
    // joins the source's listeners once the notification is over.
    struct Builder : fx::TweakableListener
    {
        fx::Tweaks* list = nullptr;
        void tweaksChanged (fx::Tweakable* t) override
        {
            if (list->getNumTweaks() == 0)
                list->addAllTweaks (t, true, "");
        }
    } builder;
    builder.list = list.get();
    mix->addListener (&builder);

    fx::MultiTweak<1> on (1.0);
    mix->setTweak (0, on);
    EXPECT_EQ (list->getNumTweaks(), 2);
    EXPECT_TRUE (mix->hasListener (list.get()));
    mix->removeListener (&builder);
}

TEST (Tweakable, TheBaseCombinatorIsTheFakeOne)
{
    core::Ref<fxtest::ProbeFx> probe (new fxtest::ProbeFx());
    auto combinator = probe->createCombinator (0);
    ASSERT_NE (combinator, nullptr);
    EXPECT_NE (dynamic_cast<fx::FakeTweakCombinator*> (combinator.get()), nullptr);
}

} // namespace
