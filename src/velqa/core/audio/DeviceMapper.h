#pragma once

#include "control/Controlled.h"

#include <cstdint>
#include <map>
#include <vector>

namespace velqa
{

/** Routes the control-space addresses of the session's device panels to the panels: decks,
    effect sections and samplers by their current instance ("[@]") or all of them ("[*]"),
    routed controls to the first instance of their family, and every other address to the panel
    registered under its family and instance.

    The desk registers its panels (not owned; they outlive their registration) and tells the
    mapper which deck, effect section and sampler is current; each registered panel gets the
    mapper as the next link of its chain. Message thread only. */
class DeviceMapper : public control::Controlled
{
public:
    DeviceMapper();
    ~DeviceMapper() override;

    void addDevice (control::Controllable* device, std::uint8_t family, std::uint8_t instance);
    /** Forgets the first registration of the device; for the video family the video device too.
        The instance maps of decks, effect sections and samplers keep their entries: those
        panels stay registered for the mapper's lifetime. */
    void removeDevice (control::Controllable* device, std::uint8_t family);

    void setCurrentPlayer (std::uint8_t instance) noexcept { currentPlayer = instance; }
    void setCurrentEffect (std::uint8_t instance) noexcept { currentEffect = instance; }
    void setCurrentSampler (std::uint8_t instance) noexcept { currentSampler = instance; }
    std::uint8_t getCurrentPlayer() const noexcept { return currentPlayer; }
    std::uint8_t getCurrentEffect() const noexcept { return currentEffect; }
    std::uint8_t getCurrentSampler() const noexcept { return currentSampler; }

    int getNumControls() const override;
    bool getControlDescription (int index, control::ControlDescription& description) const override;

    using Controlled::perform;
    bool perform (const control::ControlCommand& command, const control::Modifiers& modifierState) override;
    bool performAction (const control::ControlCommand& command, const control::Modifiers& modifierState) override;

    bool describe (const control::ControlAddress& address, control::ControlDescription& description) const override;
    bool getValue (const control::ControlAddress& address, control::ControlValue& value) const override;
    /** Whether the panel that answers the address is enabled; any space, the payload's first
        two bytes read as family and instance. */
    bool isEnabled (const control::ControlAddress& address) const;
    using Controlled::isEnabled;

private:
    struct Registration
    {
        control::Controllable* device;
        std::uint8_t family, instance;
    };

    using Send = bool (control::Controllable::*) (const control::ControlCommand&, const control::Modifiers&);

    control::ControlAddress resolveCurrent (const control::ControlAddress& address) const;
    control::Controllable* findDevice (std::uint8_t family, std::uint8_t instance) const;
    const std::map<std::uint8_t, control::Controllable*>* mapOf (std::uint8_t family) const;
    std::uint8_t currentOf (std::uint8_t family) const;
    bool route (const control::ControlCommand& command, const control::Modifiers& modifierState, Send send,
                bool isActionCall);

    std::uint8_t currentPlayer = 1, currentEffect = 1, currentSampler = 1;
    std::map<std::uint8_t, control::Controllable*> playerDevices, effectDevices, samplerDevices;
    control::Controllable* videoDevice = nullptr;
    std::vector<Registration> devices;
};

} // namespace velqa
