// The keyboard learn window on a real display: the modal loop runs, keys arrive through the
// window's peer as the window system delivers them.

#include "../keyboard_mapping/KeyboardFixture.h"
#include "core/DisplaySession.h"
#include "support/RequireDisplay.h"

namespace
{

using namespace zindo::test;

class KeyboardLearnTest : public KeyboardFixture
{
protected:
    static void SetUpTestSuite() { zindo::test::requireDisplay(); }

    KeyboardLearnTest()
    {
        SingleEventLiveMappingEngine::setAsker ([] (const SingleEventLiveMappingEngine::Question&) { return 1; });
        mapping->onLearnWindowShown = [this] (KeyboardLiveMapper& mapper) {
            juce::MessageManager::callAsync ([this, &mapper] { steps (mapper); });
        };
    }
    ~KeyboardLearnTest() override { SingleEventLiveMappingEngine::setAsker (nullptr); }

    /** Through the window's peer, the key state following. */
    void hit (juce::Component& window, const juce::String& description)
    {
        const auto k = juce::KeyPress::createFromDescription (description);
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        keys.setModifiers (k.getModifiers().getRawFlags());
        keys.press (k.getKeyCode());
        peer->handleKeyPress (k);
        keys.release (k.getKeyCode());
        keys.setModifiers (0);
        peer->handleKeyUpOrDown (false);
    }

    juce::StringArray keysOf (const ControlAddress& address)
    {
        juce::StringArray names;
        for (const auto& k : mapping->getKeyboardSet().getKeyPressesFor (address))
            names.add (k.getTextDescription());
        return names;
    }

    core::Ref<KeyboardControllerMapping> mapping { new KeyboardControllerMapping (&centre, &aliases, testPresets()) };
    std::function<void (KeyboardLiveMapper&)> steps;
    const ControlAddress play = current (TestDeckPanel::playPause), cue = current (TestDeckPanel::cue),
                         sync = current (TestDeckPanel::sync), loopIn = current (TestDeckPanel::loopIn);
};

TEST_F (KeyboardLearnTest, TitleAndMessageNameTheControlAndTheKeyBeingReplaced)
{
    mapping->getKeyboardSet().addMapping (mappingOf (key ("tab"), cue), parametersOf ("Toggler Button"), -1);

    juce::String title, before, after, preset;
    steps = [&] (KeyboardLiveMapper& mapper) {
        auto* window = mapper.getWindow();
        title = window->getName();
        before = window->getMessageText();
        preset = mapper.getModel().getCurrentPreset()->getName();
        hit (*window, "shift + tab");
        window->cancel();
    };
    mapping->liveMapControl (cue, 0, nullptr);
    EXPECT_EQ (title, "Keyboard control mapping for \"Cue\"");
    EXPECT_EQ (before, "Keyboard event: tab");
    EXPECT_EQ (preset, "Toggler Button");
    EXPECT_EQ (keysOf (cue), juce::StringArray ({ "tab" })) << "cancelling the edit keeps the key";

    steps = [&] (KeyboardLiveMapper& mapper) {
        auto* window = mapper.getWindow();
        before = window->getMessageText();
        hit (*window, "ctrl + shift + S");
        after = window->getMessageText();
        window->cancel();
    };
    mapping->liveMapControl (play, -1, nullptr);
    EXPECT_EQ (before, "Please press a key combination...");
    EXPECT_EQ (after, "Keyboard event: ctrl + shift + S");
    EXPECT_TRUE (keysOf (play).isEmpty()) << "cancelled";
}

// The learn re-maps the key before passing it on: a control that wants the keys during its
// learn gets to try the key at once, one that does not hears nothing, and the key's old
// mapping never acts.
TEST_F (KeyboardLearnTest, KeysReachTheSetDuringTheLearnOnlyWhenTheControlAsksForThem)
{
    mapping->getKeyboardSet().addMapping (mappingOf (key ("ctrl + F"), loopIn), parametersOf ("Trigger Button"), -1);

    steps = [&] (KeyboardLiveMapper& mapper) {
        hit (*mapper.getWindow(), "ctrl + F");
        mapper.getWindow()->cancel();
    };
    mapping->liveMapControl (sync, -1, nullptr);
    EXPECT_EQ (deckA.syncSets, 0) << "Sync's description has the auxiliary flag clear";
    EXPECT_EQ (deckA.loopIns, 0);

    mapping->liveMapControl (cue, -1, nullptr);
    EXPECT_EQ (deckA.cueChanges, std::vector<bool> ({ true, false })) << "the key reached the set, mapped to Cue";
    EXPECT_EQ (deckA.loopIns, 0);

    // After the learn the pool feeds the set again, with the old key where it was.
    keys.setModifiers (juce::ModifierKeys::ctrlModifier);
    keys.press ('F');
    mapping->getPool().keyPressed (juce::KeyPress ('F', juce::ModifierKeys::ctrlModifier, 0), nullptr);
    EXPECT_EQ (deckA.loopIns, 1);
    EXPECT_EQ (keysOf (loopIn), juce::StringArray ({ "ctrl + F" }));
}

TEST_F (KeyboardLearnTest, CancelGivesTheTakenKeyBackAndItWorksAsBefore)
{
    mapping->getKeyboardSet().addMapping (mappingOf (key ("K"), play), parametersOf ("Toggler Button"), -1);

    steps = [&] (KeyboardLiveMapper& mapper) {
        hit (*mapper.getWindow(), "K");
        EXPECT_EQ (keysOf (cue), juce::StringArray ({ "K" }));
        mapper.getWindow()->cancel();
    };
    mapping->liveMapControl (cue, -1, nullptr);

    EXPECT_EQ (keysOf (play), juce::StringArray ({ "K" }));
    EXPECT_TRUE (keysOf (cue).isEmpty());
    press (mapping->getPool(), "K");
    release (mapping->getPool(), "K");
    EXPECT_TRUE (deckA.playing);
}

TEST_F (KeyboardLearnTest, ChoosingAnotherPresetAfterThePressChangesItWithoutRelearning)
{
    steps = [&] (KeyboardLiveMapper& mapper) {
        auto* window = mapper.getWindow();
        hit (*window, "K");
        window->getPresetList().selectRow (1);
        window->getNameField().setText ("Cue toggle", true);
        window->ok();
    };
    mapping->liveMapControl (cue, -1, nullptr);

    EXPECT_EQ (keysOf (cue), juce::StringArray ({ "K" }));
    mapping::PresetParameters parameters;
    ASSERT_TRUE (mapping->getKeyboardSet().getPresetParameters (mapping->getKeyboardSet().makeMappingFor (cue), 0, parameters));
    EXPECT_EQ (parameters.getPresetName(), "Toggler Button");
    EXPECT_EQ (mapping->getKeyboardSet().getMappingName (mapping->getKeyboardSet().makeMappingFor (cue), 0), "Cue toggle");
}

} // namespace
