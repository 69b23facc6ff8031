#pragma once

#include "core/Notifier.h"
#include "core/Ref.h"
#include "lube/Value.h"

namespace lube
{

class ValueEditor;

/** Hears that the user changed a value through an editor (not that the value changed by other
    means: that is lube::ValueListener's). Not owned by the editor. */
class ValueEditorListener
{
public:
    virtual ~ValueEditorListener() = default;

    virtual void valueEdited (ValueEditor* editor) = 0;
};

/** Base of every value editor: the part of a widget that edits one lube::Value and listens to
    it. Editors are made by the value's type or object (lube::Editable::createEditor) and owned
    by whoever asked for them; a kind test (isEditorFor) tells whether an existing editor can be
    reused for another value.

    The editor holds the bound value (the subject) with a reference and listens to it, and tells
    its own listeners when the user has edited it. Binding goes through setSubject: the previous
    value is let go (subjectDetached), then the new one is asked of acceptsSubject and, when
    accepted, kept and listened to (subjectAttached). A change of the value's type binds it
    again, so an editor drops a value it no longer edits.

    Editors over JUCE components derive from lube::CustomValueEditor; the component is reached
    from a ValueEditor by dynamic_cast. Message thread only. */
class ValueEditor : public ValueListener
{
public:
    /** Stops listening to the subject and releases it; the hooks are not called. */
    ~ValueEditor() override;

    /** Binds the value again, so that the accept test decides once more. */
    void valueTypeChanged (Value* value) override;
    /** Nothing here; editors show the new content. */
    void valueChanged (Value*) override {}

    /** Lets go of the bound value, then binds the given one when it is not null and accepted.
        Answers whether it is now bound to it. The value is shared through core::Ref: it must
        live on the heap, and the editor's reference may be the one that keeps it alive. */
    virtual bool setSubject (Value* value);
    void clearSubject() { setSubject (nullptr); }

    /** Whether this editor can edit the value; none by default. */
    virtual bool acceptsSubject (Value& value);
    /** Called after a value was accepted and bound. */
    virtual void subjectAttached() {}
    /** Called after the previous value was let go. */
    virtual void subjectDetached() {}
    /** Starts the user's edit (a text field takes the keyboard focus, say); nothing here. */
    virtual void beginEdit() {}

    bool hasSubject() const noexcept { return subject != nullptr; }
    /** The bound value, or null. */
    Value* getSubject() const noexcept { return subject.get(); }

    // Named apart from the listener calls of the JUCE component classes editors derive from.
    void addValueEditorListener (ValueEditorListener* listener) { editorListeners.addListener (listener); }
    void removeValueEditorListener (ValueEditorListener* listener) { editorListeners.removeListener (listener); }

    /** Tells every editor listener that the user edited the value. */
    void notifyEdited();

    /** notifyEdited, only while a value is bound. */
    void notifyEditedIfBound()
    {
        if (subject != nullptr)
            notifyEdited();
    }

protected:
    ValueEditor() = default;

    core::Ref<Value> subject;

private:
    core::Notifier<ValueEditor, ValueEditorListener> editorListeners;

    JUCE_DECLARE_NON_COPYABLE (ValueEditor)
};

} // namespace lube
