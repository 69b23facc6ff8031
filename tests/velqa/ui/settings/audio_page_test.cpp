// The "Audio" page over a device manager with scripted devices: the input pairs kept in step
// on every page, the output pairs and their order, rates, buffer sizes, open errors, the limiter,
// the routing drawing, and what comes back after a restart.

#include "support/ScriptedAudioDevice.h"

#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/JackServer.h"
#include "support/MessageLoop.h"
#include "support/Signals.h"
#include "velqa/core/audio/JackAudioIODevice.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/core/audio/VelqaAudioDeviceManager.h"
#include "velqa/engine/main/OutputOrder.h"
#include "velqa/engine/main/SessionRouting.h"
#include "velqa/ui/settings/AudioSettingsEditor.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/InputChannelPairs.h"
#include "velqa/ui/widgets/VelqaButton.h"

#include <gtest/gtest.h>

namespace
{

using namespace zindo::test;
using velqa::InputChannelPairsDropDownsManager;
using Key = velqa::BrelvoxSettingsProvider::Key;

std::vector<velqa::AudioDeviceValidator*> noValidators;

ScriptedCard card (const juce::String& name, int inputs = 6, int outputs = 8)
{
    ScriptedCard script;
    script.name = name;
    script.numInputs = inputs;
    script.numOutputs = outputs;
    return script;
}

/** Counts how often a key is written. */
struct WriteCounter : settings::SettingsListener
{
    explicit WriteCounter (int k) : key (k) {}
    void settingChanged (settings::SettingsManager*, int changed) override { writes += changed == key ? 1 : 0; }
    int key, writes = 0;
};

struct AudioPageTest : GuiTest
{
    void SetUp() override { store.registerProvider (provider); }

    void TearDown() override
    {
        page.reset();
        pairs.reset();
        devices.reset();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    }

    /** A device manager whose "ALSA" type lists the cards, opened at the first card (the
        program's 6 inputs and 8 outputs), with the input-pair manager restored. */
    void makeDevices (std::vector<ScriptedCard> cards, std::vector<ScriptedCard> jack = {})
    {
        devices = std::make_unique<velqa::VelqaAudioDeviceManager> (
            [this, cards, jack] (juce::OwnedArray<juce::AudioIODeviceType>& types) {
                types.add (alsa = new ScriptedDeviceType ("ALSA", cards));
                types.add (new ScriptedDeviceType ("JACK", jack));
            },
            &noValidators);
        ASSERT_EQ (devices->initialiseDevices (6, 8), "");
        pairs = std::make_unique<InputChannelPairsDropDownsManager> (*devices, store, 0, 6);
        settle();
    }

    void makePage()
    {
        page = std::make_unique<velqa::AudioSettingsEditor> (*devices, store, 6, 8, pairs.get(), &routing);
        page->setBounds (0, 0, 600, 573);
        settle();
    }

    static void settle() { runMessageLoopFor (60); }

    void open (const juce::String& name)
    {
        velqa::VelqaAudioDeviceManager::Setup setup;
        setup.deviceTypeName = "ALSA";
        setup.outputDeviceName = name;
        setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
        ASSERT_EQ (devices->setSingleDeviceSetup (setup, true), "");
        settle();
    }

    velqa::VelqaAudioDeviceSelectorComponent& selector() { return page->getSelector(); }
    juce::ComboBox& output (int i) { return *selector().getOutputDropDown (i); }
    juce::ComboBox& input (int i) { return *selector().getInputDropDown (i); }

    void choose (juce::ComboBox& box, int item)
    {
        box.setSelectedId (item, juce::sendNotificationSync);
        settle();
    }

    std::array<int, 4> outputPairs()
    {
        return { output (0).getSelectedId(), output (1).getSelectedId(), output (2).getSelectedId(), output (3).getSelectedId() };
    }

    int setting (int key) { return store.getProperty (key).getInt(); }

    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider provider { 0 };
    velqa::SessionRoutingAudioProcessor routing { &store };
    std::unique_ptr<velqa::VelqaAudioDeviceManager> devices;
    ScriptedDeviceType* alsa = nullptr;
    std::unique_ptr<InputChannelPairsDropDownsManager> pairs;
    std::unique_ptr<velqa::AudioSettingsEditor> page;
};

//==============================================================================
TEST_F (AudioPageTest, AnInputTakingAnotherInputsPairGivesThatInputItsOldPairInEveryBoxOfIt)
{
    makeDevices ({ card ("Card") });
    makePage();
    // The second page that offers the right input (the external-control page).
    juce::ComboBox elsewhere;
    pairs->addDropDown (elsewhere, InputChannelPairsDropDownsManager::rightInput);

    ASSERT_EQ (input (0).getSelectedId(), 1);
    ASSERT_EQ (input (1).getSelectedId(), 2);
    ASSERT_EQ (elsewhere.getSelectedId(), 2);

    choose (input (0), 2);
    EXPECT_EQ (input (0).getSelectedId(), 2);
    EXPECT_EQ (input (1).getSelectedId(), 1);
    EXPECT_EQ (elsewhere.getSelectedId(), 1);
    EXPECT_EQ (setting (Key::inputRoutingMode), 1); // right, left, aux
    EXPECT_EQ (devices->getCurrentAudioDevice()->getActiveInputChannels().toInteger(), 0x3f);

    pairs->removeDropDown (elsewhere);
}

TEST_F (AudioPageTest, NoPairForTheLeftInputTurnsItsDeckControlsOffAndClosesItsChannels)
{
    makeDevices ({ card ("Card") });
    makePage();
    store.setProperty (Key::leftDeckControlsA, settings::PropertyValue (true));
    store.setProperty (Key::leftDeckControlsB, settings::PropertyValue (true));
    store.setProperty (Key::rightDeckControlsA, settings::PropertyValue (true));
    ASSERT_TRUE (selector().getPreampEditor (0)->isVisible());

    choose (input (0), InputChannelPairsDropDownsManager::noneItem);
    EXPECT_FALSE (store.getProperty (Key::leftDeckControlsA).getBool());
    EXPECT_FALSE (store.getProperty (Key::leftDeckControlsB).getBool());
    EXPECT_TRUE (store.getProperty (Key::rightDeckControlsA).getBool());
    EXPECT_EQ (devices->getCurrentAudioDevice()->getActiveInputChannels().toInteger(), 0x3c);
    EXPECT_FALSE (selector().getPreampEditor (0)->isVisible());
    EXPECT_FALSE (selector().getLevelEditor (0)->isVisible());
    EXPECT_TRUE (selector().getPreampEditor (1)->isVisible());
}

TEST_F (AudioPageTest, PairsOfAnOddChannelCountEndInAHalfPairThatGivesNone)
{
    makeDevices ({ card ("Three", 3) });
    makePage();
    EXPECT_EQ (pairs->getPairNames(), (juce::StringArray { "In 1/In 2", "In 3/" }));
    // The restore counts the half pair (channel 2 is active) but opens only whole pairs.
    EXPECT_EQ (pairs->getSelection (InputChannelPairsDropDownsManager::rightInput), 2);
    EXPECT_EQ (pairs->getAppliedChannels().toInteger(), 0x3);

    choose (input (0), 2);
    EXPECT_EQ (pairs->getSelection (InputChannelPairsDropDownsManager::leftInput), 0);
    EXPECT_EQ (input (0).getSelectedId(), InputChannelPairsDropDownsManager::noneItem);
    EXPECT_FALSE (pairs->isInputAssigned (InputChannelPairsDropDownsManager::leftInput));
    // The restore gave the right input the half pair; no input keeps it after a choice.
    EXPECT_EQ (pairs->getSelection (InputChannelPairsDropDownsManager::rightInput), 0);
    EXPECT_EQ (devices->getCurrentAudioDevice()->getActiveInputChannels().toInteger(), 0);
}

TEST_F (AudioPageTest, AStoredInputOrderOutsideTheTableRestoresAsTheFirst)
{
    store.setProperty (Key::inputRoutingMode, settings::PropertyValue (7));
    makeDevices ({ card ("Card"), card ("Stereo", 2) });
    EXPECT_EQ (pairs->getSelection (0), 1);
    EXPECT_EQ (pairs->getSelection (1), 2);
    EXPECT_EQ (pairs->getSelection (2), 3);
    EXPECT_EQ (setting (Key::inputRoutingMode), 0);

    // A device with one pair: the inputs the walk does not reach have none.
    open ("Stereo");
    EXPECT_EQ (pairs->getSelection (0), 1);
    EXPECT_EQ (pairs->getSelection (1), 0);
    EXPECT_EQ (pairs->getSelection (2), 0);
}

TEST_F (AudioPageTest, ANewDeviceGivesThePageNewInputBoxesWithItsPairs)
{
    makeDevices ({ card ("Card"), card ("Small", 4, 4) });
    makePage();
    ASSERT_EQ (input (0).getNumItems(), 4); // three pairs and "None"

    open ("Small");
    // The page rebuilt its boxes before the manager filled them with the new device's pairs.
    EXPECT_EQ (input (0).getNumItems(), 3);
    EXPECT_EQ (input (0).getItemText (0), "In 1/In 2");
    EXPECT_EQ (input (0).getSelectedId(), 1);
    EXPECT_EQ (input (1).getSelectedId(), 2);
    EXPECT_EQ (input (2).getSelectedId(), InputChannelPairsDropDownsManager::noneItem);
    EXPECT_EQ (output (0).getNumItems(), 3);
}

//==============================================================================
TEST_F (AudioPageTest, ChoosingNoAudioDeviceClosesItAndResetsTheOutputOrder)
{
    makeDevices ({ card ("Card") });
    store.setProperty (Key::outputChannelOrder, settings::PropertyValue (9));
    makePage();

    choose (selector().getDeviceList(), velqa::VelqaAudioDeviceSelectorComponent::noDeviceItem);
    EXPECT_EQ (devices->getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (setting (Key::outputChannelOrder), 0);
    EXPECT_EQ (selector().getOutputDropDown (0), nullptr);
    EXPECT_EQ (selector().getInputDropDown (0), nullptr);
    EXPECT_FALSE (selector().getBufferSizeSlider().isEnabled());
    EXPECT_EQ (selector().getBufferSizeLabel().getText(), "Buffer size : N/A");
    for (int i = 0; i < selector().getNumRateButtons(); ++i)
        EXPECT_FALSE (selector().getRateButton (i).isEnabled());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (page->getRouting().getDisplay().getCardSlot (k).getText(), "--");
}

TEST_F (AudioPageTest, OutputPairsSwapAndStoreTheRowOfTheirOrder)
{
    makeDevices ({ card ("Card") });
    makePage();
    ASSERT_EQ (outputPairs(), (std::array<int, 4> { 1, 2, 3, 4 }));
    EXPECT_EQ (setting (Key::outputChannelOrder), 0);

    // Output 1 takes pair 3 from output 3, which gets output 1's pair 1.
    choose (output (0), 3);
    EXPECT_EQ (outputPairs(), (std::array<int, 4> { 3, 2, 1, 4 }));
    EXPECT_EQ (setting (Key::outputChannelOrder), velqa::findOutputOrderRow ({ 3, 2, 1, 4 }));

    // Back to 1 2 3 4, then 4 1 2 3.
    choose (output (0), 1);
    ASSERT_EQ (outputPairs(), (std::array<int, 4> { 1, 2, 3, 4 }));
    EXPECT_EQ (setting (Key::outputChannelOrder), 0);
    choose (output (0), 4);
    choose (output (1), 1);
    choose (output (2), 2);
    EXPECT_EQ (outputPairs(), (std::array<int, 4> { 4, 1, 2, 3 }));
    EXPECT_EQ (setting (Key::outputChannelOrder), 9);
    EXPECT_EQ (velqa::outputOrderTable[9], (std::array<int, 4> { 2, 3, 4, 1 }));
    EXPECT_EQ (devices->getCurrentAudioDevice()->getActiveOutputChannels().toInteger(), 0xff);
}

TEST_F (AudioPageTest, AnOutputOnNoneSortsAfterEveryPairAndClosesItsChannels)
{
    makeDevices ({ card ("Card") });
    makePage();
    const int none = 5;

    choose (output (0), none);
    choose (output (1), 1);
    choose (output (2), 2);
    choose (output (3), 3);
    EXPECT_EQ (outputPairs(), (std::array<int, 4> { none, 1, 2, 3 }));
    EXPECT_EQ (setting (Key::outputChannelOrder), 9);
    EXPECT_EQ (devices->getCurrentAudioDevice()->getActiveOutputChannels().toInteger(), 0x3f);
    // The drawing: outputs 2 to 4 on the card, output 1 not.
    auto& display = page->getRouting().getDisplay();
    EXPECT_EQ (display.getCardSlot (0).getText(), "--");
    EXPECT_EQ (display.getCardSlot (1).getText(), "Output 2");
    EXPECT_EQ (display.getCardSlot (3).getText(), "Output 4");
}

TEST_F (AudioPageTest, TheFullUpdateWalksTheActiveOutputPairs)
{
    makeDevices ({ card ("Card") });
    makePage();

    struct Case
    {
        juce::uint32 active;
        std::array<int, 4> shown;
    } cases[] {
        { 0x01, { 1, 5, 5, 5 } },   // channel 0 alone: its pair, opened whole
        { 0x07, { 1, 2, 5, 5 } },   // 0, 1, 2: the first pair and the half-open second
        { 0x0c, { 2, 5, 5, 5 } },   // the second pair only: it is the first counted
        { 0x11, { 1, 3, 5, 5 } },   // 0 and 4: the highest channel's pair counts too
        { 0x21, { 1, 3, 5, 5 } },   // 0 and 5: one channel of each pair; both pairs open
    };

    for (const auto& c : cases)
    {
        velqa::VelqaAudioDeviceManager::Setup setup (devices->getAudioDeviceSetup());
        setup.outputChannels = juce::BigInteger ((juce::int64) c.active);
        setup.useDefaultOutputChannels = false;
        ASSERT_EQ (devices->setAudioDeviceSetup (setup, true), "");
        settle();
        EXPECT_EQ (outputPairs(), c.shown) << c.active;
    }

    // The half-open pairs were opened whole.
    EXPECT_EQ (devices->getCurrentAudioDevice()->getActiveOutputChannels().toInteger(), 0x33);
}

TEST_F (AudioPageTest, TheBufferSizeShowsItsDurationAndSnapsToOfferedSizes)
{
    auto fixed = card ("Fixed");
    fixed.sizes = { 4096 };
    fixed.fixedSize = 4096;
    auto few = card ("Few");
    few.sizes = { 64, 128, 256 };
    few.defaultSize = 256;
    makeDevices ({ card ("Card"), fixed, few });
    makePage();

    auto& slider = selector().getBufferSizeSlider();
    EXPECT_EQ (selector().getBufferSizeLabel().getText(), "Buffer size : 512 samples (11.6 ms)");
    EXPECT_TRUE (slider.isEnabled());

    open ("Fixed");
    EXPECT_EQ (slider.getSizes(), (juce::Array<int> { 4096 }));
    EXPECT_EQ ((int) slider.getValue(), 4096);
    EXPECT_FALSE (slider.isEnabled());
    EXPECT_EQ (devices->getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 4096);

    open ("Few");
    ASSERT_EQ (slider.getSizes(), (juce::Array<int> { 64, 128, 256 }));
    const double snapped = slider.snapValue (200.0, juce::Slider::absoluteDrag);
    EXPECT_EQ (snapped, 128.0);
    EXPECT_EQ (selector().getBufferSizeLabel().getText(), "Buffer size : 128 samples (2.9 ms)");
    slider.setValue (snapped, juce::sendNotificationSync);
    settle();
    EXPECT_EQ (devices->getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 128);
    EXPECT_EQ ((int) slider.getValue(), 128);
}

TEST_F (AudioPageTest, ADeviceThatDoesNotOpenIsReportedWithItsReason)
{
    auto broken = card ("Broken");
    broken.openError = "The card is busy.";
    makeDevices ({ card ("Card"), broken });
    makePage();

    auto& list = selector().getDeviceList();
    ASSERT_EQ (list.getItemText (list.indexOfItemId (2)), "Broken");
    choose (list, 2);

    juce::AlertWindow* alert = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* a = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                alert = a;
        return alert != nullptr;
    }));
    EXPECT_EQ (alert->getName(), "Error while opening \"Broken\"");
    EXPECT_EQ (alert->getDescription(), alert->getName() + ". The card is busy."); // the title, then the message
    EXPECT_EQ (alert->getNumButtons(), 1);
    alert->exitModalState (0);
    settle();
    EXPECT_EQ (list.getSelectedId(), velqa::VelqaAudioDeviceSelectorComponent::noDeviceItem);
}

TEST_F (AudioPageTest, TheCurrentRateIsOnAndRatesTheDeviceLacksAreDisabled)
{
    auto two = card ("Two rates");
    two.rates = { 44100.0, 48000.0 };
    makeDevices ({ two });
    makePage();

    auto& s = selector();
    ASSERT_EQ (s.getNumRateButtons(), 4);
    EXPECT_TRUE (s.getRateButton (0).getToggleState());
    EXPECT_TRUE (s.getRateButton (1).isEnabled());
    EXPECT_FALSE (s.getRateButton (2).isEnabled());
    EXPECT_FALSE (s.getRateButton (3).isEnabled());

    s.getRateButton (1).triggerClick();
    settle();
    EXPECT_EQ (devices->getCurrentAudioDevice()->getCurrentSampleRate(), 48000.0);
    EXPECT_TRUE (s.getRateButton (1).getToggleState());
    EXPECT_FALSE (s.getRateButton (0).getToggleState());
    EXPECT_EQ (s.getBufferSizeLabel().getText(), "Buffer size : 512 samples (10.7 ms)");
}

TEST_F (AudioPageTest, TheLimiterToggleFollowsItsSettingBothWays)
{
    makeDevices ({ card ("Card") });
    makePage();
    auto& toggle = page->getLimiter().getToggle();
    ASSERT_TRUE (toggle.getToggleState());

    toggle.triggerClick();
    settle();
    EXPECT_FALSE (store.getProperty (Key::limiterEnabled).getBool());

    store.setProperty (Key::limiterEnabled, settings::PropertyValue (true));
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_TRUE (store.getProperty (Key::limiterEnabled).getBool());
}

TEST_F (AudioPageTest, RefreshesThatChangeNothingNeverReopenTheDevice)
{
    makeDevices ({ card ("Card") });
    makePage();
    const int opens = alsa->opens;

    // Every device message rebuilds the boxes; each cleared input box reports once more.
    devices->sendChangeMessage();
    settle();
    selector().updateAllControls();
    settle();
    pairs->languageChanged (nullptr);
    settle();
    ASSERT_EQ (devices->setAudioDeviceSetup (devices->getAudioDeviceSetup(), true), "");
    settle();
    EXPECT_EQ (alsa->opens, opens);

    choose (input (0), 2);
    EXPECT_EQ (alsa->opens, opens); // the same channels, in another order
    choose (input (2), InputChannelPairsDropDownsManager::noneItem); // a real change opens once
    EXPECT_EQ (alsa->opens, opens + 1);
}

TEST_F (AudioPageTest, AfterARestartThePageShowsTheDeviceRateSizeAndPairsChosenBefore)
{
    makeDevices ({ card ("Card"), card ("Other") });
    makePage();
    auto& list = selector().getDeviceList();
    choose (list, 2);
    ASSERT_EQ (devices->getCurrentAudioDevice()->getName(), "Other");
    selector().getRateButton (1).triggerClick();
    settle();
    selector().getBufferSizeSlider().setValue (256, juce::sendNotificationSync);
    settle();
    choose (output (0), 2);
    choose (input (0), InputChannelPairsDropDownsManager::noneItem);
    choose (input (1), 1);
    choose (input (2), 2);
    EXPECT_EQ (setting (Key::inputRoutingMode), 3); // right, aux, left
    const int order = setting (Key::outputChannelOrder);

    juce::PropertySet file;
    devices->storeDeviceState (file);
    store.storeTo (file);

    // The next start: a fresh store, device manager and input-pair manager read the file.
    page.reset();
    pairs.reset();
    devices.reset();
    settings::SettingsManager next;
    velqa::BrelvoxSettingsProvider nextProvider (0);
    next.registerProvider (nextProvider);
    next.loadFrom (file);
    velqa::SessionRoutingAudioProcessor nextRouting (&next);
    devices = std::make_unique<velqa::VelqaAudioDeviceManager> (
        [] (juce::OwnedArray<juce::AudioIODeviceType>& types) {
            types.add (new ScriptedDeviceType ("ALSA", { card ("Card"), card ("Other") }));
        },
        &noValidators);
    ASSERT_EQ (devices->initialiseDevices (6, 8), "");
    pairs = std::make_unique<InputChannelPairsDropDownsManager> (*devices, next, 0, 6);
    EXPECT_EQ (devices->restoreDeviceState (file, 6, 8), "");
    settle();
    page = std::make_unique<velqa::AudioSettingsEditor> (*devices, next, 6, 8, pairs.get(), &nextRouting);
    page->setBounds (0, 0, 600, 573);
    settle();

    EXPECT_EQ (selector().getDeviceList().getText(), "Other");
    EXPECT_TRUE (selector().getRateButton (1).getToggleState());
    EXPECT_EQ (selector().getBufferSizeLabel().getText(), "Buffer size : 256 samples (5.3 ms)");
    EXPECT_EQ (outputPairs(), (std::array<int, 4> { 2, 1, 3, 4 }));
    EXPECT_EQ (next.getProperty (Key::outputChannelOrder).getInt(), order);
    EXPECT_EQ (input (0).getSelectedId(), InputChannelPairsDropDownsManager::noneItem);
    EXPECT_EQ (input (1).getSelectedId(), 1);
    EXPECT_EQ (input (2).getSelectedId(), 2);
    page.reset();
}

//==============================================================================
TEST_F (AudioPageTest, TheDrawingPlacesTheVirtualOutputsByTheStoredOrder)
{
    makeDevices ({ card ("Card") });
    makePage();
    auto& display = page->getRouting().getDisplay();

    store.setProperty (Key::outputChannelOrder, settings::PropertyValue (9)); // 2 3 4 1
    display.setOutputChannels (juce::BigInteger (0xff));
    EXPECT_EQ (display.getCardMap()[0], 7);
    EXPECT_EQ (display.getCardMap()[1], 8);
    EXPECT_EQ (display.getCardMap()[2], 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (display.getCardSlot (k).getText(), "Output " + juce::String (k + 1));

    // With device channels 1 and 2 only, only the output that the row's first entry names.
    for (const int row : { 0, 9, 22 })
    {
        store.setProperty (Key::outputChannelOrder, settings::PropertyValue (row));
        display.setOutputChannels (juce::BigInteger (0x3));
        const int named = velqa::outputOrderTable[(size_t) row][0] - 1;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (display.getCardSlot (k).getText(), k == named ? "Output " + juce::String (k + 1) : juce::String ("--"))
                << "row " << row << " slot " << k;
    }

    // A hand-edited order outside the table is row 0.
    store.setProperty (Key::outputChannelOrder, settings::PropertyValue (31));
    display.setOutputChannels (juce::BigInteger (0xff));
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ (display.getCardMap()[(size_t) c], c + 1);
}

TEST_F (AudioPageTest, HoveringASlotMakesItsCurvesOpaque)
{
    makeDevices ({ card ("Card") });
    makePage();
    auto& display = page->getRouting().getDisplay();
    auto& cue = display.getMixerSlot (1);
    ASSERT_EQ (cue.getText(), "CUE");
    // Simple stereo: the CUE pair (display channels 2 and 3) and MASTER (0 and 1) are drawn.
    for (const int d : { 0, 1, 2, 3 })
        ASSERT_FALSE (display.getCurve (d).isEmpty()) << d;
    EXPECT_TRUE (display.getCurve (4).isEmpty());

    const auto hover = [&] (juce::Point<int> where) {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::MouseEvent event (source, where.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &cue, &cue,
                                      juce::Time::getCurrentTime(), where.toFloat(), juce::Time::getCurrentTime(), 0, false);
        cue.mouseMove (event);
    };
    const auto alpha = [&] (int d) { return display.getCurveColour (d).getFloatAlpha(); };

    hover (cue.getLabel().getBounds().getCentre());
    EXPECT_EQ (display.getMixerHover (1), 3);
    EXPECT_FLOAT_EQ (alpha (2), 1.0f);
    EXPECT_FLOAT_EQ (alpha (3), 1.0f);
    EXPECT_NEAR (alpha (0), 0.7f, 0.01f);

    hover (cue.getRightBox().getBounds().getCentre());
    EXPECT_EQ (display.getMixerHover (1), 2);
    EXPECT_NEAR (alpha (2), 0.7f, 0.01f);
    EXPECT_FLOAT_EQ (alpha (3), 1.0f);

    display.slotExited (cue);
    EXPECT_NEAR (alpha (3), 0.7f, 0.01f);
}

TEST_F (AudioPageTest, TheModeSelectorWritesTheModeAndFollowsWritesFromElsewhere)
{
    makeDevices ({ card ("Card") });
    makePage();
    auto& box = page->getRouting().getSelector().getComboBox();
    ASSERT_EQ (box.getNumItems(), 5);
    EXPECT_EQ (box.getItemText (4), "External Mixer");

    auto& display = page->getRouting().getDisplay();
    ASSERT_TRUE (display.getCurve (4).isEmpty());

    choose (box, 5);
    EXPECT_EQ (setting (Key::routingMode), 4);
    EXPECT_EQ (routing.getRoutingPreset(), 4);
    // The processor's change message redraws: the channel outputs go to the card, the CUE not.
    EXPECT_FALSE (display.getCurve (4).isEmpty());
    EXPECT_TRUE (display.getCurve (2).isEmpty());

    WriteCounter counter (Key::routingMode);
    store.addListener (&counter);
    counter.writes = 0;
    store.setProperty (Key::routingMode, settings::PropertyValue (1));
    settle();
    EXPECT_EQ (box.getSelectedId(), 2);
    EXPECT_EQ (counter.writes, 1);
    store.removeListener (&counter);
}

//==============================================================================
TEST_F (AudioPageTest, TheAutoSelectCaptionWrapsWithoutLeavingTheColonAlone)
{
    makeDevices ({ card ("Card") });
    makePage();
    auto& s = selector();
    auto& label = s.getAutoSelectLabel();
    EXPECT_EQ (label.getText(), "Auto-select Brelvox devices at startup:");

    // A translation that sets the colon apart, on a narrow page.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: French\n\"Auto-select Brelvox devices at startup\" = \"Selection automatique des cartes Brelvox au demarrage\"\n"
        "\":\" = \" :\"\n",
        false));

    const auto font = label.getFont();
    const auto full = juce::String ("Selection automatique des cartes Brelvox au demarrage :");

    // Just wide enough for the text without its colon: the colon takes its word along.
    s.setSize (font.getStringWidth (full.dropLastCharacters (2)) + 8 + 25, 353);
    EXPECT_EQ (label.getText(), "Selection automatique des cartes Brelvox au\ndemarrage :");
    EXPECT_EQ (label.getHeight(), 40);

    for (const int width : { 300, 200, 150 })
    {
        s.setSize (width, 353);
        const auto lines = juce::StringArray::fromLines (label.getText());
        ASSERT_EQ (lines.size(), 2) << width;
        EXPECT_NE (lines[1].trim(), ":") << width;
        EXPECT_TRUE (lines[1].endsWith (" :")) << width;
        EXPECT_TRUE (font.getStringWidth (lines[0]) + 8 <= width - 25 || ! lines[0].containsChar (' ')) << width << " " << lines[0];
        EXPECT_EQ (lines[0] + " " + lines[1], full);
    }

    // Wide enough: one line.
    s.setSize (font.getStringWidth (full) + 8 + 25, 353);
    EXPECT_EQ (label.getText(), full);
    EXPECT_EQ (label.getHeight(), 20);

    // One word wider than the page: nothing to wrap, and the layout ends.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: Long\n\"Auto-select Brelvox devices at startup\" = \"Geraeteautomatikauswahlbeimprogrammstartfuerbrelvox\"\n"
        "\":\" = \":\"\n",
        false));
    s.setSize (60, 353);
    s.layoutAutoSelectRow (26);
    EXPECT_EQ (label.getText(), "Geraeteautomatikauswahlbeimprogrammstartfuerbrelvox:");
    EXPECT_EQ (label.getHeight(), 20);
    EXPECT_EQ (label.getX(), 0);
}

//==============================================================================
/** A tone where the engine would play: a 1 kHz sine on the first output pair. */
struct ToneCallback : juce::AudioIODeviceCallback
{
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        for (int i = 0; i < numSamples; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 1000.0 / rate)
            for (int c = 0; c < numOutputs; ++c)
                if (outputs[c] != nullptr)
                    outputs[c][i] = c < 2 ? (float) (0.5 * std::sin (phase)) : 0.0f;
    }
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override { rate = device->getCurrentSampleRate(); ++starts; }
    void audioDeviceStopped() override {}
    double rate = 44100.0, phase = 0.0;
    int starts = 0;
};

struct Capture : velqa::SilentAudioIODevice::CaptureSink
{
    void captureOutputs (const float* const* channels, int numChannels, int numSamples) override
    {
        for (int i = 0; i < numSamples && numChannels > 0 && (int) left.size() < 44100; ++i)
            left.push_back (channels[0][i]);
    }
    std::vector<float> left;
};

TEST_F (AudioPageTest, ChoosingTheSilentDeviceOpensItAndTheMixPlaysThroughIt)
{
    devices = std::make_unique<velqa::VelqaAudioDeviceManager> (
        [] (juce::OwnedArray<juce::AudioIODeviceType>& types) {
            types.add (new ScriptedDeviceType ("ALSA", { card ("Card") }));
            velqa::SilentAudioIODeviceType::Options options;
            options.mode = velqa::SilentAudioIODevice::Mode::manual;
            types.add (new velqa::SilentAudioIODeviceType (options));
        },
        &noValidators);
    ASSERT_EQ (devices->initialiseDevices (6, 8), "");
    pairs = std::make_unique<InputChannelPairsDropDownsManager> (*devices, store, 0, 6);
    ToneCallback tone;
    devices->addAudioCallback (&tone);
    makePage();

    auto& list = selector().getDeviceList();
    ASSERT_EQ (list.getItemText (list.indexOfItemId (2)), velqa::SilentAudioIODevice::deviceName);
    choose (list, 2);
    auto* silent = dynamic_cast<velqa::SilentAudioIODevice*> (devices->getCurrentAudioDevice());
    ASSERT_NE (silent, nullptr);
    EXPECT_EQ (list.getText(), velqa::SilentAudioIODevice::deviceName);

    Capture capture;
    silent->setCaptureSink (&capture);
    silent->renderBlocks (40);
    silent->setCaptureSink (nullptr);
    ASSERT_GE (capture.left.size(), 8192u);
    EXPECT_NEAR (goertzelLevelDb (capture.left.data(), 8192, 1000.0, silent->getCurrentSampleRate()), gainToDb (0.5), 1.0);
    devices->removeAudioCallback (&tone);
}

TEST_F (AudioPageTest, AJackServerOfTheTestsOwnIsListedAndItsDeviceOpensOnce)
{
    if (! JackServer::isInstalled())
        GTEST_SKIP() << "jackd is not installed (scripts/install-deps.sh installs it)";

    JackServer server;
    ASSERT_TRUE (server.start());
    devices = std::make_unique<velqa::VelqaAudioDeviceManager> (
        [] (juce::OwnedArray<juce::AudioIODeviceType>& types) {
            types.add (new ScriptedDeviceType ("ALSA", { card ("Card") }));
            types.add (new velqa::JackAudioIODeviceType (6, 8));
        },
        &noValidators);
    ASSERT_EQ (devices->initialiseDevices (6, 8), "");
    ASSERT_EQ (devices->getCurrentAudioDevice()->getName(), "Card");
    pairs = std::make_unique<InputChannelPairsDropDownsManager> (*devices, store, 0, 6);
    ToneCallback starts;
    devices->addAudioCallback (&starts);
    makePage();

    auto& list = selector().getDeviceList();
    ASSERT_EQ (list.getNumItems(), 3) << "Card, the server's system device and no device";
    EXPECT_EQ (list.getItemText (list.indexOfItemId (2)), "system");
    EXPECT_EQ (devices->getTypeNameForItemNumber (2), "JACK");

    starts.starts = 0;
    choose (list, 2);
    settle();
    ASSERT_NE (devices->getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (devices->getCurrentAudioDevice()->getTypeName(), "JACK");
    EXPECT_EQ (list.getText(), "system");
    EXPECT_EQ (starts.starts, 1) << "opened once, not reopened by the page's own refreshes";
    EXPECT_EQ (selector().getBufferSizeLabel().getText(), "Buffer size : 256 samples (5.8 ms)");

    page.reset();
    devices->removeAudioCallback (&starts);
    pairs.reset();
    devices.reset();
}

} // namespace
