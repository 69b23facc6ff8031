#include "maquillage/DebugBodyProxyComponent.h"

namespace maquillage
{

DebugBodyProxyComponent::DebugBodyProxyComponent (LayoutDebugWindow& window) : overlay (window)
{
    // What the skin does not take goes on to the host, as it does without the proxy.
    setInterceptsMouseClicks (false, true);
    addChildComponent (overlay);
}

DebugBodyProxyComponent::~DebugBodyProxyComponent()
{
    // The body belongs to the layout manager, which may show it elsewhere once the proxy goes.
    if (body != nullptr && body->getParentComponent() == this)
        removeChildComponent (body.getComponent());
}

void DebugBodyProxyComponent::setBody (juce::Component* newBody)
{
    if (body != nullptr && body != newBody && body->getParentComponent() == this)
        removeChildComponent (body.getComponent());

    body = newBody;

    if (newBody != nullptr)
        addAndMakeVisible (newBody);

    overlay.setBody (newBody);
    overlay.toFront (false);
}

void DebugBodyProxyComponent::setTrackingEnabled (bool enabled)
{
    overlay.setVisible (enabled);
    repaint();
}

void DebugBodyProxyComponent::resized()
{
    if (body != nullptr)
        body->setBounds (getLocalBounds());

    overlay.setBounds (getLocalBounds());
}

} // namespace maquillage
