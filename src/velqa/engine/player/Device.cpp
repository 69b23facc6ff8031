#include "velqa/engine/player/Device.h"

namespace velqa
{

Device::Device (std::uint8_t family, std::uint8_t instance, const juce::String& name)
    : control::LegacyDevice (family, instance), deviceName (name)
{
    setOwnerInfo (family, instance, name);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

Device::~Device()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void Device::globalFocusChanged (juce::Component*) {}

} // namespace velqa
