#pragma once

#include "velqa/ui/widgets/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velqa
{

class ProcessorMeterDisplay;
class VelqaButton;
class VelqaSlider;

/** The widget factory of the mixer panel: the panel asks its skin for every widget it shows and
    lets the skin document place them. The caller owns what it is given. Message thread. */
class MixerSkin : public Skin
{
public:
    /** The knob kinds: a channel's gain, filter, bass, mid and treble (channel 0 to 3), and the
        master section's master volume, monitor volume and cue mix (channel -1). */
    enum KnobKind
    {
        gainKnob = 0,
        filterKnob = 1,
        bassKnob = 2,
        midKnob = 3,
        trebleKnob = 4,
        masterVolumeKnob = 5,
        monitorVolumeKnob = 6,
        cueMixKnob = 7
    };

    static constexpr int masterChannel = -1;

    /** The argument is not used. */
    virtual std::unique_ptr<VelqaSlider> createCrossfader (int unused) = 0;
    /** Channel 0 to 3. */
    virtual std::unique_ptr<VelqaSlider> createChannelFader (int channel) = 0;
    /** Another form of knob with its own images; the mixer panel does not ask for it. */
    virtual std::unique_ptr<VelqaSlider> createSecondKnob (int unused, int kind, int channel) = 0;
    virtual std::unique_ptr<VelqaSlider> createKnob (int unused, int kind, int channel) = 0;
    /** The master meter for -1, a channel's for 0 to 3; none for any other channel. */
    virtual std::unique_ptr<ProcessorMeterDisplay> createMeter (int channel) = 0;
    /** A channel's cue-monitor button, channel 0 to 3. */
    virtual std::unique_ptr<VelqaButton> createCueButton (int unused, int channel) = 0;

    virtual void getPreferredSize (int& width, int& height) const = 0;
    virtual void setSizeLimits (juce::ComponentBoundsConstrainer& constrainer) const = 0;
};

} // namespace velqa
