// The "Vinyl/CD" page as the audio settings group makes it in the running desk, while generated
// control vinyl plays into the Silent device's first input pair: the page's quality meter shows
// the signal's quality and its signal display is fed, through the desk's own control media
// manager. Alone in its process: the desk's singletons are made once.

#include "control/ControlCenter.h"
#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"
#include "support/RequireDisplay.h"
#include "support/ScopedEnvironment.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/ui/player/PhaseMeterDisplay.h"
#include "velqa/ui/session/SessionComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/ExtControlSettingsComponent.h"
#include "velqa/ui/settings/SettingsGroups.h"
#include "vmod/VModSettingsProvider.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{

/** The record's signal on the device's first input pair, silence elsewhere (device thread). */
struct TurntableInput : velqa::SilentAudioIODevice::InputSource
{
    explicit TurntableInput (velqa::signals::TimecodeSignal& s) : signal (s) {}

    void fillInputs (float* const* data, int numChannels, int numSamples) override
    {
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::clear (data[c], numSamples);
        if (numChannels >= 2 && playing.load (std::memory_order_acquire))
            signal.render (data[0], data[1], numSamples);
    }

    velqa::signals::TimecodeSignal& signal;
    std::atomic<bool> playing { true };
};

TEST (VinylCdSession, ThePageShowsTheQualityOfTheTimecodeOnTheInputAndItsSignalDisplayIsFed)
{
#if defined(__has_feature)
 #if __has_feature(realtime_sanitizer)
    // The Silent device plays through JUCE's device manager, whose device callback takes a lock.
    GTEST_SKIP() << "JUCE's AudioDeviceManager locks in its device callback";
 #endif
#endif
    zindo::test::requireDisplay();
    zindo::test::ScopedEnvironment environment;
    environment.set ("ZINDO_SILENT_AUDIO", "1");
    juce::ScopedJuceInitialiser_GUI gui;
    vsp::initialise();

    settings::SettingsManager store;
    {
        vmod::VModSettingsProvider provider;
        store.registerProvider (provider);
    }
    {
        velqa::BrelvoxSettingsProvider provider (0);
        store.registerProvider (provider);
    }
    control::ControlCenter centre;
    auto* audio = velqa::AudioIO::getInstance();
    ASSERT_NE (audio, nullptr);
    auto* desk = velqa::createSessionComponent (nullptr, store);
    velqa::connectSessionAudio();
    ASSERT_EQ (velqa::ControlMediaManager::getProgramInstance(), desk->getControlMediaManager());

    auto* silent = dynamic_cast<velqa::SilentAudioIODevice*> (audio->getCurrentDevice());
    ASSERT_NE (silent, nullptr);
    const double rate = silent->getCurrentSampleRate();
    velqa::signals::VinylSignal signal (rate, velqa::signals::Motion::constant (1.0, 600.0), {}, 20000.0);
    TurntableInput input (signal);
    silent->setInputSource (&input);
    store.setProperty (velqa::SessionRoutingAudioProcessor::routingModeSetting, settings::PropertyValue (1));
    store.setProperty (velqa::BrelvoxSettingsProvider::controlMediaLeft, settings::PropertyValue (0));
    store.setProperty (velqa::BrelvoxSettingsProvider::controlDeckLeft, settings::PropertyValue (true));
    store.setProperty (velqa::SessionAudioProcessor::leftDeckControlsASetting, settings::PropertyValue (true));

    {
        velqa::AudioSettings group (store);
        auto made = group.createVinylCdPage();
        auto* page = dynamic_cast<velqa::ExtControlSettingsComponent*> (made.get());
        ASSERT_NE (page, nullptr);

        juce::Component window;
        window.setBounds (0, 0, 600, 520);
        window.addToDesktop (0);
        window.setVisible (true);
        window.addAndMakeVisible (*page);
        page->setBounds (window.getLocalBounds());

        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return page->getQualityMeter (0).getPercentage() >= 90; }, 10000))
            << page->getQualityMeter (0).getPercentage() << "%";
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return page->getSignalDisplay (0).getLastDrawnFrames() > 0; }, 5000))
            << "the signal display draws the input";
        EXPECT_EQ (page->getQualityMeter (1).getPercentage(), 0) << "the right deck is off";

        // The record lifted: the quality falls.
        input.playing = false;
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return page->getQualityMeter (0).getPercentage() < 70; }, 10000))
            << page->getQualityMeter (0).getPercentage() << "%";
        window.removeChildComponent (page);
    }

    // The page gone, the engine goes on decoding without it.
    input.playing = true;
    zindo::test::runMessageLoopFor (300);
    silent->setInputSource (nullptr);
    velqa::deleteSessionComponent();
    velqa::AudioIO::deleteInstance();
}

} // namespace
