#pragma once

#include "core/Clonable.h"
#include "core/Ref.h"
#include "core/RefCounted.h"
#include "mapping/Chip.h"

#include <juce_core/juce_core.h>

namespace mapped
{

/** What the chip plug-in makes by class name: one chip of a mapping circuit (the control
    chip), with the name of its class, a fresh copy on demand and, for a few classes, a window.
    The wrapper and the graph's engine share the control chip; it goes with its last reference.

    Reference counted; message thread only. */
class Chip : public core::RefCounted,
             public core::Clonable<Chip>
{
public:
    /** Takes a reference on the control chip (null allowed). */
    explicit Chip (mapping::Chip* controlChip = nullptr) : control (controlChip) {}
    ~Chip() override = default;

    /** The text of the class the chip was registered under. */
    virtual juce::String getClassName() const;
    /** Opens the chip's window, for the classes that have one. */
    virtual void showWindow() {}

    /** A wrapper of the same control chip. The registered classes answer a chip of their own
        instead, with its pins at their defaults. */
    Chip* clone() const override { return new Chip (control.get()); }

    mapping::Chip* getControlChip() const noexcept { return control.get(); }

private:
    core::Ref<mapping::Chip> control;

    JUCE_DECLARE_NON_COPYABLE (Chip)
};

/** The wrapper class of one registered name: a new control chip of its class with every pin at
    its default, per instance; nothing is copied from the prototype. The name is a static text
    of the class. */
template <class ControlChip, const char* className>
class RegisteredChip : public Chip
{
public:
    RegisteredChip() : Chip (new ControlChip()) {}

    juce::String getClassName() const override
    {
        static const juce::String name (className);
        return name;
    }

    Chip* clone() const override { return new RegisteredChip(); }

    ControlChip& getChip() const noexcept { return *static_cast<ControlChip*> (getControlChip()); }
};

} // namespace mapped
