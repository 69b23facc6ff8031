#pragma once

#include "lube/custom_components/CustomValueEditor.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/LogicValueEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

/** The check box of PrettyBool values: a LogicValueEditor that takes only those. */
class PrettyBoolType::Editor : public LogicValueEditor
{
public:
    Editor();

    bool acceptsSubject (Value& value) override;
};

/** A two-item combo box, the translated "No" and "Yes", for PrettyBoolSelector values. A
    choice of the user stores the bool and tells the editor's listeners; a value change made
    elsewhere only updates the selection. Message thread only. */
class PrettyBoolSelectorEditor : public CustomValueEditor<juce::ComboBox>, public juce::ComboBox::Listener
{
public:
    static constexpr int noId = 1;
    static constexpr int yesId = 2;

    PrettyBoolSelectorEditor();
    ~PrettyBoolSelectorEditor() override;

    // ValueEditor
    bool acceptsSubject (Value& value) override;
    void subjectAttached() override;
    void valueChanged (Value* value) override;
    // juce::ComboBox follows a juce::Value under the same name.
    using juce::ComboBox::valueChanged;

    // juce::ComboBox::Listener
    void comboBoxChanged (juce::ComboBox*) override;

private:
    /** Selects the bound value's item without a change message. */
    void showSubject();
};

} // namespace lube
