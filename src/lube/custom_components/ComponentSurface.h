#pragma once

#include "lube/Surface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

/** The surface of a plain JUCE component that is not itself a surface, so that styles can be
    set on it and looked up through it. Made through Surface::forComponent, at most one per
    component.

    The two live and die together: deleting the component deletes its surface (the surface
    listens to the component and goes when the component says it is being deleted), and
    deleting the surface while the component exists deletes the component. Found again through
    a message-thread map from component to surface. Message thread only. Not copyable. */
class ComponentSurface : public virtual Surface, private juce::ComponentListener
{
public:
    /** Attaches itself to the component, which must not have a surface yet. */
    explicit ComponentSurface (juce::Component& component);

    /** Detaches itself and, unless the component is already going, deletes the component. */
    ~ComponentSurface() override;

    juce::Component* getComponent() const override { return component; }

    /** The component's own drawing, in a saved graphics state; the style is not used. */
    void paint (juce::Graphics& g, const Style& style) override;

    /** The surface attached to the component, or null. */
    static ComponentSurface* findAttachedTo (const juce::Component& component);

private:
    void componentBeingDeleted (juce::Component& component) override;

    bool ownsComponent = true;
    juce::Component* component;

    JUCE_DECLARE_NON_COPYABLE (ComponentSurface)
};

} // namespace lube
