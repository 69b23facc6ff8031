#pragma once

#include "core/Ref.h"
#include "lube/AnyValueViewer.h"
#include "lube/ValuePorts.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"

namespace lube
{

/** A value viewer on the data-flow graph: it shows a copy of whatever value arrives on its
    value input, with the viewer its base chooses for the value's type. Like every component
    port holder it applies changes only while showing (a change made while hidden is applied
    when it shows). V is a viewer class such as lube::AnyValueViewer. Message thread only. */
template <class V>
class ValuePortViewer : public V,
                        public pipes::ComponentPortHolder
{
public:
    ValuePortViewer() : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this))
    {
        addPort (valueInput);
    }

    ~ValuePortViewer() override
    {
        removePort (valueInput);
        V::setSubject (nullptr);
    }

    juce::String getName() const override { return "ValuePortViewer"; }

    /** The value to show; starts empty. */
    pipes::Input<ValuePort> valueInput;

protected:
    void portsChanged() override
    {
        if (! hasChanged (&valueInput))
            return;

        core::Ref<Value> copy (new Value (valueInput.getValue()));
        V::setSubject (copy.get());
        V::resized();
    }

    JUCE_DECLARE_NON_COPYABLE (ValuePortViewer)
};

/** A value editor on the data-flow graph: it edits its own copy of the value that arrives on
    its value input, in the editor its base chooses for the value's type, and publishes the
    user's edit on two ports that writers follow: the modified flag (true once the user changed
    the value, false again when a new value arrives) and the edited value.

    The editor is disabled until its enabled input says otherwise (in the information sections
    a reader's availability). E is an editor class such as lube::AnyValueEditor. Message thread
    only. */
template <class E>
class ValuePortEditor : public E,
                        public pipes::ComponentPortHolder
{
public:
    ValuePortEditor() : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this))
    {
        addPort (valueInput);
        enabledInput.setValue (false);
        addPort (enabledInput);
        juce::Component::setEnabled (false);
    }

    ~ValuePortEditor() override
    {
        removePort (valueInput);
        removePort (enabledInput);
        E::clearSubject();
    }

    juce::String getName() const override { return "ValuePortEditor"; }

    /** The value to show and edit. */
    pipes::Input<ValuePort> valueInput;
    /** Whether the editor takes edits; false until a source says otherwise. */
    pipes::Input<pipes::BoolPort> enabledInput;
    /** True once the user changed the value; false after a new value arrived. */
    pipes::Input<pipes::BoolPort> modifiedPort;
    /** The value as the user edited it. */
    pipes::Input<ValuePort> editedValuePort;

    /** The editor's own copy of the last value that arrived, or null when no inner editor took
        it. */
    Value* getEditedValue() const noexcept { return editedValue.get(); }

    /** The inner editor's edit: published as modified with the edited value. An edit that
        leaves the value as it arrived (the keyboard passing through a field, Escape) modifies
        nothing: a batch would otherwise write the value shown into every row. */
    void valueEdited (ValueEditor* editor) override
    {
        E::valueEdited (editor);

        if (editedValue == nullptr)
            return;

        const bool changed = *editedValue != valueInput.getValue();

        if (! changed && ! modifiedPort.getValue())
            return;

        modifiedPort.setValue (changed);
        editedValuePort.setValue (*editedValue);
    }

protected:
    void portsChanged() override
    {
        if (hasChanged (&enabledInput))
            juce::Component::setEnabled (enabledInput.getValue());

        if (hasChanged (&valueInput))
        {
            modifiedPort.setValue (false);

            editedValue = new Value (valueInput.getValue());

            if (! E::setSubject (editedValue.get()))
            {
                E::clearSubject();
                editedValue = nullptr;
            }

            E::resized();
        }
    }

private:
    core::Ref<Value> editedValue;

    JUCE_DECLARE_NON_COPYABLE (ValuePortEditor)
};

} // namespace lube
