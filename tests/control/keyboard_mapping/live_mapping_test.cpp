#include "KeyboardFixture.h"
#include "mapping/OptionEditors.h"

namespace
{

using namespace zindo::test;

struct ChangeCounter final : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class LiveMappingTest : public KeyboardFixture
{
protected:
    LiveMappingTest()
    {
        SingleEventLiveMappingEngine::setAsker ([this] (const SingleEventLiveMappingEngine::Question& q) {
            questions.push_back (q);
            return answer;
        });
    }
    ~LiveMappingTest() override { SingleEventLiveMappingEngine::setAsker (nullptr); }

    core::Ref<KeyboardLiveMapper> learn (const ControlAddress& address, int index)
    {
        return new KeyboardLiveMapper (set, set.makeMappingFor (address), index);
    }

    static void type (KeyboardLiveMapper& mapper, const juce::String& description)
    {
        mapper.getInput().setEvent (key (description));
    }

    juce::StringArray keysOf (const ControlAddress& address)
    {
        juce::StringArray names;
        for (const auto& k : set.getKeyPressesFor (address))
            names.add (k.getTextDescription());
        return names;
    }

    KeyboardEventMappingSet set { &centre, testPresets() };
    std::vector<SingleEventLiveMappingEngine::Question> questions;
    int answer = 0;
    const ControlAddress play = current (TestDeckPanel::playPause), cue = current (TestDeckPanel::cue),
                         loop = current (TestDeckPanel::autoLoop);
};

TEST_F (LiveMappingTest, PressAndReleaseWithinTheDebounceApplyTheKeyOnce)
{
    auto mapper = learn (cue, -1);
    ChangeCounter changes;
    mapper->getEngine().addChangeListener (&changes);

    type (*mapper, "K");
    clock.advance (120);
    type (*mapper, "K");
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (keysOf (cue), juce::StringArray ({ "K" }));

    clock.advance (SingleEventLiveMappingEngine::debounceMs);
    EXPECT_EQ (changes.count, 1) << "the held-back release changes nothing";
    EXPECT_EQ (keysOf (cue), juce::StringArray ({ "K" }));

    mapping::PresetParameters applied;
    ASSERT_TRUE (set.getPresetParameters (set.makeMappingFor (cue), 0, applied));
    EXPECT_EQ (applied.getPresetName(), "Holder Button") << "the first preset that suits a logic control";

    // Another key too soon after waits for the end of the debounce, then replaces the first.
    clock.advance (600);
    type (*mapper, "L");
    clock.advance (100);
    type (*mapper, "M");
    EXPECT_EQ (keysOf (cue), juce::StringArray ({ "L" }));
    clock.advance (SingleEventLiveMappingEngine::debounceMs);
    EXPECT_EQ (keysOf (cue), juce::StringArray ({ "M" }));
    EXPECT_EQ (changes.count, 3);
    mapper->getEngine().removeChangeListener (&changes);
}

TEST_F (LiveMappingTest, TakingAKeyFromAnotherControlAsksAndCancelGivesItBack)
{
    set.addMapping (mappingOf (key ("K"), play), parametersOf ("Toggler Button"), -1);
    set.setMappingName (set.makeMappingFor (play), 0, "Play it");

    {
        auto mapper = learn (cue, -1);
        type (*mapper, "K");
        EXPECT_TRUE (keysOf (play).isEmpty());
        EXPECT_EQ (keysOf (cue), juce::StringArray ({ "K" }));

        answer = 0;
        EXPECT_FALSE (mapper->getEngine().commit());
        ASSERT_EQ (questions.size(), 1u);
        EXPECT_EQ (questions[0].title, "Change event mapping");
        EXPECT_EQ (questions[0].message,
                   "This event is already assigned to \"Play/Pause\"\n\nDo you still want to re-assign it to this command?");
        EXPECT_EQ (questions[0].buttons.front().first, "Assign");

        mapper->getEngine().cancel();
    }

    EXPECT_EQ (keysOf (play), juce::StringArray ({ "K" }));
    EXPECT_TRUE (keysOf (cue).isEmpty());
    mapping::PresetParameters restored;
    ASSERT_TRUE (set.getPresetParameters (set.makeMappingFor (play), 0, restored));
    EXPECT_EQ (restored.getPresetName(), "Toggler Button");
    EXPECT_EQ (set.getMappingName (set.makeMappingFor (play), 0), "Play it");
}

TEST_F (LiveMappingTest, ASecondKeyReplacesTheFirstAndGivesTheDisplacedOneBack)
{
    set.addMapping (mappingOf (key ("K"), play), parametersOf ("Toggler Button"), -1);
    auto mapper = learn (cue, -1);

    type (*mapper, "K");
    clock.advance (600);
    type (*mapper, "L");

    EXPECT_EQ (keysOf (cue), juce::StringArray ({ "L" }));
    EXPECT_EQ (keysOf (play), juce::StringArray ({ "K" }));
    EXPECT_TRUE (mapper->getEngine().commit()) << "nothing is displaced any more";
    EXPECT_TRUE (questions.empty());
}

TEST_F (LiveMappingTest, EditingTheSecondKeyReplacesItInPlaceAndRevertRestoresIt)
{
    auto stepUp = parametersOf ("Inc.-Dec. Button");
    stepUp.getObjectValues ("action")["integer"] = "1";
    set.addMapping (mappingOf (key ("J"), loop), parametersOf ("Inc.-Dec. Button"), -1);
    set.addMapping (mappingOf (key ("K"), loop), stepUp, -1);
    set.setMappingName (set.makeMappingFor (loop), 1, "up");

    auto mapper = learn (loop, 1);
    mapper->getEngine().showInitial();
    EXPECT_EQ (mapper->getModel().getCurrentPreset()->getName(), "Inc.-Dec. Button");

    type (*mapper, "L");
    EXPECT_EQ (keysOf (loop), juce::StringArray ({ "J", "L" }));
    EXPECT_EQ (set.getMappingName (set.makeMappingFor (loop), 1), "up");

    mapper->getEngine().cancel();
    EXPECT_EQ (keysOf (loop), juce::StringArray ({ "J", "K" }));
    mapping::PresetParameters restored;
    ASSERT_TRUE (set.getPresetParameters (set.makeMappingFor (loop), 1, restored));
    EXPECT_EQ (restored, stepUp);
    EXPECT_EQ (set.getMappingName (set.makeMappingFor (loop), 1), "up");
}

TEST_F (LiveMappingTest, ChangingTheInstanceMovesTheAppliedMapping)
{
    const ControlAddress cueA (ControlAddress::player, 1, TestDeckPanel::cue), cueB (ControlAddress::player, 2, TestDeckPanel::cue);
    auto mapper = learn (cueA, -1);
    type (*mapper, "K");
    EXPECT_EQ (keysOf (cueA), juce::StringArray ({ "K" }));

    mapper->getEngine().setChannel (2);
    EXPECT_TRUE (keysOf (cueA).isEmpty());
    EXPECT_EQ (keysOf (cueB), juce::StringArray ({ "K" }));
}

TEST (LiveMappingText, ConflictListsQuoteEveryNameAndJoinTheLastWithAnAmpersand)
{
    EXPECT_EQ (SingleEventLiveMappingEngine::listNames ({ "A", "B" }), "\"A\" & \"B\".");
    EXPECT_EQ (SingleEventLiveMappingEngine::listNames ({ "A", "B", "C" }), "\"A\", \"B\" & \"C\".");
}

//==============================================================================
class PresetListTest : public LiveMappingTest
{
};

TEST_F (PresetListTest, ListsSuitThePresetsToTheControlAndKeepTheSelection)
{
    const std::pair<ControlAddress, juce::StringArray> cases[] = {
        { play, { "Holder Button", "Toggler Button" } },
        { loop, { "Inc.-Dec. Button", "Direct Integer Button" } },
        { current (TestDeckPanel::loopIn), { "Trigger Button" } },
        { ControlAddress::makeApplication (0x7777), {} },
    };

    for (const auto& [address, expected] : cases)
    {
        KeyboardPresetListModel model (&centre, set.makeMappingFor (address), testPresets());
        model.refresh (nullptr);
        juce::StringArray names;
        for (int row = 0; row < model.getNumRows(); ++row)
            names.add (model.getPresetAt (row)->getName());
        EXPECT_EQ (names, expected) << address.toString();
        EXPECT_EQ (model.indexOfCurrentPreset(), expected.isEmpty() ? -1 : 0);
    }

    KeyboardPresetListModel model (&centre, set.makeMappingFor (play), testPresets());
    model.refresh (nullptr);
    model.setCurrentRow (1);
    model.refresh (nullptr);
    EXPECT_EQ (model.getCurrentPreset()->getName(), "Toggler Button") << "still listed, still selected";
}

TEST_F (PresetListTest, AFreshDirectIntegerButtonStoresOneAndAnIncButtonItsValue)
{
    {
        KeyboardPresetListModel model (&centre, set.makeMappingFor (loop), testPresets());
        KeyboardSingleEventLiveMappingEngineAdapter adapter (model);
        model.refresh (nullptr);
        model.setCurrentRow (1);
        mapping::PresetParameters parameters;
        ASSERT_TRUE (adapter.getSelectedPresetParameters (parameters));
        EXPECT_EQ (parameters.getPresetName(), "Direct Integer Button");
        EXPECT_EQ (parameters.getObjectValues ("action")["integer"], "1");
    }

    auto inc = testPresets().getByKey ("Inc. Button");
    inc->deleteOptionEditors();
    inc->getOptionEditor (0)->loadOptions ({ { "normal", "0.05" } });
    mapping::PresetParameters stepped;
    inc->makePresetParameters (stepped);
    EXPECT_EQ (stepped.getObjectValues ("action")["normal"], "0.05");
    inc->deleteOptionEditors();
}

} // namespace
