#pragma once

#include "core/Ref.h"
#include "lube/Value.h"

#include <juce_core/juce_core.h>

namespace lube
{

/** The viewing counterpart of lube::ValueEditor: the part of a widget that shows one
    lube::Value without changing it. It holds the shown value (the subject) with a reference and
    listens to it; what it accepts is decided by acceptsSubject, which refuses everything here.

    Viewers over JUCE components derive from lube::CustomValueViewer. Message thread only. */
class ValueViewer : public ValueListener
{
public:
    /** Stops listening to the subject and releases it. */
    ~ValueViewer() override;

    /** Binds the value again, so that the accept test decides once more. */
    void valueTypeChanged (Value* value) override;

    /** Lets go of the shown value (subjectDetached), then shows the given one when it is not
        null and accepted (subjectAttached). Answers whether it is now shown. The value must
        live on the heap. */
    virtual bool setSubject (Value* value);

    void clearSubject() { setSubject (nullptr); }

    /** Whether this viewer can show the value; none by default. */
    virtual bool acceptsSubject (Value& value);

    /** Called after a value was accepted and bound. */
    virtual void subjectAttached() {}

    /** Called after the previous value was let go. */
    virtual void subjectDetached() {}

    bool hasSubject() const noexcept { return subject != nullptr; }
    Value* getSubject() const noexcept { return subject.get(); }

protected:
    ValueViewer() = default;

    core::Ref<Value> subject;

private:
    JUCE_DECLARE_NON_COPYABLE (ValueViewer)
};

} // namespace lube
