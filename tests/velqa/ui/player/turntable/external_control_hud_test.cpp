#include "maquillage/LayoutComponentFactory.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/SkinFolder.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/ui/desk/PlayerRegistry.h"
#include "velqa/ui/player/DeckControlButton.h"
#include "velqa/ui/player/ExternalControlLayoutSwitcher.h"
#include "velqa/ui/player/ExternalControlMeters.h"
#include "velqa/ui/player/TurntableViews.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/engine/main/timecode/FakeControlMedia.h"
#include "vmod/VModSettingsProvider.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

using velqa::ExternalControlHud;
using velqa::ExternalControlLayoutSwitcher;
using Key = velqa::BrelvoxSettingsProvider::Key;

std::vector<velqa::AudioDeviceValidator*> noValidators;

/** The real manager, with a log of what the displays hand it and take back. */
struct RecordingMedia final : velqa::ConcreteControlMediaManager
{
    explicit RecordingMedia (settings::SettingsManager& store) : ConcreteControlMediaManager (store, {}) {}

    void addPhaseMeterDisplay (velqa::PhaseMeterFeed* display, int side) override
    {
        log.add ("add phase " + juce::String (side));
        phase[side] = display;
        ConcreteControlMediaManager::addPhaseMeterDisplay (display, side);
    }
    void removePhaseMeterDisplay (velqa::PhaseMeterFeed* display, int side) override
    {
        log.add ("remove phase " + juce::String (side));
        if (phase[side] == display)
            phase[side] = nullptr;
        ConcreteControlMediaManager::removePhaseMeterDisplay (display, side);
    }
    void setVuMeterListener (velqa::VuMeterView* view, int side) override
    {
        log.add ("vu " + juce::String (side) + (view != nullptr ? " set" : " none"));
        vu[side] = view;
        ConcreteControlMediaManager::setVuMeterListener (view, side);
    }

    juce::StringArray log;
    velqa::PhaseMeterFeed* phase[2] = {};
    velqa::VuMeterView* vu[2] = {};
};

/** The program's settings, a Silent front end with six inputs, and the program's layout
    manager. */
class ExternalControlHudTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        store.registerProvider (brelvoxSettings);
        store.registerProvider (vmodSettings);
        velqa::PlayerRegistry::getInstance()->clear();
        io = std::make_unique<velqa::ConcreteAudioIO> (
            std::make_unique<velqa::VelqaAudioDeviceManager> (
                [] (juce::OwnedArray<juce::AudioIODeviceType>& types)
                { types.add (new velqa::SilentAudioIODeviceType ({ 6, 8, velqa::SilentAudioIODevice::Mode::manual })); },
                &noValidators),
            [] (const juce::String& text) { ADD_FAILURE() << text; });
        layout = maquillage::LayoutManager::getInstance();
        ASSERT_NE (layout, nullptr);
        layout->scriptRunner = [] (const juce::String&, const juce::String&) {};
    }

    void TearDown() override
    {
        layout->unload (true, true, true);
        layout->scriptRunner = nullptr;
    }

    /** From now on, scriptsRun lists what the skin was asked to run. */
    void markScripts() { scriptMark = layout->getExecutedScripts().size(); }
    juce::StringArray scriptsRun() const
    {
        const auto& all = layout->getExecutedScripts();
        juce::StringArray since;
        for (int i = juce::jmin (scriptMark, all.size()); i < all.size(); ++i)
            since.add (all[i]);
        return since;
    }

    /** A skin with both switches, each showing "regular" at first. */
    void loadSkin()
    {
        juce::String body;
        for (const auto* id : { "extControlLeftSwitch", "extControlRightSwitch" })
            body << "<block id=\"" << id << "Regular\" switchId=\"" << id << "\" switchCaseId=\"regular\"/>"
                 << "<block id=\"" << id << "Goofy\" switchId=\"" << id << "\" switchCaseId=\"goofy\"/>";
        skin = std::make_unique<zindo::test::SkinFolder> (std::initializer_list<std::pair<const char*, juce::String>> {
            { "application.xml", "<application><body>" + body + "</body></application>" } });
        layout->unload (true, true, true);
        ASSERT_EQ (layout->load (skin->path(), true, true, true), maquillage::skinBuilt);
        ASSERT_TRUE (layout->isLoaded());
    }

    juce::String cases() const
    {
        return layout->getCurrentCase ("extControlLeftSwitch") + "/" + layout->getCurrentCase ("extControlRightSwitch");
    }

    void set (int key, bool value) { store.setProperty (key, settings::PropertyValue (value)); }

    /** The switcher is deleted once per process, by the first JUCE shutdown; ctest runs each
        test in a process of its own, where the display makes it. */
    static bool switcherWasDeletedBefore() { return ExternalControlLayoutSwitcher::getInstance() == nullptr; }

    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider brelvoxSettings { 0 };
    vmod::VModSettingsProvider vmodSettings;
    std::unique_ptr<velqa::ConcreteAudioIO> io;
    maquillage::LayoutManager* layout = nullptr;
    std::unique_ptr<zindo::test::SkinFolder> skin;
    int scriptMark = 0;
};

TEST_F (ExternalControlHudTest, EachDeckRegistersItsPartsAndTakesThemBackFromTheManager)
{
    RecordingMedia media (store);
    auto& factory = layout->getComponentFactory();
    const char* ids[2][4] = { { "aDeck1", "bDeck1", "qualityMeter1", "extControlLeft" },
                              { "aDeck2", "bDeck2", "qualityMeter2", "extControlRight" } };

    for (int side = 0; side < 2; ++side)
    {
        media.log.clear();
        {
            ExternalControlHud hud (side, store, &media, io.get());
            for (const auto* id : ids[side])
                EXPECT_TRUE (factory.isNativeComponentRegistered (id)) << id;
            EXPECT_FALSE (factory.isNativeComponentRegistered (ids[1 - side][0]));

            EXPECT_EQ (ExternalControlHud::buttonIdOf (side, true), ids[side][0]);
            EXPECT_EQ (ExternalControlHud::qualityMeterIdOf (side), ids[side][2]);
            EXPECT_EQ (ExternalControlHud::elementIdOf (side), ids[side][3]);
            ASSERT_NE (hud.getDeckButton (true), nullptr);
            EXPECT_TRUE (hud.getDeckButton (true)->controlsDeckA());
            EXPECT_FALSE (hud.getDeckButton (false)->controlsDeckA());
            EXPECT_EQ (hud.getDeckButton (false)->getControlDeck(), side);

            EXPECT_EQ (media.phase[side], &hud.getPhaseMeter());
            EXPECT_EQ (media.vu[side], &hud.getQualityMeter());
            EXPECT_EQ (media.getTurntableView (side), &hud.getTurntable());
            EXPECT_EQ (hud.getTurntable().getAnimationView().getPhaseMeterDisplay(), &hud.getPhaseMeter())
                << "the deck panel draws the phase meter";
            EXPECT_EQ (hud.getPhaseMeter().getDeckIndex(), side);
        }

        const auto s = juce::String (side);
        const juce::StringArray expected (std::initializer_list<juce::String> { "add phase " + s, "vu " + s + " set",
                                                                                 "remove phase " + s, "vu " + s + " none" });
        EXPECT_EQ (media.log, expected);
        EXPECT_EQ (media.phase[side], nullptr);
        EXPECT_EQ (media.vu[side], nullptr);
        EXPECT_EQ (media.getTurntableView (side), nullptr);
        for (const auto* id : ids[side])
            EXPECT_FALSE (factory.isNativeComponentRegistered (id)) << id << " is gone with the display";
    }

    // Without a manager or a front end the display still builds its meters and turntable.
    ExternalControlHud alone (1, store, nullptr, nullptr);
    EXPECT_EQ (alone.getDeckButton (true), nullptr);
    EXPECT_TRUE (alone.getTurntable().isRightSide());
}

TEST_F (ExternalControlHudTest, AutomaticPlaybackDisablesTheDeckButtonsUntilItStops)
{
    ExternalControlHud hud (0, store, nullptr, io.get());
    auto& deckA = *hud.getDeckButton (true);
    auto& deckB = *hud.getDeckButton (false);
    ASSERT_TRUE (deckA.isEnabled()) << "six inputs are enough for either control deck";

    set (Key::leftDeckControlsB, true);
    hud.activeChanged (nullptr, true);
    EXPECT_FALSE (deckA.isEnabled());
    EXPECT_FALSE (deckB.isEnabled());
    EXPECT_TRUE (deckB.getToggleState()) << "refreshed from its setting";

    hud.activeChanged (nullptr, false);
    EXPECT_TRUE (deckA.isEnabled());
    EXPECT_TRUE (deckB.isEnabled());
}

//==================================================================================================
TEST_F (ExternalControlHudTest, TheSwitcherRunsTheDeckScriptsAndShowsTheArrangement)
{
    if (switcherWasDeletedBefore())
        GTEST_SKIP() << "an earlier suite of this process shut JUCE down";
    loadSkin();
    ExternalControlHud hud (0, store, nullptr, nullptr);
    auto* switcher = ExternalControlLayoutSwitcher::getInstanceWithoutCreating();
    ASSERT_NE (switcher, nullptr) << "the display makes sure the switcher exists";
    EXPECT_EQ (ExternalControlLayoutSwitcher::getInstance(), switcher);
    markScripts();

    set (Key::controlDeckLeft, true);
    set (Key::controlDeckLeft, false);
    set (Key::controlDeckRight, true);
    set (Key::controlDeckRight, false);
    EXPECT_EQ (scriptsRun(), juce::StringArray ({ "toggleExtControl('1', 1);", "toggleExtControl('1', 0);",
                                             "toggleExtControl('2', 1);", "toggleExtControl('2', 0);" }));

    const struct
    {
        int key;
        bool value;
        const char* shown;
    } steps[] = {
        { Key::leftDeckControlsB, true, "goofy/goofy" },
        { Key::rightDeckControlsB, false, "goofy/goofy" },   // changes nothing
        { Key::leftDeckControlsA, false, "goofy/goofy" },    // changes nothing
        { Key::rightDeckControlsB, true, "regular/regular" },
        { Key::rightDeckControlsA, true, "goofy/goofy" },
        { Key::rightDeckControlsA, false, "regular/regular" },
        { Key::leftDeckControlsB, false, "regular/regular" },
        { Key::leftDeckControlsB, true, "goofy/goofy" },
        { Key::leftDeckControlsA, true, "regular/regular" },
    };

    for (const auto& step : steps)
    {
        set (step.key, step.value);
        EXPECT_EQ (cases(), step.shown) << juce::String::toHexString (step.key) << " " << (int) step.value;
        EXPECT_EQ (switcher->isRegular(), juce::String (step.shown).startsWith ("regular"));
    }
}

TEST_F (ExternalControlHudTest, WithoutASkinNothingIsRememberedAndALoadedSkinGetsTheStoredValues)
{
    if (switcherWasDeletedBefore())
        GTEST_SKIP() << "an earlier suite of this process shut JUCE down";
    layout->unload (true, true, true);
    ASSERT_FALSE (layout->isLoaded());
    ExternalControlHud hud (1, store, nullptr, nullptr);
    auto* switcher = ExternalControlLayoutSwitcher::getInstanceWithoutCreating();
    ASSERT_NE (switcher, nullptr);
    set (Key::leftDeckControlsA, true);
    ASSERT_TRUE (switcher->isRegular());
    markScripts();

    set (Key::controlDeckRight, true);
    set (Key::leftDeckControlsB, true);
    EXPECT_TRUE (scriptsRun().isEmpty()) << "no skin runs no script";
    EXPECT_TRUE (switcher->isRegular()) << "a change without a skin is not remembered";

    // The skin loads: it is given the stored values, whatever it showed by itself.
    markScripts();
    loadSkin();
    EXPECT_EQ (scriptsRun(), juce::StringArray ({ "toggleExtControl('1', 0);", "toggleExtControl('2', 1);" }));
    EXPECT_EQ (cases(), "goofy/goofy");
    EXPECT_FALSE (switcher->isRegular());

    // And the next change goes through.
    set (Key::leftDeckControlsB, false);
    EXPECT_EQ (cases(), "regular/regular");
}

//==================================================================================================
TEST_F (ExternalControlHudTest, DisplaysComeAndGoWhileTheAudioThreadDecodes)
{
    vsp::initialise();
    std::vector<zindo::test::FakeControlMedia*> decoders;
    velqa::ConcreteControlMediaManager::Services services;
    services.createDecoder = [&decoders] (int kind) { return std::make_unique<zindo::test::FakeControlMedia> (kind, decoders); };
    services.isPlayerIdle = [] (int) { return true; };
    services.availableInputs = [] { return 4; };
    services.perform = [] (const control::ControlCommand&) { return true; };
    set (Key::controlDeckLeft, true);
    set (Key::leftDeckControlsA, true);
    velqa::ConcreteControlMediaManager media (store, services);
    ASSERT_TRUE (media.hasDecoder (0));
    media.prepareSides (48000.0, 256);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        velqa::TimecodeFrames frames;
        juce::AudioBuffer<float> input (2, 256);
        for (int i = 0; i < 256; ++i)
        {
            input.setSample (0, i, std::sin (i * 0.3f) * 0.5f);
            input.setSample (1, i, std::cos (i * 0.3f) * 0.5f);
        }
        while (! stop.load())
        {
            frames.clear();
            media.decodeSide (frames, 0, input);
            blocks.fetch_add (1);
        }
    });

    bool fed = false;
    for (int round = 0; round < 20; ++round)
    {
        auto hud = std::make_unique<ExternalControlHud> (0, store, &media, io.get());
        hud->getPhaseMeter().setVisible (true);
        hud->getQualityMeter().setVisible (true);
        const int from = blocks.load();
        while (blocks.load() < from + 3)
            std::this_thread::yield();
        fed = fed || hud->getPhaseMeter().getStoredFrames() > 0;
        // Deleted while the thread decodes: every part is out of its reach first.
        hud.reset();
    }

    stop = true;
    audio.join();
    media.releaseSides();
    EXPECT_TRUE (fed) << "the phase meter is one of the side's displays";
}

} // namespace
