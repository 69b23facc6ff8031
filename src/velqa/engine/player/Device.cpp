#include "velqa/engine/player/Device.h"

#include "control/ControlDescription.h"
#include "velqa/ui/player/ControlDispatch.h"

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

void Device::dispatchControl (std::uint8_t control, const control::ControlValue& value, bool alsoAsCurrent) const
{
    dispatchControlValue (control::ControlAddress (getDeviceFamily(), getDeviceInstance(), control), value, alsoAsCurrent);
}

void Device::globalFocusChanged (juce::Component*) {}

bool Device::describeControlAt (int index, control::ControlDescription& description) const
{
    if (index < 0 || index >= getNumControls())
        return false;

    const control::ControlAddress address (getDeviceFamily(), getDeviceInstance(), static_cast<std::uint8_t> (index + 1));
    if (! describeControl (address, description))
        return false;

    // As for every owner of controls, the device's name is their category ("Player" for the
    // four decks), unless the device names another.
    if (description.category.isEmpty())
        description.category = deviceName;
    return true;
}

} // namespace velqa
