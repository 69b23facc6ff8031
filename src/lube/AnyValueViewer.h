#pragma once

#include "lube/CapabilityViewers.h"
#include "lube/EnumerableValueEditor.h"
#include "lube/types/LogicValueEditor.h"

#include <array>
#include <memory>

namespace lube
{

/** Shows any value with the first specialised viewer that accepts it: the type's own
    presentation, else its pretty text, else its text form, else nothing. The chosen viewer
    holds and watches the value; this one keeps no subject of its own. Only the chosen viewer
    is a child. Message thread only. */
class AnyValueViewer : public CustomValueViewer<juce::Component>
{
public:
    AnyValueViewer();
    ~AnyValueViewer() override;

    /** Answers whether some viewer accepted the value. */
    bool setSubject (Value* value) override;
    void valueChanged (Value* value) override;
    void resized() override;

    /** The viewer showing the value, or null. */
    ValueViewer* getShownViewer() const noexcept;

private:
    PresentableValueViewer presentable;
    PrettyPrintableValueViewer prettyPrintable;
    SerializableValueViewer serializable;
    juce::Component* shown = nullptr;
};

/** Edits any value with the first editor that accepts it: the type's own editor, else a toggle
    for logic values, else a combo box of at most 256 elements, else a number field, else a
    text field of its text form. Their edits are told as this editor's. The chosen editor holds
    and watches the value. Message thread only. */
class AnyValueEditor : public CustomValueEditor<juce::Component>, public ValueEditorListener
{
public:
    AnyValueEditor();
    ~AnyValueEditor() override;

    /** Answers whether some editor accepted the value; an editor that takes the value again
        stays shown as it is. */
    bool setSubject (Value* value) override;
    void beginEdit() override;
    void resized() override;
    void valueEdited (ValueEditor* editor) override;

    /** The editor of the current value, or null. */
    ValueEditor* getShownEditor() const noexcept { return shown; }

private:
    static juce::Component& componentOf (ValueEditor& editor);

    EditableValueEditor editable;
    LogicValueEditor logic;
    EnumerableValueEditor enumerable;
    NumericValueEditor numeric;
    SerializableValueEditor serializable;
    std::array<ValueEditor*, 5> editors;
    ValueEditor* shown = nullptr;
    core::Ref<Value> lastValue;
};

} // namespace lube
