#include "settings/PropertyEditor.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "MeterPixels.h"
#include "support/GuiTest.h"
#include "velqa/ui/mixer/CrossfaderCurveSettingDisplay.h"
#include "velqa/ui/mixer/VuMeters.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <gtest/gtest.h>

namespace
{

using velqa::BrelvoxSettingsProvider;
using velqa::CrossfaderCurves;
using Key = BrelvoxSettingsProvider::Key;

const juce::Colour deckA (240, 200, 48), deckB (240, 70, 48), neutral (240, 135, 48);

using zindo::test::paintOf;
using zindo::test::sameRgb;

/** The program's settings store with its declarations. */
struct MixerSettings : zindo::test::GuiTest
{
    MixerSettings() { store.registerProvider (provider); }

    void set (int key, const settings::PropertyValue& value) { store.setProperty (key, value); }

    settings::SettingsManager store;
    BrelvoxSettingsProvider provider { 0 };
};

TEST_F (MixerSettings, TheSettingsDisplayFollowsTheThreeCrossfaderSettingsFromItsConstruction)
{
    for (auto [key, value] : { std::pair { Key::crossfaderPreset, 3 }, std::pair { Key::crossfaderSides, 15 }, std::pair { Key::snapMode, 3 },
                               std::pair { Key::autoCrossFadeTime, 7 }, std::pair { Key::routingMode, 0 } })
        EXPECT_EQ (store.getProperty (key).getInt(), value) << std::hex << key;
    EXPECT_EQ (store.getProperty (Key::crossfaderCurve).getDouble(), 0.5);
    EXPECT_FALSE (store.getProperty (Key::crossfaderReverse).getBool());
    EXPECT_TRUE (store.getProperty (Key::limiterEnabled).getBool());
    EXPECT_EQ (store.getProperty (Key::cueMix).getDouble(), 0.5);
    for (int key : { Key::leftDeckControlsB, Key::rightDeckControlsA })
        EXPECT_FALSE (store.getProperty (key).getBool());
    ASSERT_NE (dynamic_cast<settings::IntPropertyEditor*> (store.getDescriptor (Key::autoCrossFadeTime).getEditor()), nullptr);
    EXPECT_EQ (dynamic_cast<settings::IntPropertyEditor*> (store.getDescriptor (Key::autoCrossFadeTime).getEditor())->getMaximum(), 80);

    set (Key::crossfaderPreset, settings::PropertyValue (1));
    set (Key::crossfaderCurve, settings::PropertyValue (0.25));
    velqa::CrossfaderCurveSettingDisplay display (store);
    EXPECT_EQ (display.getCurves().getCurveIndex(), CrossfaderCurves::constantVolume) << "the replay at construction";
    EXPECT_EQ (display.getPainter().getShape(), 0.25);
    EXPECT_EQ (display.getPainter().getCurve(), &display.getCurves());

    const struct
    {
        int preset, index;
    } presets[] = { { -2, CrossfaderCurves::custom }, { 9, CrossfaderCurves::mix }, { 2, CrossfaderCurves::constantPower } };
    for (const auto& p : presets)
    {
        set (Key::crossfaderPreset, settings::PropertyValue (p.preset));
        EXPECT_EQ (display.getCurves().getCurveIndex(), p.index) << p.preset;
    }

    set (Key::crossfaderReverse, settings::PropertyValue (true));
    EXPECT_TRUE (display.getCurves().isReversed());
    set (Key::crossfaderCurve, settings::PropertyValue (0.75));
    EXPECT_EQ (display.getPainter().getShape(), 0.75);
}

TEST_F (MixerSettings, ThePainterPaintsNothingWithoutACurveAndDrawsBothGainsInTheDeckColours)
{
    velqa::CrossfaderCurvesPainterComponent painter;
    painter.setBounds (0, 0, 200, 108);
    const auto blank = paintOf (painter);
    for (auto [x, y] : { std::pair { 0, 0 }, std::pair { 100, 54 }, std::pair { 150, 4 } })
        EXPECT_EQ (blank.getPixelAt (x, y).getAlpha(), 0) << "not even the background";

    // Left at full gain and right at none all the way across.
    struct Flat : velqa::CrossfaderCurve
    {
        void getGains (double, double& left, double& right, double) override
        {
            left = 1.0;
            right = 0.0;
        }
    } flat;
    painter.setCurve (&flat, 0.0);
    const auto flatImage = paintOf (painter);
    EXPECT_TRUE (sameRgb (flatImage.getPixelAt (100, 4), deckA)) << "gain 1 four pixels below the top";
    EXPECT_TRUE (sameRgb (flatImage.getPixelAt (100, 104), deckB)) << "gain 0 four pixels above the bottom";
    EXPECT_TRUE (sameRgb (flatImage.getPixelAt (100, 54), juce::Colour (128, 128, 128)));
    EXPECT_TRUE (sameRgb (flatImage.getPixelAt (0, 54), juce::Colours::black)) << "the frame";
    EXPECT_TRUE (sameRgb (flatImage.getPixelAt (199, 54), juce::Colours::black));

    // The display through the settings: the Mix curve keeps the left side at full gain over
    // the left half and the right side over the right half.
    set (Key::crossfaderPreset, settings::PropertyValue (3));
    velqa::CrossfaderCurveSettingDisplay display (store);
    display.setBounds (0, 0, 200, 108);
    const auto mix = paintOf (display);
    EXPECT_TRUE (sameRgb (mix.getPixelAt (50, 4), deckA));
    EXPECT_TRUE (sameRgb (mix.getPixelAt (150, 4), deckB));
    EXPECT_TRUE (sameRgb (mix.getPixelAt (50, 80), juce::Colour (128, 128, 128)));
}

//==============================================================================
struct ColouredMeter : velqa::DeckColoured
{
    ColouredMeter (settings::SettingsManager& store, int deckSide) : velqa::DeckColoured (store), side (deckSide) {}
    void setDeckColour (juce::Colour c) override
    {
        colour = c;
        ++calls;
    }
    int getDeckSide() const override { return side; }

    int side;
    juce::Colour colour;
    int calls = 0;
};

TEST_F (MixerSettings, DeckColouredMetersTakeTheColourOfTheDeckTheirSideControls)
{
    ColouredMeter left (store, 0), right (store, 1);
    EXPECT_EQ (left.calls + right.calls, 0) << "no replay at registration";

    set (Key::leftDeckControlsB, settings::PropertyValue (true));
    EXPECT_EQ (left.colour, deckA) << "Control Deck Left off: deck A whatever A/B say";
    EXPECT_EQ (right.calls, 0) << "keys of the other side are ignored";

    set (Key::controlDeckLeft, settings::PropertyValue (true));
    EXPECT_EQ (left.colour, deckB);
    set (Key::leftDeckControlsA, settings::PropertyValue (true));
    EXPECT_EQ (left.colour, deckA);
    set (Key::leftDeckControlsA, settings::PropertyValue (false));
    set (Key::leftDeckControlsB, settings::PropertyValue (false));
    EXPECT_EQ (left.colour, neutral) << "neither A nor B";

    const int leftCalls = left.calls;
    set (Key::controlDeckRight, settings::PropertyValue (true));
    EXPECT_EQ (right.colour, neutral);
    set (Key::rightDeckControlsA, settings::PropertyValue (true));
    EXPECT_EQ (right.colour, deckA);
    set (Key::rightDeckControlsA, settings::PropertyValue (false));
    set (Key::rightDeckControlsB, settings::PropertyValue (true));
    EXPECT_EQ (right.colour, deckB);
    set (Key::controlDeckRight, settings::PropertyValue (false));
    set (Key::rightDeckControlsA, settings::PropertyValue (true));
    EXPECT_EQ (right.colour, deckB) << "Control Deck Right off: deck B";
    EXPECT_EQ (left.calls, leftCalls);
}

} // namespace
