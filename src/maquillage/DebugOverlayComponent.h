#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{

class LayoutDebugWindow;

/** The see-through pane over the skin's body in debug mode: while it is shown it takes every
    mouse event, highlights in translucent green the component under the pointer and hands the
    layout component that holds a clicked component to the debug window for inspection.

    The search looks at visibility and bounds only, not at whether a component takes clicks,
    so that components that let clicks through can be inspected too.

    Owned by the debug proxy (DebugBodyProxyComponent). Message thread only. Not copyable. */
class DebugOverlayComponent : public juce::Component
{
public:
    explicit DebugOverlayComponent (LayoutDebugWindow& window);

    /** The tree to search (not owned), or null: then moves and clicks do nothing. */
    void setBody (juce::Component* newBody);
    juce::Component* getBody() const noexcept { return body.getComponent(); }

    /** The area last highlighted, in this component's coordinates. */
    juce::Rectangle<int> getHighlight() const noexcept { return highlight; }

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;

    /** The topmost visible component at the point (in c's coordinates) in c's tree: c itself
        when none of its children holds the point, null when c is hidden or the point lies
        outside it. A component's last pixels are at width - 1 and height - 1. */
    static juce::Component* findComponentAt (juce::Component* c, juce::Point<int> p);

    /** A point in the child's parent's coordinates, in the child's own: through the inverse of
        the child's transform when it has one (cut toward zero), then less its position. */
    static juce::Point<int> toChildSpace (const juce::Component& child, juce::Point<int> p);

    static inline const juce::Colour highlightColour { juce::Colour (0, 255, 0).withAlpha (0.5f) };

private:
    LayoutDebugWindow& window;
    juce::Rectangle<int> highlight;
    juce::Component::SafePointer<juce::Component> body;

    JUCE_DECLARE_NON_COPYABLE (DebugOverlayComponent)
};

} // namespace maquillage
