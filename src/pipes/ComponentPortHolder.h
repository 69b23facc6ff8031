#pragma once

#include "pipes/PortHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace pipes
{

/** A port holder bound to a component: it processes its changed ports only while the
    component is showing. Changes made while it is hidden are kept and processed in one batch
    when it shows again, whether the component itself or one of its parents was shown (it
    listens to every parent up to the top). Unlike the plain holder, it brings the changed ports
    up to date before calling portsChanged.

    The component must be constructed before the holder (list juce::Component first among the
    bases when a class is both). Message thread only. */
class ComponentPortHolder : public PortHolder,
                            public juce::ComponentListener
{
public:
    explicit ComponentPortHolder (juce::Component& componentToWatch);

    /** Stops listening to the component. */
    ~ComponentPortHolder() override;

    /** Processes the batch when the component is showing; otherwise leaves it for later. */
    void handleAsyncUpdate() override;

    void componentVisibilityChanged (juce::Component&) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

private:
    void showingStateMayHaveChanged();
    void processNow();
    /** Listens to the component's parents as they are now, and to none it has left. */
    void followParents();
    void stopFollowingParents();

    juce::Component* component;
    /** The component's parents, nearest first; each one's visibility decides whether it shows. */
    std::vector<juce::Component::SafePointer<juce::Component>> parents;
    bool updatePending = false;
    bool showing;
};

} // namespace pipes
