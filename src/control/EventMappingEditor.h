#pragma once

#include "control/ControllerMapping.h"
#include "core/Ref.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace control
{

class LookAndFeelSource;

/** The editor of a controller mapping's input mappings, per control: so far what its mapping
    rows and their buttons read of it (the controller mapping, the read-only flag, the colours
    and the learn windows' look and feel). The rows and buttons are in EventMappingRows.h.
    Message thread only. */
class EventMappingEditor : public juce::Component
{
public:
    class MappingRow;
    class SimpleMappingRow;
    class ComplexMappingRow;
    class MappingButton;
    class SimpleMappingCreateButton;
    class SimpleMappingChangeButton;
    class SimpleMappingEditButton;
    class SimpleMappingRemoveButton;
    class ComplexMappingCreateButton;
    class ComplexMappingChangeButton;
    class ComplexMappingEditButton;
    class ComplexMappingRemoveButton;

    EventMappingEditor();
    ~EventMappingEditor() override;

    /** Shows the mapping (null for none). Without a mapping or a controller, or with a
        controller that ships with the program, the editor is read-only. */
    void setControllerMapping (ControllerMapping* mapping);
    ControllerMapping* getControllerMapping() const noexcept { return mapping.get(); }
    /** The shown mapping's input set, null without a mapping. */
    EventMappingSet* getEventMappingSet() const noexcept { return mapping != nullptr ? mapping->getEventSet() : nullptr; }

    bool isReadOnly() const noexcept { return readOnly; }

    /** Where the learn windows take their look and feel from (not owned; may be null). */
    void setLookAndFeelSource (LookAndFeelSource* source) noexcept { lookAndFeelSource = source; }
    LookAndFeelSource* getLookAndFeelSource() const noexcept { return lookAndFeelSource; }

    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }
    juce::Colour getTextColour() const noexcept { return textColour; }
    juce::Colour getCreateColour() const noexcept { return createColour; }
    juce::Colour getRemoveColour() const noexcept { return removeColour; }
    juce::Colour getEditColour() const noexcept { return editColour; }

private:
    core::Ref<ControllerMapping> mapping;
    LookAndFeelSource* lookAndFeelSource = nullptr;
    juce::Colour backgroundColour { 0x00FFFFFF };
    juce::Colour textColour { 0xFF000000 };
    juce::Colour createColour { 0xFF008000 };
    juce::Colour removeColour { 0xFFFF0000 };
    juce::Colour editColour { 0xFF0000FF };
    bool readOnly = true;

    JUCE_DECLARE_NON_COPYABLE (EventMappingEditor)
};

} // namespace control
