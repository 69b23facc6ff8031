// The deck's pitch display texts and the pitch fader's thumb.

#include "velqa/ui/player/PitchWidgets.h"

#include <gtest/gtest.h>

namespace
{

using velqa::PitchDisplay;

TEST (PitchDisplay, ThePitchReadsAsASignedPercentageRoundedToItsDecimals)
{
    const struct
    {
        double ratio;
        int digits, decimals;
        const char* text;
    } cases[] = {
        { 1.0, 3, 2, " 0.00" },   { 1.08, 3, 2, "+8.00" },  { 0.9235, 3, 2, "-7.65" }, { 1.0349, 3, 1, "+3.5" },
        { 2.0, 3, 2, "+100.00" }, { 0.5, 3, 1, "-50.0" },   { 1.0001, 3, 2, "+0.01" }, { 1.12345, 3, 0, "+ 12 " },
        { 11.0, 2, 1, "+0.0" },   { 1.08, 0, 2, "+.00" },   { 0.9999, 3, 2, "-0.01" }, { 1.00004, 3, 2, " 0.00" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PitchDisplay::pitchText (c.ratio, c.digits, c.decimals), c.text) << c.ratio << " " << c.digits << " " << c.decimals;

    PitchDisplay display;
    EXPECT_EQ (display.getName(), "PitchDisplay");
    EXPECT_EQ (display.getRatio(), 1000.0);
    display.setRatio (1.0);
    EXPECT_EQ (display.getRatio(), 1.0);
}

TEST (PitchSlider, TheThumbSitsWhereTheValuePutsIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    velqa::PitchSlider slider;
    EXPECT_EQ (slider.getName(), "PitchSlider");
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setRange (0.0, 1.0, 0.00001);
    slider.setBounds (0, 0, 30, 202);
    const int r = slider.getLookAndFeel().getSliderThumbRadius (slider);

    const struct
    {
        double value;
        int y;
    } cases[] = { { 1.0, 0 }, { 0.5, juce::roundToInt ((202 - 2 * r - 2) * 0.5) }, { 0.0, 202 - 2 * r - 2 } };

    for (const auto& c : cases)
    {
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (slider.getThumbArea(), juce::Rectangle<int> (0, c.y, 30, 2 * r)) << c.value;
    }

    EXPECT_EQ (slider.getStep(), 0.00125f);
}

} // namespace
