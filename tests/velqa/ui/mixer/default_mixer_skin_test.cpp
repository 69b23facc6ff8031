#include "support/GuiTest.h"
#include "velqa/ui/mixer/DefaultMixerSkin.h"
#include "velqa/ui/mixer/VuMeters.h"
#include "velqa/ui/widgets/VelqaButton.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "velqa/ui/widgets/VelqaSlider.h"

#include <gtest/gtest.h>

namespace
{

using velqa::DefaultMixerSkin;
using velqa::MixerSkin;
using velqa::VelqaLookAndFeel;

class DefaultMixerSkinTest : public zindo::test::GuiTest
{
protected:
    DefaultMixerSkin skin;
};

TEST_F (DefaultMixerSkinTest, IsExactlyOneHundredAndEightyByThreeHundred)
{
    int width = 0, height = 0;
    skin.getPreferredSize (width, height);
    EXPECT_EQ (width, 180);
    EXPECT_EQ (height, 300);

    juce::ComponentBoundsConstrainer limits;
    skin.setSizeLimits (limits);
    EXPECT_EQ (limits.getMinimumWidth(), 180);
    EXPECT_EQ (limits.getMaximumWidth(), 180);
    EXPECT_EQ (limits.getMinimumHeight(), 300);
    EXPECT_EQ (limits.getMaximumHeight(), 300);
}

TEST_F (DefaultMixerSkinTest, NamesEveryWidgetAndGivesItItsTooltip)
{
    const auto crossfader = skin.createCrossfader (0);
    const auto faderA = skin.createChannelFader (0);
    const auto gainA = skin.createKnob (0, MixerSkin::gainKnob, 0);
    const auto bassA = skin.createKnob (0, MixerSkin::bassKnob, 0);
    const auto filterB = skin.createKnob (0, MixerSkin::filterKnob, 1);
    const auto trebleD = skin.createKnob (0, MixerSkin::trebleKnob, 3);
    const auto master = skin.createKnob (0, MixerSkin::masterVolumeKnob, -1);
    const auto monitor = skin.createKnob (0, MixerSkin::monitorVolumeKnob, -1);
    const auto cueMix = skin.createKnob (0, MixerSkin::cueMixKnob, -1);
    const auto masterMeter = skin.createMeter (-1);
    const auto meterC = skin.createMeter (2);
    const auto cueD = skin.createCueButton (0, 3);

    const struct
    {
        juce::Component* widget;
        const char* name;
        const char* tooltip;
    } expected[] = {
        { crossfader.get(), "crossFader", "Crossfader" },     { faderA.get(), "volume A", "Volume A" },
        { gainA.get(), "gainA", "Gain A" },                   { bassA.get(), "bassA", "Bass Level A" },
        { filterB.get(), "filterB", "Filter Level B" },       { trebleD.get(), "trebleD", "Treble Level D" },
        { master.get(), "masterGain", "Master Volume" },      { monitor.get(), "cueVolume", "Cue Volume" },
        { cueMix.get(), "cueMix", "Cue Mix" },                { masterMeter.get(), "masterVuMeter", "" },
        { meterC.get(), "channelVuMeterC", "" },              { cueD.get(), "cue D", "Cue Monitor D" },
    };

    for (const auto& e : expected)
    {
        ASSERT_NE (e.widget, nullptr) << e.name;
        EXPECT_EQ (e.widget->getName(), e.name);

        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (e.widget); client != nullptr && *e.tooltip != 0)
            EXPECT_EQ (client->getTooltip(), e.tooltip) << e.name;
    }

    EXPECT_EQ (crossfader->getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (faderA->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (faderA->getHeight(), 108);
    EXPECT_EQ (gainA->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (gainA->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (cueD->getImages().count (velqa::VelqaButton::overPressedRole + 1) != 0);

    // What the skin cannot make it does not make.
    EXPECT_EQ (skin.createMeter (4), nullptr);
    EXPECT_EQ (skin.createMeter (-2), nullptr);
    EXPECT_EQ (skin.createChannelFader (4), nullptr);
    EXPECT_EQ (skin.createKnob (0, 8, 0), nullptr);
    EXPECT_EQ (skin.createKnob (0, MixerSkin::gainKnob, -1), nullptr);
    EXPECT_EQ (skin.createCueButton (0, -1), nullptr);
}

TEST_F (DefaultMixerSkinTest, KnobsDrawTheirArcFromTheirKindsReferenceAndTurnThroughTheirFrames)
{
    for (int kind = 0; kind <= MixerSkin::cueMixKnob; ++kind)
    {
        const auto knob = skin.createKnob (0, kind, kind >= MixerSkin::masterVolumeKnob ? -1 : 1);
        ASSERT_NE (knob, nullptr) << kind;
        const bool fromZero = kind == MixerSkin::masterVolumeKnob || kind == MixerSkin::monitorVolumeKnob;
        EXPECT_EQ (knob->getReferenceValue(), fromZero ? 0.0 : 0.5) << kind;

        // n is the last frame's index: a strip of n + 1 frames turns from 0 to 2 pi n / (n + 1).
        auto* look = DefaultMixerSkin::getOwnLook (*knob);
        ASSERT_NE (look, nullptr);
        int n = 64;
        while (n >= 0 && ! look->hasImage (VelqaLookAndFeel::knobFrameRole + n))
            --n;
        ASSERT_GT (n, 0);
        EXPECT_EQ (knob->getFrameCount (VelqaLookAndFeel::knobFrameRole), n + 1);
        const auto rotary = knob->getRotaryParameters();
        EXPECT_EQ (rotary.startAngleRadians, 0.0f);
        EXPECT_FLOAT_EQ (rotary.endAngleRadians, juce::MathConstants<float>::twoPi * (float) n / (float) (n + 1)) << kind;
        EXPECT_TRUE (rotary.stopAtEnd);
        EXPECT_EQ (look->getImage (VelqaLookAndFeel::knobFrameRole).getWidth(), DefaultMixerSkin::knobFrameWidth);
        EXPECT_EQ (look->getImage (VelqaLookAndFeel::knobFrameRole).getHeight(), DefaultMixerSkin::knobFrameHeight);
        EXPECT_TRUE (look->hasImage (VelqaLookAndFeel::markerFrameRole));
        EXPECT_FALSE (look->getImage (VelqaLookAndFeel::arcMaskRole).isValid()) << "no arc";
    }
}

TEST_F (DefaultMixerSkinTest, TheSecondKnobIsNamedAsTheKnobAndCutsItsArcWithAMask)
{
    const auto gain = skin.createSecondKnob (0, MixerSkin::gainKnob, 2);
    const auto master = skin.createSecondKnob (0, MixerSkin::masterVolumeKnob, -1);
    ASSERT_TRUE (gain != nullptr && master != nullptr);
    EXPECT_EQ (gain->getName(), "gainC");
    EXPECT_EQ (master->getName(), "masterGain");
    EXPECT_EQ (master->findColour (DefaultMixerSkin::widgetColourId), juce::Colour (240, 135, 48)) << "the accent colour";
    EXPECT_EQ (gain->findColour (DefaultMixerSkin::widgetColourId), juce::Colour (240, 200, 48));
    EXPECT_TRUE (DefaultMixerSkin::getOwnLook (*gain)->getImage (VelqaLookAndFeel::arcMaskRole).isValid());
    EXPECT_GT (gain->getFrameCount (VelqaLookAndFeel::knobFrameRole), 1);
    EXPECT_EQ (skin.createSecondKnob (0, MixerSkin::gainKnob, 4), nullptr);
}

TEST_F (DefaultMixerSkinTest, TheLeftSidesChannelsShareOneLookAndTheRightSidesAnother)
{
    const auto fader = [this] (int channel) { return skin.createChannelFader (channel); };
    const auto thumb = [] (VelqaLookAndFeel* look) { return look->getImage (VelqaLookAndFeel::verticalThumbOverRole); };
    const auto colour = [] (juce::Component& widget) { return widget.findColour (DefaultMixerSkin::widgetColourId); };

    const auto a = fader (0), b = fader (1), c = fader (2), d = fader (3);
    auto* lookA = DefaultMixerSkin::getOwnLook (*a);
    auto* lookB = DefaultMixerSkin::getOwnLook (*b);
    auto* lookC = DefaultMixerSkin::getOwnLook (*c);
    auto* lookD = DefaultMixerSkin::getOwnLook (*d);
    ASSERT_TRUE (lookA != nullptr && lookB != nullptr && lookC != nullptr && lookD != nullptr);
    EXPECT_NE (lookA, lookB) << "a look of its own each";

    EXPECT_EQ (thumb (lookB), thumb (lookD));
    EXPECT_EQ (thumb (lookA), thumb (lookC));
    EXPECT_NE (thumb (lookA), thumb (lookB));
    EXPECT_EQ (colour (*b), colour (*d));
    EXPECT_EQ (colour (*b), juce::Colour (240, 70, 48));
    EXPECT_EQ (colour (*a), juce::Colour (240, 200, 48));
    EXPECT_EQ (lookB->findColour (DefaultMixerSkin::widgetColourId), colour (*b)) << "set on the look too";
    EXPECT_EQ (lookA->getImage (VelqaLookAndFeel::verticalTrackRole), lookB->getImage (VelqaLookAndFeel::verticalTrackRole));

    const auto crossfader = skin.createCrossfader (0);
    EXPECT_EQ (colour (*crossfader), juce::Colour (240, 135, 48));
    for (int role : { 1, 2, 3 })
        EXPECT_TRUE (DefaultMixerSkin::getOwnLook (*crossfader)->hasImage (role)) << role;

    const auto master = skin.createKnob (0, MixerSkin::masterVolumeKnob, -1);
    EXPECT_EQ (colour (*master), juce::Colour (204, 204, 204));

    const auto cueA = skin.createCueButton (0, 0), cueC = skin.createCueButton (0, 2), cueB = skin.createCueButton (0, 1);
    EXPECT_EQ (cueA->getImages().at (1), cueC->getImages().at (1));
    EXPECT_NE (cueA->getImages().at (1), cueB->getImages().at (1));
    EXPECT_EQ (colour (*cueB), juce::Colour (240, 70, 48));

    const auto meter = skin.createMeter (0);
    auto* meterLook = DefaultMixerSkin::getOwnLook (*meter);
    ASSERT_NE (meterLook, nullptr);
    EXPECT_EQ (meterLook->getSpecifiedColour (8), juce::Colour (255, 30, 0));
    EXPECT_EQ (meterLook->getSpecifiedColour (9), juce::Colour (254, 146, 22));
    EXPECT_EQ (meterLook->getSpecifiedColour (10), juce::Colour (250, 250, 124));
    EXPECT_EQ (meterLook->getSpecifiedColour (12), juce::Colour (0, 0, 0));
}

TEST_F (DefaultMixerSkinTest, WidgetsPaintWithTheirOwnImages)
{
    // A knob at its lowest and highest value shows different frames of its strip.
    const auto knob = skin.createKnob (0, MixerSkin::gainKnob, 0);
    knob->setRange (0.0, 1.0, 0.001);
    knob->setSize (29, 30);

    const auto snapshotAt = [&] (double value)
    {
        knob->setValue (value, juce::dontSendNotification);
        return knob->createComponentSnapshot (knob->getLocalBounds(), false);
    };

    const auto low = snapshotAt (0.0), high = snapshotAt (1.0);
    int differing = 0, lit = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 29; ++x)
        {
            differing += low.getPixelAt (x, y) != high.getPixelAt (x, y) ? 1 : 0;
            lit += low.getPixelAt (x, y).getAlpha() > 200 ? 1 : 0;
        }
    EXPECT_GT (differing, 10) << "the pointer turned";
    EXPECT_GT (lit, 300) << "the knob's body is drawn, not the framework's vector knob";

    // A lit cue button is drawn in its side's colour.
    const auto cue = skin.createCueButton (0, 1);
    cue->setSize (29, 16);
    cue->setToggleState (true, juce::dontSendNotification);
    const auto on = cue->createComponentSnapshot (cue->getLocalBounds(), false);
    EXPECT_GT (on.getPixelAt (4, 8).getRed(), 200);
    EXPECT_LT (on.getPixelAt (4, 8).getGreen(), 120);
}

} // namespace
