#pragma once

#include "control/ControlAddress.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace velqa
{

/** The mixer panel of the desk: faders, knobs, level meters and clip lights of the mixer device
    (family Mixer), addressed in control space by its family and instance.

    So far only what the program's closing needs: the device's family and instance, the
    addresses of its meter and clip controls by name, and resetMeters, which is logged.
    Message thread. Not copyable. */
class MixerComponent
{
public:
    static constexpr std::uint8_t mixerFamily = 2;

    explicit MixerComponent (std::uint8_t instance = 1);

    std::uint8_t getDeviceFamily() const noexcept { return mixerFamily; }
    std::uint8_t getDeviceInstance() const noexcept { return deviceInstance; }

    /** The control-space address of one of the panel's meter or clip controls ("MasterClip",
        "ChannelAMeterLeft", ...) under its family and instance; the nil address for a name the
        panel does not have. */
    control::ControlAddress getControlAddress (const juce::String& controlName) const;

    /** Sets the panel's level meters to zero. */
    void resetMeters();

private:
    const std::uint8_t deviceInstance;

    JUCE_DECLARE_NON_COPYABLE (MixerComponent)
};

} // namespace velqa
