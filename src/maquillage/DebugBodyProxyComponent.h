#pragma once

#include "maquillage/DebugOverlayComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{

class LayoutDebugWindow;

/** What the host shows in place of the skin's body in debug mode: the body, and over it the
    debug overlay, hidden until tracking is switched on. Both fill the proxy.

    The body is not owned: the layout manager keeps it and takes it out of the proxy or deletes
    it before the proxy goes. Made by a layout manager initialised in debug mode, for that
    manager's debug window. Message thread only. Not copyable. */
class DebugBodyProxyComponent : public juce::Component
{
public:
    explicit DebugBodyProxyComponent (LayoutDebugWindow& window);
    ~DebugBodyProxyComponent() override;

    /** Shows the component (or nothing) under the overlay; null while a new body is built. */
    void setBody (juce::Component* newBody);
    juce::Component* getBody() const noexcept { return body.getComponent(); }

    /** Shows the overlay, which then takes every mouse event over the body, or hides it. */
    void setTrackingEnabled (bool enabled);
    bool isTrackingEnabled() const noexcept { return overlay.isVisible(); }

    DebugOverlayComponent& getOverlay() noexcept { return overlay; }

    void resized() override;

private:
    juce::Component::SafePointer<juce::Component> body;
    DebugOverlayComponent overlay;

    JUCE_DECLARE_NON_COPYABLE (DebugBodyProxyComponent)
};

} // namespace maquillage
