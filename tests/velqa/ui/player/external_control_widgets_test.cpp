#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/ui/player/PhaseMeterDisplay.h"
#include "velqa/ui/player/DeckControlButton.h"
#include "velqa/ui/player/ExternalControlMeters.h"
#include "velqa/ui/widgets/Coloured.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

using velqa::DeckControlButton;

namespace
{

std::vector<velqa::AudioDeviceValidator*> noValidators;

/** The settings the widgets read, declared as the program declares them, and a front end on a
    Silent device of six inputs whose active inputs the test chooses. */
class ExternalControlWidgets : public zindo::test::GuiTest
{
protected:
    ExternalControlWidgets()
    {
        for (int key : { DeckControlButton::leftDeckControlsAKey, DeckControlButton::leftDeckControlsBKey,
                         DeckControlButton::rightDeckControlsAKey, DeckControlButton::rightDeckControlsBKey,
                         velqa::DeckColoured::controlDeckLeftKey, velqa::DeckColoured::controlDeckRightKey })
            declare (key, settings::PropertyValue (false));

        declare (DeckControlButton::inputRoutingKey, settings::PropertyValue (0));
    }

    void declare (int key, const settings::PropertyValue& value)
    {
        settings::SettingDescriptor descriptor (key);
        descriptor.declareSimple ("setting " + juce::String::toHexString (key), value);
        store.addDescriptor (descriptor);
    }

    void openFrontEnd (int activeInputs)
    {
        io = std::make_unique<velqa::ConcreteAudioIO> (
            std::make_unique<velqa::VelqaAudioDeviceManager> (
                [] (juce::OwnedArray<juce::AudioIODeviceType>& types)
                { types.add (new velqa::SilentAudioIODeviceType ({ 6, 8, velqa::SilentAudioIODevice::Mode::manual })); },
                &noValidators),
            [] (const juce::String& text) { ADD_FAILURE() << text; });
        ASSERT_NE (io->getCurrentDevice(), nullptr);
        setActiveInputs (activeInputs);
        zindo::test::runMessageLoopFor (50);
    }

    void setActiveInputs (int count)
    {
        auto& manager = io->getDeviceManager();
        velqa::VelqaAudioDeviceManager::Setup setup (manager.getAudioDeviceSetup());
        setup.useDefaultInputChannels = false;
        setup.inputChannels.clear();
        setup.inputChannels.setRange (0, count, true);
        ASSERT_EQ (manager.setAudioDeviceSetup (setup, true), "");
        ASSERT_NE (io->getCurrentDevice(), nullptr);
        ASSERT_EQ (io->getCurrentDevice()->getActiveInputChannels().countNumberOfSetBits(), count);
    }

    std::unique_ptr<DeckControlButton> makeButton (std::uint8_t controlDeck, bool deckA)
    {
        return std::make_unique<DeckControlButton> (controlDeck, deckA, store, *io);
    }

    settings::SettingsManager store;
    std::unique_ptr<velqa::ConcreteAudioIO> io;
};

TEST_F (ExternalControlWidgets, EachControlDeckNeedsTheInputsOfItsRouting)
{
    const struct
    {
        int routing, left, right;
    } table[] = { { 0, 2, 4 }, { 1, 4, 2 }, { 2, 2, 6 }, { 3, 6, 2 }, { 4, 4, 6 }, { 5, 6, 4 }, { 6, 2, 4 }, { -1, 2, 4 } };

    for (const auto& row : table)
    {
        EXPECT_EQ (DeckControlButton::getNeededInputs (row.routing, 0), row.left) << row.routing;
        EXPECT_EQ (DeckControlButton::getNeededInputs (row.routing, 1), row.right) << row.routing;
    }

    // A button reads the routing when it evaluates itself: in routing 1 the right side needs 2.
    openFrontEnd (2);
    store.setProperty (DeckControlButton::inputRoutingKey, settings::PropertyValue (1));
    EXPECT_FALSE (makeButton (0, true)->isEnabled());
    EXPECT_TRUE (makeButton (1, true)->isEnabled());
}

TEST_F (ExternalControlWidgets, ATwoInputCardEnablesOnlyControlDeckOneAndADeviceChangeReevaluatesAtOnce)
{
    openFrontEnd (2);
    auto leftA = makeButton (0, true), leftB = makeButton (0, false);
    auto rightA = makeButton (1, true), rightB = makeButton (1, false);

    EXPECT_TRUE (leftA->isEnabled());
    EXPECT_TRUE (leftB->isEnabled());
    EXPECT_FALSE (rightA->isEnabled());
    EXPECT_FALSE (rightB->isEnabled());

    setActiveInputs (4);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return rightA->isEnabled() && rightB->isEnabled(); }, 5000));
    EXPECT_TRUE (leftA->isEnabled());

    setActiveInputs (1);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! leftA->isEnabled() && ! rightB->isEnabled(); }, 5000));

    // A button that has gone hears no more device changes.
    rightA.reset();
    leftB.reset();
    setActiveInputs (2);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return leftA->isEnabled(); }, 5000));
}

TEST_F (ExternalControlWidgets, SwitchingExternalControlOffDisablesButKeepsTheToggleAndTheSetting)
{
    openFrontEnd (6);
    store.setProperty (DeckControlButton::rightDeckControlsBKey, settings::PropertyValue (true));
    auto button = makeButton (1, false);
    EXPECT_TRUE (button->isEnabled());
    EXPECT_TRUE (button->getToggleState());

    button->update (false);
    EXPECT_FALSE (button->isEnabled());
    EXPECT_TRUE (button->getToggleState());
    EXPECT_TRUE (store.getProperty (DeckControlButton::rightDeckControlsBKey).getBool());

    button->update (true);
    EXPECT_TRUE (button->isEnabled());
}

TEST_F (ExternalControlWidgets, AToggleWritesItsSettingAndTheSettingMovesTheToggle)
{
    openFrontEnd (2);
    auto button = makeButton (0, false);
    auto other = makeButton (0, true);
    EXPECT_FALSE (button->getToggleState());

    struct Heard : settings::SettingsListener
    {
        void settingChanged (settings::SettingsManager*, int key) override { keys.push_back (key); }
        std::vector<int> keys;
    } heard;
    store.addListener (&heard);

    button->triggerClick();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return button->getToggleState(); }, 5000));
    EXPECT_EQ (button->getState(), 1);   // the pictures follow the toggle
    EXPECT_TRUE (store.getProperty (DeckControlButton::leftDeckControlsBKey).getBool());
    EXPECT_FALSE (store.getProperty (DeckControlButton::leftDeckControlsAKey).getBool());
    EXPECT_EQ (heard.keys, std::vector<int> { DeckControlButton::leftDeckControlsBKey });
    EXPECT_TRUE (button->getControlValue().isLogic());
    EXPECT_TRUE (button->getControlValue().getLogic());

    // Set elsewhere (the external-control routing rules, say): the toggle follows at once.
    store.setProperty (DeckControlButton::leftDeckControlsBKey, settings::PropertyValue (false));
    EXPECT_FALSE (button->getToggleState());
    EXPECT_FALSE (button->getControlValue().getLogic());
    store.setProperty (DeckControlButton::leftDeckControlsAKey, settings::PropertyValue (true));
    EXPECT_TRUE (other->getToggleState());
    EXPECT_FALSE (button->getToggleState());

    store.removeListener (&heard);
}

TEST_F (ExternalControlWidgets, ButtonsSayWhichControlDeckTheyUseAndWearTheirDecksColour)
{
    openFrontEnd (2);
    auto leftA = makeButton (0, true), rightB = makeButton (1, false);

    EXPECT_EQ (leftA->getTooltip(), "Use Control Deck 1");
    EXPECT_EQ (rightB->getTooltip(), "Use Control Deck 2");
    EXPECT_EQ (leftA->getName(), "DeckControlButton");
    EXPECT_EQ (leftA->findColour (DeckControlButton::deckColourId), juce::Colour (240, 200, 48));
    EXPECT_EQ (rightB->findColour (DeckControlButton::deckColourId), juce::Colour (240, 70, 48));
    EXPECT_TRUE (leftA->getClickingTogglesState());

    for (int role : { 0, 1, 5, 6, 10, 11, 15, 16, 20, 21, 22, 26, 27, 31, 32, 36, 37, 51 })
        EXPECT_TRUE (vice::hasImage (leftA->getImages(), role)) << role;
}

TEST_F (ExternalControlWidgets, WithoutADeviceTheButtonsAreDisabled)
{
    openFrontEnd (2);
    io->getDeviceManager().closeAudioDevice();
    io->refreshCurrentDevice();
    if (io->getCurrentDevice() != nullptr)
        GTEST_SKIP() << "the front end keeps a device after closing";
    EXPECT_FALSE (makeButton (0, true)->isEnabled());
}

//==============================================================================

/** The channel of a colour next to the exact figure of its formula, within the truncation. */
void expectChannels (juce::Colour actual, double r, double g, double b, double tolerance = 1.0)
{
    EXPECT_NEAR (actual.getRed(), r, tolerance);
    EXPECT_NEAR (actual.getGreen(), g, tolerance);
    EXPECT_NEAR (actual.getBlue(), b, tolerance);
}

double brightened (int v) { return 255.0 - (255.0 - v) / 1.5; }

TEST_F (ExternalControlWidgets, AVuMeterTakesItsDecksColourBrightenedAtTheTopAndDarkenedAtTheBottom)
{
    velqa::ExternalControlVuMeter meter (0, store);
    auto& look = meter.getOwnLookAndFeel();
    EXPECT_EQ (&meter.getLookAndFeel(), &look);
    EXPECT_EQ (look.getSpecifiedColour (11), juce::Colour (0x00ffffff));
    EXPECT_EQ (meter.getDeckIndex(), 0);

    const juce::Colour c (juce::uint8 (240), juce::uint8 (70), juce::uint8 (48), juce::uint8 (200));
    meter.setDeckColour (c);
    expectChannels (look.getSpecifiedColour (8), brightened (240), brightened (70), brightened (48));
    EXPECT_EQ (look.getSpecifiedColour (8).getAlpha(), 200);
    EXPECT_EQ (look.getSpecifiedColour (9), c);
    expectChannels (look.getSpecifiedColour (10), 120, 35, 24);
    EXPECT_EQ (look.getSpecifiedColour (10).getAlpha(), 200);

    // Not laid out yet: nothing is drawn until the first size, which then uses the colours.
    EXPECT_TRUE (meter.getLitImage().isNull());
    meter.setDeckColour (juce::Colour (240, 200, 48));
    meter.setSize (100, 10);
    const auto lit = meter.getLitImage();
    ASSERT_FALSE (lit.isNull());
    // A gradient's first pixel lies half a pixel into it.
    expectChannels (lit.getPixelAt (0, 5), brightened (240), brightened (200), brightened (48), 4.0);
    EXPECT_NEAR (lit.getPixelAt (99, 5).getRed(), 120, 4.0);
    EXPECT_NEAR (lit.getPixelAt (99, 5).getGreen(), 100, 4.0);

    // Laid out: a new colour redraws at once.
    meter.setDeckColour (juce::Colour (0, 0, 255));
    expectChannels (meter.getLitImage().getPixelAt (0, 5), brightened (0), brightened (0), 255, 4.0);
}

TEST_F (ExternalControlWidgets, ChangingWhichDeckAControlDeckDrivesRecoloursBothItsMeters)
{
    velqa::ExternalControlVuMeter leftMeter (0, store), rightMeter (1, store);
    velqa::ExternalControlPhaseMeter leftPhase (0, store);
    EXPECT_EQ (leftPhase.getColour(), juce::Colours::white);
    leftMeter.setSize (100, 10);
    const auto rightBefore = rightMeter.getOwnLookAndFeel().getSpecifiedColour (9);

    // Control deck 1 on and driving deck B: both its meters take deck B's colour.
    store.setProperty (DeckControlButton::leftDeckControlsBKey, settings::PropertyValue (true));
    store.setProperty (velqa::DeckColoured::controlDeckLeftKey, settings::PropertyValue (true));
    EXPECT_EQ (leftMeter.getOwnLookAndFeel().getSpecifiedColour (9), velqa::getPaletteColour5());
    EXPECT_EQ (leftPhase.getColour(), velqa::getPaletteColour5());
    EXPECT_EQ (rightMeter.getOwnLookAndFeel().getSpecifiedColour (9), rightBefore);

    leftPhase.setDeckColour (juce::Colours::red);
    EXPECT_EQ (leftPhase.getColour(), juce::Colours::red);
}

//==============================================================================

/** The box around the pixels of the image that are not transparent. */
juce::Rectangle<int> inkBounds (const juce::Image& image, int& otherColours)
{
    juce::Rectangle<int> box;
    otherColours = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            if (p.getAlpha() < 128)
                continue;

            box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
            const auto solid = p.withAlpha ((juce::uint8) 255);
            if (std::abs (solid.getRed() - 240) > 3 || std::abs (solid.getGreen() - 135) > 3 || std::abs (solid.getBlue() - 48) > 3)
                ++otherColours;
        }

    return box;
}

TEST_F (ExternalControlWidgets, ADeviceLabelWritesInOrangeBoldItalicUprightWhenVertical)
{
    velqa::DeviceLabelComponent label;
    label.setText ("CONTROL DECK 1");
    EXPECT_EQ (label.getLabelFont().getHeight(), 13.0f);
    EXPECT_TRUE (label.getLabelFont().isBold() && label.getLabelFont().isItalic());
    EXPECT_FLOAT_EQ (label.getTextAngle(), 0.02f * juce::MathConstants<float>::pi);

    label.setSize (160, 160);
    juce::Image flat (juce::Image::ARGB, 160, 160, true);
    {
        juce::Graphics g (flat);
        label.paintEntireComponent (g, false);
    }
    int others = 0;
    const auto flatInk = inkBounds (flat, others);
    EXPECT_GT (flatInk.getWidth(), 2 * flatInk.getHeight());
    EXPECT_LT (std::abs (flatInk.getCentreX() - 80), 6);
    EXPECT_LT (others, flatInk.getWidth());   // edges may blend; the body is palette colour 3

    label.setVertical (true);
    EXPECT_EQ (label.getLabelFont().getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (label.getTextAngle(), 1.52f * juce::MathConstants<float>::pi);
    juce::Image upright (juce::Image::ARGB, 160, 160, true);
    {
        juce::Graphics g (upright);
        label.paintEntireComponent (g, false);
    }
    const auto uprightInk = inkBounds (upright, others);
    EXPECT_GT (uprightInk.getHeight(), 2 * uprightInk.getWidth());
    EXPECT_LT (std::abs (uprightInk.getCentreY() - 80), 6);
}

} // namespace
