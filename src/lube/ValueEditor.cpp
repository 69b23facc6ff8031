#include "lube/ValueEditor.h"

namespace lube
{

namespace
{
using Edited = core::NullaryNotification<ValueEditor, ValueEditorListener, &ValueEditorListener::valueEdited>;
} // namespace

ValueEditor::~ValueEditor()
{
    if (subject != nullptr)
        subject->removeListener (this);
}

void ValueEditor::valueTypeChanged (Value* value)
{
    if (value != nullptr && value == subject.get())
        setSubject (value);
}

bool ValueEditor::setSubject (Value* value)
{
    // Binding the bound value again must not free it in between.
    const core::Ref<Value> incoming (value);

    if (subject != nullptr)
    {
        subject->removeListener (this);
        subject = nullptr;
        subjectDetached();
    }

    if (value == nullptr || ! acceptsSubject (*value))
        return false;

    subject = incoming;
    subject->addListener (this);
    subjectAttached();
    return true;
}

bool ValueEditor::acceptsSubject (Value&)
{
    return false;
}

void ValueEditor::notifyEdited()
{
    editorListeners.notify (this, Edited());
}

} // namespace lube
