#pragma once

#include "control/Control.h"
#include "control/ControlTable.h"
#include "control/Controllable.h"

#include <cstdint>

namespace control
{

/** A controllable object that keeps a table of its own controls: for each, its description,
    its current value and the Control that moves values between the control system and the
    owner's methods. The panels, the main editor and the views that register controls are
    Controlled objects, linked one behind the other into the chain the control centre walks.

    Message thread only. Not copyable. */
class Controlled : public Controllable
{
public:
    explicit Controlled (Controllable* nextControllable = nullptr);
    ~Controlled() override;

    void setNextControllable (Controllable* next) noexcept { nextLink = next; }

    /** The family and instance of the addresses this object registers, and the owner's name
        (the category of its entries). */
    void setOwnerInfo (std::uint8_t family, std::uint8_t instance, const juce::String& name);
    void getOwnerInfo (std::uint8_t& family, std::uint8_t& instance, juce::String& name) const;

    /** Registers a control at the control-space address (owner family, owner instance, group 0,
        control byte), with the control's value type and that type's default value; returns
        the address. */
    ControlAddress addControl (const core::Ref<Control>& control, std::uint8_t controlByte, const juce::String& name,
                               const juce::String& description, std::int32_t direction, bool hidden);
    /** Registers a Trigger control the same way (input, not hidden). */
    ControlAddress addControl (std::uint8_t controlByte, const juce::String& name, const juce::String& description,
                               const core::Ref<Control>& control);
    /** Registers the info's command as an application address, served by a control that has
        this object invoke the command. */
    ControlAddress addApplicationCommand (const juce::ApplicationCommandInfo& info);

    int getNumControls() const override;
    bool getControlDescription (int index, ControlDescription& description) const override;

    using Controllable::perform;
    /** Walks the chain from this object (at most 101 objects) and performs the command on the
        first enabled object that knows the address. */
    bool perform (const ControlCommand& command, const Modifiers& modifierState) override;
    bool performAction (const ControlCommand& command, const Modifiers& modifierState) override;

    Controllable* getNextControllable() const override { return nextLink; }
    bool describe (const ControlAddress& address, ControlDescription& description) const override;
    bool getValue (const ControlAddress& address, ControlValue& value) const override;

protected:
    const ControlTable& getControlTable() const noexcept { return table; }

private:
    ControlTable table;
    Controllable* nextLink;
    std::uint8_t ownerFamily = 0;
    std::uint8_t ownerInstance = 0;
    juce::String ownerName;
};

} // namespace control
