#include "velqa/core/audio/DeviceMapper.h"

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"

namespace velqa
{

using control::ControlAddress;

namespace
{
control::ControlCommand withInstance (const control::ControlCommand& command, std::uint8_t instance)
{
    auto address = command.getAddress();
    address.setInstance (instance);
    return control::ControlCommand (address, command.getAction());
}
} // namespace

DeviceMapper::DeviceMapper() : control::Controlled (nullptr)
{
}

DeviceMapper::~DeviceMapper()
{
    devices.clear();
    playerDevices.clear();
    effectDevices.clear();
    samplerDevices.clear();
    videoDevice = nullptr;
}

void DeviceMapper::addDevice (control::Controllable* device, std::uint8_t family, std::uint8_t instance)
{
    if (device == nullptr)
        return;

    devices.push_back ({ device, family, instance });

    if (auto* controlled = dynamic_cast<control::Controlled*> (device))
        controlled->setNextControllable (this);

    switch (family)
    {
        case ControlAddress::player: playerDevices[instance] = device; break;
        case ControlAddress::sampler: samplerDevices[instance] = device; break;
        case ControlAddress::fx: effectDevices[instance] = device; break;
        case ControlAddress::video: videoDevice = device; break;
        default: break;
    }
}

void DeviceMapper::removeDevice (control::Controllable* device, std::uint8_t family)
{
    if (family == ControlAddress::video)
        videoDevice = nullptr;

    for (auto it = devices.begin(); it != devices.end(); ++it)
    {
        if (it->device == device)
        {
            devices.erase (it);
            break;
        }
    }
}

int DeviceMapper::getNumControls() const
{
    int count = 0;

    for (const auto& entry : devices)
        count += entry.device->getNumControls();

    return count;
}

bool DeviceMapper::getControlDescription (int index, control::ControlDescription& description) const
{
    if (index < 0)
        return false;

    for (const auto& entry : devices)
    {
        const int count = entry.device->getNumControls();

        if (index < count)
            return entry.device->getControlDescription (index, description);

        index -= count;
    }

    return false;
}

std::uint8_t DeviceMapper::currentOf (std::uint8_t family) const
{
    switch (family)
    {
        case ControlAddress::player: return currentPlayer;
        case ControlAddress::sampler: return currentSampler;
        case ControlAddress::fx: return currentEffect;
        default: return 0;
    }
}

const std::map<std::uint8_t, control::Controllable*>* DeviceMapper::mapOf (std::uint8_t family) const
{
    switch (family)
    {
        case ControlAddress::player: return &playerDevices;
        case ControlAddress::sampler: return &samplerDevices;
        case ControlAddress::fx: return &effectDevices;
        default: return nullptr;
    }
}

ControlAddress DeviceMapper::resolveCurrent (const ControlAddress& address) const
{
    if (! address.isPattern())
        return address;

    auto resolved = address;
    const auto family = address.getFamily();

    if (mapOf (family) != nullptr)
        resolved.setInstance (currentOf (family));
    else if (family == ControlAddress::video)
        resolved.setInstance (1);

    return resolved;
}

control::Controllable* DeviceMapper::findDevice (std::uint8_t family, std::uint8_t instance) const
{
    for (const auto& entry : devices)
        if (entry.family == family && entry.instance == instance)
            return entry.device;

    return nullptr;
}

bool DeviceMapper::describe (const ControlAddress& address, control::ControlDescription& description) const
{
    if (address.getSpace() != ControlAddress::controlSpace)
        return false;

    const auto resolved = resolveCurrent (address);
    auto* device = findDevice (resolved.getFamily(), resolved.getInstance());

    if (device == nullptr)
        return false;

    description.enabled = true;

    if (! device->describe (resolved, description))
        return false;

    const bool wasEnabled = description.enabled;
    description.enabled = wasEnabled && device->isEnabled();

    // A control whose panel went away from under a controller must be taken over afresh.
    if (wasEnabled && ! device->isEnabled())
        if (auto* centre = control::ControlCenter::getInstance())
            centre->resetTakeOverSource (address);

    return true;
}

bool DeviceMapper::getValue (const ControlAddress& address, control::ControlValue& value) const
{
    if (address.getSpace() != ControlAddress::controlSpace)
        return false;

    const auto resolved = resolveCurrent (address);
    auto* device = findDevice (resolved.getFamily(), resolved.getInstance());
    return device != nullptr && device->getValue (resolved, value);
}

bool DeviceMapper::isEnabled (const ControlAddress& address) const
{
    const auto resolved = resolveCurrent (address);
    auto* device = findDevice (resolved.getFamily(), resolved.getInstance());
    return device != nullptr && device->isEnabled();
}

bool DeviceMapper::perform (const control::ControlCommand& command, const control::Modifiers& modifierState)
{
    if (command.getAddress().getSpace() != ControlAddress::controlSpace)
        return false;

    return route (command, modifierState, static_cast<Send> (&control::Controllable::perform), false);
}

bool DeviceMapper::performAction (const control::ControlCommand& command, const control::Modifiers& modifierState)
{
    return route (command, modifierState, &control::Controllable::performAction, true);
}

bool DeviceMapper::route (const control::ControlCommand& command, const control::Modifiers& modifierState, Send send,
                          bool isActionCall)
{
    const auto& address = command.getAddress();
    const auto family = address.getFamily();
    const auto instance = address.getInstance();
    const auto* map = mapOf (family);

    auto sendTo = [&] (control::Controllable* device, std::uint8_t newInstance) {
        return device != nullptr && (device->*send) (withInstance (command, newInstance), modifierState);
    };

    auto sendToInstance = [&] (std::uint8_t wanted) {
        const auto found = map->find (wanted);
        return found != map->end() && sendTo (found->second, wanted);
    };

    control::ControlDescription description;

    if (describe (address, description) && description.routed && map != nullptr)
        return ! map->empty() && sendTo (map->begin()->second, map->begin()->first);

    if (instance == ControlAddress::allByte)
    {
        if (map != nullptr)
        {
            for (const auto& [panelInstance, device] : *map)
                if (! sendTo (device, panelInstance))
                    return false;

            return true;
        }

        return family == ControlAddress::video && sendTo (videoDevice, 1);
    }

    if (instance == ControlAddress::currentByte)
    {
        if (map != nullptr)
            return sendToInstance (currentOf (family));

        if (family == ControlAddress::video && (! isActionCall || currentPlayer == 1))
            return sendTo (videoDevice, currentPlayer);

        return false;
    }

    auto* device = findDevice (family, instance);
    return device != nullptr && (device->*send) (command, modifierState);
}

} // namespace velqa
