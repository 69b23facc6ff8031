#include "pipes/ComponentPortHolder.h"

#include <utility>

namespace pipes
{

ComponentPortHolder::ComponentPortHolder (juce::Component& componentToWatch)
    : component (&componentToWatch),
      showing (componentToWatch.isShowing())
{
    component->addComponentListener (this);
}

ComponentPortHolder::~ComponentPortHolder()
{
    if (component != nullptr)
        component->removeComponentListener (this);
}

void ComponentPortHolder::handleAsyncUpdate()
{
    showing = component != nullptr && component->isShowing();

    if (showing)
        processNow();
    else
        updatePending = true;
}

void ComponentPortHolder::componentVisibilityChanged (juce::Component&)
{
    showingStateMayHaveChanged();
}

void ComponentPortHolder::componentParentHierarchyChanged (juce::Component&)
{
    showingStateMayHaveChanged();
}

void ComponentPortHolder::componentBeingDeleted (juce::Component& deleted)
{
    deleted.removeComponentListener (this);
    component = nullptr;
    showing = false;
}

void ComponentPortHolder::showingStateMayHaveChanged()
{
    const auto wasShowing = std::exchange (showing, component != nullptr && component->isShowing());

    if (showing && ! wasShowing && updatePending)
        processNow();
}

void ComponentPortHolder::processNow()
{
    updatePending = false;
    processChangedPorts (true);
}

} // namespace pipes
