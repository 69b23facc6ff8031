#pragma once

#include "maquillage/StylableImageButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{

class LayoutComponent;

/** The "splitter" element: a button between two sibling elements; dragging it moves the
    boundary between them by rewriting their width (a splitter as high as its container) or
    height (one as wide as its container) in their own style records, within what the layout
    lets them take. A click is still a button click, and the mouse-up lays the whole skin body
    out again. Message thread only. */
class StylableSplitterComponent : public StylableImageButtonComponent
{
public:
    StylableSplitterComponent() = default;

    juce::String getElementName() const override { return "splitter"; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool isDragging() const noexcept { return dragging; }

private:
    struct Siblings
    {
        LayoutComponent* container = nullptr;
        LayoutComponent* previous = nullptr;
        LayoutComponent* next = nullptr;
    };

    /** The layout components on both sides of the splitter's own, and their container; all
        null unless each of them is a layout component. */
    Siblings findSiblings() const;

    void dragWidths (const Siblings& siblings, int distance);
    void dragHeights (const Siblings& siblings, int distance);

    int lastDistanceX = 0;
    int acceptedDistanceY = 0;
    bool dragging = false;
};

} // namespace maquillage
