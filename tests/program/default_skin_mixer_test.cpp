#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/Modifiers.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "program/SkinBinaryData.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/ui/mixer/DefaultMixerSkin.h"
#include "velqa/ui/mixer/MixerComponent.h"
#include "velqa/ui/mixer/VuMeters.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/widgets/VelqaSlider.h"
#include "vmod/DeckMode.h"
#include "vmod/VModSettingsProvider.h"
#include "vsp/Vsp.h"

#include "ScreenGrab.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using velqa::MixerComponent;
using A = control::ControlAction;
using V = control::ControlValue;
using Key = velqa::BrelvoxSettingsProvider::Key;

/** The built-in skin in a window of its own, with the mixer panel on a real DJ mixer, as the desk
    puts them together. */
class DefaultSkinMixer : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        vsp::initialise();
        store.registerProvider (brelvoxSettings);
        store.registerProvider (vmodSettings);
        velqa::setDeckModeSettings (&store);

        panel = std::make_unique<MixerComponent> (&mixer, std::uint8_t { 1 }, skin, &store);
        centre.setHead (panel.get());
        centre.registerControls (*panel);

        manager = maquillage::LayoutManager::getInstance();
        ASSERT_NE (manager, nullptr);
        manager->createScriptHost();

        window = std::make_unique<juce::DocumentWindow> ("Zindo", juce::Colour (0xff16181c), 0, true);
        window->setUsingNativeTitleBar (false);
        window->setTitleBarHeight (0);
        window->setBounds (0, 0, 1280, 720);
        manager->setHostComponent (window.get());
        ASSERT_EQ (manager->build (std::make_unique<brelvox::SkinBinaryData>(), true, true, true), maquillage::skinBuilt);
        window->setVisible (true);
        panel->initialiseAfterLayout();
        zindo::test::runMessageLoopFor (100);
    }

    void TearDown() override
    {
        manager->unload (true, true, true);
        manager->setHostComponent (nullptr);
        window.reset();
        centre.setHead (nullptr);
        panel.reset();
        velqa::setDeckModeSettings (nullptr);
    }

    /** The bounds of the widget in the mixer panel block's coordinates; empty when it is not
        shown there. */
    juce::Rectangle<int> placeOf (juce::Component* widget)
    {
        auto* mixerPanel = manager->getComponentById ("mixerPanel");
        if (widget == nullptr || mixerPanel == nullptr || ! widget->isShowing() || ! mixerPanel->isParentOf (widget))
            return {};
        return mixerPanel->getLocalArea (widget, widget->getLocalBounds());
    }

    /** The master output's level for a constant 0.5 on deck A's input, after the engine settled. */
    float masterLevelOfDeckA()
    {
        constexpr int block = 256;
        mixer.prepareToPlay (44100.0, block);
        juce::AudioBuffer<float> buffer (velqa::DJMixerAudioProcessor::inputChannelCount, block);

        for (int n = 0; n < 40; ++n)
        {
            buffer.clear();
            for (int side = 0; side < 2; ++side)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (2 + side), 0.5f, block);
            mixer.process (buffer);
        }

        return buffer.getSample (2, block - 1);
    }

    void drag (juce::Component& widget, juce::Point<float> from, juce::Point<float> to)
    {
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        const auto event = [&] (juce::Point<float> at, bool dragged)
        {
            return juce::MouseEvent (source, at, left, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &widget, &widget, now, from, now, 1, dragged);
        };
        widget.mouseDown (event (from, false));
        widget.mouseDrag (event ((from + to) / 2.0f, true));
        widget.mouseDrag (event (to, true));
        widget.mouseUp (event (to, true));
    }

    control::ControlCenter centre;
    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider brelvoxSettings { 0 };
    vmod::VModSettingsProvider vmodSettings;
    velqa::DJMixerAudioProcessor mixer;
    velqa::DefaultMixerSkin skin;
    std::unique_ptr<MixerComponent> panel;
    maquillage::LayoutManager* manager = nullptr;
    std::unique_ptr<juce::DocumentWindow> window;
};

TEST_F (DefaultSkinMixer, PlacesEveryWidgetOfTheTwoChannelsInsideTheMixerAndHidesCAndD)
{
    auto* mixerPanel = manager->getComponentById ("mixerPanel");
    ASSERT_NE (mixerPanel, nullptr);
    EXPECT_EQ (mixerPanel->getWidth(), 212);
    EXPECT_EQ (mixerPanel->getHeight(), 300);
    ASSERT_NE (panel->getSkinMixerComponent(), nullptr);
    EXPECT_TRUE (panel->getSkinMixerComponent()->isParentOf (mixerPanel));

    std::vector<std::pair<juce::String, juce::Component*>> shown {
        { "crossfader", panel->getSlider (MixerComponent::crossfaderWidget) },
        { "masterVolume", panel->getSlider (MixerComponent::masterVolumeWidget) },
        { "cueVolume", panel->getSlider (MixerComponent::monitorVolumeWidget) },
        { "cueMix", panel->getSlider (MixerComponent::cueMixWidget) },
        { "masterVuMeter", panel->getMeter (-1) },
    };
    for (int channel : { 0, 1 })
    {
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + channel));
        for (const auto& [name, widget] : { std::pair { "fader", MixerComponent::faderWidget }, std::pair { "cueSwitch", MixerComponent::cueSwitchWidget },
                                            std::pair { "gainKnob", MixerComponent::gainKnobWidget }, std::pair { "trebleKnob", MixerComponent::trebleKnobWidget },
                                            std::pair { "midKnob", MixerComponent::midKnobWidget }, std::pair { "bassKnob", MixerComponent::bassKnobWidget },
                                            std::pair { "filterKnob", MixerComponent::filterKnobWidget } })
            shown.emplace_back (name + letter, panel->getChannelWidget (channel, widget));
        shown.emplace_back ("meter" + letter + "View", panel->getMeter (channel));
    }

    juce::RectangleList<int> taken;
    for (const auto& [id, widget] : shown)
    {
        const auto place = placeOf (widget);
        EXPECT_FALSE (place.isEmpty()) << id;
        EXPECT_TRUE (mixerPanel->getLocalBounds().contains (place)) << id << " " << place.toString();
        EXPECT_FALSE (taken.intersects (place)) << id << " overlaps another widget at " << place.toString();
        taken.add (place);
    }

    for (int channel : { 2, 3 })
        EXPECT_FALSE (panel->getChannelWidget (channel, MixerComponent::faderWidget)->isShowing()) << channel;

    // The desk's decks C and D are hidden: the routing modes pick the two-channel layouts.
    store.setProperty (Key::routingMode, settings::PropertyValue (3));
    EXPECT_FALSE (panel->getMeter (-1)->isShowing()) << "an external mixer meters the master";
    EXPECT_FALSE (manager->getComponentById ("cueBlock")->isVisible());
    store.setProperty (Key::routingMode, settings::PropertyValue (1));
    EXPECT_TRUE (panel->getMeter (-1)->isShowing());
    EXPECT_TRUE (manager->getComponentById ("cueBlock")->isVisible());
    EXPECT_FALSE (panel->getChannelWidget (2, MixerComponent::faderWidget)->isShowing());
}

TEST_F (DefaultSkinMixer, FourChannelsShareTheMixerWhenTheSkinAsks)
{
    manager->executeScript ("setMixerLayout(1);");
    auto* mixerPanel = manager->getComponentById ("mixerPanel");

    juce::RectangleList<int> taken;
    for (int channel = 0; channel < 4; ++channel)
        for (auto widget : { MixerComponent::faderWidget, MixerComponent::cueSwitchWidget, MixerComponent::gainKnobWidget,
                             MixerComponent::trebleKnobWidget, MixerComponent::midKnobWidget, MixerComponent::bassKnobWidget,
                             MixerComponent::filterKnobWidget })
        {
            const auto place = placeOf (panel->getChannelWidget (channel, widget));
            EXPECT_FALSE (place.isEmpty()) << channel << " " << widget;
            EXPECT_TRUE (mixerPanel->getLocalBounds().contains (place)) << channel << " " << widget;
            EXPECT_FALSE (taken.intersects (place)) << channel << " " << widget << " at " << place.toString();
            taken.add (place);
        }

    EXPECT_LT (placeOf (panel->getChannelWidget (0, MixerComponent::gainKnobWidget)).getX(),
               placeOf (panel->getChannelWidget (2, MixerComponent::gainKnobWidget)).getX())
        << "A, C on the left, D, B on the right";
    EXPECT_LT (placeOf (panel->getChannelWidget (3, MixerComponent::gainKnobWidget)).getX(),
               placeOf (panel->getChannelWidget (1, MixerComponent::gainKnobWidget)).getX());

    // Each strip names its deck under it, the letters in the strips' order.
    int lastX = -1;
    for (const auto* letter : { "letterA", "letterC", "letterD", "letterB" })
    {
        auto* label = manager->getComponentById (letter);
        ASSERT_NE (label, nullptr) << letter;
        EXPECT_TRUE (label->isShowing()) << letter;
        const auto place = placeOf (label);
        EXPECT_TRUE (mixerPanel->getLocalBounds().contains (place)) << letter;
        EXPECT_FALSE (taken.intersects (place)) << letter << " at " << place.toString();
        EXPECT_GT (place.getX(), lastX) << letter;
        lastX = place.getX();
    }

    manager->executeScript ("setMixerCuesVisibility(false);");
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_FALSE (panel->getChannelWidget (channel, MixerComponent::cueSwitchWidget)->isShowing()) << channel;

    manager->executeScript ("setMixerCuesVisibility(true); setMixerLayout(0);");
    EXPECT_FALSE (panel->getChannelWidget (3, MixerComponent::faderWidget)->isShowing());
    EXPECT_FALSE (manager->getComponentById ("letterC")->isShowing());
    EXPECT_TRUE (manager->getComponentById ("letterB")->isShowing());
    EXPECT_TRUE (panel->getChannelWidget (1, MixerComponent::cueSwitchWidget)->isShowing());
    EXPECT_EQ (placeOf (panel->getChannelWidget (0, MixerComponent::faderWidget)).getHeight(), 108);

    manager->executeScript ("disableCrossFaders(true)");
    EXPECT_FALSE (manager->getComponentById ("crossfader")->isEnabled());
    manager->executeScript ("disableCrossFaders(false)");
    EXPECT_TRUE (manager->getComponentById ("crossfader")->isEnabled());
}

TEST_F (DefaultSkinMixer, AFaderMovedOnScreenChangesWhatTheAudioPathAppliesAndTheControlCentreMovesIt)
{
    auto* fader = dynamic_cast<velqa::VelqaSlider*> (panel->getChannelWidget (0, MixerComponent::faderWidget));
    ASSERT_NE (fader, nullptr);
    ASSERT_TRUE (fader->isShowing());
    const float full = masterLevelOfDeckA();
    ASSERT_GT (full, 0.1f);

    // The user drags channel A's fader from the top to half-way down.
    const auto track = fader->getLocalBounds().toFloat();
    const float top = (float) fader->getPositionOfValue (1.0), middle = (float) fader->getPositionOfValue (0.5);
    drag (*fader, { track.getCentreX(), top }, { track.getCentreX(), middle });
    EXPECT_NEAR (fader->getValue(), 0.5, 0.05);
    EXPECT_FLOAT_EQ (mixer.getChannelFader (1)->getLevel (false), (float) fader->getValue());

    const float lowered = masterLevelOfDeckA();
    EXPECT_LT (lowered, full * 0.75f) << "the fader's gain reaches the master";
    EXPECT_GT (lowered, 0.0f);

    // A controller sets the fader through the control centre: the engine moves, and the fader
    // on screen follows its change message.
    ASSERT_TRUE (centre.perform (control::ControlCommand (control::ControlAddress (2, 1, 11), A (A::setNormal, V::makeNormal (1.0))),
                                 control::Modifiers()));
    zindo::test::runMessageLoopFor (60);
    EXPECT_DOUBLE_EQ (fader->getValue(), 1.0);
    EXPECT_NEAR (masterLevelOfDeckA(), full, 1e-4f);

    // The crossfader dragged to the right silences deck A (the left side) through the Mix curve.
    auto* crossfader = panel->getSlider (MixerComponent::crossfaderWidget);
    const auto line = crossfader->getLocalBounds().toFloat();
    drag (*crossfader, { (float) crossfader->getPositionOfValue (0.5), line.getCentreY() },
          { (float) crossfader->getPositionOfValue (1.0), line.getCentreY() });
    EXPECT_NEAR (crossfader->getValue(), 1.0, 0.02);
    EXPECT_NEAR (masterLevelOfDeckA(), 0.0f, 0.02f);
}

TEST_F (DefaultSkinMixer, ShowsInAWindow)
{
    // Levels on the meters, and the channels set as a DJ would.
    panel->setCrossfader (0.35);
    mixer.setBassGain (0.3f, 2);
    mixer.setFilter (0.7, 1);
    mixer.getCueing (1)->setEnabled (true);
    mixer.setChannelVolume (0.8f, 2);
    zindo::test::runMessageLoopFor (80);

    constexpr int block = 512;
    mixer.prepareToPlay (44100.0, block);
    juce::AudioBuffer<float> buffer (velqa::DJMixerAudioProcessor::inputChannelCount, block);
    for (int n = 0; n < 20; ++n)
    {
        buffer.clear();
        for (int input : { 2, 3, 6, 7 })
            for (int i = 0; i < block; ++i)
                buffer.setSample (input, i, (input < 6 ? 0.7f : 0.35f) * (float) std::sin (0.0628 * (n * block + i)));
        mixer.process (buffer);
    }
    zindo::test::runMessageLoopFor (150);

    EXPECT_TRUE (panel->getMeter (0)->isShowing());
    EXPECT_TRUE (window->isShowing());

    // A reference picture on request: ZINDO_MIXER_SCREENSHOT names the file.
    const auto path = juce::SystemStats::getEnvironmentVariable ("ZINDO_MIXER_SCREENSHOT", {});
    if (path.isNotEmpty())
    {
        EXPECT_TRUE (zindo::test::writePng (zindo::test::grabScreen(), juce::File (path)));
    }
}

} // namespace
