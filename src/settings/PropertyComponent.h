#pragma once

#include "settings/PropertyValue.h"

namespace settings
{

/** The base of a widget that shows and edits one setting's value: it listens to the value for
    its whole life (added at construction, also while the value notifies, and removed at
    destruction) and hears of each change through valueChanged, and of each change of the
    value's enabled flag through enablementChanged. The value is not owned and must outlive the
    component. A write into the value notifies the key's other listeners, the settings manager
    among them. Message thread only. */
class PropertyComponent : public PropertyValueListener
{
public:
    explicit PropertyComponent (PropertyValue& boundValue) : value (boundValue) { value.addListener (this); }
    ~PropertyComponent() override { value.removeListener (this); }

    /** The bound value changed. (Given the value, so that a slider's own valueChanged stays
        apart.) */
    virtual void valueChanged (PropertyValue& changed) = 0;
    /** The bound value's enabled flag changed; nothing by default. The standard components
        enable themselves exactly when the flag is set. */
    virtual void enablementChanged (PropertyValue&) {}

    PropertyValue& getValue() const noexcept { return value; }

    void propertyValueChanged (PropertyValue*) override { valueChanged (value); }
    void propertyEnablementChanged (PropertyValue*) override { enablementChanged (value); }

private:
    PropertyValue& value;

    JUCE_DECLARE_NON_COPYABLE (PropertyComponent)
};

} // namespace settings
