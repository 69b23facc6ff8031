#pragma once

#include "control/ControlState.h"
#include "core/RefCounted.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace control
{

/** The live mapping of one control device: what the control centre needs of it so far, its
    kind and the output side that turns published states into controller feedback. The mapping
    sets, controllers and documents join it with the controller mappings themselves.

    Reference counted; message thread only. */
class ControllerMapping : public core::RefCounted
{
public:
    /** The kinds of controller a mapping accepts. */
    enum Kind
    {
        keyboardKind = 0,
        midiKind = 1
    };

    ~ControllerMapping() override = default;

    virtual int getKind() const = 0;

    /** Hands a published control state to the output side; nothing by default. */
    virtual void forwardState (const ControlState&) {}

    /** The key presses of the keyboard events this mapping binds to an address, first key
        press of each event, in mapping order. None by default. */
    virtual juce::Array<juce::KeyPress> getKeyPressesFor (const ControlAddress&) const { return {}; }
};

} // namespace control
