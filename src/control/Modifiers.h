#pragma once

#include "control/Controllable.h"
#include "control/NamedValueTable.h"
#include "core/Notifier.h"

#include <cstdint>

namespace control
{

/** Tags of the one-byte channel numbers carried in modifier and register notifications. */
struct Mod;
struct Reg;

/** The number (1 to 15) of a modifier or a register. */
template<class Space> struct Channel
{
    std::uint8_t number = 0;

    bool operator== (const Channel&) const = default;
};

class Modifiers;

/** Told of every change of a modifier. */
class Modifiable
{
public:
    virtual ~Modifiable() = default;

    virtual void modifierChanged (Modifiers* modifiers, Channel<Mod> channel, const ControlValue& value) = 0;
};

/** The modifier space "mod": fifteen named, typed values standing for shift keys and
    selectors, which any mapping sets through ordinary actions on their addresses and whose
    changes go to every Modifiable listener. A Modifier value wraps into 0 to 7.

    The control centre owns the program's one set. The same class is also the modifier state
    that accompanies every command: a caller without a state of its own passes a fresh object,
    all fifteen entries undefined and no listeners.

    Message thread only; listeners added or removed during a notification take effect when it
    ends. Not copyable. */
class Modifiers : public Controllable, public core::Notifier<Modifiers, Modifiable>
{
public:
    Modifiers();
    ~Modifiers() override;

    /** Gives entry `index` (1 to 15) its name, display name and a fresh value of the type,
        holding the type's initial value. Sends nothing. False for an index outside 1 to 15. */
    bool define (int index, const juce::String& name, const juce::String& displayName, std::int32_t valueType);

    /** The defined entries. */
    int getNumControls() const override;
    bool getControlDescription (int index, ControlDescription& description) const override;

    using Controllable::perform;
    /** Both apply the action to the modifier of the command's address (the modifier state is
        not used); false for another space, an index outside 1 to 15 or a value that did not
        change. */
    bool perform (const ControlCommand& command, const Modifiers& modifierState) override;
    bool performAction (const ControlCommand& command, const Modifiers& modifierState) override;

    Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const ControlAddress& address, ControlDescription& description) const override;
    bool getValue (const ControlAddress& address, ControlValue& value) const override;

    /** The addresses of the defined modifiers, in index order. */
    std::vector<ControlAddress> getDefinedAddresses() const { return table.getDefinedAddresses(); }

private:
    NamedValueTable table;
};

} // namespace control
