#include "maquillage/DebugOverlayComponent.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutDebugWindow.h"

namespace maquillage
{

DebugOverlayComponent::DebugOverlayComponent (LayoutDebugWindow& debugWindow) : window (debugWindow)
{
}

void DebugOverlayComponent::setBody (juce::Component* newBody)
{
    body = newBody;
}

void DebugOverlayComponent::paint (juce::Graphics& g)
{
    g.setColour (highlightColour);
    g.fillRect (highlight);
}

juce::Point<int> DebugOverlayComponent::toChildSpace (const juce::Component& child, juce::Point<int> p)
{
    if (child.isTransformed())
    {
        auto x = (float) p.x, y = (float) p.y;
        child.getTransform().inverted().transformPoint (x, y);
        p = { (int) x, (int) y };
    }

    return p - child.getPosition();
}

juce::Component* DebugOverlayComponent::findComponentAt (juce::Component* c, juce::Point<int> p)
{
    if (c == nullptr || ! c->isVisible() || p.x < 0 || p.x > c->getWidth() - 1 || p.y < 0 || p.y > c->getHeight() - 1)
        return nullptr;

    for (int i = c->getNumChildComponents(); --i >= 0;)
    {
        auto* child = c->getChildComponent (i);

        if (auto* found = findComponentAt (child, toChildSpace (*child, p)))
            return found;
    }

    return c;
}

void DebugOverlayComponent::mouseMove (const juce::MouseEvent& event)
{
    if (body == nullptr)
        return;

    // The overlay and the body both cover the proxy from its origin: one point serves both.
    if (auto* found = findComponentAt (body.getComponent(), event.getPosition()))
        highlight = getLocalArea (found, found->getLocalBounds());
    else
        highlight.setSize (0, 0);

    repaint();
}

void DebugOverlayComponent::mouseDown (const juce::MouseEvent& event)
{
    if (body == nullptr)
        return;

    // What shows is an element or a plain part of a layout component: the layout component is
    // what has a style to inspect. The body itself has none above it.
    if (auto* found = findComponentAt (body.getComponent(), event.getPosition()))
        if (auto* owner = dynamic_cast<LayoutComponent*> (found->getParentComponent()))
            window.inspectComponent (*owner);
}

} // namespace maquillage
