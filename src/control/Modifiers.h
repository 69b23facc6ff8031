#pragma once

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
class Modifiers : public NamedValueSpace, public core::Notifier<Modifiers, Modifiable>
{
public:
    Modifiers();
    ~Modifiers() override;

private:
    void entryChanged (std::uint8_t index, const ControlValue& value) override;
};

} // namespace control
