// The "Vinyl/CD" page over the program's settings: what shows with the control decks on and
// off, the control media and the speed button, the threshold, the quality meter (its colours,
// and values set from another thread), the page without an open device, and the page over the
// real control media manager while a generated timecode plays into it.

#include "support/ScriptedAudioDevice.h"

#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "FakeQ58Driver.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironment.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/Q58.h"
#include "velqa/ui/settings/InputChannelPairs.h"
#include "velqa/core/audio/VelqaAudioDeviceManager.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/ui/desk/ComponentBoxes.h"
#include "velqa/ui/player/PhaseMeterDisplay.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/ExtControlSettingsComponent.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{

using namespace zindo::test;
using Key = velqa::BrelvoxSettingsProvider::Key;
using velqa::ExtControlSettingsComponent;
using velqa::TCQualityComponent;

std::vector<velqa::AudioDeviceValidator*> noValidators;

struct VinylCdPageTest : GuiTest
{
    void SetUp() override
    {
        // The real control media's decoders use the signal-processing table.
        vsp::initialise();
        velqa::BrelvoxSettingsProvider program (0);
        store.registerProvider (program);
    }

    void TearDown() override
    {
        page.reset();
        manager.reset();
        devices.reset();
    }

    /** A device manager with one scripted card of that name, opened; none: no device open. */
    void makeDevices (const juce::String& cardName = {})
    {
        std::vector<ScriptedCard> cards;
        if (cardName.isNotEmpty())
        {
            ScriptedCard card;
            card.name = cardName;
            cards.push_back (card);
        }
        devices = std::make_unique<velqa::VelqaAudioDeviceManager> (
            [cards] (juce::OwnedArray<juce::AudioIODeviceType>& types) { types.add (new ScriptedDeviceType ("ALSA", cards)); },
            &noValidators);
        if (cardName.isNotEmpty())
        {
            ASSERT_EQ (devices->initialiseDevices (6, 8), "");
        }
        runMessageLoopFor (50);
    }

    void openPage()
    {
        if (devices == nullptr)
            makeDevices();
        page = std::make_unique<ExtControlSettingsComponent> (*devices, store, manager.get());
        page->setSize (600, 520);
        runMessageLoopFor (20);
    }

    void set (int key, int value) { store.setProperty (key, settings::PropertyValue (value)); }
    void set (int key, bool value) { store.setProperty (key, settings::PropertyValue (value)); }
    bool showing (const juce::String& name) { return page->findControl (name) != nullptr && page->findControl (name)->isShowing(); }

    settings::SettingsManager store;
    std::unique_ptr<velqa::VelqaAudioDeviceManager> devices;
    std::unique_ptr<velqa::ConcreteControlMediaManager> manager;
    std::unique_ptr<ExtControlSettingsComponent> page;
    std::unique_ptr<juce::Component> window;
};

/** Whether the rectangle of the picture holds a pixel near the colour. */
bool holdsColour (const juce::Image& image, juce::Rectangle<int> area, std::function<bool (juce::Colour)> matches)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (matches (image.getPixelAt (x, y)))
                return true;
    return false;
}

bool isRed (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60; }
bool isBlack (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() < 40 && c.getGreen() < 40 && c.getBlue() < 40; }

TEST_F (VinylCdPageTest, WithBothDecksOffOnlyTheDeckTogglesShowAndOneDeckBringsTheSharedRows)
{
    openPage();
    auto* shown = new juce::Component();
    window.reset (shown);
    shown->addToDesktop (0);
    shown->setVisible (true);
    shown->addAndMakeVisible (*page);

    EXPECT_TRUE (page->getDeckToggle (0).isShowing());
    EXPECT_TRUE (page->getDeckToggle (1).isShowing());
    for (const auto* name : { "audioInputL", "controlMediaR", "thresholdL", "qualityR", "calibrateL", "signalDisplayR" })
        EXPECT_FALSE (showing (name)) << name;
    EXPECT_FALSE (page->getInfoLabel().isShowing());
    EXPECT_FALSE (page->getAutomaticSwitchingToggle().isShowing());
    EXPECT_FALSE (page->getScratchToggle().isShowing());

    // The separator line is drawn all the same.
    const auto picture = page->createComponentSnapshot (page->getLocalBounds());
    EXPECT_TRUE (isBlack (picture.getPixelAt (300, 200)));

    set (Key::controlDeckRight, true);
    EXPECT_TRUE (showing ("controlMediaR"));
    EXPECT_FALSE (showing ("controlMediaL"));
    EXPECT_TRUE (page->getInfoLabel().isShowing());
    EXPECT_EQ (page->getInfoLabel().getText(), "Pitch 0, forward playing, anywhere but in the browsing track.");
    EXPECT_TRUE (page->getAutomaticSwitchingToggle().isShowing());
    EXPECT_TRUE (page->getScratchToggle().isShowing());
    EXPECT_FALSE (showing ("inputPreampR")) << "no input pair assigned";

    set (Key::controlDeckRight, false);
    EXPECT_FALSE (page->getInfoLabel().isShowing());
    page->getParentComponent()->removeChildComponent (page.get());
}

TEST_F (VinylCdPageTest, TheMediaChooseTheSpeedButtonWhichStoresTheNextSpeed)
{
    makeDevices ("USB Audio");
    set (Key::controlDeckLeft, true);
    set (ExtControlSettingsComponent::rpmLeftSetting, 1);
    openPage();
    auto& speed = page->getSpeedButton (0);
    EXPECT_EQ (speed.getState(), 1);

    for (const auto& [media, visible] : { std::pair { 1, false }, std::pair { 2, true }, std::pair { 3, false }, std::pair { 0, true } })
    {
        set (Key::controlMediaLeft, media);
        EXPECT_EQ (speed.isVisible(), visible) << media;
        EXPECT_EQ (page->findControl ("rpmLblL")->isVisible(), visible) << media;
    }

    speed.triggerClick();
    runMessageLoopFor (30);
    EXPECT_EQ (store.getProperty (ExtControlSettingsComponent::rpmLeftSetting).getInt(), 0);
    EXPECT_EQ (speed.getState(), 0) << "set back from the setting";
    speed.triggerClick();
    runMessageLoopFor (30);
    EXPECT_EQ (store.getProperty (ExtControlSettingsComponent::rpmLeftSetting).getInt(), 1);
}

TEST_F (VinylCdPageTest, AStoredControlMediumOutsideTheListBecomesTheFirst)
{
    set (Key::controlMediaLeft, 5);
    set (Key::controlMediaRight, 2);
    openPage();
    EXPECT_EQ (store.getProperty (Key::controlMediaLeft).getInt(), 0);
    EXPECT_EQ (store.getProperty (Key::controlMediaRight).getInt(), 2);

    auto* list = dynamic_cast<settings::ListPropertyEditorComponent*> (page->findControl ("controlMediaR"));
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getComboBox().getText(), "7\" BX Vinyl");
    EXPECT_EQ (list->getComboBox().getNumItems(), 4);
}

TEST_F (VinylCdPageTest, TheThresholdShowsInDecibelsAndGoesToTheSignalDisplayAsALevel)
{
    openPage();
    for (const int db : { -40, -60, -10 })
    {
        set (Key::thresholdLeft, db);
        auto* value = dynamic_cast<juce::Label*> (page->findControl ("thresholdValueL"));
        ASSERT_NE (value, nullptr);
        EXPECT_EQ (value->getName(), "thresholdLValue");
        EXPECT_EQ (value->getText(), juce::String (db) + "dB");
        EXPECT_DOUBLE_EQ (page->getSignalDisplay (0).getThresholdLevel(), std::pow (10.0, db / 20.0) / 16.0);
        EXPECT_TRUE (page->getSignalDisplay (0).isThresholdShown());
    }
    EXPECT_EQ (dynamic_cast<juce::Label*> (page->findControl ("thresholdValueR"))->getText(), "-40dB") << "the default";
}

TEST_F (VinylCdPageTest, TheQualityMeterColoursFollowTheThresholds)
{
    const struct
    {
        double quality;
        const char* text;
        bool redText, redTriangle, redMark;
    } cases[] = {
        { 0.9, "90%", false, false, false },
        { 0.89, "89%", false, true, false },
        { 0.69, "69%", true, true, true },
        { 0.705, "70%", false, true, false },   // a half goes to the even neighbour
        { 0.715, "72%", false, true, false },
    };

    for (const auto& c : cases)
    {
        TCQualityComponent meter;
        meter.setSize (75, 20);
        meter.set (c.quality);
        EXPECT_EQ (juce::String (meter.getPercentage()) + "%", c.text) << c.quality;

        const auto picture = meter.createComponentSnapshot (meter.getLocalBounds());
        const juce::Rectangle<int> textArea (1, 1, 49, 18), triangleBase (52, 15, 20, 4), mark (60, 3, 7, 14);
        EXPECT_EQ (holdsColour (picture, textArea, isRed), c.redText) << c.quality;
        EXPECT_EQ (holdsColour (picture, textArea, isBlack), ! c.redText) << c.quality;

        // Half-opaque red or light grey over nothing.
        const auto base = picture.getPixelAt (62, 17);
        EXPECT_EQ (base.getRed() > 200 && base.getGreen() < 60, c.redTriangle) << c.quality << " " << base.toDisplayString (true);
        if (! c.redTriangle)
        {
            EXPECT_NEAR (base.getRed(), 0xd3, 12) << c.quality;
        }
        EXPECT_EQ (holdsColour (picture, mark, [] (juce::Colour p) { return p.getAlpha() > 200 && isRed (p); }), c.redMark) << c.quality;
    }
}

TEST_F (VinylCdPageTest, AQualitySetFromAnotherThreadRepaintsOnTheMessageThreadOncePerPoll)
{
    TCQualityComponent meter;
    meter.setSize (75, 20);
    std::atomic<bool> done { false };

    std::thread engine ([&] {
        for (int i = 0; i < 200; ++i)
            meter.set (i % 2 == 0 ? 0.5 : 0.95);
        done = true;
    });
    engine.join();
    EXPECT_EQ (meter.getRepaintCount(), 0) << "nothing happens on the setting thread";
    EXPECT_EQ (meter.getPercentage(), 95);

    runMessageLoopFor (100);
    EXPECT_EQ (meter.getRepaintCount(), 1) << "two hundred changes, one repaint";

    meter.set (0.95);
    runMessageLoopFor (60);
    EXPECT_EQ (meter.getRepaintCount(), 1) << "the same percentage asks for nothing";
}

TEST_F (VinylCdPageTest, WithoutAnOpenDeviceTheButtonsDoNothingAndTheCardStateStaysHidden)
{
    velqa::ConcreteControlMediaManager::Services services;
    services.availableInputs = [] { return 4; };
    set (Key::controlDeckLeft, true);
    set (Key::leftDeckControlsA, true);
    manager = std::make_unique<velqa::ConcreteControlMediaManager> (store, services);
    makeDevices();
    openPage();

    page->getCalibrateButton (0).triggerClick();
    page->getSpeedButton (0).triggerClick();
    runMessageLoopFor (150);
    EXPECT_FALSE (manager->isCalibrating (0));
    EXPECT_EQ (store.getProperty (ExtControlSettingsComponent::rpmLeftSetting).getInt(), 0);
    EXPECT_FALSE (page->findControl ("q58StateL")->isVisible());
    EXPECT_FALSE (page->findControl ("q58StateR")->isVisible());

    // Devices of any other name than the maker's card never show it either.
    for (const auto* name : { "USB Audio", "HDA Intel PCH", "Q5 Mixer" })
    {
        page.reset();
        devices.reset();
        makeDevices (name);
        openPage();
        page->updateSoundCardState();
        EXPECT_FALSE (page->findControl ("q58StateL")->isVisible()) << name;
        EXPECT_FALSE (page->findControl ("q58StateR")->isVisible()) << name;
    }

    // With a device, the calibrate button starts the deck's calibration.
    page->getCalibrateButton (0).triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager->isCalibrating (0); }, 30000));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page->getCalibrateButton (0).getToggleState(); }, 30000));
    EXPECT_EQ (page->getCalibrateButton (0).getCurrentText(), "Calibrating...");
}

TEST_F (VinylCdPageTest, TheTimerRunsExactlyWhileThePageExists)
{
    EXPECT_EQ (ExtControlSettingsComponent::getNumRunningTimers(), 0);
    const auto opened = juce::Time::getMillisecondCounterHiRes();
    openPage();
    EXPECT_EQ (ExtControlSettingsComponent::getNumRunningTimers(), 1);
    // It ticks every 100 ms: the ticks are waited for (a busy machine runs the timer late), and
    // are never more than the time since the opening gives.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page->getTimerTicks() >= 3; }, 30000));
    runMessageLoopFor (250);
    EXPECT_LE (page->getTimerTicks(), (juce::Time::getMillisecondCounterHiRes() - opened) / 100.0 + 1.0);
    page.reset();
    EXPECT_EQ (ExtControlSettingsComponent::getNumRunningTimers(), 0);
}

TEST_F (VinylCdPageTest, AGeneratedTimecodeShowsItsQualityAndMovesThePhaseMeter)
{
    set (Key::controlDeckLeft, true);
    set (Key::leftDeckControlsA, true);
    set (Key::controlMediaLeft, 0);
    velqa::ConcreteControlMediaManager::Services services;   // the real control media
    services.isPlayerIdle = [] (int) { return true; };
    services.availableInputs = [] { return 4; };
    manager = std::make_unique<velqa::ConcreteControlMediaManager> (store, services);
    ASSERT_TRUE (manager->hasDecoder (0));
    makeDevices ("USB Audio");
    openPage();

    auto shown = std::make_unique<juce::Component>();
    shown->addToDesktop (0);
    shown->setBounds (0, 0, 600, 520);
    shown->setVisible (true);
    shown->addAndMakeVisible (*page);
    ASSERT_TRUE (page->getSignalDisplay (0).isShowing());

    constexpr int block = 1024;
    manager->prepareSides (44100.0, block);

    // The audio thread: a clean vinyl at normal speed, a block every few milliseconds.
    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        velqa::signals::VinylSignal signal (44100.0, velqa::signals::Motion::constant (1.0, 60.0), {}, 30000.0);
        juce::AudioBuffer<float> input (2, block);
        velqa::TimecodeFrames frames;
        while (! stop)
        {
            signal.render (input.getWritePointer (0), input.getWritePointer (1), block);
            manager->decodeSide (frames, 0, input);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    const bool clean = runMessageLoopUntil ([&] { return page->getQualityMeter (0).getPercentage() >= 90; }, 30000);
    const int stored = page->getSignalDisplay (0).getStoredFrames();
    const auto drawnBefore = page->getSignalDisplay (0).getLastDrawnFrames();
    runMessageLoopFor (200);
    stop = true;
    audio.join();

    EXPECT_TRUE (clean) << page->getQualityMeter (0).getPercentage();
    EXPECT_GE (page->getQualityMeter (0).getRepaintCount(), 1);
    EXPECT_TRUE (stored > 0 || drawnBefore > 0 || page->getSignalDisplay (0).getLastDrawnFrames() > 0) << "the scope heard the input";

    // A silent input: the quality drops.
    juce::AudioBuffer<float> silence (2, block);
    silence.clear();
    velqa::TimecodeFrames frames;
    for (int i = 0; i < 40; ++i)
        manager->decodeSide (frames, 0, silence);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return page->getQualityMeter (0).getPercentage() < 70; }, 30000))
        << page->getQualityMeter (0).getPercentage();

    page->getParentComponent()->removeChildComponent (page.get());
    page.reset();
    // The page took its meter back: the engine no longer calls it.
    manager->decodeSide (frames, 0, silence);
    manager->releaseSides();
}

TEST_F (VinylCdPageTest, TheMakersCardShowsTheStateOfThePairsTheDecksUseAndThePreampFollowsTheInput)
{
    // The card keeps its mixer in the data folder: a home of the test's own.
    juce::TemporaryFile home;
    ASSERT_TRUE (home.getFile().createDirectory());
    ScopedEnvironment environment;
    environment.set ("HOME", home.getFile().getFullPathName().toRawUTF8());

    velqa::AudioDevicePresetList presets;
    presets.add (velqa::AudioDevicePreset ("ALSA", "Q58 USB", 44100.0, 512));
    const auto savedPresets = velqa::getPresetList();
    velqa::setPresetList (presets);

    auto driver = std::make_unique<FakeQ58Driver>();
    driver->raw12 = 1;   // inputs 1-2: status 1
    driver->raw34 = 2;   // inputs 3-4: status 3
    auto* card = velqa::Q58::createInstance (std::move (driver), false);
    card->runCycle();
    ASSERT_TRUE (card->isConnected());

    makeDevices ("Q58 USB");
    velqa::createInputChannelPairsDropDownsManager (*devices, store, 0, 6);
    runMessageLoopFor (100);
    set (Key::controlDeckLeft, true);
    set (Key::controlDeckRight, true);
    openPage();

    auto& left = dynamic_cast<juce::ComboBox&> (*page->findControl ("audioInputL"));
    auto& right = dynamic_cast<juce::ComboBox&> (*page->findControl ("audioInputR"));
    auto* leftState = dynamic_cast<velqa::Q58StateComponent*> (page->findControl ("q58StateL"));
    auto* rightState = dynamic_cast<velqa::Q58StateComponent*> (page->findControl ("q58StateR"));
    ASSERT_NE (leftState, nullptr);
    ASSERT_NE (rightState, nullptr);

    auto choose = [&] (juce::ComboBox& box, int pair) {
        box.setSelectedId (pair == 0 ? velqa::InputChannelPairsDropDownsManager::noneItem : pair, juce::sendNotificationSync);
        runMessageLoopFor (150);
        page->updateSoundCardState();
    };

    choose (left, 1);
    choose (right, 2);
    EXPECT_TRUE (left.getText().contains (" 1")) << left.getText();
    EXPECT_TRUE (leftState->isVisible());
    EXPECT_EQ (leftState->getState(), velqa::Q58StateComponent::stateForInput (1, false));
    EXPECT_TRUE (rightState->isVisible());
    EXPECT_EQ (rightState->getState(), velqa::Q58StateComponent::stateForInput (3, false));
    EXPECT_TRUE (page->findControl ("inputPreampL")->isVisible()) << "the left input has a pair";

    choose (right, 0);
    EXPECT_TRUE (leftState->isVisible());
    EXPECT_FALSE (rightState->isVisible()) << "no pair of the card";
    EXPECT_FALSE (page->findControl ("inputPreampR")->isVisible()) << "no pair, no preamp";

    page.reset();
    velqa::InputChannelPairsDropDownsManager::deleteInstance();
    velqa::Q58::deleteInstance();
    velqa::setPresetList (savedPresets);
}

} // namespace
