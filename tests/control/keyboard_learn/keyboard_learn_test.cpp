// The keyboard learn window on a real display: the modal loop runs, keys arrive through the
// window's peer as the window system delivers them.

#include "../keyboard_mapping/KeyboardFixture.h"
#include "core/DisplaySession.h"
#include "support/MessageLoop.h"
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

// What the window shows and which result codes its buttons leave the modal loop with.
TEST_F (KeyboardLearnTest, TheWindowLaysOutItsPartsAndLeavesWithTheButtonsCodes)
{
    int result = -1;
    juce::Rectangle<int> content, selector, options, nameLabel, nameField;
    bool deviceShown = true, chooserShown = true;
    juce::String okText, cancelText, labelText, chooserName, message;

    steps = [&] (KeyboardLiveMapper& mapper) {
        auto* window = mapper.getWindow();
        content = window->getContent().getBounds();
        selector = window->getPresetSelector().getBounds();
        options = window->getOptionsViewport().getBounds();
        nameLabel = window->getNameLabel().getBounds();
        nameField = window->getNameField().getBounds();
        labelText = window->getNameLabel().getText();
        deviceShown = window->getDeviceLabel().isVisible() || window->getDeviceLabel().getParentComponent() == nullptr;
        chooserShown = window->getChannelChooser().isVisible();
        chooserName = window->getChannelChooser().getName();
        okText = window->getResultButton (SingleEventMappingWindow::okResult)->getButtonText();
        cancelText = window->getResultButton (SingleEventMappingWindow::cancelResult)->getButtonText();
        message = window->getMessageText();
        juce::ModalComponentManager::getInstance()->attachCallback (window, juce::ModalCallbackFunction::create ([&] (int r) { result = r; }));
        window->cancel();
    };
    mapping->liveMapControl (play, -1, nullptr);
    EXPECT_EQ (content.getWidth(), 450);
    EXPECT_EQ (content.getHeight(), 450);
    EXPECT_EQ (selector, juce::Rectangle<int> (0, 0, 450, 150));
    EXPECT_EQ (options, juce::Rectangle<int> (0, 160, 450, 220));
    EXPECT_EQ (nameLabel, juce::Rectangle<int> (0, 390, 450, 20));
    EXPECT_EQ (nameField, juce::Rectangle<int> (0, 410, 450, 20));
    EXPECT_EQ (labelText, "Optional name");
    EXPECT_FALSE (deviceShown);
    EXPECT_FALSE (chooserShown);
    EXPECT_EQ (chooserName, "ChannelChooser");
    EXPECT_EQ (okText, "OK");
    EXPECT_EQ (cancelText, "Cancel");
    EXPECT_EQ (message, "Please press a key combination...");
    EXPECT_EQ (result, 1) << "Cancel";

    steps = [&] (KeyboardLiveMapper& mapper) {
        auto* window = mapper.getWindow();
        hit (*window, "K");
        // Escape outside the name field leaves nothing: the buttons have no keys.
        window->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        chooserShown = ! window->isCurrentlyModal();
        juce::ModalComponentManager::getInstance()->attachCallback (window, juce::ModalCallbackFunction::create ([&] (int r) { result = r; }));
        window->ok();
    };
    mapping->liveMapControl (play, -1, nullptr);
    EXPECT_FALSE (chooserShown) << "still open after Escape";
    EXPECT_EQ (result, 0) << "OK";
    EXPECT_EQ (keysOf (play), juce::StringArray ({ "K" }));
}

TEST_F (KeyboardLearnTest, TheNameFieldStartsWithTheNameAndEscapeRestoresIt)
{
    auto& set = mapping->getKeyboardSet();
    set.addMapping (mappingOf (key ("tab"), cue), parametersOf ("Toggler Button"), -1);
    set.setMappingName (set.makeMappingFor (cue), 0, "Cue on tab");

    juce::String first, afterEscape;
    steps = [&] (KeyboardLiveMapper& mapper) {
        auto& field = mapper.getWindow()->getNameField();
        first = field.getText();
        field.grabKeyboardFocus();
        field.setText ("Something else", false);
        field.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        // The field tells its listeners of Escape through a message.
        runMessageLoopUntil ([&] { return field.getText() != "Something else"; }, 2000);
        afterEscape = field.getText();

        // Typed and never confirmed with Return: OK still stores it.
        field.setText ("Cue, renamed", false);
        mapper.getWindow()->ok();
    };
    mapping->liveMapControl (cue, 0, nullptr);
    EXPECT_EQ (first, "Cue on tab");
    EXPECT_EQ (afterEscape, "Cue on tab");
    EXPECT_EQ (set.getMappingName (set.makeMappingFor (cue), 0), "Cue, renamed");
    EXPECT_EQ (keysOf (cue), juce::StringArray ({ "tab" }));
}

TEST_F (KeyboardLearnTest, OkStaysOpenUnchangedWhenTheConflictQuestionIsCancelled)
{
    mapping->getKeyboardSet().addMapping (mappingOf (key ("K"), play), parametersOf ("Toggler Button"), -1);
    int asked = 0;
    SingleEventLiveMappingEngine::setAsker ([&] (const SingleEventLiveMappingEngine::Question&) { return asked++ == 0 ? 0 : 1; });

    bool firstClosed = true, stillModal = false;
    juce::String messageBefore, messageAfter, nameAfter;
    steps = [&] (KeyboardLiveMapper& mapper) {
        auto* window = mapper.getWindow();
        hit (*window, "K");
        window->getNameField().setText ("Cue on K", false);
        messageBefore = window->getMessageText();
        firstClosed = window->ok();
        stillModal = window->isCurrentlyModal();
        messageAfter = window->getMessageText();
        nameAfter = window->getNameField().getText();
        window->ok();
    };
    mapping->liveMapControl (cue, -1, nullptr);
    EXPECT_FALSE (firstClosed);
    EXPECT_TRUE (stillModal);
    EXPECT_EQ (messageAfter, messageBefore);
    EXPECT_EQ (nameAfter, "Cue on K");
    EXPECT_EQ (asked, 2);
    EXPECT_EQ (keysOf (cue), juce::StringArray ({ "K" })) << "the second answer assigned it";
}

} // namespace
