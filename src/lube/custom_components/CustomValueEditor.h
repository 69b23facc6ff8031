#pragma once

#include "lube/custom_components/CustomSurface.h"
#include "lube/ValueEditor.h"

namespace lube
{

/** A value editor over the JUCE component class T (a toggle button, a combo box, a text
    editor, ...): the component, its surface and the value-editor part in one object. Made
    without a value; setSubject binds one. Message thread only. */
template <class T>
class CustomValueEditor : public CustomSurface<T>, public ValueEditor
{
public:
    CustomValueEditor() = default;

    /** For component classes whose first constructor argument is the component's name. */
    explicit CustomValueEditor (const juce::String& componentName) : CustomSurface<T> (componentName) {}
};

} // namespace lube
