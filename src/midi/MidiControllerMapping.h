#pragma once

#include "control/ControllerMapping.h"
#include "core/Ref.h"
#include "mapping/ChipPin.h"

namespace control
{
class AliasTranslator;
class ControlCenter;
} // namespace control

namespace midi
{

struct MidiController;

/** The live mapping of one MIDI controller: the pins that choose its devices and switch its
    input and output, and the controller it is bound to. So far it keeps these; the event
    mapping comes with the MIDI subsystem.

    Reference counted; message thread only. */
class MidiControllerMapping : public control::ControllerMapping
{
public:
    /** Neither is owned; both must outlive the mapping. */
    MidiControllerMapping (control::ControlCenter* controlCenter, control::AliasTranslator* translator);

    int getKind() const override { return midiKind; }

    mapping::StringPin& getInputDevicePin() noexcept { return *inputDevice; }
    mapping::StringPin& getOutputDevicePin() noexcept { return *outputDevice; }
    mapping::LogicPin& getInputEnablingPin() noexcept { return *inputEnabling; }
    mapping::LogicPin& getOutputEnablingPin() noexcept { return *outputEnabling; }

    /** The pin that switches the mapping's take-over feedback. */
    mapping::LogicPin& getFeedbackEnablingPin() noexcept { return *feedbackEnabling; }

    /** Binds the mapping to a controller of the controller list (not owned; null unbinds). */
    void setController (const MidiController* controller);
    const MidiController* getController() const noexcept { return controller; }

    control::ControlCenter* getControlCenter() const noexcept { return controlCenter; }
    control::AliasTranslator* getAliasTranslator() const noexcept { return translator; }

private:
    control::ControlCenter* controlCenter;
    control::AliasTranslator* translator;
    core::Ref<mapping::StringPin> inputDevice { new mapping::StringPin() };
    core::Ref<mapping::StringPin> outputDevice { new mapping::StringPin() };
    core::Ref<mapping::LogicPin> inputEnabling { new mapping::LogicPin() };
    core::Ref<mapping::LogicPin> outputEnabling { new mapping::LogicPin() };
    core::Ref<mapping::LogicPin> feedbackEnabling { new mapping::LogicPin() };
    const MidiController* controller = nullptr;
};

} // namespace midi
