#pragma once

#include "settings/CustomPropertyValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace settings
{

/** A setting that stands for a component (a button on a preferences page, say) rather than a
    stored value: it points at the component without owning it, has an empty text form and
    ignores texts it is given. Subclasses count as the same type. */
class ComponentPropertyValue : public PolymorphicPropertyValue<ComponentPropertyValue>
{
public:
    ComponentPropertyValue() = default;
    explicit ComponentPropertyValue (juce::Component* component) noexcept : component (component) {}

    CustomPropertyValue* clone() const override { return new ComponentPropertyValue (*this); }
    void fromString (const juce::String&) override {}
    juce::String toString() const override { return {}; }
    juce::String getTypeName() const override { return "Component"; }

    juce::Component* getComponent() const noexcept { return component; }

private:
    juce::Component* component = nullptr;
};

} // namespace settings
