#pragma once

#include "control/ControllerMapping.h"
#include "core/Ref.h"
#include "mapping/ChipPin.h"
#include "midi/MidiEventQueue.h"
#include "midi/MidiMappingSets.h"
#include "midi/MidiMessageInvoker.h"
#include "midi/MidiOutMappingSet.h"

#include <functional>

namespace control
{
class AliasTranslator;
class ControlCenter;
} // namespace control

namespace midi
{

class MidiEventSequenceLiveMapper;
class MidiSingleEventLiveMapper;

/** Carries the output device name and the user's choice to send feedback towards the output
    road, and has the control centre republish every control state whenever feedback becomes
    possible (switched on, or pointed at another device), so the controller's lights show the
    present state at once. Message thread only. */
class ControlStateBroadcaster final : public mapping::Chip
{
public:
    explicit ControlStateBroadcaster (control::ControlCenter* centre);

    void process (mapping::ChipPin& pin) override;

    mapping::StringPin& getDeviceNameInput() noexcept { return *nameInput; }
    mapping::StringPin& getDeviceNameOutput() noexcept { return *nameOutput; }
    mapping::LogicPin& getEnablingInput() noexcept { return *enablingInput; }
    mapping::LogicPin& getEnablingOutput() noexcept { return *enablingOutput; }

private:
    void republish();

    control::ControlCenter* controlCenter;
    mapping::StringPin* nameInput;
    mapping::StringPin* nameOutput;
    mapping::LogicPin* enablingInput;
    mapping::LogicPin* enablingOutput;
};

/** Opens the feedback road only while the output set sends and the input device is there:
    "outEnabledPin" = "outEnablingPin" and "pluggedPin". Message thread only. */
class MidiOutputEnabler final : public mapping::Chip
{
public:
    MidiOutputEnabler();

    void process (mapping::ChipPin& pin) override;

    mapping::LogicPin& getOutEnablingPin() noexcept { return *outEnabling; }
    mapping::LogicPin& getPluggedPin() noexcept { return *plugged; }
    mapping::LogicPin& getOutEnabledPin() noexcept { return *outEnabled; }

private:
    mapping::LogicPin* outEnabling;
    mapping::LogicPin* plugged;
    mapping::LogicPin* outEnabled;
};

/** One MIDI controller as the program drives it. Input road: device -> event queue -> input
    mapping set -> the control centre. Feedback road: control centre -> the MIDI set-up ->
    stateChanged -> output mapping set -> invoker -> output device, open while the user enables
    output, the output set sends and the input device is plugged. Keeps the device's 14-bit
    pairing and hi-res choice in step with its controller description, and tells the queue's
    decorator which events drive modifiers.

    Reference counted; message thread only. */
class MidiControllerMapping : public control::ControllerMapping,
                              private mapping::ChipPinListener
{
public:
    /** Neither is owned; both must outlive the mapping. */
    MidiControllerMapping (control::ControlCenter* controlCenter, const control::AliasTranslator* translator);
    ~MidiControllerMapping() override;

    int getKind() const override { return midiKind; }

    /** Feedback: hands the published state to the output set. */
    void forwardState (const control::ControlState& state) override;
    void stateChanged (const control::ControlState& state) { forwardState (state); }

    mapping::StringPin& getInputDevicePin() noexcept { return queue->getMidiInputPin(); }
    mapping::StringPin& getOutputDevicePin() noexcept { return broadcaster->getDeviceNameInput(); }
    mapping::LogicPin& getInputEnablingPin() noexcept { return queue->getEnablingInputPin(); }
    mapping::LogicPin& getOutputEnablingPin() noexcept { return broadcaster->getEnablingInput(); }
    mapping::LogicPin& getHiResPin() noexcept { return queue->getHiResPin(); }
    mapping::LogicPin& getPlugStatePin() noexcept { return queue->getPlugStatePin(); }
    MidiEventPin& getEventOutputPin() noexcept { return queue->getOutputPin(); }
    mapping::TriggerPin& getAllTakeOverPin() noexcept { return getMidiEventSet().getAllTakeOverPin(); }
    mapping::TriggerPin& getNoTakeOverPin() noexcept { return getMidiEventSet().getNoTakeOverPin(); }

    juce::String getInputDeviceName() const { return queue->getMidiInputPin().getValue(); }
    bool isPlugged() const { return queue->getPlugStatePin().getValue(); }
    /** The device left the system's list: unplugged, except the tablet, which stays. */
    void markUnplugged();

    MidiEventQueue& getQueue() noexcept { return *queue; }
    MidiMessageInvoker& getInvoker() noexcept { return *invoker; }
    MidiOutputEnabler& getEnabler() noexcept { return *enabler; }
    ControlStateBroadcaster& getBroadcaster() noexcept { return *broadcaster; }
    MidiEventMappingSet& getMidiEventSet() const noexcept { return *static_cast<MidiEventMappingSet*> (getEventSet()); }
    MidiOutMappingSet& getMidiOutSet() const noexcept { return *static_cast<MidiOutMappingSet*> (getOutputSet()); }
    control::ControlCenter* getControlCenter() const noexcept { return controlCenter; }

    /** The modal MIDI learn of one control (index -1: a new mapping, otherwise the mapping of
        the control to edit), of one event, or of a sequence for a control that dedicated presets take: the queue's events go to the learn and on to the input set, whole
        when the control's description has the auxiliary flag, else to its modifiers only; while
        a modifier is learned its events come unstamped. The window's OK keeps the learned
        mapping, its Cancel reverts. Afterwards the queue feeds the input set again. */
    void liveMapControl (const control::ControlAddress& address, int index, control::LookAndFeelSource* source) override;
    void learn (const control::ControlAddress& address, int index, control::LookAndFeelSource* source)
    {
        liveMapControl (address, index, source);
    }

    /** Called with the learn once its window is on screen and before its modal loop runs
        (tests drive the window from here and close it). */
    std::function<void (MidiSingleEventLiveMapper&)> onLearnWindowShown;
    std::function<void (MidiEventSequenceLiveMapper&)> onSequenceLearnWindowShown;

    /** Gives the queue's decorator the events of every modifier's mappings (those are never
        stamped), and resets the modifiers that no event drives. */
    void rebuildModifierEvents();

protected:
    /** Updates the device's MIDI handling for the new controller; subclasses run it first. */
    void controllerChanging() override;

private:
    // Hears the input set's changes beside the base's write-back.
    struct SetListener final : control::EventMappingSetListener
    {
        explicit SetListener (MidiControllerMapping& m) : owner (m) {}
        void mappingSetChanged (control::EventMappingSet*) override { owner.rebuildModifierEvents(); }
        MidiControllerMapping& owner;
    };

    void chipPinChanged (mapping::ChipPin* pin) override;
    void applyHiResTable();

    control::ControlCenter* controlCenter;
    core::Ref<MidiEventQueue> queue;
    core::Ref<MidiMessageInvoker> invoker;
    core::Ref<MidiOutputEnabler> enabler;
    core::Ref<ControlStateBroadcaster> broadcaster;
    SetListener setListener { *this };
};

} // namespace midi
