// The beat matcher: its sync-tools controls over the settings, the lanes' zoom, the two-lane
// layout and the external-control mode texts.

#include "DeckControllerTesting.h"

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/ControlState.h"
#include "control/Modifiers.h"
#include "maquillage/LayoutManager.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsProvider.h"
#include "velqa/core/audio/ExternalControlFactory.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/ui/veridorozor/VeriDorozor.h"
#include "velqa/ui/widgets/VelqaSlider.h"
#include "vice/TransientInfo.h"

#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

using velqa::VeriDorozor;

namespace
{

/** The settings the beat matcher reads, with the program's defaults. */
struct MatcherSettings : settings::SettingsProvider
{
    static constexpr int keys[] = { VeriDorozor::snapActiveSetting, VeriDorozor::quantizeActiveSetting, VeriDorozor::quantizeModeSetting,
                                    VeriDorozor::snapModeSetting, VeriDorozor::syncLinkSetting, VeriDorozor::zoomSetting,
                                    VeriDorozor::playerCEnabledSetting, VeriDorozor::playerDEnabledSetting, VeriDorozor::layoutSetting };

    int getNumProperties() override { return (int) std::size (keys); }
    void getPropertyIds (juce::Array<int>& ids) override { ids.addArray (keys, (int) std::size (keys)); }

    int getProperty (int key, settings::SettingDescriptor& d) override
    {
        using P = settings::PropertyValue;
        switch (key)
        {
            case VeriDorozor::snapActiveSetting: d.declareSimple ("snapActive", P (true)); break;
            case VeriDorozor::quantizeActiveSetting: d.declareSimple ("quantizeActive", P (true)); break;
            case VeriDorozor::quantizeModeSetting: d.declareSimple ("quantizeMode", P (3)); break;
            case VeriDorozor::snapModeSetting: d.declareSimple ("snapMode", P (3)); break;
            case VeriDorozor::syncLinkSetting: d.declareSimple ("Sync Link", P (false)); break;
            case VeriDorozor::zoomSetting: d.declareSimple ("beatMatchZoomSelector", P (5.0)); break;
            case VeriDorozor::playerCEnabledSetting: d.declareSimple ("playerCEnabled", P (false)); break;
            case VeriDorozor::playerDEnabledSetting: d.declareSimple ("playerDEnabled", P (false)); break;
            case VeriDorozor::layoutSetting: d.declareSimple ("maquillageLayout", P (150)); break;
            default: break;
        }
        return 0;
    }
};

struct ExternalControl : velqa::ExternalControlFactory
{
    explicit ExternalControl (bool a) : available (a) {}
    bool isAvailable() const override { return available; }
    bool available;
};

struct Published : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override { states.push_back (state); }
    std::vector<control::ControlState> states;
};

struct BeatMatcher : zindo::test::GuiTest
{
    using A = control::ControlAction;

    BeatMatcher()
    {
        store.registerProvider (provider);
        centre.addStateChangeListener (&published);
    }

    ~BeatMatcher() override
    {
        dropMatcher();
        centre.removeStateChangeListener (&published);
        velqa::ExternalControlFactory::setInstance (nullptr);
        for (auto* deck : { &deckA, &deckB })
            deck->setAudioProcessor (nullptr);
    }

    void makeMatcher()
    {
        matcher = std::make_unique<VeriDorozor> (store, std::array<velqa::Player*, 4> { &deckA, &deckB, &deckC, &deckD });
        centre.setHead (matcher.get());
        centre.registerControls (*matcher);
    }

    void dropMatcher()
    {
        if (matcher == nullptr)
            return;
        centre.setHead (nullptr);
        centre.unregisterCategory ("veriDorozor");
        matcher.reset();
    }

    bool act (int id, const A& action)
    {
        return matcher->performAction (control::ControlCommand (control::ControlAddress (3, 1, (std::uint8_t) id), action), control::Modifiers());
    }

    /** The skin scripts run since the last call. */
    juce::StringArray takeScripts()
    {
        juce::StringArray scripts;
        if (auto* layout = maquillage::LayoutManager::getInstance())
        {
            const auto& all = layout->getExecutedScripts();
            for (int i = scriptsSeen; i < all.size(); ++i)
                scripts.add (all[i]);
            scriptsSeen = all.size();
        }
        return scripts;
    }

    void setInt (int key, int value) { store.setProperty (key, settings::PropertyValue (value)); }
    void setBool (int key, bool value) { store.setProperty (key, settings::PropertyValue (value)); }

    MatcherSettings provider;
    settings::SettingsManager store;
    control::ControlCenter centre;
    Published published;
    velqa::Player deckA { 0 }, deckB { 1 }, deckC { 2 }, deckD { 3 };
    std::unique_ptr<VeriDorozor> matcher;
    int scriptsSeen = 0;
};

TEST_F (BeatMatcher, TheFiveSyncToolsControlsDescribeThemselvesAndReadTheirSettings)
{
    makeMatcher();
    EXPECT_EQ (matcher->getNumControls(), 5);
    EXPECT_EQ (matcher->getDeviceName(), "veriDorozor");

    const struct { const char* name; const char* shown; std::int32_t kind; } rows[] = {
        { "SnapOnOffControl", "Snap ON/OFF", control::ControlValue::logicType },
        { "SnapValue", "Snap Value", control::ControlValue::integerType },
        { "QuantizeOnOffControl", "Quantize ON/OFF", control::ControlValue::logicType },
        { "QuantizeMode", "Quantize Value", control::ControlValue::integerType },
        { "SyncLink", "Sync Link", control::ControlValue::logicType },
    };
    for (int index = 0; index < 5; ++index)
    {
        control::ControlDescription d;
        ASSERT_TRUE (matcher->getControlDescription (index, d)) << index;
        EXPECT_EQ (d.name, rows[index].name);
        EXPECT_EQ (d.description, rows[index].shown);
        EXPECT_EQ (d.valueType, rows[index].kind);
        EXPECT_EQ (d.group, "Sync Tools");
        EXPECT_EQ (d.family, 3);
        EXPECT_EQ (d.address.getControl(), index + 1);
        EXPECT_EQ (d.direction, control::ControlDescription::input | control::ControlDescription::output);
    }
    control::ControlDescription none;
    EXPECT_FALSE (matcher->getControlDescription (5, none));

    setInt (VeriDorozor::snapModeSetting, 2);
    control::ControlValue value;
    ASSERT_TRUE (matcher->getValue (control::ControlAddress (3, 1, 2), value));
    EXPECT_EQ (value.getInteger(), 2);
    ASSERT_TRUE (matcher->getValue (control::ControlAddress (3, 1, 5), value));
    EXPECT_FALSE (value.getLogic());
    EXPECT_FALSE (matcher->getValue (control::ControlAddress (3, 1, 6), value));
}

TEST_F (BeatMatcher, ActionsWriteTheSettingsWrappingTheValuesRound)
{
    makeMatcher();
    struct Case { int id; int before; A action; int stored; };
    const Case cases[] = {
        { 2, 3, A (A::addInteger, control::ControlValue::makeInteger (1)), 0 },
        { 4, 0, A (A::addInteger, control::ControlValue::makeInteger (-1)), 6 },
        { 2, 1, A (A::addInteger, control::ControlValue::makeInteger (1)), 2 },
        { 4, 6, A (A::addInteger, control::ControlValue::makeInteger (1)), 0 },
        { 4, 2, A (A::setInteger, control::ControlValue::makeInteger (9)), 2 },
    };
    for (const auto& c : cases)
    {
        const int key = c.id == 2 ? VeriDorozor::snapModeSetting : VeriDorozor::quantizeModeSetting;
        setInt (key, c.before);
        EXPECT_TRUE (act (c.id, c.action));
        EXPECT_EQ (store.getProperty (key).getInt(), c.stored) << "control " << c.id << " from " << c.before;
    }

    EXPECT_TRUE (act (5, A (A::toggleLogic)));
    EXPECT_TRUE (store.getProperty (VeriDorozor::syncLinkSetting).getBool());
    EXPECT_TRUE (act (1, A (A::setLogic, control::ControlValue::makeLogic (false))));
    EXPECT_FALSE (store.getProperty (VeriDorozor::snapActiveSetting).getBool());
    EXPECT_FALSE (act (6, A (A::toggleLogic)));
    EXPECT_FALSE (matcher->performAction (control::ControlCommand (control::ControlAddress (2, 1, 1), A (A::toggleLogic)), control::Modifiers()));
}

TEST_F (BeatMatcher, NothingIsPublishedWhileConstructingButEachLaterChangeIsOnce)
{
    // Stored values that differ from the defaults are replayed to the new matcher.
    setInt (VeriDorozor::quantizeModeSetting, 5);
    setBool (VeriDorozor::syncLinkSetting, true);
    makeMatcher();
    EXPECT_EQ (matcher->getNumPublished(), 0);
    EXPECT_TRUE (published.states.empty());

    setInt (VeriDorozor::quantizeModeSetting, 1);
    ASSERT_EQ (published.states.size(), 1u);
    EXPECT_EQ (published.states[0].getAddress(), control::ControlAddress (3, 1, 4));
    EXPECT_EQ (published.states[0].getValue().getInteger(), 1);

    matcher->publishSnapValue();
    ASSERT_EQ (published.states.size(), 2u);
    EXPECT_EQ (published.states[1].getAddress().getControl(), 2);
    EXPECT_EQ (published.states[1].getValue().getInteger(), 3);
}

TEST_F (BeatMatcher, ModeChangesShowOnTheirDecksTextOnlyWhenNewAndExternallyControlled)
{
    makeMatcher();
    auto& infoA = matcher->getModeInfo (0);
    auto& infoB = matcher->getModeInfo (1);
    EXPECT_EQ (infoA.getDuration(), 2000);
    EXPECT_EQ (infoA.getTextColour(), juce::Colour (240, 200, 48));
    EXPECT_EQ (infoB.getTextColour(), juce::Colour (240, 70, 48));

    // Without external control nothing shows, yet the mode is taken.
    velqa::ExternalControlFactory::setInstance (std::make_unique<ExternalControl> (false));
    deckA.setExternallyControlled (true);
    matcher->externalControlModesChanged (&deckA, 1, false, false);
    EXPECT_TRUE (infoA.getText().isEmpty());

    // Now available: RELATIVE again is no change and shows nothing; ABSOLUTE shows.
    velqa::ExternalControlFactory::setInstance (std::make_unique<ExternalControl> (true));
    matcher->externalControlModesChanged (&deckA, 1, false, false);
    EXPECT_TRUE (infoA.getText().isEmpty());
    matcher->externalControlModesChanged (&deckA, 0, false, false);
    EXPECT_EQ (infoA.getText(), ">>> ABSOLUTE");
    EXPECT_TRUE (infoA.isWaitingToFade());

    // A deck that is not externally controlled shows nothing.
    matcher->externalControlModesChanged (&deckB, 2, false, false);
    EXPECT_TRUE (infoB.getText().isEmpty());

    // Decks B, C and D share one stored mode: C's change lets B's same mode show again.
    deckB.setExternallyControlled (true);
    matcher->externalControlModesChanged (&deckC, 3, false, false);
    matcher->externalControlModesChanged (&deckB, 2, false, false);
    EXPECT_EQ (infoB.getText(), ">>> FLEXIBLE");
    EXPECT_EQ (infoA.getText(), ">>> ABSOLUTE");
}

TEST_F (BeatMatcher, TheSliderSetsEveryLanesScaleByItsDecksRateAndWritesTheSetting)
{
    makeMatcher();
    velqa::PlayerAudioProcessor engineA (0), engineB (1);
    deckA.setAudioProcessor (&engineA);
    deckB.setAudioProcessor (&engineB);
    engineB.setSpeedRatio (1.08);
    matcher->getLane (0).setSize (750, 40);

    matcher->getZoomSlider().setValue (7.5, juce::sendNotificationSync);
    EXPECT_NEAR (matcher->getLane (0).getZoom(), 10.0, 1e-9);
    EXPECT_NEAR (matcher->getLane (1).getZoom(), 10.8, 1e-9) << "8 % faster shows 8 % more time a pixel";
    EXPECT_NEAR (matcher->getLane (2).getZoom(), 10.0, 1e-9) << "a deck without an engine at rate 1";
    EXPECT_DOUBLE_EQ (store.getProperty (VeriDorozor::zoomSetting).getDouble(), 7.5);

    for (const auto& [ratio, msPerPixel] : { std::pair { 0.005, 10.0 }, std::pair { 0.02, 0.2 }, std::pair { 0.0, 10.0 } })
    {
        engineA.setSpeedRatio (ratio);
        matcher->pitchChanged (&deckA, 0.0, ratio, false);
        EXPECT_NEAR (matcher->getLane (0).getZoom(), msPerPixel, 1e-9) << ratio;
    }

    // The stored zoom comes back to the slider.
    store.setProperty (VeriDorozor::zoomSetting, settings::PropertyValue (4.0));
    zindo::test::runMessageLoopFor (50);
    EXPECT_DOUBLE_EQ (matcher->getZoomSlider().getValue(), 4.0);

    // The decks let go of the engines while these still exist.
    deckA.setAudioProcessor (nullptr);
    deckB.setAudioProcessor (nullptr);
}

TEST (BeatMatcherZoom, LaneScaleFollowsTheSliderAndTheDecksRate)
{
    struct Case { double slider; int width; double rate; double msPerPixel; };
    for (const Case c : { Case { 7.5, 750, 1.0, 10.0 }, Case { 7.5, 750, 0.005, 10.0 }, Case { 7.5, 750, 0.02, 0.2 },
                          Case { 7.5, 750, 1.08, 10.8 }, Case { 7.5, 750, 0.0, 10.0 }, Case { 7.5, 0, 1.0, 1.0 },
                          Case { 5.0, 1000, -1.0, 5.0 } })
        EXPECT_NEAR (VeriDorozor::laneTimeScale (c.slider, c.width, c.rate), c.msPerPixel, 1e-9) << c.slider << " " << c.width << " " << c.rate;
}

TEST_F (BeatMatcher, WithDecksCAndDOffTwoLanesShowAndLaneBFacesLaneA)
{
    makeMatcher();
    takeScripts();
    setInt (VeriDorozor::layoutSetting, 0);
    EXPECT_TRUE (matcher->isTwoLanes());
    // Lane B is the secondary one: its beat grid takes the secondary strip, its peaks face
    // lane A's.
    EXPECT_TRUE (matcher->getBeatGridLayer (1).isSecondaryStrip());
    EXPECT_TRUE (matcher->getMatcherLayer (1).isFlipped());
    EXPECT_FALSE (matcher->getBeatGridLayer (0).isSecondaryStrip());
    EXPECT_FALSE (matcher->getMatcherLayer (0).isFlipped());
    EXPECT_TRUE (takeScripts().isEmpty()) << "lanes C and D are left alone";

    setBool (VeriDorozor::playerCEnabledSetting, true);
    EXPECT_EQ (takeScripts(), juce::StringArray ("setComponentVisibility('veriDorozorWaveFormC', true);"));
    EXPECT_FALSE (matcher->isTwoLanes());
    EXPECT_FALSE (matcher->getBeatGridLayer (1).isSecondaryStrip());
    EXPECT_FALSE (matcher->getMatcherLayer (1).isFlipped());

    setBool (VeriDorozor::playerCEnabledSetting, false);
    EXPECT_EQ (takeScripts(), juce::StringArray ("setComponentVisibility('veriDorozorWaveFormC', false);"));
    EXPECT_TRUE (matcher->isTwoLanes());
    EXPECT_TRUE (matcher->getBeatGridLayer (1).isSecondaryStrip());
    EXPECT_TRUE (matcher->getMatcherLayer (1).isFlipped());
}

TEST_F (BeatMatcher, WithDecksCAndDHiddenAnEnabledDeckWithoutMediaKeepsItsLaneHidden)
{
    setBool (VeriDorozor::playerCEnabledSetting, true);
    makeMatcher();
    takeScripts();

    setInt (VeriDorozor::layoutSetting, VeriDorozor::decksHiddenFlag);
    EXPECT_EQ (takeScripts(), juce::StringArray ("setComponentVisibility('veriDorozorWaveFormC', false);"));
    EXPECT_TRUE (matcher->isTwoLanes());

    // A load without media (a failed one) changes nothing; the lane comes with the deck's
    // media (BeatMatcherOverDeckC loads a decoded track).
    matcher->trackChanged (&deckC);
    EXPECT_TRUE (takeScripts().isEmpty());
    EXPECT_TRUE (matcher->isTwoLanes());
}

/** Deck C with its engine, loading a WAV of the test's own through its track port while a
    device thread renders the engine. */
struct BeatMatcherOverDeckC : BeatMatcher
{
    BeatMatcherOverDeckC()
    {
        vsp::initialise();
        velqa::MediaFormatManager::getInstance();
        engineC.prepareToPlay (44100.0, 512);
        deckC.setAudioProcessor (&engineC);
    }

    ~BeatMatcherOverDeckC() override
    {
        device.stop();
        dropMatcher();
        deckC.setAudioProcessor (nullptr);
        engineC.collectRetiredMedia();
    }

    bool loadDeckC()
    {
        const auto file = decktest::writeTone (folder.folder.getChildFile ("c.wav"), 2.0);
        core::Ref<decktest::MemoryTrack> track (new decktest::MemoryTrack (7, file.getFullPathName()));
        device.start();
        deckC.getTrackPort().setValue (core::Ref<tracks::Track> (track.get()));
        const bool loaded = zindo::test::runMessageLoopUntil ([&] { return deckC.getLoadedTrack() == track && ! deckC.isLoading(); }, 5000);
        device.stop();
        return loaded && deckC.hasMedia();
    }

    decktest::Folder folder;
    decktest::RecordingDeck engineC { 2 };
    decktest::DeviceThread device { engineC };
};

TEST_F (BeatMatcherOverDeckC, WithDecksCAndDHiddenLoadingDeckCShowsItsLaneAndEndsTheTwoLanes)
{
    setBool (VeriDorozor::playerCEnabledSetting, true);
    makeMatcher();
    takeScripts();
    setInt (VeriDorozor::layoutSetting, VeriDorozor::decksHiddenFlag);
    EXPECT_EQ (takeScripts(), juce::StringArray ("setComponentVisibility('veriDorozorWaveFormC', false);"));
    ASSERT_TRUE (matcher->isTwoLanes());
    ASSERT_TRUE (matcher->getBeatGridLayer (1).isSecondaryStrip());

    ASSERT_TRUE (loadDeckC());
    EXPECT_EQ (takeScripts(), juce::StringArray ("setComponentVisibility('veriDorozorWaveFormC', true);"));
    EXPECT_FALSE (matcher->isTwoLanes());
    EXPECT_FALSE (matcher->getBeatGridLayer (1).isSecondaryStrip());
    EXPECT_FALSE (matcher->getMatcherLayer (1).isFlipped());

    // The layout again, decks still hidden: deck C now has media, so its lane is not hidden
    // and the four lanes stay.
    setInt (VeriDorozor::layoutSetting, VeriDorozor::decksHiddenFlag | 2);
    EXPECT_TRUE (takeScripts().isEmpty());
    EXPECT_FALSE (matcher->isTwoLanes());
}

TEST_F (BeatMatcher, TheLanesAreBuiltAsTheSkinExpectsThem)
{
    makeMatcher();
    const velqa::Player* decks[] = { &deckA, &deckB, &deckC, &deckD };
    for (int i = 0; i < 4; ++i)
    {
        auto& lane = matcher->getLane (i);
        EXPECT_EQ (&lane.getDeck(), decks[i]);
        EXPECT_EQ (lane.getTimeLine(), &matcher->getComposition (i));
        EXPECT_EQ (matcher->getComposition (i).getNumLayers(), 3);
        EXPECT_TRUE (matcher->getComposition (i).isCaching());
        EXPECT_EQ (lane.getScrollMode(), 2);
        EXPECT_NE (lane.getPlayHead(), nullptr);
        EXPECT_EQ (matcher->getMatcherLayer (i).getDeck(), &lane.getDeck());
    }
    EXPECT_EQ (matcher->getSyncMeter().getName(), "mainSyncMeter");
    EXPECT_EQ (matcher->getZoomSlider().getName(), "zoomSelector");
    EXPECT_DOUBLE_EQ (matcher->getZoomSlider().getMinimum(), 2.0);
    EXPECT_DOUBLE_EQ (matcher->getZoomSlider().getMaximum(), 10.0);
    EXPECT_DOUBLE_EQ (matcher->getZoomSlider().getInterval(), 0.5);
    EXPECT_EQ (matcher->getLaneListeners (4).size(), 1u);
    EXPECT_TRUE (matcher->getLaneListeners (3).empty());

    // Decks A and B's clocks reach the meter once their engines are connected.
    velqa::PlayerAudioProcessor engineA (0), engineB (1);
    deckA.setAudioProcessor (&engineA);
    deckB.setAudioProcessor (&engineB);
    matcher->attachDeckClocks();
    EXPECT_EQ (matcher->getSyncMeter().getIdentifier (0), 1);
    EXPECT_EQ (matcher->getSyncMeter().getIdentifier (1), 2);
    EXPECT_TRUE (matcher->getSyncMeter().isAttachedTo (engineA.getBeatClock()));
    dropMatcher();
    deckA.setAudioProcessor (nullptr);
    deckB.setAudioProcessor (nullptr);
}

} // namespace
