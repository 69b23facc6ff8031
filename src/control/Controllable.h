#pragma once

#include "control/ControlCommand.h"
#include "control/ControlDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace control
{

class Modifiers;

/** An object that owns controls: it knows some addresses (describes them, reads their values,
    performs actions on them) and is a link of the chain that the control centre walks to find
    the owner of a control-space address. It is also a juce::ApplicationCommandTarget whose
    commands are the application addresses it knows, so that menus and key mappings reach the
    same controls.

    The modifier state passed with a command is the set of modifier values that accompany it;
    the operations here pass it on unchanged.

    Message thread only, apart from the process-wide count of live controllables. Not copyable. */
class Controllable : public juce::ApplicationCommandTarget
{
public:
    Controllable() noexcept;
    ~Controllable() override;

    // juce::ApplicationCommandTarget
    /** The next controllable of the chain. */
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    /** The command ids of the application addresses (with a non-zero id) this object lists. */
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    /** Fills the short name, description, category and flags of a known command; leaves the
        info as it is for an unknown one. */
    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    /** Performs the command's application address with the Trigger action along the chain;
        false when this object is disabled. */
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation) override;

    virtual int getNumControls() const = 0;
    /** Fills the description of the index-th control (from 0); false for an invalid index. */
    virtual bool getControlDescription (int index, ControlDescription& description) const = 0;

    /** Runs the command here or further along the chain; true when it was performed. */
    virtual bool perform (const ControlCommand& command, const Modifiers& modifierState) = 0;
    /** Performs the command on a control of this object; true when performed. */
    virtual bool performAction (const ControlCommand& command, const Modifiers& modifierState) = 0;

    /** The next link of the chain, or null. */
    virtual Controllable* getNextControllable() const = 0;
    /** True, with the description filled, when this object knows the address. */
    virtual bool describe (const ControlAddress& address, ControlDescription& description) const = 0;
    /** True, with the value filled, when the value could be read. */
    virtual bool getValue (const ControlAddress& address, ControlValue& value) const = 0;

    virtual bool isEnabled() const { return enabled; }
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    /** The flag itself, whatever a subclass's isEnabled adds to it. */
    bool getEnabledFlag() const noexcept { return enabled; }

    /** How many controllables are alive in the process. Any thread. */
    static int getNumLiveControllables() noexcept;

protected:
    /** Called at the end of getCommandInfo with the info as filled. */
    virtual void commandInfoFilled (juce::CommandID, juce::ApplicationCommandInfo&) {}

private:
    bool enabled = true;

    JUCE_DECLARE_NON_COPYABLE (Controllable)
};

} // namespace control
