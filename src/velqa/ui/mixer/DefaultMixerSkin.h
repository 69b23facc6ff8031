#pragma once

#include "velqa/ui/mixer/MixerSkin.h"

namespace velqa
{

class VelqaLookAndFeel;

/** The built-in mixer skin: the program's sliders, knobs, cue buttons and segmented meters in
    the built-in look, each with its component name, tooltip, images and colour. The left side's
    channels A and C share one colour and image set, the right side's B and D another; the
    master section is grey, the crossfader the accent colour. Its images are compiled in.

    Every slider, meter and cue button made here carries a look and feel of its own, which goes
    with it. 180 x 300 pixels, neither more nor less. No state. Message thread. */
class DefaultMixerSkin : public MixerSkin
{
public:
    static constexpr int width = 180;
    static constexpr int height = 300;
    /** Knob images are strips of frames of this size, stacked from the top. */
    static constexpr int knobFrameWidth = 29;
    static constexpr int knobFrameHeight = 30;

    /** The widget colour id that sliders and knobs draw with. */
    static constexpr int widgetColourId = 0x1001c00;

    static juce::Colour getChannelColour (int channel);
    static juce::Colour getCrossfaderColour();
    static juce::Colour getMasterColour();

    /** "A" to "D" for channels 0 to 3; empty otherwise. */
    static juce::String getChannelLetter (int channel);

    std::unique_ptr<VelqaSlider> createCrossfader (int unused) override;
    std::unique_ptr<VelqaSlider> createChannelFader (int channel) override;
    std::unique_ptr<VelqaSlider> createSecondKnob (int unused, int kind, int channel) override;
    std::unique_ptr<VelqaSlider> createKnob (int unused, int kind, int channel) override;
    std::unique_ptr<ProcessorMeterDisplay> createMeter (int channel) override;
    std::unique_ptr<VelqaButton> createCueButton (int unused, int channel) override;

    void getPreferredSize (int& w, int& h) const override;
    void setSizeLimits (juce::ComponentBoundsConstrainer& constrainer) const override;

    /** The look and feel a widget of this skin carries; null for a widget made elsewhere. */
    static VelqaLookAndFeel* getOwnLook (juce::Component& widget);
};

} // namespace velqa
