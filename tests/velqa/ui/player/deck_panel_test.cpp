// The deck panel built from the default deck skin: its buttons and selectors, the element ids it
// registers, its start-up state and reactions, and the panel in a skin on the X display, driven
// with xdotool as a user's hand would.
//
// ZINDO_DECK_PANEL_HOLD_MS keeps the window on screen that long after the last gesture, for a
// screenshot (import -window root) taken beside the test.

#include "DeckControllerTesting.h"
#include "PointerGestures.h"

#include "control/ControlCenter.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutComponentFactory.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "settings/SettingDescriptor.h"
#include "support/GuiTest.h"
#include "velqa/core/audio/DeviceMapper.h"
#include "velqa/ui/desk/MaquillageLayoutSettings.h"
#include "velqa/ui/player/DefaultPlayerSkin.h"
#include "velqa/ui/player/FocusComponent.h"
#include "velqa/ui/player/LoopLengthSelectors.h"
#include "velqa/ui/player/PitchWidgets.h"
#include "velqa/ui/player/PeakView.h"
#include "velqa/ui/player/PlayerComponent.h"
#include "velqa/ui/player/TimeDisplay.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "support/RequireDisplay.h"

#include <gtest/gtest.h>

namespace
{

using velqa::DefaultPlayerSkin;
using velqa::PlayerComponent;
using velqa::VelqaButton;
using Layout = velqa::MaquillageLayoutSettings;

using decktest::xdotool;

void clickAt (juce::Component& component)
{
    const auto centre = component.localPointToGlobal (component.getLocalBounds().getCentre());
    xdotool ({ "mousemove", juce::String (centre.x), juce::String (centre.y), "click", "1" });
}

/** Every role's image of the two buttons is the same picture. */
bool sameImages (const VelqaButton& a, const VelqaButton& b)
{
    for (int role = 0; role < 60; ++role)
    {
        const auto ia = vice::findImage (a.getImages(), role), ib = vice::findImage (b.getImages(), role);

        if (ia.isValid() != ib.isValid() || (ia.isValid() && ia.getPixelData() != ib.getPixelData()))
            return false;
    }

    return true;
}

//==============================================================================
struct DeckSkin : zindo::test::GuiTest
{
    DefaultPlayerSkin skin;
};

TEST_F (DeckSkin, DecksAAndCShareTheirLookAsDoBAndDButTheFocusLetter)
{
    using Make = std::unique_ptr<VelqaButton> (DefaultPlayerSkin::*) (std::uint8_t);
    const Make makers[] = { &DefaultPlayerSkin::createPlayPauseButton, &DefaultPlayerSkin::createCueButton,
                            &DefaultPlayerSkin::createVinylModeButton, &DefaultPlayerSkin::createLoopButton,
                            &DefaultPlayerSkin::createSmartSeekBackButton, &DefaultPlayerSkin::createAutoLoopShrinkButton };

    for (auto make : makers)
    {
        auto a = (skin.*make) (1), c = (skin.*make) (4), b = (skin.*make) (2), d = (skin.*make) (8);
        EXPECT_TRUE (sameImages (*a, *c)) << a->getName();
        EXPECT_TRUE (sameImages (*b, *d)) << b->getName();
        EXPECT_FALSE (sameImages (*a, *b)) << a->getName();
    }

    auto focusA = skin.createFocusComponent (1), focusC = skin.createFocusComponent (4);
    EXPECT_NE (focusA->getImage (1).getPixelData(), focusC->getImage (1).getPixelData()) << "each deck shows its own letter";
    EXPECT_TRUE (focusA->getImage (0).isValid() && focusA->getImage (2).isValid());
}

TEST_F (DeckSkin, ButtonsHaveTheirNamesTextsTooltipsAndStates)
{
    auto relative = skin.createRelativeModeButton (1);
    relative->setState (2, false);
    relative->nextState (false);
    EXPECT_EQ (relative->getState(), 0) << "the warning state steps back to 0";
    relative->nextState (false);
    EXPECT_EQ (relative->getState(), 1);

    auto play = skin.createPlayPauseButton (1);
    auto toggle = skin.createAutoLoopToggle (1);
    EXPECT_FALSE (play->getClickingTogglesState());
    EXPECT_TRUE (toggle->getClickingTogglesState());
    play->triggerClick();
    toggle->triggerClick();
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (play->getState(), 0);
    EXPECT_TRUE (toggle->getToggleState());

    auto shrink = skin.createAutoLoopShrinkButton (2);
    auto extend = skin.createAutoLoopExtendButton (2);
    EXPECT_EQ (shrink->getText (0), "AutoLoopDecrement");
    EXPECT_EQ (shrink->getText (1), "AutoLoopDecrement");
    EXPECT_EQ (extend->getText (0), "+");

    int width = 0, height = 0;
    skin.getDefaultSize (width, height);
    EXPECT_EQ (juce::Point<int> (width, height), juce::Point<int> (468, 250));

    // The tooltips name the keys of the built-in keyboard mapping.
    EXPECT_EQ (play->getTooltip(), "Play/Pause (Return plays the current deck)");
    EXPECT_EQ (skin.createCueButton (1)->getTooltip(), "Cue/Stop (C on the current deck)");

    for (int i = 0; i < 8; ++i)
    {
        const juce::String n (i + 1);
        EXPECT_EQ (skin.createLocatorButton (i, 1)->getTooltip(), "Set/Play Locator " + n + " (" + n + ")");
        auto clear = skin.createDelocatorButton (i, 1);
        EXPECT_EQ (clear->getTooltip(), "Reset Locator " + n + " (shift + " + n + ")");
        EXPECT_EQ ((int) clear->getProperties()["id"], i);
    }

    EXPECT_EQ (skin.createLocatorButton (8, 1)->getTooltip(), "");
}

TEST_F (DeckSkin, AMiniFxSelectorListsUnavailableEntriesDisabledAmongTheOthers)
{
    const std::vector<velqa::PlayerSkin::Entry> entries { { "Echo", true }, { "Video", false }, { "Flanger", true } };
    auto effects = skin.createFxSelector (entries);
    ASSERT_EQ (effects->getNumItems(), 3);
    EXPECT_EQ (effects->getItemText (1), "Video");
    EXPECT_EQ (effects->getItemId (0), 1);
    EXPECT_EQ (effects->getItemId (1), 3 + 1) << "count + position";
    EXPECT_EQ (effects->getItemId (2), 2);
    EXPECT_FALSE (effects->isItemEnabled (4));
    EXPECT_TRUE (effects->isItemEnabled (2));
    EXPECT_EQ (effects->getTooltip(), "Select FX");

    // A name the box has to shorten is told whole above the tooltip, on the box and its text.
    effects->setSelectedId (2, juce::dontSendNotification);
    effects->setBounds (0, 0, 50, 16);
    EXPECT_EQ (effects->getTooltip(), "Flanger\nSelect FX");
    for (auto* child : effects->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            EXPECT_EQ (label->getTooltip(), "Flanger\nSelect FX");
    effects->setBounds (0, 0, 300, 16);
    EXPECT_EQ (effects->getTooltip(), "Select FX");

    auto inputs = skin.createFxInputSelector (entries, { 7, 8, 9 });
    EXPECT_EQ (inputs->getItemId (0), 7);
    EXPECT_EQ (inputs->getItemId (1), 4);
    EXPECT_EQ (inputs->getItemId (2), 9);
    EXPECT_FALSE (inputs->isItemEnabled (4));
}

//==============================================================================
/** Declares the program keys the deck view reads. */
void declare (decktest::DeckSettings& settings, int key, const juce::String& name, const settings::PropertyValue& value)
{
    settings::SettingDescriptor descriptor (key);
    descriptor.declareSimple (name, value);
    settings.store.addDescriptor (descriptor);
    settings.keys[name] = key;
}

// Deck A playing a generated track, its panel built from the default skin and placed by a skin
// of the deck's element ids in a window.
struct DeckPanel : decktest::DeckFixture
{
    static void SetUpTestSuite() { zindo::test::requireDisplay(); }

    DeckPanel()
    {
        declare (settingsStore, Layout::deckModeSetting, "Deck Mode", settings::PropertyValue (0));
        declare (settingsStore, Layout::syncLinkSetting, "Sync Link", settings::PropertyValue (false));
        declare (settingsStore, velqa::TimeDisplay::leftSideSetting, "Player A Time Display", settings::PropertyValue (false));
        settingsStore.declare ("pitchRangePlayerAv2", settings::PropertyValue (0));
        deck->stopFollowingSettings();
        deck->followSettings (settingsStore.store);

        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        DefaultPlayerSkin skin;
        view = std::make_unique<PlayerComponent> (*deck, 1, DefaultPlayerSkin::deckColour (1), "Deck A", skin);
        mapper.addDevice (view.get(), 1, 1);
        centre.setHead (&mapper);
        centre.registerControls (*view);
    }

    ~DeckPanel() override
    {
        if (layout != nullptr)
            layout->unload (true, true, true);

        // The manager stays for the next test (it is made once per process); the views it was
        // given go with this one.
        view.reset();
        centre.setHead (nullptr);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** The skin: the deck's area with its transport, readouts, loop section and locators. */
    void showInWindow()
    {
        juce::String body, styles;
        const auto place = [&body, &styles] (const juce::String& id, int x, int y, int w, int h)
        {
            const auto rule = "at" + id.removeCharacters ("-");
            styles << "<" << rule << " x='" << x << "' y='" << y << "' width='" << w << "' height='" << h << "'/>";
            body << "<block id='" << id << "' class='" << rule << "'/>";
        };

        place ("infoSlotA", 8, 6, 300, 44);
        place ("timeA", 316, 6, 144, 24);
        place ("bpmDisplayA", 316, 32, 90, 30);
        place ("pitchDisplayA", 408, 36, 56, 20);
        place ("focusLetterA", 8, 54, 36, 36);
        place ("peakviewA", 50, 56, 360, 24);
        place ("pitchSliderA", 420, 62, 43, 120);
        place ("pitchModeA", 320, 88, 47, 14);
        place ("bendDownA", 370, 88, 22, 14);
        place ("bendUpA", 394, 88, 22, 14);
        place ("scratchModeA", 300, 88, 15, 15);
        place ("zoomInA", 250, 88, 15, 15);
        place ("zoomOutA", 268, 88, 15, 15);
        place ("zoomResetA", 232, 88, 15, 15);
        place ("scrollModeA", 214, 88, 15, 15);
        place ("loopInA", 8, 110, 25, 14);
        place ("loopOutA", 36, 110, 25, 14);
        place ("loopOnOffA", 64, 110, 53, 14);
        place ("autoLoopDecrementButtonA", 124, 104, 19, 31);
        place ("infoAutoLoopA", 146, 104, 54, 31);
        place ("autoLoopIncrementButtonA", 203, 104, 19, 31);
        place ("seekBackwardA", 232, 110, 19, 31);
        place ("seekLengthA", 254, 110, 54, 31);
        place ("seekForwardA", 311, 110, 19, 31);

        for (int n = 1; n <= 8; ++n)
        {
            const int x = 8 + (n - 1) % 4 * 100, y = n <= 4 ? 146 : 166;
            place ("locator" + juce::String (n) + "-A", x, y, 76, 16);
            place ("delocator" + juce::String (n) + "-A", x + 78, y, 15, 15);
        }

        place ("cuePauseSlotA", 8, 196, 54, 31);
        place ("playPauseSlotA", 70, 196, 54, 31);
        place ("syncMeterA", 132, 196, 31, 31);
        place ("waveformZoneA", 176, 190, 236, 52);
        body << "<button id='pitchRangeSelectorA' class='atpitchRangeSelectorA'/><button id='SyncA' class='atSyncA'/>"
                "<block id='ctlExtern' switchId='controlA' switchCaseId='extern'/>"
                "<block id='ctlIntern' switchId='controlA' switchCaseId='intern' defaultCase='1'/>";
        styles << "<atpitchRangeSelectorA x='370' y='104' width='40' height='14'/><atSyncA x='420' y='196' width='40' height='20'/>";

        skinFile.getFile().replaceWithText ("<application><head><style><deck width='468' height='250' background-color='ff121212'/>"
                                            + styles + "</style></head><body class='deck'><block id='playerA' class='deck'>" + body
                                            + "</block></body></application>");

        host.setBounds (40, 40, 468, 250);
        host.setOpaque (true);
        host.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        host.setVisible (true);
        layout = maquillage::LayoutManager::getInstance();
        ASSERT_NE (layout, nullptr);
        layout->initialise (&host, nullptr, -1, -1, false, true);
        ASSERT_EQ (layout->load (skinFile.getFile().getFullPathName(), true, true, true), maquillage::skinBuilt);
        view->start();
        host.toFront (true);
        zindo::test::runMessageLoopFor (300);
    }

    juce::Component& placed (const juce::String& id)
    {
        auto* element = layout->getComponentById (id, true);
        EXPECT_NE (element, nullptr) << id;
        return *element;
    }

    velqa::VelqaLookAndFeel look;
    control::ControlCenter centre;
    velqa::DeviceMapper mapper;
    std::unique_ptr<PlayerComponent> view;
    juce::TemporaryFile skinFile { ".xml" };
    juce::Component host;
    maquillage::LayoutManager* layout = nullptr;
};

TEST_F (DeckPanel, TheDeckRegistersItsFiftyNineElementIdsAndKeepsItsSettingsUnderItsLetter)
{
    const auto ids = PlayerComponent::getElementIds ("C");
    ASSERT_EQ (ids.size(), 59);
    const juce::StringArray golden { "playPauseSlotC", "cuePauseSlotC", "flexibleCtrlC", "relativeCtrlC", "absoluteCtrlC", "focusLetterC",
                                     "scratchModeC", "zoomInC", "zoomOutC", "zoomResetC", "scrollModeC", "infoSlotC", "timeC", "bendUpC",
                                     "bendDownC", "pitchDisplayC", "pitchSliderC", "pitchModeC", "bpmDisplayC", "syncMeterC" };

    for (int i = 0; i < golden.size(); ++i)
        EXPECT_EQ (ids[i], golden[i]);

    EXPECT_TRUE (ids.contains ("locator8-C"));
    EXPECT_TRUE (ids.contains ("delocator8-C"));
    EXPECT_EQ (ids[20], "locator1-C");
    EXPECT_EQ (ids[21], "delocator1-C");
    EXPECT_EQ (ids[36], "loopOnOffC");
    EXPECT_EQ (ids[47], "hideShowGridEditC");
    EXPECT_EQ (ids[58], "infoAutoLoopC");

    EXPECT_EQ (PlayerComponent::getSettingNames (4).pitchRange, "pitchRangePlayerC");
    EXPECT_EQ (PlayerComponent::getSettingNames (1).pitchRange, "pitchRangePlayerAv2");
    EXPECT_EQ (PlayerComponent::getSettingNames (2).pitchRange, "pitchRangePlayerBv2");
    EXPECT_EQ (PlayerComponent::getSettingNames (8).brakeTime, "Brake Time D");

    // Every widget of deck A is registered: the skin places each of them.
    auto* layoutManager = maquillage::LayoutManager::getInstance();
    ASSERT_NE (layoutManager, nullptr);

    for (const auto& id : PlayerComponent::getElementIds ("A"))
        EXPECT_TRUE (layoutManager->getComponentFactory().isNativeComponentRegistered (id)) << id;
}

TEST_F (DeckPanel, ThePanelStartsCentredAndFollowsItsDeck)
{
    const auto& w = view->getWidgets();
    ASSERT_NE (w.pitchSlider, nullptr);
    EXPECT_DOUBLE_EQ (w.pitchSlider->getValue(), 0.5);

    // The overview's grid layers follow the deck's beat-grid controller.
    ASSERT_NE (w.peakView, nullptr);
    for (auto* layer : w.peakView->getBeatGridListeners())
        EXPECT_EQ (layer->getController(), w.beatGrid.get());
    EXPECT_EQ (velqa::PitchDisplay::pitchText (w.pitchDisplay->getRatio(), 3, 2), " 0.00");
    EXPECT_EQ (w.autoLoop->getText(), "4");

    // A pitch notice while the user drags the slider leaves the slider under the hand.
    view->sliderDragStarted (w.pitchSlider.get());
    w.pitchSlider->setValue (0.3, juce::dontSendNotification);
    view->pitchChanged (deck.get(), 0.7, 0.97, false);
    EXPECT_DOUBLE_EQ (w.pitchSlider->getValue(), 0.3);
    view->sliderDragEnded (w.pitchSlider.get());
    view->pitchChanged (deck.get(), 0.7, 0.97, false);
    EXPECT_DOUBLE_EQ (w.pitchSlider->getValue(), 0.7);

    // A stored pitch range outside 0 to 6 is written back within it.
    for (const auto& [stored, kept] : { std::pair { 9, 6 }, std::pair { -2, 0 } })
    {
        settingsStore.set ("pitchRangePlayerAv2", settings::PropertyValue (stored));
        EXPECT_EQ (settingsStore.store.getProperty (settingsStore.key ("pitchRangePlayerAv2")).getInt(), kept) << stored;
    }

    // The slip state runs the skin's script for the deck.
    auto* layoutManager = maquillage::LayoutManager::getInstance();
    view->slipStateChanged (deck.get(), true, true);
    EXPECT_EQ (layoutManager->getExecutedScripts().strings.getLast(), "changeSlipAState(2);");

    // Stop turns the outputs off.
    view->stop();
    EXPECT_FALSE (view->isStarted());
}

TEST_F (DeckPanel, ClicksOnThePanelPlayTheDeckAndSwitchItsTime)
{
    ASSERT_TRUE (loadThroughPort (track ("tone.wav", 30.0)));
    startDevice();
    showInWindow();

    // The skin's pitch range selector holds the seven ranges, the first selected; its sync button
    // flashes for the deck; the deck's area has the deck's colour.
    auto* selector = dynamic_cast<maquillage::StylableImageButtonComponent*> (layout->getComponentById ("pitchRangeSelectorA")->getChild (0));
    ASSERT_NE (selector, nullptr);
    const char* ranges[] = { "4%", "6%", "8%", "10%", "16%", "32%", "100%" };

    for (int id = 1; id <= 7; ++id)
    {
        ASSERT_TRUE (selector->hasItem (id)) << id;
        EXPECT_EQ (selector->findItem (id)->text, ranges[id - 1]);
    }

    EXPECT_EQ (selector->getSelectedId(), 1);
    EXPECT_EQ (view->getBlinkers().getSyncFlasher().getButton(), layout->getComponentById ("SyncA")->getChild (0));
    EXPECT_EQ (view->findDeckElement()->findColour (PlayerComponent::deckElementColourId), DefaultPlayerSkin::deckColour (1));

    auto& play = placed ("playPauseSlotA");
    ASSERT_TRUE (play.isShowing());
    EXPECT_FALSE (deck->isPlaying());
    clickAt (play);
    ASSERT_TRUE (pumpUntil ([&] { return deck->isPlaying(); }, 3000));
    ASSERT_TRUE (pumpUntil ([&] { return view->getWidgets().playPause->getToggleState(); }, 3000)) << "the button is lit";

    auto& time = placed ("timeA");
    const bool before = view->getWidgets().time->isRemainingMode();
    clickAt (time);
    pumpUntil ([&] { return view->getWidgets().time->isRemainingMode() != before; }, 2000);
    EXPECT_NE (view->getWidgets().time->isRemainingMode(), before);
    EXPECT_EQ (settingsStore.store.getProperty (velqa::TimeDisplay::leftSideSetting).getBool(), ! before) << "the side's setting is written";

    // Deck A's small play buttons: the right side is set to control deck A, but the timecode input
    // reports 4 channels where input mode 2 needs 6, so deck A stays in the program's hands.
    settingsStore.store.setExternalControlSupported();
    declare (settingsStore, 0xff020001, "Input Routing", settings::PropertyValue (2));
    declare (settingsStore, 0xff020031, "Control Deck Right", settings::PropertyValue (true));
    declare (settingsStore, 0xff020047, "Right Deck controls A", settings::PropertyValue (true));
    const int already = layout->getExecutedScripts().size();
    view->setTimecodeChannels (4);
    const auto scripts = layout->getExecutedScripts();
    ASSERT_EQ (scripts.size(), already + 2);
    EXPECT_EQ (scripts[already], "setComponentVisibility('deckButtonsWrapperA', false)");
    EXPECT_EQ (scripts[already + 1], "updateMiniPlayButtonsVisibility()");
    EXPECT_EQ (layout->getCurrentCase ("controlA"), "intern");
    view->setTimecodeChannels (6);
    EXPECT_EQ (layout->getCurrentCase ("controlA"), "extern");
    EXPECT_EQ (layout->getExecutedScripts()[already + 2], "setComponentVisibility('deckButtonsWrapperA', true)");

    // Deck C never touches its small play buttons.
    velqa::Player deckC (2);
    deckC.followSettings (settingsStore.store);
    {
        PlayerComponent viewC (deckC, 3);
        const int count = layout->getExecutedScripts().size();
        viewC.setTimecodeChannels (6);
        EXPECT_EQ (layout->getExecutedScripts().size(), count);
    }
    deckC.stopFollowingSettings();

    if (const auto hold = juce::SystemStats::getEnvironmentVariable ("ZINDO_DECK_PANEL_HOLD_MS", {}).getIntValue(); hold > 0)
        pumpUntil ([] { return false; }, hold);
}

} // namespace
