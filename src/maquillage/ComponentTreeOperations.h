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

    // What skin scripts change in the built tree. Each works on the first component of the id
    // and does nothing (answers false) when there is none; the defaults here do nothing at all.

    /** Whether the class list of the first component of the id holds the name exactly. */
    virtual bool hasClass (const juce::String& id, const juce::String& className) const
    {
        juce::ignoreUnused (id, className);
        return false;
    }

    virtual void addClass (const juce::String& id, const juce::String& classNames, bool relayout, bool animate)
    {
        juce::ignoreUnused (id, classNames, relayout, animate);
    }

    virtual void removeClass (const juce::String& id, const juce::String& classNames, bool relayout, bool animate)
    {
        juce::ignoreUnused (id, classNames, relayout, animate);
    }

    virtual void modifyClasses (const juce::String& id, const juce::String& toRemove, const juce::String& toAdd,
                                bool relayout, bool animate)
    {
        juce::ignoreUnused (id, toRemove, toAdd, relayout, animate);
    }

    /** Shows the case of the switch; nothing when it is unknown. */
    virtual void switchCase (const juce::String& switchId, const juce::String& caseId)
    {
        juce::ignoreUnused (switchId, caseId);
    }
};

} // namespace maquillage
