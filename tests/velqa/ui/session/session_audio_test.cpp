// The real desk on the Silent device: a deck heard on the master, and a teardown that takes the
// engine away from the device thread before anything it uses is deleted, run while the device
// decodes generated control vinyl for a deck and hands it to the HUD turntables.

#include "DeckControllerTesting.h"

#include "control/ControlCenter.h"
#include "core/StandInLog.h"
#include "settings/SettingsManager.h"
#include "support/ScopedEnvironment.h"
#include "support/Signals.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/engine/main/VirtualAudioIO.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/ui/player/DeckInformation.h"
#include "velqa/ui/player/PlayerComponent.h"
#include "velqa/ui/player/TurntableViews.h"
#include "velqa/ui/session/SessionComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vmod/VModSettingsProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace
{

/** The master mix (the session's recorder channels 4 and 5) as the audio thread hands it over.
    The audio thread owns the buffer while it fills it: start asks for a new take, which the
    audio thread begins at its next block, and isFull says when the take asked for is whole. */
struct MasterTap : velqa::RecorderTap
{
    void recordBlock (const float* const* channels, int numSamples) ZINDO_REALTIME override
    {
        const int asked = requested.load (std::memory_order_acquire);

        if (asked == 0)
            return;

        if (asked != begun.load (std::memory_order_relaxed))
        {
            written = 0;
            filled.store (0, std::memory_order_relaxed);
            begun.store (asked, std::memory_order_release);
        }

        for (int i = 0; i < numSamples && written < capacity; ++i)
            left[static_cast<std::size_t> (written++)] = channels[4][i];

        filled.store (written, std::memory_order_release);
    }

    void start() { requested.fetch_add (1, std::memory_order_acq_rel); }

    bool isFull() const
    {
        return begun.load (std::memory_order_acquire) == requested.load (std::memory_order_acquire)
               && filled.load (std::memory_order_acquire) >= capacity;
    }

    static constexpr int capacity = 44100 / 2;
    std::array<float, capacity> left {};
    int written = 0;
    std::atomic<int> filled { 0 };
    std::atomic<int> requested { 0 }, begun { 0 };
};

/** A turntable's signal on the device's first input pair, silence on the others. The device
    thread renders it; it counts the blocks it filled. */
struct TurntableInput : velqa::SilentAudioIODevice::InputSource
{
    explicit TurntableInput (velqa::signals::TimecodeSignal& s) : signal (s) {}

    void fillInputs (float* const* data, int numChannels, int numSamples) override
    {
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::clear (data[c], numSamples);
        if (numChannels >= 2)
            signal.render (data[0], data[1], numSamples);
        blocks.fetch_add (1, std::memory_order_release);
    }

    velqa::signals::TimecodeSignal& signal;
    std::atomic<int> blocks { 0 };
};

TEST (SessionAudio, ADeckPlaysThroughTheDeskAndTheTeardownLeavesTheDeviceFirst)
{
#if defined(__has_feature)
 #if __has_feature(realtime_sanitizer)
    // The Silent device plays through JUCE's device manager, whose device callback takes a lock.
    GTEST_SKIP() << "JUCE's AudioDeviceManager locks in its device callback";
 #endif
#endif
    zindo::test::ScopedEnvironment environment;
    environment.set ("ZINDO_SILENT_AUDIO", "1");
    juce::ScopedJuceInitialiser_GUI gui;
    vsp::initialise();
    velqa::MediaFormatManager::getInstance();
    decktest::Folder folder;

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
    ASSERT_NE (audio->getCurrentDevice(), nullptr) << "the Silent device runs";

    auto* desk = velqa::createSessionComponent (nullptr, store);
    velqa::connectSessionAudio();
    EXPECT_EQ (audio->getCallback(), static_cast<juce::AudioIODeviceCallback*> (desk->getVirtualAudioIO()));
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ (desk->getDeckView (n)->getListenedDeckProcessor(), desk->getSessionProcessor()->getDeck (n))
            << "deck view " << n << " hears its deck processor once the audio is connected";

    // The desk's control-media manager moves the right turntable over to deck B, which is idle,
    // when the left one takes deck A.
    ASSERT_NE (desk->getControlMediaManager(), nullptr);
    using velqa::SessionAudioProcessor;
    store.setProperty (SessionAudioProcessor::rightDeckControlsASetting, settings::PropertyValue (true));
    ASSERT_TRUE (store.getProperty (SessionAudioProcessor::rightDeckControlsASetting).getBool()) << "the device has the inputs";
    store.setProperty (SessionAudioProcessor::leftDeckControlsASetting, settings::PropertyValue (true));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil (
        [&] { return store.getProperty (SessionAudioProcessor::rightDeckControlsBSetting).getBool(); }, 2000));
    EXPECT_FALSE (store.getProperty (SessionAudioProcessor::rightDeckControlsASetting).getBool());
    for (int key : { SessionAudioProcessor::leftDeckControlsASetting, SessionAudioProcessor::rightDeckControlsBSetting })
        store.setProperty (key, settings::PropertyValue (false));

    MasterTap tap;
    desk->getSessionProcessor()->setRecorderTap (&tap);
    auto* deck = velqa::getPlayer (0);
    auto track = core::Ref<decktest::MemoryTrack> (
        new decktest::MemoryTrack (1, decktest::writeTone (folder.folder.getChildFile ("tone.wav"), 5.0).getFullPathName()));
    deck->getTrackPort().setValue (core::Ref<tracks::Track> (track.get()));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->getLoadedTrack() == track && ! deck->isLoading(); }, 10000));

    // What a CDJ reads of the loaded deck, by its instance and as the active deck.
    EXPECT_NEAR (velqa::deckinfo::getLength (1), 5.0, 0.01);
    EXPECT_NEAR (velqa::deckinfo::getLength (254), 5.0, 0.01);
    EXPECT_GE (velqa::deckinfo::getCuePoint (1), 0.0);
    EXPECT_EQ (velqa::deckinfo::getSlipPosition (1), 0.0) << "slip is off";
    EXPECT_EQ (velqa::deckinfo::getCuePoint (2), -1.0) << "deck B has no media";

    deck->play();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->isPlaying(); }, 5000));
    zindo::test::runMessageLoopFor (100);
    tap.start();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return tap.isFull(); }, 10000));
    const double rate = audio->getCurrentDevice()->getCurrentSampleRate();
    const double at440 = zindo::test::goertzelAmplitude (tap.left.data(), MasterTap::capacity, 440.0, rate);
    EXPECT_GT (at440, 0.05) << "the master carries the 440 Hz tone";
    EXPECT_GT (at440, 10.0 * zindo::test::goertzelAmplitude (tap.left.data(), MasterTap::capacity, 880.0, rate));

    deck->pause (false);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! deck->isPlaying(); }, 5000));
    zindo::test::runMessageLoopFor (200);
    tap.start();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return tap.isFull(); }, 10000));
    float peak = 0.0f;
    for (float v : tap.left)
        peak = std::max (peak, std::abs (v));
    EXPECT_LT (peak, 1.0e-4f) << "paused: silence";
    desk->getSessionProcessor()->setRecorderTap (nullptr);

    // Control vinyl on the left input pair, the left side set to deck A: the device decodes it
    // into deck A and the left HUD's turntable at every block, and keeps doing so through the
    // teardown below.
    auto* silent = dynamic_cast<velqa::SilentAudioIODevice*> (audio->getCurrentDevice());
    ASSERT_NE (silent, nullptr);
    auto* media = dynamic_cast<velqa::ConcreteControlMediaManager*> (desk->getControlMediaManager());
    ASSERT_NE (media, nullptr);
    for (int side = 0; side < 2; ++side)
    {
        ASSERT_NE (desk->getExternalControlHud (side), nullptr);
        EXPECT_EQ (media->getTurntableView (side), &desk->getExternalControlHud (side)->getTurntable())
            << "side " << side << ": the HUD's turntable is registered";
    }
    velqa::signals::VinylSignal signal (rate, velqa::signals::Motion::constant (1.0, 600.0), {}, 20000.0);
    TurntableInput input (signal);
    silent->setInputSource (&input);
    store.setProperty (velqa::SessionRoutingAudioProcessor::routingModeSetting, settings::PropertyValue (1));
    store.setProperty (velqa::BrelvoxSettingsProvider::controlMediaLeft, settings::PropertyValue (0));
    store.setProperty (velqa::BrelvoxSettingsProvider::controlDeckLeft, settings::PropertyValue (true));
    store.setProperty (SessionAudioProcessor::leftDeckControlsASetting, settings::PropertyValue (true));
    ASSERT_TRUE (media->hasDecoder (0));
    auto& deckA = *desk->getSessionProcessor()->getDeck (0);
    auto& leftTurntable = desk->getExternalControlHud (0)->getTurntable();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] {
        return deckA.getParameter (velqa::PlayerAudioProcessor::externallyControlledParam) > 0.5f
               && leftTurntable.readTimecodeState().remaining > 0.0f;
    }, 10000)) << "deck A follows the record and the left turntable shows it";
    EXPECT_GT (deckA.getParameter (velqa::PlayerAudioProcessor::externallyControlledParam), 0.5f);
    EXPECT_GT (leftTurntable.readTimecodeState().remaining, 0.0f);
    ASSERT_TRUE (silent->isPlaying());

    // The teardown with the device running: the callback and the processor go first.
    core::clearStandInCalls();
    velqa::deleteSessionComponent();
    const auto calls = core::getStandInCalls();
    const auto at = [&] (const juce::String& call) { return calls.indexOf (call); };
    const int callbackCleared = at ("velqa::AudioIO::setCallback none");
    ASSERT_GE (callbackCleared, 0) << calls.joinIntoString ("\n");
    for (const auto* step : { "views deleted", "virtual I/O processor cleared", "preview player deleted", "decks deleted",
                              "sample players deleted", "session processor deleted", "control-media manager deleted" })
        ASSERT_GE (at (juce::String ("velqa::SessionComponent ") + step), 0) << step;
    EXPECT_LT (at ("velqa::SessionComponent views deleted"), callbackCleared);
    EXPECT_LT (callbackCleared, at ("velqa::SessionComponent virtual I/O processor cleared"));
    for (const auto* later : { "velqa::SessionComponent preview player deleted", "velqa::SessionComponent decks deleted",
                               "velqa::SessionComponent sample players deleted", "velqa::SessionComponent session processor deleted" })
        EXPECT_GT (at (later), at ("velqa::SessionComponent virtual I/O processor cleared")) << later;
    // The HUDs left the control-media manager with the views; the manager goes after the engine.
    EXPECT_GT (at ("velqa::SessionComponent control-media manager deleted"), at ("velqa::SessionComponent session processor deleted"));

    EXPECT_EQ (velqa::getSessionComponent(), nullptr);
    EXPECT_EQ (velqa::getPlayerCount(), 0);
    EXPECT_EQ (audio->getCallback(), nullptr);

    // The device was never stopped: it ran through the teardown and runs on without the engine,
    // the signal still on its inputs, reaching nothing the desk deleted.
    EXPECT_TRUE (silent->isPlaying());
    const int blocksAfter = input.blocks.load (std::memory_order_acquire);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil (
        [&] { return input.blocks.load (std::memory_order_acquire) >= blocksAfter + 20; }, 10000));
    velqa::AudioIO::deleteInstance();
}

} // namespace
