// Every Player control on a deck view built from a skin of plain widgets: the actions reach the
// deck, and the deck's changes come back as control states.

#include "DeckControllerTesting.h"
#include "TestPlayerSkin.h"

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlState.h"
#include "control/Modifiers.h"
#include "maquillage/LayoutComponent.h"
#include "settings/SettingDescriptor.h"
#include "support/TestPlayerDeck.h"
#include "tracks/StraightBeatGrid.h"
#include "velqa/core/audio/DeviceMapper.h"
#include "velqa/core/audio/MasterDeviceManager.h"
#include "velqa/core/audio/Syncer.h"
#include "velqa/ui/desk/MaquillageLayoutSettings.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/player/LoopLengthSelectors.h"
#include "velqa/ui/player/PlayerComponent.h"

#include <gtest/gtest.h>

namespace
{

using velqa::PlayerComponent;
using A = control::ControlAction;
using V = control::ControlValue;
using P = velqa::PlayerAudioProcessor;
using Layout = velqa::MaquillageLayoutSettings;

/** The states published for one deck, in order. */
struct States : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override
    {
        if (state.getAddress().getFamily() == 1 && state.getAddress().getInstance() != control::ControlAddress::currentByte)
            all.push_back (state);
    }

    std::vector<V> of (int control) const
    {
        std::vector<V> values;
        for (const auto& s : all)
            if (s.getAddress().getControl() == control)
                values.push_back (s.getValue());
        return values;
    }

    std::vector<control::ControlState> all;
};

/** Declares the program keys the deck views read, with their program defaults. */
void declareProgramKeys (decktest::DeckSettings& settings)
{
    const auto declare = [&settings] (int key, const juce::String& name, const settings::PropertyValue& value)
    {
        settings::SettingDescriptor descriptor (key);
        descriptor.declareSimple (name, value);
        settings.store.addDescriptor (descriptor);
        settings.keys[name] = key;
    };

    declare (Layout::deckModeSetting, "Deck Mode", settings::PropertyValue (0));
    declare (Layout::playerCEnabledSetting, "playerCEnabled", settings::PropertyValue (false));
    declare (Layout::playerDEnabledSetting, "playerDEnabled", settings::PropertyValue (false));
    declare (Layout::syncLinkSetting, "Sync Link", settings::PropertyValue (false));
    declare (Layout::layoutSetting, "maquillageLayout", settings::PropertyValue (Layout::defaultFlags));
    settings.declare ("Brake Time A", settings::PropertyValue (0.0));
    settings.declare ("pitchRangePlayerAv2", settings::PropertyValue (0));
}

// Deck A with its engine and a deck view from the plain skin, registered as the session desk
// registers it, publishing into a recorder.
struct DeckControls : decktest::DeckFixture
{
    DeckControls()
    {
        declareProgramKeys (settingsStore);
        deck->stopFollowingSettings();
        deck->followSettings (settingsStore.store);
        settingsStore.set ("snapActive", settings::PropertyValue (false));
        view = std::make_unique<PlayerComponent> (*deck, 1, juce::Colour (240, 200, 48), "Deck A", skin);
        mapper.addDevice (view.get(), 1, 1);
        centre.setHead (&mapper);
        centre.registerControls (*view);
        centre.addStateChangeListener (&states);
    }

    ~DeckControls() override
    {
        centre.removeStateChangeListener (&states);
        centre.setHead (nullptr);
        view.reset();
        Layout::deleteInstance();
    }

    bool act (int id, const A& action) { return actOn (*view, 1, id, action); }
    bool actOn (PlayerComponent& v, std::uint8_t instance, int id, const A& action)
    {
        return v.performAction (control::ControlCommand (control::ControlAddress (1, instance, static_cast<std::uint8_t> (id)), action), modifiers);
    }
    static A setLogic (bool on) { return A (A::setLogic, V::makeLogic (on)); }
    static A setInteger (int n) { return A (A::setInteger, V::makeInteger (n)); }
    static A setNormal (double v) { return A (A::setNormal, V::makeNormal (v)); }

    V value (int id) const
    {
        V v;
        EXPECT_TRUE (view->getValue (control::ControlAddress (1, 1, static_cast<std::uint8_t> (id)), v)) << id;
        return v;
    }

    /** A 20 s track at 120 BPM, the device thread running, the deck stopped at 1 s. */
    void loadAt120()
    {
        ASSERT_TRUE (loadThroughPort (track ("tone.wav", 20.0)));
        deck->setDeckBeatGrid (std::make_unique<tracks::StraightBeatGrid> (120.0, 0.0, 20000.0, 0.0));
        startDevice();
        deck->seek (1000.0);
        ASSERT_TRUE (pumpUntil ([&] { return std::abs (deck->getPosition() - 1000.0) < 1.0; }));
    }

    bool loopRuns (double lengthMs)
    {
        return pumpUntil ([&] {
            const auto loop = deck->getCurrentLoop();
            return lengthMs == 0.0 ? ! loop.isActive() : loop.isActive() && std::abs (loop.getLength() - lengthMs) < 0.01;
        });
    }

    control::ControlCenter centre;
    velqa::DeviceMapper mapper;
    decktest::TestPlayerSkin skin;
    std::unique_ptr<PlayerComponent> view;
    control::Modifiers modifiers;
    States states;
};

TEST_F (DeckControls, InFourDeckModeASwitchedOffDeckCSwallowsEveryAction)
{
    velqa::Player deckC (2);
    deckC.followSettings (settingsStore.store);
    PlayerComponent viewC (deckC, 3);
    settingsStore.set ("Deck Mode", settings::PropertyValue (1));

    for (int id = 1; id <= PlayerComponent::numControls; ++id)
        EXPECT_TRUE (actOn (viewC, 3, id, A::getTrigger())) << id;

    EXPECT_FALSE (deckC.isLoaded());
    settingsStore.set ("playerCEnabled", settings::PropertyValue (true));
    EXPECT_FALSE (actOn (viewC, 3, PlayerComponent::loaded, setLogic (true))) << "an output takes no action";
    deckC.stopFollowingSettings();
}

TEST_F (DeckControls, PlayPauseLetsAHeldLocatorGoAndCueHoldsAPausedDeckAtItsCue)
{
    loadAt120();

    // A stored locator held on the stopped deck plays it; PlayPause off lets the locator go and
    // the deck plays on, also once the button is released.
    auto& locator = *view->getWidgets().locators[0];
    static_cast<juce::Button&> (locator).setState (juce::Button::buttonDown);
    static_cast<juce::Button&> (locator).setState (juce::Button::buttonNormal);
    ASSERT_TRUE (pumpUntil ([&] { return locator.isLocatorSet(); })) << "stored at the play position";
    static_cast<juce::Button&> (locator).setState (juce::Button::buttonDown);
    ASSERT_TRUE (view->getVelqarController().isLocatorHeld (0));
    ASSERT_TRUE (pumpUntil ([&] { return deck->isPlaying(); }));
    EXPECT_TRUE (value (PlayerComponent::playPause).getLogic());

    EXPECT_TRUE (act (PlayerComponent::playPause, setLogic (false)));
    EXPECT_FALSE (view->getVelqarController().isLocatorHeld (-1));
    static_cast<juce::Button&> (locator).setState (juce::Button::buttonNormal);
    pumpUntil ([] { return false; }, 100);
    EXPECT_TRUE (deck->isPlaying()) << "released instead of paused";

    EXPECT_TRUE (act (PlayerComponent::playPause, setLogic (false)));
    ASSERT_TRUE (pumpUntil ([&] { return ! deck->isPlaying(); }));

    // Cue on the paused deck: held at the cue ("Cue State" 0.5) until released, back at it then.
    deck->setCuePoint (false, 3000.0, false);
    deck->seek (6000.0);
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (deck->getPosition() - 6000.0) < 1.0; }));
    EXPECT_TRUE (act (PlayerComponent::cue, setLogic (true)));
    EXPECT_FLOAT_EQ (engine.getParameter (P::cueStateParam), 0.5f);
    EXPECT_TRUE (act (PlayerComponent::cue, setLogic (false)));
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (deck->getPosition() - 3000.0) < 1.0 && ! deck->isPlaying(); })) << deck->getPosition();
}

TEST_F (DeckControls, AutoLoopSizesAreTakenOnlyWhereARunningLoopAllowsThem)
{
    loadAt120();

    EXPECT_TRUE (act (PlayerComponent::autoLoopTrigger, A::getTrigger()));
    ASSERT_TRUE (loopRuns (2000.0));
    EXPECT_EQ (value (PlayerComponent::autoLoopSelect).getInteger(), 8);
    EXPECT_TRUE (value (PlayerComponent::firstAutoLoopBeatControl + 7).getLogic());

    // "3/4" does not belong to the running doubling series.
    EXPECT_TRUE (act (PlayerComponent::autoLoopSelect, setInteger (13)));
    EXPECT_EQ (view->getWidgets().autoLoop->getText(), "4");

    // Two beats: the running loop takes the size; "1 beat" off leaves it running.
    EXPECT_TRUE (act (PlayerComponent::autoLoopSelect, setInteger (7)));
    ASSERT_TRUE (loopRuns (1000.0));
    EXPECT_TRUE (act (PlayerComponent::firstAutoLoopBeatControl + 5, setLogic (false)));
    EXPECT_TRUE (loopRuns (1000.0));
    EXPECT_TRUE (view->getVelqarController().isAutoLoopActive());

    // Select-and-trigger of the running size ends it; with none running "3/4" is taken.
    EXPECT_TRUE (act (PlayerComponent::autoLoopSelectAndTrigger, setInteger (7)));
    ASSERT_TRUE (loopRuns (0.0));
    EXPECT_EQ (value (PlayerComponent::autoLoopSelectAndTrigger).getInteger(), 0);
    EXPECT_TRUE (act (PlayerComponent::autoLoopSelect, setInteger (13)));
    EXPECT_EQ (view->getWidgets().autoLoop->getText(), "3/4");
    EXPECT_FALSE (deck->getCurrentLoop().isActive());
}

TEST_F (DeckControls, ValuesAreWrappedClampedAndConverted)
{
    loadAt120();

    // The pitch needs range 3 (10 %) while range 2 is set: a step down from range 2 wraps round
    // to the first range below that holds it.
    ASSERT_TRUE (deck->setPitchRange (3));
    ASSERT_TRUE (pumpUntil ([&] { return deck->getPitchRange() == 3; }));
    deck->setPitchRatio (0.05, false);
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (engine.getUnbentRatio() - 1.09) < 1e-6; })) << engine.getUnbentRatio();
    engine.VelqaAudioProcessor::setParameter (P::pitchRangeParam, 2.0f / 6.0f);
    ASSERT_EQ (deck->getPitchRange(), 2);
    ASSERT_EQ (engine.findRangeForRatio (engine.getUnbentRatio()), 3);
    EXPECT_TRUE (act (PlayerComponent::pitchRange, A (A::addInteger, V::makeInteger (-1))));
    EXPECT_TRUE (pumpUntil ([&] { return deck->getPitchRange() == 6; })) << deck->getPitchRange();

    const struct
    {
        int length, stored;
    } lengths[] = { { 12, 2 }, { -1, 9 }, { 4, 4 } };

    for (const auto& c : lengths)
    {
        EXPECT_TRUE (act (PlayerComponent::smartSeekLength, setInteger (c.length)));
        EXPECT_EQ (deck->getSmartSeekLength(), c.stored) << c.length;
        EXPECT_EQ (value (PlayerComponent::smartSeekLength).getInteger(), c.stored);
    }

    // Fine steps up and down held together stop the step and clear both.
    EXPECT_TRUE (act (PlayerComponent::finePitchStepUp, setLogic (true)));
    EXPECT_TRUE (value (PlayerComponent::pitchStepUp).getLogic());
    EXPECT_TRUE (act (PlayerComponent::finePitchStepDown, setLogic (true)));
    EXPECT_FALSE (value (PlayerComponent::pitchStepUp).getLogic());
    EXPECT_FALSE (value (PlayerComponent::pitchStepDown).getLogic());

    // Start times: 1 is 6000 ms, 0.5 about 406 ms, a stored 0 ms reads 0.
    const struct
    {
        double control, ms;
    } times[] = { { 1.0, 6000.0 }, { 0.5, 406.0 }, { 0.0, 0.0 } };

    for (const auto& c : times)
    {
        EXPECT_TRUE (act (PlayerComponent::startTime, setNormal (c.control)));
        EXPECT_NEAR (settingsStore.store.getProperty (settingsStore.key ("Start Time A")).getDouble(), c.ms, 1.0) << c.control;
        EXPECT_NEAR (value (PlayerComponent::startTime).getDouble(), c.control, 1e-6);
    }

    // A negative time from a hand-edited file reads as 0, not as a number that is none.
    settingsStore.set ("Brake Time A", settings::PropertyValue (-50.0));
    EXPECT_DOUBLE_EQ (value (PlayerComponent::brakeTime).getDouble(), 0.0);
}

TEST_F (DeckControls, TheLocatorLineTogglesAreClickedOnlyWhenTheirLineDiffers)
{
    // The A&B line extended, the C&D line not: the skin's togglers.
    settingsStore.set ("maquillageLayout", settings::PropertyValue (Layout::defaultFlags | Layout::extendedLocatorLineAB));
    ASSERT_NE (Layout::getInstance (&settingsStore.store), nullptr);
    ASSERT_TRUE (Layout::getInstance (&settingsStore.store)->hasFlag (Layout::extendedLocatorLineAB));
    juce::TemporaryFile skinFile (".xml");
    skinFile.getFile().replaceWithText ("<application><head><style><box width='100' height='40'/></style></head><body>"
                                        "<button id='memoryTogglerA' class='box'/><button id='memoryTogglerC' class='box'/>"
                                        "</body></application>");
    auto* layout = maquillage::LayoutManager::getInstance();
    ASSERT_NE (layout, nullptr);
    layout->load (skinFile.getFile().getFullPathName(), true, true, true);
    int clicksA = 0, clicksC = 0;
    auto* togglerA = dynamic_cast<juce::Button*> (layout->getComponentById ("memoryTogglerA")->getChild (0));
    auto* togglerC = dynamic_cast<juce::Button*> (layout->getComponentById ("memoryTogglerC")->getChild (0));
    ASSERT_NE (togglerA, nullptr);
    ASSERT_NE (togglerC, nullptr);
    togglerA->onClick = [&] { ++clicksA; };
    togglerC->onClick = [&] { ++clicksC; };

    EXPECT_TRUE (value (PlayerComponent::showABLocators).getLogic());
    EXPECT_FALSE (value (PlayerComponent::showCDLocators).getLogic());
    EXPECT_TRUE (act (PlayerComponent::showCDLocators, setLogic (true)));
    EXPECT_TRUE (act (PlayerComponent::showABLocators, setLogic (true)));
    EXPECT_EQ (clicksC, 0) << "the click is posted";
    zindo::test::runMessageLoopUntil ([&] { return clicksC > 0; }, 2000);
    EXPECT_EQ (clicksC, 1);
    EXPECT_EQ (clicksA, 0);
    maquillage::LayoutManager::deleteInstance();
}

TEST_F (DeckControls, TrackTextsPublishTheirChangesAndTheNeedleItsSteps)
{
    EXPECT_EQ (PlayerComponent::trackTimeText (83456.0), "01:23:456");
    EXPECT_EQ ("-" + PlayerComponent::trackTimeText (200000.0 - 83456.0), "-01:56:544");
    EXPECT_EQ (PlayerComponent::trackTimeText (101.0 * 60000.0 + 5000.0), "101:05:000");

    // The same non-empty text once, another letter case again, an empty one every time.
    const auto titles = [this] { return states.of (PlayerComponent::trackTitle).size(); };
    view->publishText (PlayerComponent::trackTitle, "Tune");
    view->publishText (PlayerComponent::trackTitle, "Tune");
    EXPECT_EQ (titles(), 1u);
    view->publishText (PlayerComponent::trackTitle, "TUNE");
    EXPECT_EQ (titles(), 2u);
    view->publishText (PlayerComponent::trackTitle, "");
    view->publishText (PlayerComponent::trackTitle, "");
    EXPECT_EQ (titles(), 4u);
    view->publishText (PlayerComponent::playPause, "x");
    EXPECT_TRUE (states.of (PlayerComponent::playPause).empty()) << "only the texts";

    // Less than 1/128 of the track moves no needle, every position is published in ms.
    loadAt120();
    states.all.clear();
    view->positionChanged (deck.get(), 10000.0);
    view->positionChanged (deck.get(), 10050.0);
    view->positionChanged (deck.get(), 10200.0);
    EXPECT_EQ (states.of (PlayerComponent::needleSearch).size(), 2u);
    EXPECT_EQ (states.of (PlayerComponent::playerPositionInMs).size(), 3u);
    const auto elapsed = states.of (PlayerComponent::trackElapsedTime);
    ASSERT_FALSE (elapsed.empty());
    EXPECT_EQ (elapsed.back().getText(), "00:10:200");
    EXPECT_EQ (states.of (PlayerComponent::trackRemainingTime).back().getText(), "-00:09:800");
}

TEST_F (DeckControls, TheTempoReadOutPrintsTheDecksTempoAsItChanges)
{
    ASSERT_NE (view->getWidgets().tempo, nullptr);
    const auto& shown = view->getWidgets().tempo->getLabel();

    // A track with its grid shows its tempo, and a pitch move shows the new one.
    loadAt120();
    ASSERT_TRUE (pumpUntil ([&] { return shown.getText().startsWith ("120."); })) << shown.getText();
    deck->setPitchRatio (0.05, false);
    ASSERT_TRUE (pumpUntil ([&] { return ! shown.getText().startsWith ("120."); })) << shown.getText();
    const auto published = states.of (PlayerComponent::playerBpm);
    ASSERT_FALSE (published.empty());
    EXPECT_GT (published.back().getDouble(), 120.5);
    EXPECT_NEAR (shown.getText().getDoubleValue(), published.back().getDouble(), 0.01);
}

TEST_F (DeckControls, PulsesHoldTheirLightsAndALoadedTrackClearsTheLoopAndLocatorOutputs)
{
    // A beat that ends before 200 ms keeps BeatFlash on until its 200 ms timer expires.
    const auto beatOff = [&]
    {
        const auto flashes = states.of (PlayerComponent::beatFlash);
        return std::any_of (flashes.begin(), flashes.end(), [] (const V& v) { return ! v.getLogic(); });
    };
    view->beatFlashChanged (deck.get(), true);
    EXPECT_EQ (view->getTimerInterval (PlayerComponent::beatFlashTimer), 200);
    view->beatFlashChanged (deck.get(), false);
    EXPECT_FALSE (beatOff()) << "not while the timer runs";
    ASSERT_TRUE (zindo::test::runMessageLoopUntil (beatOff, 2000));
    EXPECT_TRUE (states.of (PlayerComponent::beatFlash).front().getLogic());
    EXPECT_FALSE (view->isTimerRunning (PlayerComponent::beatFlashTimer));

    // SyncWithMaster without "Sync Link": 1 at once, 0 some 50 ms later.
    states.all.clear();
    EXPECT_TRUE (act (PlayerComponent::syncWithMaster, setLogic (true)));
    ASSERT_FALSE (states.of (PlayerComponent::syncWithMaster).empty());
    EXPECT_TRUE (states.of (PlayerComponent::syncWithMaster).back().getLogic());
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! states.of (PlayerComponent::syncWithMaster).back().getLogic(); }, 2000));

    // A loaded track clears the loop and locator outputs and announces its new parts.
    states.all.clear();
    ASSERT_TRUE (loadThroughPort (track ("tone.wav", 4.0)));
    pumpUntil ([] { return false; }, 50);

    for (int id : { (int) PlayerComponent::loopInSet, (int) PlayerComponent::loopOutSet, (int) PlayerComponent::loopOnOff })
        ASSERT_FALSE (states.of (id).empty()) << id;

    EXPECT_EQ (states.of (PlayerComponent::autoLoopSelectAndTrigger).front().getInteger(), 0);

    for (int n = 0; n < 8; ++n)
    {
        EXPECT_FALSE (states.of (PlayerComponent::firstLocatorControl + n).empty()) << n;
        EXPECT_EQ (states.of (PlayerComponent::firstLocatorKindControl + n).front().getInteger(), 0) << n;
    }

    EXPECT_EQ (states.of (PlayerComponent::trackKey).front().getText(), "");

    for (int id : { 159, 160, 161 })
    {
        ASSERT_FALSE (states.of (id).empty()) << id;
        EXPECT_EQ (states.of (id).front().getType(), V::triggerType);
    }
}

TEST_F (DeckControls, ResetOutputsPublishesZerosButCentresThePitch)
{
    states.all.clear();
    view->resetOutputs();
    ASSERT_FALSE (states.all.empty());

    for (const auto& state : states.all)
    {
        const int id = state.getAddress().getControl();
        const auto& v = state.getValue();

        if (id == PlayerComponent::pitchValue || id == PlayerComponent::invertedPitchValue)
            EXPECT_DOUBLE_EQ (v.getDouble(), 0.5) << id;
        else if (v.getType() == V::stringType)
            EXPECT_TRUE (v.getText().isEmpty()) << id;
        else
            EXPECT_EQ (v.getDouble(), 0.0) << id;
    }

    // Exactly these controls have no value to read.
    juce::Array<int> without;

    for (int id = 0; id <= 166; ++id)
    {
        V v;
        if (! view->getValue (control::ControlAddress (1, 1, static_cast<std::uint8_t> (id)), v))
            without.add (id);
    }

    juce::Array<int> golden { 0, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14, 15, 17, 33, 35, 36, 42, 43, 46, 47, 51, 52, 55, 56 };
    for (int id = 65; id <= 72; ++id)
        golden.add (id);
    for (int id = 75; id <= 86; ++id)
        golden.add (id);
    golden.add (91);
    for (int id = 93; id <= 105; ++id)
        golden.add (id);
    golden.add (166);
    EXPECT_EQ (without, golden);
}

TEST_F (DeckControls, TargetFxActionsReachEveryUnitOnTheDecksChannel)
{
    // Two FX units as the mixer's Fx family devices: the first on channel A, the second on the
    // master; both follow their OnOff.
    struct Fx : control::Controllable
    {
        Fx (std::uint8_t i, int input) : unit (i), inputItem (input) {}
        int getNumControls() const override { return 0; }
        bool getControlDescription (int, control::ControlDescription&) const override { return false; }
        bool own (const control::ControlAddress& a) const { return a.getFamily() == 6 && a.getInstance() == unit; }
        bool describe (const control::ControlAddress& a, control::ControlDescription& d) const override
        {
            if (! own (a))
                return false;
            d.address = a;
            d.enabled = true;
            d.direction = control::ControlDescription::inputOutput;
            d.valueType = a.getControl() == 3 ? V::logicType : V::integerType;
            return true;
        }
        bool getValue (const control::ControlAddress& a, V& v) const override
        {
            if (! own (a))
                return false;
            v = a.getControl() == 1 ? V::makeInteger (inputItem) : V::makeLogic (on);
            return true;
        }
        bool perform (const control::ControlCommand& c, const control::Modifiers& m) override { return performAction (c, m); }
        control::Controllable* getNextControllable() const override { return nullptr; }
        bool performAction (const control::ControlCommand& c, const control::Modifiers&) override
        {
            if (! own (c.getAddress()) || c.getAddress().getControl() != 3)
                return false;
            auto v = V::makeLogic (on);
            c.getAction().apply (v);
            on = v.getLogic();
            ++performs;
            return true;
        }
        std::uint8_t unit;
        int inputItem;
        bool on = false;
        int performs = 0;
    };

    Fx first (1, 2), second (2, 1);
    mapper.addDevice (&first, 6, 1);
    mapper.addDevice (&second, 6, 2);

    EXPECT_FALSE (value (PlayerComponent::targetFxOnOff).getLogic());
    EXPECT_TRUE (act (PlayerComponent::targetFxOnOff, setLogic (true)));
    EXPECT_TRUE (first.on);
    EXPECT_EQ (first.performs, 1);
    EXPECT_EQ (second.performs, 0) << "the master's unit does not target deck A";
    EXPECT_TRUE (value (PlayerComponent::targetFxOnOff).getLogic()) << "read from the first unit on the channel";
    EXPECT_TRUE (act (PlayerComponent::targetFxOnOff, A::getToggleLogic()));
    EXPECT_FALSE (first.on);
    mapper.removeDevice (&first, 6);
    mapper.removeDevice (&second, 6);
}

TEST_F (DeckControls, LeavingFourDeckModeSwitchesDecksCAndDOff)
{
    /** The session's "ActivateNextPlayer" command. */
    struct Session : juce::ApplicationCommandTarget
    {
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& commands) override { commands.add (0x20001); }
        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override { info = juce::ApplicationCommandInfo (id); }
        bool perform (const InvocationInfo& info) override { return info.commandID == 0x20001 && ++activations > 0; }
        int activations = 0;
    } session;
    centre.getCommandManager().registerAllCommandsForTarget (&session);
    centre.getCommandManager().setFirstCommandTarget (&session);

    zindo::test::TestPlayerDeck engineC (2), engineD (3);
    velqa::Player deckC (2), deckD (3);

    for (auto* d : { &deckC, &deckD })
        d->followSettings (settingsStore.store);

    deckC.setAudioProcessor (&engineC);
    deckD.setAudioProcessor (&engineD);
    PlayerComponent viewC (deckC, 3), viewD (deckD, 4);
    settingsStore.set ("playerCEnabled", settings::PropertyValue (true));
    settingsStore.set ("Deck Mode", settings::PropertyValue (1));
    EXPECT_TRUE (viewC.control::Controllable::isEnabled());
    engineC.setSync (true);
    viewD.setFocusState (true, true);
    ASSERT_EQ (viewD.getFocusState(), 2);

    settingsStore.set ("Deck Mode", settings::PropertyValue (0));
    EXPECT_FALSE (viewC.control::Controllable::isEnabled());
    EXPECT_FALSE (engineC.isSyncEnabled());
    EXPECT_EQ (session.activations, 1) << "only the deck that showed focus state 2 hands the focus on";
    EXPECT_TRUE (view->control::Controllable::isEnabled()) << "decks A and B stay";

    centre.getCommandManager().setFirstCommandTarget (nullptr);

    for (auto* d : { &deckC, &deckD })
    {
        d->setAudioProcessor (nullptr);
        d->stopFollowingSettings();
    }
}

//==============================================================================
// Clone of master: four decks with engines, deck B the master.
TEST (DeckClones, EachDeckClonesWhatItsModeAndTheMasterSay)
{
    juce::ScopedJuceInitialiser_GUI gui;
    decktest::DeckSettings settings;
    declareProgramKeys (settings);
    std::array<std::unique_ptr<zindo::test::TestPlayerDeck>, 4> engines;
    std::array<std::unique_ptr<velqa::Player>, 4> decks;
    std::array<std::unique_ptr<PlayerComponent>, 4> views;

    for (int i = 0; i < 4; ++i)
    {
        engines[(size_t) i] = std::make_unique<zindo::test::TestPlayerDeck> (i);
        decks[(size_t) i] = std::make_unique<velqa::Player> (i);
        decks[(size_t) i]->followSettings (settings.store);
        decks[(size_t) i]->setAudioProcessor (engines[(size_t) i].get());
        views[(size_t) i] = std::make_unique<PlayerComponent> (*decks[(size_t) i], static_cast<std::uint8_t> (i + 1));
    }

    const auto sources = [&]
    {
        std::array<int, 4> found {};
        for (int i = 0; i < 4; ++i)
        {
            auto* source = views[(size_t) i]->findCloneSource();
            found[(size_t) i] = source != nullptr ? source->getDeckIndex() : -1;
        }
        return found;
    };

    EXPECT_EQ (sources(), (std::array<int, 4> { 1, 0, 0, 0 })) << "two decks: A clones B, the others A";

    settings.set ("Deck Mode", settings::PropertyValue (1));
    velqa::MasterDeviceManager::getInstance()->setMaster (nullptr);
    EXPECT_EQ (sources(), (std::array<int, 4> { 1, 0, -1, -1 })) << "four decks, no master";

    engines[2]->becomeMaster();
    ASSERT_TRUE (engines[2]->isMaster());
    EXPECT_EQ (sources(), (std::array<int, 4> { 2, 2, -1, 2 })) << "four decks: the master, never itself";

    engines[0]->setHoldFlag (true);
    EXPECT_EQ (views[0]->findCloneSource(), nullptr) << "the lock flag blocks cloning";
    engines[0]->setHoldFlag (false);
    engines[2]->releaseMaster();

    for (int i = 0; i < 4; ++i)
    {
        views[(size_t) i].reset();
        decks[(size_t) i]->setAudioProcessor (nullptr);
        decks[(size_t) i]->stopFollowingSettings();
    }
}

} // namespace
