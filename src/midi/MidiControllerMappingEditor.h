#pragma once

#include "babylon/Localisation.h"
#include "control/ControllerMappingEditor.h"
#include "core/Ref.h"
#include "midi/MidiControllerMapping.h"
#include "midi/MidiControllerStatus.h"
#include "vice/LayoutManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace midi
{

/** The editor of one MIDI controller mapping, as the MIDI setup view holds one per controller:
    a row of the device's status and switches (framed "Device") and the take-over batch
    (framed "Take-Over Batch"), over the controller page of the MIDI controller list.

    While it shows a mapping, the status chip's switches drive the mapping's input-enabling,
    output-enabling and 14-bit pins, the plug state reaches the chip, the take-over buttons
    trigger the input set's batch pins, and a change of the 14-bit pin made elsewhere moves the
    "14 BITS" toggle. A built-in controller is read-only: its 14-bit switch and the take-over
    buttons are locked. Message thread only. */
class MidiControllerMappingEditor : public juce::Component,
                                    private mapping::ChipPinListener,
                                    private babylon::LocalisationListener,
                                    private control::ControllerMappingListener
{
public:
    /** The height of the row over the general editor. */
    static constexpr int rowHeight = 60;

    MidiControllerMappingEditor();
    ~MidiControllerMappingEditor() override;

    /** Edits the mapping (null detaches): connects the chips to its pins, takes its states and
        hands it to the controller page under the row. */
    void setEdited (MidiControllerMapping* mapping);
    const core::Ref<MidiControllerMapping>& getEdited() const noexcept { return mapping; }

    void resized() override;

    MidiControllerStatus& getStatus() noexcept { return *status; }
    MidiControllerTakeOverTriggers& getTakeOver() noexcept { return *takeOver; }
    control::ControllerMappingEditor& getGeneralEditor() noexcept { return *generalEditor; }
    vice::Frame& getDeviceFrame() noexcept { return *deviceFrame; }
    vice::Frame& getTakeOverFrame() noexcept { return *takeOverFrame; }

private:
    void chipPinChanged (mapping::ChipPin* pin) override;
    void languageChanged (babylon::Localisation*) override;
    void controllerChanged (control::ControllerMapping*, core::Ref<control::Controller>) override;

    void detach();
    /** No controller, or a built-in (read-only) one. */
    bool isLocked() const;
    void showStates();

    std::unique_ptr<control::ControllerMappingEditor> generalEditor;
    std::unique_ptr<MidiControllerStatus> status;
    std::unique_ptr<MidiControllerTakeOverTriggers> takeOver;
    vice::VerticalLayoutManager verticalLayout;
    // Owned by the vertical layout.
    vice::HorizontalLayoutManager* row;
    std::unique_ptr<vice::Frame> deviceFrame, takeOverFrame;
    core::Ref<MidiControllerMapping> mapping;

    JUCE_DECLARE_NON_COPYABLE (MidiControllerMappingEditor)
};

} // namespace midi
