#pragma once

#include "maquillage/StyleProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{

class LayoutComponent;

/** What element components ask of the document build to make their pop-overs: building an
    element's children apart from the tree, resolving a class list, laying out and removing a
    component. The layout manager implements it. Message thread only. */
class ComponentTreeOperations
{
public:
    virtual ~ComponentTreeOperations() = default;

    /** Builds the element's children with no parent and a fresh default-case table; the caller
        owns what is built (removeComponent deletes it). */
    virtual juce::Array<LayoutComponent*> buildChildren (const juce::XmlElement& element) = 0;

    /** The style of a class list as the skin's rules resolve it. */
    virtual StyleProperties resolveClassStyle (const juce::String& classText) = 0;

    virtual void layoutComponent (LayoutComponent* component, bool animate) = 0;

    /** Takes the component out of the tree and deletes it. */
    virtual void removeComponent (LayoutComponent* component, bool fade) = 0;
};

} // namespace maquillage
