// The session desk in a skin on the X display: what it builds, its modifiers and commands, the
// focus that makes a deck active, the walk through the decks and the dual and quad deck modes.
// One desk serves the whole suite: the player registry and the waveform-colours server it
// shares with the collection modules are made once per process.

#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "control/ModifierState.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutComponentFactory.h"
#include "maquillage/LayoutManager.h"
#include "program/AliasRegistry.h"
#include "settings/SettingsManager.h"
#include "PointerGestures.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "control/Modifiers.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/DeviceMapper.h"
#include "velqa/core/plugin/PluginInterface.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/ui/desk/AutoCrossFader.h"
#include "velqa/ui/desk/PlayerRegistry.h"
#include "velqa/ui/fx/FxComponent.h"
#include "velqa/ui/mixer/MixerComponent.h"
#include "velqa/ui/player/FocusComponent.h"
#include "velqa/ui/player/PlayerComponent.h"
#include "velqa/ui/player/TurntableViews.h"
#include "velqa/ui/sampler/SamplePlayerComponent.h"
#include "velqa/ui/sampler/SamplerComponent.h"
#include "velqa/ui/session/SessionComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vmod/DeckMode.h"
#include "vmod/VModSettingsProvider.h"

#include "velqa/engine/media/MediaFormatManager.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

namespace
{

using velqa::SessionComponent;
using Kind = SessionComponent::ViewKind;

/** The main editor's side of the deck modes: it carries out the mode commands the desk invokes,
    as the real editor does, and logs them. */
struct TestEditor : control::Controlled
{
    explicit TestEditor (settings::SettingsManager& settingsStore) : store (settingsStore) {}

    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        commands.addArray ({ SessionComponent::enterQuadDecksModeCommand, SessionComponent::switchSamplerPlayerCCommand,
                             SessionComponent::switchSamplerPlayerDCommand });
    }

    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo (juce::String::toHexString (id), {}, "View", 0);
    }

    using control::Controlled::perform;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation) override
    {
        const auto flip = [this] (int key) { store.setProperty (key, settings::PropertyValue (! store.getProperty (key).getBool())); };

        switch (invocation.commandID)
        {
            case SessionComponent::enterQuadDecksModeCommand:
                log.add ("EnterQuadDecksMode");
                velqa::writeSettingFlag (true);
                return true;
            case SessionComponent::switchSamplerPlayerCCommand:
                log.add ("SwitchSamplerPlayerC");
                flip (SessionComponent::playerCEnabledSetting);
                return true;
            case SessionComponent::switchSamplerPlayerDCommand:
                log.add ("SwitchSamplerPlayerD");
                flip (SessionComponent::playerDEnabledSetting);
                return true;
            default: return false;
        }
    }

    settings::SettingsManager& store;
    juce::StringArray log;
};

/** Every state the control centre publishes. */
struct PublishedStates : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override { states.push_back (state); }

    int count (const control::ControlAddress& address) const
    {
        int n = 0;
        for (const auto& s : states)
            n += s.getAddress() == address;
        return n;
    }

    const control::ControlState* last (const control::ControlAddress& address) const
    {
        for (auto it = states.rbegin(); it != states.rend(); ++it)
            if (it->getAddress() == address)
                return &*it;
        return nullptr;
    }

    std::vector<control::ControlState> states;
};

/** A block of the skin at its place (its style goes with it). */
juce::String block (juce::String& styles, const juce::String& id, int x, int y, int w, int h, const juce::String& inner = {})
{
    styles << "<at" << id << " x='" << x << "' y='" << y << "' width='" << w << "' height='" << h << "' background-color='ff202020'/>";
    return "<block id='" + id + "' class='at" + id + "'>" + inner + "</block>";
}

/** The desk in a window: a skin with the containers the desk looks for. */
struct Desk : zindo::test::GuiTest
{
    static void SetUpTestSuite()
    {
        zindo::test::GuiTest::SetUpTestSuite();
        world = std::make_unique<World>();
    }

    static void TearDownTestSuite()
    {
        world.reset();
        zindo::test::GuiTest::TearDownTestSuite();
    }

    struct World
    {
        World()
        {
            vsp::initialise();
            velqa::MediaFormatManager::getInstance();
            {
                vmod::VModSettingsProvider provider;
                store.registerProvider (provider);
            }
            {
                velqa::BrelvoxSettingsProvider provider (0);
                store.registerProvider (provider);
            }
            velqa::setDeckModeSettings (&store);

            auto* source = maquillage::DataSourceRegistry::getInstance()->getDataSource ("data://velqa/decksLayout");
            for (auto* item : { "2 Players + 2 Samplers", "3 Players + 1 Sampler (C)", "3 Players + 1 Sampler (D)", "4 Players" })
            {
                juce::PropertySet set;
                set.setValue ("default", item);
                source->addItem (set);
            }

            centre.addStateChangeListener (&published);
            desk = velqa::createSessionComponent (&editor, store);
            centre.setHead (desk);

            juce::String styles;
            const auto deckA = block (styles, "playerA", 0, 0, 300, 200, block (styles, "innerA", 10, 10, 40, 40));
            const juce::String deckRow = deckA + block (styles, "playerB", 310, 0, 300, 200) + block (styles, "playerC", 0, 210, 300, 200)
                                       + block (styles, "playerD", 310, 210, 300, 200) + block (styles, "sampler1", 620, 0, 100, 100)
                                       + block (styles, "sampler2", 620, 110, 100, 100) + block (styles, "fx1Label", 620, 220, 100, 40)
                                       + block (styles, "fx2Label", 620, 270, 100, 40);
            const auto session = block (styles, "session", 0, 0, 740, 420, deckRow);
            const auto collection = block (styles, "collection", 0, 430, 740, 60);
            skinFile.getFile().replaceWithText ("<application><head><style>" + styles + "</style></head><body>" + session + collection
                                                + "</body></application>");

            host.setBounds (20, 20, 760, 500);
            host.setOpaque (true);
            host.addToDesktop (0);
            host.setVisible (true);
            layout = maquillage::LayoutManager::getInstance();
            layout->initialise (&host, nullptr, -1, -1, false, true);
            EXPECT_EQ (layout->load (skinFile.getFile().getFullPathName(), true, true, true), maquillage::skinBuilt);
            velqa::prepareSessionLayout();
            // The collection panel takes the keyboard as a table does.
            layout->getComponentById ("collection")->setWantsKeyboardFocus (true);
            velqa::startSessionViews();
            host.toFront (true);
            zindo::test::runMessageLoopFor (200);
        }

        ~World()
        {
            centre.setHead (nullptr);
            velqa::deleteSessionComponent();
            centre.removeStateChangeListener (&published);
            velqa::setDeckModeSettings (nullptr);
        }

        settings::SettingsManager store;
        control::ControlCenter centre;
        TestEditor editor { store };
        PublishedStates published;
        SessionComponent* desk = nullptr;
        juce::TemporaryFile skinFile { ".xml" };
        juce::Component host;
        maquillage::LayoutManager* layout = nullptr;
    };

    SessionComponent& desk() { return *world->desk; }
    settings::SettingsManager& store() { return world->store; }

    juce::Component& container (const juce::String& id)
    {
        auto* c = world->layout->getComponentById (id);
        EXPECT_NE (c, nullptr) << id;
        return *c;
    }

    /** Gives the container the keyboard focus, as a click into it does, and waits for the desk. */
    bool focus (juce::Component& c, juce::Component* holder = nullptr)
    {
        auto& expected = holder != nullptr ? *holder : c;
        c.grabKeyboardFocus();
        const bool held = zindo::test::runMessageLoopUntil ([&] { return expected.hasKeyboardFocus (true); }, 3000);
        zindo::test::runMessageLoopFor (50);
        return held;
    }

    void set (int key, const settings::PropertyValue& value) { store().setProperty (key, value); }

    struct Letters
    {
        std::array<int, 4> decks;
        std::array<int, 2> samplers, fx;
    };

    Letters letters()
    {
        Letters l {};
        for (int n = 0; n < 4; ++n)
            l.decks[static_cast<std::size_t> (n)] = desk().getDeckView (n)->getFocusState();
        for (int k = 0; k < 2; ++k)
        {
            l.samplers[static_cast<std::size_t> (k)] = desk().getSamplerView (k)->getFocusComponent().getState();
            l.fx[static_cast<std::size_t> (k)] = desk().getFxPanel (k)->getFocusLetter()->getState();
        }
        return l;
    }

    static inline std::unique_ptr<World> world;
};

//==============================================================================
TEST_F (Desk, AfterConstructionTheDecksSamplersAndViewsAreInPlace)
{
    ASSERT_EQ (velqa::getSessionComponent(), &desk());
    ASSERT_EQ (velqa::getPlayerCount(), 4);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ (velqa::getPlayer (n)->getDeckBit(), 1 << n);

    ASSERT_EQ (velqa::getSamplerCount(), 2);
    for (int k = 0; k < 2; ++k)
    {
        ASSERT_EQ (velqa::getSamplerSlotCount (k), 8);
        for (int s = 0; s < 8; ++s)
        {
            EXPECT_EQ (velqa::getSamplePlayer (k, s)->getSamplerCode(), 16 << k);
            EXPECT_EQ (velqa::getSamplePlayer (k, s)->getSlotNumber(), s + 1);
        }
    }

    auto* registry = velqa::PlayerRegistry::getInstance();
    ASSERT_NE (registry, nullptr);
    EXPECT_EQ (registry->size(), 4);

    // Each view answers its family and instance through the device mapper.
    using A = control::ControlAddress;
    auto& mapper = desk().getDeviceMapper();
    const auto answers = [&] (std::uint8_t family, std::uint8_t instance, std::uint8_t control)
    {
        control::ControlDescription d;
        return mapper.describe (A (family, instance, control), d);
    };
    EXPECT_TRUE (answers (A::audioController, 1, 1)) << "InvertControlDecks";
    EXPECT_TRUE (answers (A::syncTools, 1, 5)) << "SyncLink";
    EXPECT_TRUE (answers (A::mixer, 1, velqa::MixerComponent::decksLayout));
    EXPECT_TRUE (answers (A::recorder, 1, 1));
    for (std::uint8_t n = 1; n <= 4; ++n)
        EXPECT_TRUE (answers (A::player, n, 1)) << int (n);
    for (std::uint8_t k = 1; k <= 2; ++k)
    {
        EXPECT_TRUE (answers (A::fx, k, 1)) << int (k);
        EXPECT_TRUE (answers (A::sampler, k, 1)) << int (k);
    }
    EXPECT_FALSE (answers (A::player, 5, 1));

    for (const auto* id : { "artworkDeckC", "artworkDeckD", "extControlLeft", "extControlRight", "veriDorozorWaveFormA",
                            "veriDorozorWaveFormB", "veriDorozorWaveFormC", "veriDorozorWaveFormD", "zoomSelector", "mainSyncMeter" })
        EXPECT_TRUE (world->layout->getComponentFactory().isNativeComponentRegistered (id)) << id;

    // The HUDs' turntables are the sides' views of the desk's control-media manager.
    ASSERT_TRUE (desk().isControlMediaManagerPresent());
    auto* media = dynamic_cast<velqa::ConcreteControlMediaManager*> (desk().getControlMediaManager());
    ASSERT_NE (media, nullptr);
    for (int side = 0; side < 2; ++side)
    {
        ASSERT_NE (desk().getExternalControlHud (side), nullptr);
        EXPECT_EQ (media->getTurntableView (side), &desk().getExternalControlHud (side)->getTurntable()) << side;
    }
    EXPECT_EQ (desk().getExternalControlHud (2), nullptr);

    // Each pad has its view, registered in the skin, entered in the record and attached to its
    // sampler's controller, which follows the active pad through it.
    for (int k = 0; k < 2; ++k)
    {
        ASSERT_EQ (velqa::getSessionState().padViews.size(), 2u);
        for (int s = 0; s < 8; ++s)
        {
            auto* view = desk().getPadView (k, s);
            ASSERT_NE (view, nullptr);
            EXPECT_EQ (&view->getSamplePlayer(), velqa::getSamplePlayer (k, s));
            EXPECT_EQ (velqa::getSessionState().padViews[static_cast<std::size_t> (k)][static_cast<std::size_t> (s)], view);
            EXPECT_EQ (desk().getSamplerView (k)->padViewAt (s), view);
            const auto id = "S" + juce::String (k + 1) + "P" + juce::String (s + 1);
            for (const auto* suffix : { "-Pad", "-PlayMode" })
                EXPECT_TRUE (world->layout->getComponentFactory().isNativeComponentRegistered (id + suffix)) << id << suffix;
        }
        EXPECT_TRUE (desk().getPadView (k, 0)->isActive()) << "pad 1 is the active pad";
    }
    EXPECT_EQ (desk().getPadView (2, 0), nullptr);
    EXPECT_EQ (desk().getPadView (0, 8), nullptr);

    // The program-wide auto crossfader moves the desk mixer's crossfader.
    auto* fader = velqa::getAutoCrossFader();
    ASSERT_NE (fader, nullptr);
    EXPECT_EQ (fader->mixer.getValue().get(), velqa::getMixerRef().get());

    EXPECT_EQ (desk().getActiveDeck(), 0);
    EXPECT_EQ (velqa::getActivePlayer(), velqa::getPlayer (0));
}

TEST_F (Desk, TheCollectionPanelsControllersFollowTheDecks)
{
    auto& autoPlay = *vmod::AutoPlayController::getInstance();
    vmod::HistoryPlayerListener history;
    vmod::PreparePlayerListener prepare;
    desk().connectAutoPlay (autoPlay);
    desk().connectHistory (history);
    desk().connectPrepareList (prepare);

    EXPECT_EQ (autoPlay.firstPlayer.getValue().get(), static_cast<vmod::Player*> (velqa::getPlayer (0)));
    EXPECT_EQ (autoPlay.secondPlayer.getValue().get(), static_cast<vmod::Player*> (velqa::getPlayer (1)));
    EXPECT_EQ (autoPlay.mixer.getValue(), velqa::getMixerRef());
    const auto& listeners = autoPlay.getListeners();
    for (int k = 0; k < 2; ++k)
        EXPECT_NE (std::find (listeners.begin(), listeners.end(), desk().getSamplerView (k)), listeners.end()) << k;
    for (int n = 0; n < 2; ++n)
        EXPECT_NE (std::find (listeners.begin(), listeners.end(), desk().getDeckView (n)), listeners.end()) << "deck " << n;
    EXPECT_EQ (std::find (listeners.begin(), listeners.end(), desk().getDeckView (2)), listeners.end());
    EXPECT_NE (std::find (listeners.begin(), listeners.end(), desk().getMixerPanel()), listeners.end())
        << "the mixer locks its crossfaders while the automatic player runs";
    for (int side = 0; side < 2; ++side)
    {
        auto* hud = static_cast<tracks_db::AutoPlaylistControllerListener*> (desk().getExternalControlHud (side));
        EXPECT_NE (std::find (listeners.begin(), listeners.end(), hud), listeners.end())
            << "side " << side << ": the HUD's deck buttons wait while the automatic player runs";
        // The HUD's deck buttons come with the program's audio front end, which the program
        // makes before its window; the desk never makes it (nor opens a device) by itself.
        if (velqa::AudioIO::getInstanceWithoutCreating() != nullptr)
            EXPECT_NE (desk().getExternalControlHud (side)->getDeckButton (true), nullptr) << "the session has a front end";
        else
            EXPECT_EQ (desk().getExternalControlHud (side)->getDeckButton (true), nullptr) << "no front end: no deck buttons";
    }
    for (int n = 0; n < 4; ++n)
    {
        EXPECT_EQ (history.players[static_cast<std::size_t> (n)].getValue().get(), static_cast<vmod::Player*> (velqa::getPlayer (n)));
        EXPECT_EQ (prepare.players[static_cast<std::size_t> (n)].getValue().get(), static_cast<vmod::Player*> (velqa::getPlayer (n)));
    }
    for (int n = 0; n < 4; ++n)
    {
        history.players[static_cast<std::size_t> (n)].setValue (nullptr);
        prepare.players[static_cast<std::size_t> (n)].setValue (nullptr);
    }
}

TEST_F (Desk, ModifiersRegistersAndCommandsAreDeclared)
{
    using control::ModifierState;
    int budget = 0;
    for (int m = 1; m <= 10; ++m)
        budget += ModifierState::getModifierKind (m) == ModifierState::logicKind ? 1
                : ModifierState::getModifierKind (m) == ModifierState::selectorKind ? 3 : 0;
    EXPECT_EQ (budget, 12);
    EXPECT_EQ (ModifierState::getModifierKind (10), ModifierState::selectorKind);

    brelvox::AliasRegistry aliases;
    aliases.expandInstanceAliases (world->centre);
    for (const auto* alias : { "mod(ShiftLogic1)", "mod(ShiftLogic9)", "mod(ShiftSelector)", "reg(RegisterLogic1)", "reg(RegisterLogic8)",
                               "app(ActivateNextPlayer)", "app(ActivatePreviousPlayer)" })
    {
        control::ControlAddress address;
        EXPECT_TRUE (aliases.getAddressForAlias (alias, address)) << alias;
    }

    juce::ApplicationCommandInfo info (SessionComponent::activatePreviousPlayerCommand);
    desk().getCommandInfo (SessionComponent::activatePreviousPlayerCommand, info);
    EXPECT_EQ (info.shortName, "ActivatePreviousPlayer");
    EXPECT_EQ (info.description, "Activate previous Player");
    EXPECT_EQ (info.categoryName, "Session");

    juce::ApplicationCommandTarget::InvocationInfo other (0x20003);
    EXPECT_FALSE (desk().perform (other));
}

TEST_F (Desk, TheFocusMakesADeckActiveAndLightsItsSide)
{
    // A click of the pointer into deck B's container: the container takes the keyboard.
    auto& deckB = container ("playerB");
    // Without a window manager the window first needs the X input focus.
    const auto window = juce::String (static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (world->host.getPeer()->getNativeHandle())));
    decktest::xdotool ({ "windowfocus", "--sync", window });
    const auto centre = deckB.localPointToGlobal (deckB.getLocalBounds().getCentre());
    decktest::xdotool ({ "mousemove", juce::String (centre.x), juce::String (centre.y), "click", "1" });
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return SessionComponent::holdsFocus (&deckB); }, 3000));
    zindo::test::runMessageLoopFor (50);
    auto l = letters();
    EXPECT_EQ (l.decks, (std::array<int, 4> { 0, 2, 0, 0 }));
    EXPECT_EQ (l.samplers, (std::array<int, 2> { 0, 1 }));
    EXPECT_EQ (l.fx, (std::array<int, 2> { 0, 1 }));
    EXPECT_EQ (velqa::getActivePlayer(), velqa::getPlayer (1));
    EXPECT_EQ (velqa::getSamplePlayer (-1, 0), velqa::getSamplePlayer (1, 0));

    // Sampler 1 lights deck A's side; the active deck stays B.
    ASSERT_TRUE (focus (container ("sampler1")));
    l = letters();
    EXPECT_EQ (l.decks, (std::array<int, 4> { 1, 0, 0, 0 }));
    EXPECT_EQ (l.samplers, (std::array<int, 2> { 2, 0 }));
    EXPECT_EQ (velqa::getActivePlayer(), velqa::getPlayer (1));
    EXPECT_EQ (velqa::getSamplePlayer (-1, -1), velqa::getSamplePlayer (0, 0));

    // Outside the desk (the collection), nothing changes; nor does a second click into a deck.
    ASSERT_TRUE (focus (container ("collection")));
    EXPECT_EQ (letters().decks, l.decks);
    EXPECT_EQ (desk().getFocusedView(), (SessionComponent::FocusedView { Kind::sampler, 0 }));
    ASSERT_TRUE (focus (container ("playerD")));
    const auto afterD = letters();
    EXPECT_EQ (afterD.decks, (std::array<int, 4> { 0, 0, 0, 2 }));
    EXPECT_EQ (afterD.samplers, (std::array<int, 2> { 0, 0 })) << "deck D lights no sampler";
    EXPECT_EQ (afterD.fx, (std::array<int, 2> { 0, 1 }));
    EXPECT_EQ (velqa::getSamplePlayer (-1, 0), velqa::getSamplePlayer (0, 0)) << "current sampler index 0";
    ASSERT_TRUE (focus (container ("playerD")));
    EXPECT_EQ (letters().decks, afterD.decks);

    // A click on a child of deck A's container focuses deck A.
    ASSERT_TRUE (focus (container ("innerA"), &container ("playerA")));
    EXPECT_EQ (velqa::getActivePlayer(), velqa::getPlayer (0));
}

TEST_F (Desk, NextAndPreviousWalkTheDecksOnScreen)
{
    const auto walk = [this] (bool next)
    {
        desk().activateAdjacentPlayer (next);
        zindo::test::runMessageLoopFor (50);
        return desk().getActiveDeck();
    };

    set (SessionComponent::deckModeSetting, settings::PropertyValue (0));
    ASSERT_TRUE (focus (container ("playerA")));
    EXPECT_EQ (walk (true), 1);
    EXPECT_TRUE (SessionComponent::holdsFocus (&container ("playerB")));
    EXPECT_EQ (walk (true), 0);

    SessionComponent::setDualDecksModeAsker ([] (const juce::String&, const juce::String&) { return true; });
    set (SessionComponent::deckModeSetting, settings::PropertyValue (1));
    set (SessionComponent::playerCEnabledSetting, settings::PropertyValue (false));
    set (SessionComponent::playerDEnabledSetting, settings::PropertyValue (true));
    ASSERT_TRUE (focus (container ("playerB")));
    EXPECT_EQ (walk (true), 3);
    EXPECT_EQ (walk (true), 0);
    EXPECT_EQ (walk (false), 3);

    // Neither C nor D shown: the dual walk.
    set (SessionComponent::playerDEnabledSetting, settings::PropertyValue (false));
    ASSERT_TRUE (focus (container ("playerA")));
    EXPECT_EQ (walk (true), 1);
    EXPECT_EQ (walk (true), 0);
    EXPECT_EQ (walk (false), 1);

    // After a click elsewhere the first press only gives the focus back.
    ASSERT_TRUE (focus (container ("collection")));
    EXPECT_EQ (walk (true), 1);
    EXPECT_TRUE (SessionComponent::holdsFocus (&container ("playerB")));

    // Through the command manager, as a key would.
    EXPECT_TRUE (world->centre.getCommandManager().invokeDirectly (SessionComponent::activateNextPlayerCommand, false));
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (desk().getActiveDeck(), 0);
    set (SessionComponent::deckModeSetting, settings::PropertyValue (0));
}

TEST_F (Desk, TheDeckModesSwapTheViewsOfLinesCAndD)
{
    using A = control::ControlAddress;
    const A decksLayout (A::mixer, 1, velqa::MixerComponent::decksLayout);
    SessionComponent::setDualDecksModeAsker ([] (const juce::String&, const juce::String&) { return true; });
    set (SessionComponent::deckModeSetting, settings::PropertyValue (0));
    set (SessionComponent::playerCEnabledSetting, settings::PropertyValue (false));
    set (SessionComponent::playerDEnabledSetting, settings::PropertyValue (false));
    zindo::test::runMessageLoopFor (50);
    auto* source = maquillage::DataSourceRegistry::getInstance()->getDataSource ("data://velqa/decksLayout");
    world->editor.log.clear();

    // "4 Players" chosen in the menu in dual mode.
    source->setSelected (3, true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return world->editor.log.size() >= 3; }, 3000));
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (world->editor.log[0], "EnterQuadDecksMode");
    EXPECT_EQ (world->editor.log[1], "SwitchSamplerPlayerC");
    EXPECT_EQ (world->editor.log[2], "SwitchSamplerPlayerD");
    EXPECT_EQ (source->getFirstSelectedIndex(), 3);
    EXPECT_EQ (source->getSelection().size(), 1u);
    ASSERT_NE (world->published.last (decksLayout), nullptr);
    EXPECT_EQ (world->published.last (decksLayout)->getValue().getInteger(), 4);
    EXPECT_TRUE (desk().getDeckView (2)->getEnabledFlag());
    EXPECT_FALSE (desk().getSamplerView (0)->getEnabledFlag());

    // In quad mode, line C back to sampler 1.
    set (SessionComponent::playerCEnabledSetting, settings::PropertyValue (false));
    zindo::test::runMessageLoopFor (100);
    EXPECT_FALSE (desk().getDeckView (2)->getEnabledFlag());
    EXPECT_TRUE (desk().getSamplerView (0)->getEnabledFlag());
    EXPECT_EQ (world->published.last (decksLayout)->getValue().getInteger(), 2);
    EXPECT_EQ (source->getFirstSelectedIndex(), 1);

    // The same change in dual mode does nothing.
    set (SessionComponent::deckModeSetting, settings::PropertyValue (0));
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (world->published.last (decksLayout)->getValue().getInteger(), 0);
    const auto publishedBefore = world->published.states.size();
    set (SessionComponent::playerCEnabledSetting, settings::PropertyValue (true));
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (world->published.states.size(), publishedBefore);
    EXPECT_FALSE (desk().getDeckView (2)->getEnabledFlag());
    set (SessionComponent::playerCEnabledSetting, settings::PropertyValue (false));
}

TEST_F (Desk, DualModeAsksFirstWhenLineCOrDIsBusy)
{
    juce::StringArray asked;
    bool answer = false;
    SessionComponent::setDualDecksModeAsker ([&] (const juce::String& title, const juce::String&)
                                             {
                                                 asked.add (title);
                                                 return answer;
                                             });
    set (SessionComponent::deckModeSetting, settings::PropertyValue (1));
    set (SessionComponent::playerDEnabledSetting, settings::PropertyValue (false));

    // Nothing busy: no question.
    velqa::writeSettingFlag (false);
    EXPECT_TRUE (asked.isEmpty());
    EXPECT_FALSE (velqa::readSettingFlag());

    // Sampler 2's bank has unsaved changes: the question, and "No" keeps quad mode.
    set (SessionComponent::deckModeSetting, settings::PropertyValue (1));
    desk().setUnsavedBankQuery ([] (int sampler) { return sampler == 1; });
    velqa::writeSettingFlag (false);
    ASSERT_EQ (asked.size(), 1);
    EXPECT_EQ (asked[0], "Switch to Dual Decks mode?");
    EXPECT_TRUE (velqa::readSettingFlag());

    answer = true;
    velqa::writeSettingFlag (false);
    EXPECT_FALSE (velqa::readSettingFlag());
    desk().setUnsavedBankQuery (nullptr);
}

// A video plug-in's host object with a control device of its own.
struct FakeHost : velqa::PluginInterface
{
    FakeHost() : velqa::PluginInterface (nullptr) {}

    control::Controllable* getControlDevice() override { return withDevice ? &device : nullptr; }

    struct Device : control::Controlled
    {
        Device()
        {
            setOwnerInfo (9, 1, "Video");
            addControl (5, "VideoFader", "Video Fader", new control::TriggerMethodInputControl<Device> (*this, &Device::fire));
        }
        void fire() { ++fired; }
        int fired = 0;
    } device;
    bool withDevice = true;
};

TEST_F (Desk, TheVideoHostsDeviceAnswersAsVideoOneWhileItIsMapped)
{
    auto& desk = this->desk();
    FakeHost host;
    auto& mapper = desk.getDeviceMapper();
    const control::ControlAddress fader (9, 1, 5);
    control::ControlDescription description;
    EXPECT_FALSE (mapper.describe (fader, description));

    host.registerDevice (desk.getDeviceMapper());
    ASSERT_TRUE (mapper.describe (fader, description));
    EXPECT_EQ (description.name, "VideoFader");
    const control::Modifiers none;
    EXPECT_TRUE (mapper.perform (control::ControlCommand (fader, control::ControlAction::getTrigger()), none));
    EXPECT_EQ (host.device.fired, 1);

    host.unregisterDevice (desk.getDeviceMapper());
    EXPECT_FALSE (mapper.describe (fader, description));

    // A host without a device maps nothing.
    host.withDevice = false;
    host.registerDevice (desk.getDeviceMapper());
    EXPECT_FALSE (mapper.describe (fader, description));
}

} // namespace
