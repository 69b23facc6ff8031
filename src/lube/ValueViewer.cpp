#include "lube/ValueViewer.h"

namespace lube
{

ValueViewer::~ValueViewer()
{
    if (subject != nullptr)
        subject->removeListener (this);
}

void ValueViewer::valueTypeChanged (Value* value)
{
    if (value != nullptr && value == subject.get())
        setSubject (value);
}

bool ValueViewer::setSubject (Value* value)
{
    // Showing the shown value again must not free it in between.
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

bool ValueViewer::acceptsSubject (Value&)
{
    return false;
}

} // namespace lube
