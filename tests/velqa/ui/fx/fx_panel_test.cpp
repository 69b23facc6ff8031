#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/ControlState.h"
#include "control/Modifiers.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/core/audio/MiniFxFactory.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/engine/sampler/MiniFx.h"
#include "velqa/krelix/Module.h"
#include "velqa/ui/fx/FxComponent.h"
#include "velqa/ui/player/DefaultPlayerSkin.h"
#include "velqa/ui/player/FocusComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/widgets/VelqaButton.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "velqa/ui/widgets/VelqaSlider.h"
#include "vmod/VModSettingsProvider.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using A = control::ControlAction;
using V = control::ControlValue;
using Panel = velqa::FxComponent;
using Key = velqa::BrelvoxSettingsProvider::Key;

struct Published : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override { states.push_back (state); }
    std::vector<control::ControlState> states;

    /** The ids published for the instance, in order. */
    std::vector<int> idsOf (int instance) const
    {
        std::vector<int> ids;
        for (const auto& s : states)
            if (s.getAddress().getFamily() == Panel::fxFamily && s.getAddress().getInstance() == instance)
                ids.push_back (s.getAddress().getControl());
        return ids;
    }
};

/** Two FX panels, as the desk makes them, on a real DJ mixer and two real mini effects built
    from the catalogue, in a control centre that knows their controls. */
class FxPanels : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        store.registerProvider (brelvoxSettings);
        store.registerProvider (vmodSettings);
        krelix::Module::getInstance();

        for (auto& effect : effects)
        {
            effect = new velqa::MiniFx();
            effect->build (factory, true);
        }
    }

    void TearDown() override
    {
        centre.removeStateChangeListener (&published);
        centre.setHead (nullptr);
        for (auto& panel : panels)
            if (panel != nullptr)
            {
                centre.unregisterCategory (panel->getDeviceName());
                panel.reset();
            }
    }

    Panel& make (int instance)
    {
        auto& panel = panels[(std::size_t) instance - 1];
        panel = std::make_unique<Panel> ((std::uint8_t) instance, skin, *effects[(std::size_t) instance - 1], mixer, store);
        centre.registerControls (*panel);
        // The desk chains its devices; the centre hands actions and descriptions down the chain.
        if (instance == 2 && panels[0] != nullptr)
            panels[0]->setNextControllable (panel.get());
        centre.setHead (panels[0] != nullptr ? panels[0].get() : panel.get());
        centre.removeStateChangeListener (&published);
        centre.addStateChangeListener (&published);
        return *panel;
    }

    void makeBoth()
    {
        make (1).resetToSettings();
        make (2).resetToSettings();
        settle();
    }

    static void settle()
    {
        zindo::test::runMessageLoopFor (60);
        zindo::test::deliverPostedMessages();
    }

    static control::ControlAddress address (int instance, int id)
    {
        return control::ControlAddress (Panel::fxFamily, (std::uint8_t) instance, (std::uint8_t) id);
    }

    bool perform (int instance, int id, const A& action)
    {
        return centre.perform (control::ControlCommand (address (instance, id), action), control::Modifiers());
    }

    void set (int key, int value) { store.setProperty (key, settings::PropertyValue (value)); settle(); }

    Panel& panel (int instance) { return *panels[(std::size_t) instance - 1]; }

    // The engine's vector operations, as the program installs them at start-up, before the
    // mixer is made.
    bool vectorOperations = (vsp::initialise(), true);
    control::ControlCenter centre;
    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider brelvoxSettings { 0 };
    vmod::VModSettingsProvider vmodSettings;
    velqa::MiniFxDescriptorList lists[2];
    velqa::MiniFxFactory factory { lists };
    core::Ref<velqa::MiniFx> effects[2];
    velqa::DJMixerAudioProcessor mixer;
    velqa::DefaultPlayerSkin skin;
    Published published;
    std::unique_ptr<Panel> panels[2];
};

TEST_F (FxPanels, FreshSettingsFeedTheFirstPanelFromChannelAAndTheSecondFromChannelB)
{
    makeBoth();
    EXPECT_EQ (panel (1).getInputChannel(), Panel::channelAInput);
    EXPECT_EQ (panel (2).getInputChannel(), Panel::channelBInput);
    EXPECT_EQ (mixer.getFxChannel (1), 0);
    EXPECT_EQ (mixer.getFxChannel (2), 1);
    EXPECT_EQ (panel (1).getInputSelector()->getSelectedId(), Panel::channelAInput);
    EXPECT_EQ (store.getProperty (Key::fx1InputChannel).getInt(), 2);
    EXPECT_EQ (store.getProperty (Key::fx2InputChannel).getInt(), 3);

    // Each effect selector shows the stored effect, the one its unit already had, and the
    // second panel's the one stored for it.
    set (Key::fx2Selection, 3);
    make (2).resetToSettings();
    settle();
    EXPECT_EQ (panel (1).getEffectSelector()->getSelectedId(), 1);
    EXPECT_EQ (panel (1).getEffectSelector()->getText(), panel (1).getEffectSelector()->getItemText (0));
    EXPECT_EQ (panel (2).getEffectSelector()->getSelectedId(), 3);
    EXPECT_EQ (effects[1]->getSelectedEffect(), 2);
}

TEST_F (FxPanels, AStepOfTheInputWrapsWithinTheInputsTheRoutingAndDeckModeOffer)
{
    struct Case
    {
        int routingMode, deckMode, from, step, expected;
    };
    const Case cases[] = {
        { 0, 0, Panel::channelBInput, 1, Panel::masterInput },   // 3 wraps to 1 with two decks
        { 4, 0, Panel::channelBInput, 1, Panel::channelAInput }, // external mixers never offer the master
        { 3, 0, Panel::channelAInput, -1, Panel::channelBInput },
        { 0, 1, Panel::channelDInput, 1, Panel::masterInput },
        { 0, 1, Panel::channelBInput, 1, Panel::channelCInput },
        { 4, 1, Panel::channelDInput, 1, Panel::channelAInput },
        { 0, 0, Panel::masterInput, -1, Panel::channelBInput },
    };

    makeBoth();

    for (const auto& c : cases)
    {
        set (Key::routingMode, c.routingMode);
        set (vmod::VModSettingsProvider::deckMode, c.deckMode);
        panel (1).setInputChannel (c.from);
        settle();
        ASSERT_EQ (panel (1).getInputChannel(), c.from);
        EXPECT_TRUE (perform (1, Panel::inputChannel, A (A::addInteger, V::makeInteger (c.step))));
        settle();
        EXPECT_EQ (panel (1).getInputChannel(), c.expected)
            << "routing " << c.routingMode << ", deck mode " << c.deckMode << ", from " << c.from << " by " << c.step;
        EXPECT_EQ (panel (1).getInputSelector()->getSelectedId(), c.expected);
    }
}

TEST_F (FxPanels, LeavingFourDecksMovesAPanelFedFromDeckCOrDToItsOwnChannel)
{
    set (vmod::VModSettingsProvider::deckMode, 1);
    makeBoth();

    for (int fromSecond : { Panel::channelCInput, Panel::channelDInput })
    {
        set (vmod::VModSettingsProvider::deckMode, 1);
        panel (1).setInputChannel (Panel::channelDInput);
        panel (2).setInputChannel (fromSecond);
        settle();
        set (vmod::VModSettingsProvider::deckMode, 0);

        EXPECT_EQ (panel (1).getInputChannel(), Panel::channelAInput);
        EXPECT_EQ (panel (2).getInputChannel(), Panel::channelBInput);
        EXPECT_EQ (panel (1).getInputSelector()->getSelectedId(), Panel::channelAInput);
        EXPECT_FALSE (panel (1).getInputSelector()->isItemEnabled (Panel::channelCInput));
        EXPECT_FALSE (panel (2).getInputSelector()->isItemEnabled (Panel::channelDInput));
        EXPECT_EQ (store.getProperty (Key::fx2InputChannel).getInt(), Panel::channelBInput);
    }

    // The tablet is told the items with C and D disabled.
    const auto* tablet = krelix::Module::getInstanceIfExists();
    ASSERT_NE (tablet, nullptr);
    EXPECT_FALSE (tablet->getInputMode (0, "Channel C").enabled);
    EXPECT_EQ (tablet->getInputMode (0, "Channel B").value, 3);
}

TEST_F (FxPanels, AnExternalMixerRoutingDisablesTheMasterAndMovesAPanelOffIt)
{
    makeBoth();
    panel (2).setInputChannel (Panel::masterInput);
    settle();

    set (Key::routingMode, 3);
    EXPECT_EQ (panel (2).getInputChannel(), Panel::channelBInput);
    EXPECT_FALSE (panel (2).getInputSelector()->isItemEnabled (Panel::masterInput));
    EXPECT_FALSE (panel (2).getInputItems()[0].second);
    EXPECT_EQ (krelix::Module::getInstanceIfExists()->getInputMode (1, "Master").value, 0);

    set (Key::routingMode, 0);
    EXPECT_TRUE (panel (2).getInputSelector()->isItemEnabled (Panel::masterInput));
    EXPECT_EQ (panel (2).getInputChannel(), Panel::channelBInput);
}

TEST_F (FxPanels, TheInputSelectorTakesTheColourOfItsInput)
{
    makeBoth();
    const std::pair<int, juce::uint32> colours[] = {
        { Panel::masterInput, 0xfff08730 },   { Panel::channelAInput, 0xfff0c830 }, { Panel::channelBInput, 0xfff04630 },
        { Panel::channelCInput, 0xfff0c830 }, { Panel::channelDInput, 0xfff04630 },
    };
    set (vmod::VModSettingsProvider::deckMode, 1);

    for (auto [item, argb] : colours)
    {
        panel (1).setInputChannel (item);
        EXPECT_EQ (panel (1).getInputSelector()->findColour (0x1000d00).getARGB(), argb) << item;
    }
}

TEST_F (FxPanels, SelectAndToggleTogglesTheSelectedEffectAndSwitchesAnotherOn)
{
    makeBoth();
    auto& effect = *effects[0];
    ASSERT_GT (effect.getNumEffects(), 3);

    EXPECT_TRUE (perform (1, Panel::selectAndToggle, A (A::setInteger, V::makeInteger (1))));
    EXPECT_TRUE (effect.isActive()); // the selected effect was off
    EXPECT_TRUE (perform (1, Panel::selectAndToggle, A (A::setInteger, V::makeInteger (1))));
    EXPECT_FALSE (effect.isActive());

    EXPECT_TRUE (perform (1, Panel::selectAndToggle, A (A::setInteger, V::makeInteger (3))));
    EXPECT_EQ (effect.getSelectedEffect(), 2);
    EXPECT_TRUE (effect.isActive());
    EXPECT_TRUE (perform (1, Panel::selectAndToggle, A (A::setInteger, V::makeInteger (4))));
    EXPECT_EQ (effect.getSelectedEffect(), 3);
    EXPECT_TRUE (effect.isActive());

    settle();
    V value;
    ASSERT_TRUE (panel (1).getValue (address (1, Panel::selectAndToggle), value));
    EXPECT_EQ (value.getInteger(), 4);
    EXPECT_EQ (panel (1).getEffectSelector()->getSelectedId(), 4);
    EXPECT_TRUE (panel (1).getOnOffButton()->getToggleState());
    EXPECT_EQ (store.getProperty (Key::fx1Selection).getInt(), 4);
}

TEST_F (FxPanels, SelectZeroSelectsTheLastEffectAndAnEffectlessPanelSelectsNothing)
{
    makeBoth();
    EXPECT_TRUE (perform (1, Panel::select, A (A::setInteger, V::makeInteger (0))));
    EXPECT_EQ (effects[0]->getSelectedEffect(), effects[0]->getNumEffects() - 1);
    EXPECT_TRUE (perform (1, Panel::select, A (A::setInteger, V::makeInteger (-1))));
    EXPECT_EQ (effects[0]->getSelectedEffect(), effects[0]->getNumEffects() - 2);

    // A mini effect without effects (never built) takes neither selection.
    core::Ref<velqa::MiniFx> empty (new velqa::MiniFx());
    Panel bare (2, skin, *empty, mixer, store);
    bare.selectEffect (0);
    bare.selectAndToggleEffect (3);
    EXPECT_EQ (empty->getNumEffects(), 0);
    EXPECT_FALSE (empty->isActive());
}

TEST_F (FxPanels, InputOnOffIsOutputOnlyAndItsDropToZeroRepeatsTheInputFirst)
{
    makeBoth();
    EXPECT_FALSE (perform (1, Panel::inputChannelOnOff, A (A::setInteger, V::makeInteger (2))));
    EXPECT_FALSE (panel (1).performAction (control::ControlCommand (address (1, Panel::inputChannelOnOff),
                                                                    A (A::setInteger, V::makeInteger (2))),
                                           control::Modifiers()));

    ASSERT_TRUE (perform (1, Panel::onOff, A (A::setLogic, V::makeLogic (true))));
    settle();
    published.states.clear();
    ASSERT_TRUE (perform (1, Panel::onOff, A (A::setLogic, V::makeLogic (false))));
    settle();

    auto ids = published.idsOf (1);
    // The first round follows the switch; the second the effect's own fade finishing.
    ids.resize (std::min<std::size_t> (ids.size(), 7));
    EXPECT_EQ (ids, (std::vector<int> { 3, 4, 5, 6, 7, 1, 2 }));

    for (const auto& s : published.states)
        if (s.getAddress().getControl() == Panel::inputChannelOnOff)
            EXPECT_EQ (s.getValue().getInteger(), 0);
}

TEST_F (FxPanels, TweakDepthRunsTheSkinsScriptAndPublishesControlEight)
{
    makeBoth();
    published.states.clear();
    auto* manager = maquillage::LayoutManager::getInstance();
    ASSERT_NE (manager, nullptr);

    EXPECT_TRUE (perform (1, Panel::bidimensionalFxOnOff, A (A::setLogic, V::makeLogic (false))));
    settle();
    EXPECT_FALSE (store.getProperty (Key::fxTweakDepth).getBool());
    EXPECT_TRUE (manager->getExecutedScripts().contains ("setFxToSingleMode();"));

    store.setProperty (Key::fxTweakDepth, settings::PropertyValue (true));
    settle();
    EXPECT_EQ (manager->getExecutedScripts().strings.getLast(), "setFxToDualMode();");

    int eights = 0;
    for (const auto& s : published.states)
        if (s.getAddress().getControl() == Panel::bidimensionalFxOnOff && s.getAddress().getInstance() == 1)
            ++eights;
    EXPECT_EQ (eights, 2);

    control::ControlDescription description;
    ASSERT_TRUE (panel (1).describe (address (1, 8), description));
    EXPECT_TRUE (description.hidden);
    EXPECT_EQ (description.name, "BidimensionnalFxOnOff");
    EXPECT_FALSE (panel (1).describe (address (1, 9), description));
}

TEST_F (FxPanels, AKnobMovesTheEffectAndATakeOverNoticeMarksTheAmountKnob)
{
    makeBoth();
    panel (2).getAmountSlider()->setValue (0.25, juce::sendNotificationSync);
    panel (2).getDepthSlider()->setValue (0.75, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (effects[1]->getValueX(), 0.25);
    EXPECT_DOUBLE_EQ (effects[1]->getValueY(), 0.75);

    panel (2).takeOverStateChanged (address (2, Panel::amount), V::makeNormal (0.6), V::makeNormal (0.25));
    EXPECT_NEAR (panel (2).getAmountSlider()->getMarkerValue(), 0.6, 1e-9);
    // Another panel's or another control's notice leaves the knobs alone.
    panel (2).takeOverStateChanged (address (1, Panel::amount), V::makeNormal (0.9), V::makeNormal (0.0));
    panel (2).takeOverStateChanged (address (2, Panel::select), V::makeNormal (0.9), V::makeNormal (0.0));
    EXPECT_NEAR (panel (2).getAmountSlider()->getMarkerValue(), 0.6, 1e-9);
    EXPECT_NEAR (panel (2).getDepthSlider()->getMarkerValue(), 0.75, 1e-9);
}

TEST_F (FxPanels, TheFocusLetterFollowsTheFocus)
{
    makeBoth();
    auto* letter = panel (1).getFocusLetter();
    published.states.clear();
    panel (1).setFocused (true, false);
    EXPECT_EQ (letter->getState(), 1);
    panel (1).setFocused (true, true);
    EXPECT_EQ (letter->getState(), 2);
    EXPECT_EQ (published.idsOf (1), (std::vector<int> { 1, 2 }));
    panel (1).setFocused (false, false);
    EXPECT_EQ (letter->getState(), 0);
}

} // namespace

namespace
{
/** Both panels' widgets in a window of their own, laid out as a skin's FX line would be. */
TEST_F (FxPanels, BothPanelsShowTheirWidgetsInAWindow)
{
    // The program's look draws the skin's pictures.
    velqa::VelqaLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    makeBoth();
    panel (1).setEffectOn (true);
    panel (1).setAmount (0.6);
    panel (2).setDepth (0.3);
    panel (2).setFocused (true, false);
    settle();

    juce::DocumentWindow window ("FX panels", juce::Colour (0xff1b1d20), 0);
    auto* content = new juce::Component();
    content->setSize (560, 120);

    for (int k = 0; k < 2; ++k)
    {
        auto& p = panel (k + 1);
        const int x = 10 + k * 280;
        juce::Component* widgets[] = { p.getFocusLetter(), p.getOnOffButton(), p.getEffectSelector(), p.getAmountSlider(),
                                       p.getDepthSlider(), p.getInputSelector() };
        const juce::Rectangle<int> bounds[] = { { x, 10, 30, 26 },  { x + 36, 8, 56, 30 },  { x + 98, 10, 150, 26 },
                                                { x + 20, 48, 56, 56 }, { x + 90, 48, 56, 56 }, { x + 160, 60, 100, 26 } };

        for (int w = 0; w < 6; ++w)
        {
            content->addAndMakeVisible (widgets[w]);
            widgets[w]->setBounds (bounds[w]);
        }
    }

    window.setContentNonOwned (content, true);
    window.setUsingNativeTitleBar (true);
    window.setVisible (true);
    settle();

    EXPECT_TRUE (panel (1).getOnOffButton()->isShowing());
    EXPECT_EQ (panel (1).getOnOffButton()->getState(), 1);
    EXPECT_TRUE (effects[0]->isActive());
    EXPECT_EQ (panel (1).getEffectSelector()->getText(), effects[0]->getEffect (effects[0]->getSelectedEffect()).name);

    // ZINDO_HOLD_WINDOW_MS keeps the window up for a look at the screen.
    const int hold = juce::SystemStats::getEnvironmentVariable ("ZINDO_HOLD_WINDOW_MS", "0").getIntValue();
    if (hold > 0)
        zindo::test::runMessageLoopFor (hold);

    content->removeAllChildren();
    window.clearContentComponent();
    delete content;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
