#pragma once

#include "lube/custom_components/CustomValueEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

/** A check box bound to a value whose type is logic (a bool, say). Without a value it is off
    and disabled. It shows the value's state, follows changes made elsewhere without a click
    notification, and writes the value at each click. Message thread only. */
class LogicValueEditor : public CustomValueEditor<juce::ToggleButton>, public juce::Button::Listener
{
public:
    LogicValueEditor();
    ~LogicValueEditor() override;

    // ValueEditor
    /** Values whose type is logic for their content. */
    bool acceptsSubject (Value& value) override;
    void subjectAttached() override;
    void subjectDetached() override;
    void valueChanged (Value* value) override;

    // juce::Button::Listener
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override {}
};

} // namespace lube
