#include "maquillage/Displays.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/SizeResolution.h"

#include <algorithm>
#include <cmath>

namespace maquillage
{

namespace
{
int valueOr (const StyleValue<int>& value) { return value.get(); }

StyleValue<StyleSize> pixelSize (int number)
{
    StyleValue<StyleSize> size;
    size.set (StyleSize { SizeUnit::pixels, number });
    return size;
}
} // namespace

void LayoutManager::updateComponentLayout (LayoutComponent* component, bool animate)
{
    if (component == nullptr)
        component = body;

    if (layoutUpdatesSuspended)
        return;

    if (layoutDeferrals > 0 && ! runningDeferredLayout)
    {
        if (! animate)
        {
            if (component != nullptr && ! deferredLayouts.contains (component))
                deferredLayouts.add (component);

            return;
        }

        runDeferredLayout();
    }

    if (component != nullptr && host != nullptr && component->getPeer() == host->getPeer() && ! host->isShowing())
        return;

    if (! animate && component != nullptr)
        cancelAnimations (*component, true);

    const sizes::SizePass pass;

    if (component != nullptr)
        layoutChildren (*component, true, animate, 0);

    if (rootComponent != nullptr)
    {
        const auto areas = Displays::getCurrent().getUsableAreas();
        const auto work = areas.isEmpty() ? Displays::getCurrent().getMainMonitorArea() : areas.getFirst();
        rootComponent->getDisplayed().width = pixelSize (work.getWidth());
        rootComponent->getDisplayed().height = pixelSize (work.getHeight());
    }

    for (int i = desktopComponents.size(); --i >= 0;)
    {
        if (auto* window = desktopComponents[i])
        {
            layoutComponent (window, animate, rootComponent.get(), false, 0);
            layoutChildren (*window, true, animate, 0);
        }
    }
}

void LayoutManager::runDeferredLayout()
{
    if (runningDeferredLayout || deferredLayouts.isEmpty())
        return;

    juce::Array<LayoutComponent*> pending;

    for (auto& p : deferredLayouts)
        if (auto* c = p.getComponent())
            pending.addIfNotAlreadyThere (c);

    deferredLayouts.clear();
    const juce::ScopedValueSetter<bool> running (runningDeferredLayout, true);

    // A component under another one asked for is laid out with it.
    for (auto* c : pending)
    {
        const auto underAnother = std::any_of (pending.begin(), pending.end(),
                                               [c] (LayoutComponent* other) { return other != c && other->isParentOf (c); });

        if (! underAnother)
            updateComponentLayout (c, false);
    }
}

void LayoutManager::placeOnDesktop (LayoutComponent& component, LayoutComponent* parent, bool animate)
{
    juce::ignoreUnused (animate);
    auto& style = component.getStyle();
    const auto mode = style.isOnDesktop.get();

    if (! desktopComponents.contains (&component))
    {
        component.addToDesktop (style.desktopFlags.isSet ? style.desktopFlags.get() : 137);
        component.setLookAndFeel (lookAndFeel);

        if (style.x.isSet && style.y.isSet)
            component.setBounds (style.x.get().number, style.y.get().number, style.width.get().number,
                                 style.height.get().number);
        else
            component.centreWithSize (style.width.get().number, style.height.get().number);

        desktopComponents.add (&component);
        desktopParents.add (parent);
        component.addComponentListener (this);
    }

    if (component.getDisplayed().desktopMode.get() != mode)
    {
        component.setDesktopMode (mode, true);
        component.getDisplayed().desktopMode.set (mode);
    }

    if (mode == 1)
    {
        setBoundsAnimated (component, { style.x.get().number, style.y.get().number, style.width.get().number,
                                        style.height.get().number }, false);
    }
    else
    {
        // A window the user moved or resized keeps its place at the next layout and in saved state.
        const auto bounds = component.getBounds();
        style.x.set (StyleSize { SizeUnit::pixels, bounds.getX() });
        style.y.set (StyleSize { SizeUnit::pixels, bounds.getY() });
        style.width.set (StyleSize { SizeUnit::pixels, bounds.getWidth() });
        style.height.set (StyleSize { SizeUnit::pixels, bounds.getHeight() });
    }
}

void LayoutManager::clearDesktopComponents()
{
    for (auto* window : desktopComponents)
    {
        window->removeComponentListener (this);
        window->removeFromDesktop();
    }

    desktopComponents.clear();
    desktopParents.clear();
}

void LayoutManager::layoutChildren (LayoutComponent& component, bool recursive, bool animate)
{
    const sizes::SizePass pass;
    layoutChildren (component, recursive, animate, 0);
}

void LayoutManager::layoutChildren (LayoutComponent& component, bool recursive, bool animate, int depth)
{
    if (depth >= maxElementDepth)
        return;

    // A child that moves to the desktop leaves the parent: walking the live list would skip the
    // child after it.
    juce::Array<juce::Component::SafePointer<LayoutComponent>> children;

    for (int i = 0; i < component.getNumChildren(); ++i)
        if (auto* child = dynamic_cast<LayoutComponent*> (component.getChild (i)))
            children.add (child);

    for (auto& child : children)
        if (child != nullptr)
            layoutComponent (child.getComponent(), animate, &component, recursive, depth + 1);
}

void LayoutManager::layoutComponent (LayoutComponent* component, bool animate, LayoutComponent* parent, bool recursive)
{
    const sizes::SizePass pass;
    layoutComponent (component, animate, parent, recursive, 0);
}

void LayoutManager::layoutComponent (LayoutComponent* component, bool animate, LayoutComponent* parent,
                                     bool recursive, int depth)
{
    if (component == nullptr)
        return;

    const auto& style = component->getStyle();
    auto& shown = component->getDisplayed();
    const bool visible = style.visible.get().read();
    bool anim = animate;
    bool fadeIn = false;

    if (animate && visible && ! shown.visible.get().read())
    {
        component->setAlpha (0.0f);
        anim = false;
        fadeIn = true;
    }
    else
    {
        setVisibleAnimated (*component, visible, animate);
    }

    if (! visible)
    {
        shown.visible.set (StyleFlag { false, false, false });
    }
    else
    {
        if (! (style.isOnDesktop.isSet && style.isOnDesktop.get() != 0))
        {
            int fullWidth = 0, fullHeight = 0, pw = 0, ph = 0;
            bool parentHasWidth = false, parentHasHeight = false;

            if (parent != nullptr)
            {
                const auto& parentShown = parent->getDisplayed();
                const auto& parentStyle = parent->getStyle();
                parentHasWidth = parentShown.width.isSet;
                parentHasHeight = parentShown.height.isSet;
                fullWidth = parentHasWidth ? parentShown.width.get().number : sizes::computeWidth (*parent);
                fullHeight = parentHasHeight ? parentShown.height.get().number : sizes::computeHeight (*parent);
                pw = fullWidth - valueOr (parentStyle.paddingLeft) - valueOr (parentStyle.paddingRight);
                ph = fullHeight - valueOr (parentStyle.paddingTop) - valueOr (parentStyle.paddingBottom);
            }

            int x = sizes::resolveSize (style.x, pw);
            int y = sizes::resolveSize (style.y, ph);
            int w = sizes::resolveSize (style.width, pw);
            int h = sizes::resolveSize (style.height, ph);

            if (w == -1)
                w = parent != nullptr ? sizes::computeAutoWidth (*parent) : -1;
            else if (w == -3)
                w = sizes::sumChildrenWidths (*component);
            else if (w == -2)
                w = sizes::measureTextBoxWidth (component->getText(), style);

            if (h == -1)
                h = parent != nullptr ? sizes::computeAutoHeight (*parent) : -1;
            else if (h == -3)
                h = sizes::sumChildrenHeights (*component);
            else if (h == -2)
                h = sizes::measureTextBoxHeight (component->getText(), style);

            if (style.width.get().unit == SizeUnit::relative && style.width.get().number != 0)
            {
                w = sizes::resolveSize (style.width, h);

                if (w > pw)
                {
                    w = pw;
                    auto inverse = style.width;
                    inverse.value.number = 10000 / style.width.get().number;
                    h = sizes::resolveSize (inverse, w);
                }
            }

            if (style.height.get().unit == SizeUnit::relative && style.height.get().number != 0)
            {
                h = sizes::resolveSize (style.height, w);

                if (h > ph)
                {
                    h = ph;
                    auto inverse = style.height;
                    inverse.value.number = 10000 / style.height.get().number;
                    w = sizes::resolveSize (inverse, h);
                }
            }

            w = sizes::clampWidth (w, style, pw);
            h = sizes::clampHeight (h, style, ph);
            w = juce::jmax (0, w - valueOr (style.marginLeft) - valueOr (style.marginRight));
            h = juce::jmax (0, h - valueOr (style.marginTop) - valueOr (style.marginBottom));

            const auto xMode = style.xPositionning.get();
            const auto yMode = style.yPositionning.get();

            if (xMode == positionLeft)
                x += sizes::stackOffsetX (*component);
            else if (xMode == positionRight && parent != nullptr)
                x = fullWidth - w - x - sizes::stackOffsetX (*component);
            else if (xMode == positionCenter && parent != nullptr)
                x = (int) ((double) fullWidth / 2.0 + x - (double) w / 2.0)
                  - (parentHasWidth ? valueOr (style.marginLeft) : 0);

            if (yMode == positionTop)
                y += sizes::stackOffsetY (*component);
            else if (yMode == positionBottom && parent != nullptr)
                y = fullHeight - h - y - sizes::stackOffsetY (*component);
            else if (yMode == positionCenter && parent != nullptr)
                y = (int) ((double) fullHeight / 2.0 + y - (double) h / 2.0)
                  - (parentHasHeight ? valueOr (style.marginTop) : 0);

            if (parent != nullptr)
            {
                x += valueOr (parent->getStyle().paddingLeft);
                y += valueOr (parent->getStyle().paddingTop);
            }

            x += xMode == positionRight ? -valueOr (style.marginRight) : valueOr (style.marginLeft);
            y += yMode == positionBottom ? -valueOr (style.marginBottom) : valueOr (style.marginTop);
            x = sizes::clampPositionX (x, style);
            y = sizes::clampPositionY (y, style);

            shown.visible.set (StyleFlag { true, false, false });
            shown.xPosition = pixelSize (x);
            shown.yPosition = pixelSize (y);
            shown.width = pixelSize (w);
            shown.height = pixelSize (h);
            setBoundsAnimated (*component, { x, y, w, h }, anim);
        }

        // An element of the layout taken full screen for a while keeps its own window.
        if (style.isOnDesktop.isSet && style.isOnDesktop.get() > 0 && ! component->isOutOfLayout())
            placeOnDesktop (*component, parent, anim);

        component->notifyContentLaidOut();

        if (recursive)
            layoutChildren (*component, recursive, anim, depth);
    }

    if (fadeIn)
        setVisibleAnimated (*component, visible, animate);
}

void LayoutManager::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (&component == body)
    {
        if (! wasResized)
            return;

        body->getDisplayed().width = pixelSize (body->getWidth());
        body->getDisplayed().height = pixelSize (body->getHeight());
        updateComponentLayout (body, false);
        updateDebugTitle();
        return;
    }

    LayoutComponent* layout = nullptr;

    if (auto* nearest = component.findParentComponentOfClass<LayoutComponent>())
        layout = nearest;
    else
        layout = dynamic_cast<LayoutComponent*> (&component);

    if (layout != nullptr)
        updateComponentLayout (layout, false);
}

void LayoutManager::componentVisibilityChanged (juce::Component& component)
{
    if (&component == host.getComponent())
        updateComponentLayout (body, false);
}

void LayoutManager::setBoundsAnimated (LayoutComponent& component, juce::Rectangle<int> bounds, bool animate)
{
    if (componentMotionPrevented)
        return;

    const auto& desktop = component.getStyle().isOnDesktop;

    if (desktop.isSet && desktop.get() >= 2)
        return;

    if (animationsEnabled && animate)
        animator.animateComponent (&component, bounds, 1.0f, animationMs, false, 1.0, 1.0);
    else
        component.setBounds (bounds);
}

void LayoutManager::setVisibleAnimated (LayoutComponent& component, bool visible, bool animate)
{
    if (componentMotionPrevented)
        return;

    if (animationsEnabled && animate)
    {
        if (visible)
            animator.fadeIn (&component, animationMs);
        else
            animator.fadeOut (&component, animationMs);

        return;
    }

    if (visible)
        component.setAlpha (1.0f);

    component.setVisible (visible);
}

void LayoutManager::cancelAnimations (juce::Component& component, bool recursive)
{
    if (recursive)
        for (auto* child : component.getChildren())
            cancelAnimations (*child, true);

    animator.cancelAnimation (&component, true);
}

} // namespace maquillage
