#pragma once

#include "lube/Surface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

/** The surface of a plain JUCE component that is not itself a surface, so that styles can be
    set on it and looked up through it. Kept in the component's properties: it lives as long as
    the component. Message thread only. */
class ComponentSurface : public Surface, public juce::ReferenceCountedObject
{
public:
    juce::Component* getComponent() const override { return &component; }

    /** The surface attached to the component, or null. */
    static ComponentSurface* findAttachedTo (const juce::Component& component);
    /** The attached surface, made and attached on first use. */
    static ComponentSurface& attachTo (juce::Component& component);

private:
    explicit ComponentSurface (juce::Component& owner) : component (owner) {}

    juce::Component& component;
};

} // namespace lube
