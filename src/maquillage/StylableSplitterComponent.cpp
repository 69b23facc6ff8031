#include "maquillage/StylableSplitterComponent.h"

#include "maquillage/ElementKindSupport.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"

namespace maquillage
{

namespace
{
int displayedWidth (LayoutComponent& c) { return c.getDisplayed().width.get().number; }
int displayedHeight (LayoutComponent& c) { return c.getDisplayed().height.get().number; }

void setWidth (LayoutComponent& c, int width) { c.getStyle().width.set (StyleSize::pixels (width)); }

/** Whether the height lies within the component's "min-height" and "max-height" numbers, both
    included; an unset bound counts as 0, so a component without "max-height" never moves. */
bool heightWithinBounds (LayoutComponent& c, int height)
{
    const auto& style = c.getStyle();
    return height >= style.minHeight.get().number && height <= style.maxHeight.get().number;
}

bool isAutoHeight (LayoutComponent& c) { return c.getStyle().height.get().isAuto(); }
bool isPixelHeight (LayoutComponent& c) { return ! c.getStyle().height.get().isPercentLike(); }

/** The height the drag computes with: the pixel number, the marker of "auto", the displayed
    height for any other unit. */
int workingHeight (LayoutComponent& c)
{
    const auto& height = c.getStyle().height.get();
    return height.isPercentLike() && ! height.isAuto() ? displayedHeight (c) : height.number;
}

/** Stores a working height: an "auto" height stays "auto", any other becomes pixels. */
void storeHeight (LayoutComponent& c, int height)
{
    auto& value = c.getStyle().height;

    if (value.get().isAuto())
        value.set (value.get());
    else
        value.set (StyleSize::pixels (height));
}

void layOut (LayoutComponent* container)
{
    if (auto* manager = currentLayoutManager())
        manager->updateComponentLayout (container, false);
}
} // namespace

void StylableSplitterComponent::mouseDown (const juce::MouseEvent& e)
{
    StylableImageButtonComponent::mouseDown (e);
    lastDistanceX = 0;
    acceptedDistanceY = 0;
    dragging = true;
}

void StylableSplitterComponent::mouseUp (const juce::MouseEvent& e)
{
    // The click may run a script that removes the splitter.
    juce::Component::SafePointer<juce::Component> alive (this);
    StylableImageButtonComponent::mouseUp (e);

    if (alive == nullptr)
        return;

    if (auto* manager = currentLayoutManager())
        manager->updateLayout (false);

    if (alive != nullptr)
        dragging = false;
}

StylableSplitterComponent::Siblings StylableSplitterComponent::findSiblings() const
{
    auto* own = dynamic_cast<LayoutComponent*> (getParentComponent());
    auto* container = own != nullptr ? dynamic_cast<LayoutComponent*> (own->getParentComponent()) : nullptr;

    if (container == nullptr)
        return {};

    const int index = container->getIndexOfChildComponent (own);
    auto* previous = dynamic_cast<LayoutComponent*> (container->getChildComponent (index - 1));
    auto* next = dynamic_cast<LayoutComponent*> (container->getChildComponent (index + 1));

    if (index <= 0 || previous == nullptr || next == nullptr)
        return {};

    return { container, previous, next };
}

void StylableSplitterComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
    {
        // A drag that began elsewhere starts once the pointer is inside.
        const auto at = e.getPosition();

        if (at.x <= 0 || at.x >= getWidth() || at.y <= 0 || at.y >= getHeight())
            return;

        lastDistanceX = 0;
        acceptedDistanceY = 0;
        dragging = true;
    }

    auto* own = dynamic_cast<LayoutComponent*> (getParentComponent());
    auto* container = own != nullptr ? own->getParentComponent() : nullptr;

    if (container == nullptr)
        return;

    if (getHeight() == container->getHeight())
    {
        const int distance = e.getDistanceFromDragStartX();
        const auto siblings = findSiblings();

        if (siblings.container == nullptr)
        {
            lastDistanceX = distance;
            return;
        }

        dragWidths (siblings, distance);
    }
    else if (getWidth() == container->getWidth())
    {
        const auto siblings = findSiblings();

        if (siblings.container != nullptr)
            dragHeights (siblings, e.getDistanceFromDragStartY());
    }
}

void StylableSplitterComponent::dragWidths (const Siblings& s, int distance)
{
    const int step = distance - lastDistanceX;
    lastDistanceX = distance;

    // Widths given in any unit but pixels become the pixels they show, so that both sides
    // move by the same number.
    for (auto* sibling : { s.previous, s.next })
        if (sibling->getStyle().width.get().isPercentLike())
            setWidth (*sibling, displayedWidth (*sibling));

    if (step == 0)
        return;

    // The side that shrinks goes first: when the layout does not let it shrink (a minimum), the
    // other side must not grow either.
    auto& shrinking = step < 0 ? *s.previous : *s.next;
    auto& growing = step < 0 ? *s.next : *s.previous;
    const int magnitude = std::abs (step);

    const int remembered = shrinking.getStyle().width.get().number;
    const int asked = juce::jmax (0, remembered - magnitude);
    setWidth (shrinking, asked);
    layOut (s.container);

    if (displayedWidth (shrinking) != asked)
    {
        setWidth (shrinking, remembered);
        return;
    }

    setWidth (growing, juce::jmax (0, growing.getStyle().width.get().number + magnitude));
    layOut (s.container);
}

void StylableSplitterComponent::dragHeights (const Siblings& s, int distance)
{
    const int step = distance - acceptedDistanceY;
    auto& previous = *s.previous;
    auto& next = *s.next;
    int previousHeight = workingHeight (previous);
    int nextHeight = workingHeight (next);

    if (step < 0)
    {
        const int remembered = previousHeight;

        if (! isAutoHeight (previous) && heightWithinBounds (previous, previousHeight + step))
        {
            previousHeight = juce::jmax (0, previousHeight + step);
            storeHeight (previous, previousHeight);
            acceptedDistanceY = distance;
        }

        layOut (s.container);

        if (displayedHeight (previous) > previousHeight && ! isAutoHeight (previous))
        {
            previousHeight = remembered;
        }
        else if (isPixelHeight (next) && heightWithinBounds (next, nextHeight - step))
        {
            acceptedDistanceY = distance;
            nextHeight = juce::jmax (0, nextHeight - step);
        }
    }
    else if (step > 0)
    {
        const int remembered = nextHeight;

        if (! isAutoHeight (next) && heightWithinBounds (next, nextHeight - step))
        {
            nextHeight = juce::jmax (0, nextHeight - step);
            storeHeight (next, nextHeight);
            acceptedDistanceY = distance;
        }

        layOut (s.container);

        if (displayedHeight (next) < nextHeight && ! isAutoHeight (next))
        {
            nextHeight = remembered;
        }
        else if (isPixelHeight (previous) && heightWithinBounds (previous, previousHeight + step))
        {
            acceptedDistanceY = distance;
            previousHeight = juce::jmax (0, previousHeight + step);
        }
    }

    storeHeight (previous, previousHeight);
    storeHeight (next, nextHeight);
    layOut (s.container);
}

} // namespace maquillage
