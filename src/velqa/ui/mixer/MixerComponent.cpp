#include "velqa/ui/mixer/MixerComponent.h"

#include "core/StandInLog.h"

namespace velqa
{

namespace
{
// The meter and clip controls of the mixer device, in the order of their control numbers.
constexpr std::uint8_t firstMeterControl = 0x40;

constexpr const char* meterControlNames[] = {
    "MasterClip",         "MasterClipLeft",     "MasterClipRight",    "MasterMeter",        "MasterMeterLeft",
    "MasterMeterRight",   "ChannelAMeter",      "ChannelAMeterLeft",  "ChannelAMeterRight", "ChannelBMeter",
    "ChannelBMeterLeft",  "ChannelBMeterRight", "ChannelCMeter",      "ChannelCMeterLeft",  "ChannelCMeterRight",
    "ChannelDMeter",      "ChannelDMeterLeft",  "ChannelDMeterRight",
};
} // namespace

MixerComponent::MixerComponent (std::uint8_t instance) : deviceInstance (instance)
{
}

control::ControlAddress MixerComponent::getControlAddress (const juce::String& controlName) const
{
    for (std::uint8_t i = 0; i < std::size (meterControlNames); ++i)
        if (controlName == meterControlNames[i])
            return control::ControlAddress (mixerFamily, deviceInstance, static_cast<std::uint8_t> (firstMeterControl + i));

    return {};
}

void MixerComponent::resetMeters()
{
    core::logStandInCall ("velqa::MixerComponent::resetMeters");
}

} // namespace velqa
