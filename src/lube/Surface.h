#pragma once

#include "core/Notifier.h"
#include "lube/Anchorable.h"
#include "lube/Style.h"

#include <cstdint>
#include <memory>

namespace juce
{
class Component;
}

namespace lube
{

class Surface;

/** One of the four orientations a surface can take; what each means is the widget's own (the
    direction a slider runs, the way a box lays out). Surfaces start at orientation1. */
enum Orientation : std::int32_t
{
    orientation0 = 0,
    orientation1 = 1,
    orientation2 = 2,
    orientation3 = 3
};

/** Hears that a surface's style or orientation changed. Not owned by the surface. */
class SurfaceListener
{
public:
    virtual ~SurfaceListener() = default;

    /** The surface's effective style is now style (its own, or the inherited one after a
        reset). */
    virtual void surfaceStyleChanged (Surface*, const Style& style) { juce::ignoreUnused (style); }
    virtual void surfaceOrientationChanged (Surface*, Orientation orientation) { juce::ignoreUnused (orientation); }
};

/** The mix-in that the object model's widgets carry (value editors and viewers, list and table
    views): a unique name, an optional own style that falls back to the nearest parent
    surface's, then to the program-wide default, a layout mode and an orientation, and listeners
    that hear of style and orientation changes.

    A plain component that is not a surface takes part in style lookups through the surface
    attached to it (forComponent). Message thread only. */
class Surface : public virtual Anchorable
{
public:
    Surface();
    virtual ~Surface();

    /** The component this surface decorates. */
    virtual juce::Component* getComponent() const = 0;

    /** The name given at construction: "surface" followed by a serial number, counted from 0
        over all surfaces (the fallback display name of a component without a name). */
    const juce::String& getSurfaceName() const noexcept { return surfaceName; }

    /** The component's name when it has one, else the surface's name. */
    juce::String getDisplayName() const override;

    /** The component's image, centred in the area and scaled down to fit it. */
    void drawSnapshot (juce::Graphics& g, const juce::Rectangle<int>& area) const override;

    //==============================================================================
    /** The own style when set; else the own style of the nearest parent component that is a
        surface, or has a surface attached, and has a style of its own; else the program-wide
        default style (a plain style before the program sets one). Valid until a style along
        that path changes. */
    const Style& getStyle() const;

    bool hasOwnStyle() const noexcept { return style != nullptr; }

    /** Makes sure the surface has its own style (a copy of the effective one). When the given
        style differs from it: takes a copy, calls styleChanged on every surface of the
        component's subtree (children first, the component last), repaints and tells the
        listeners. An equal style changes nothing else and tells nobody. */
    void setStyle (const Style& newStyle);

    /** Drops the own style, repaints, and tells the listeners the now inherited style. */
    void resetStyle();

    /** Called on each surface below (and at) a surface whose style changed; nothing here. */
    virtual void styleChanged() {}

    //==============================================================================
    virtual int getLayoutMode() const { return layoutMode; }
    /** A different mode is stored, then the component lays out again and repaints. */
    virtual void setLayoutMode (int mode);

    Orientation getOrientation() const noexcept { return orientation; }
    /** A different orientation is stored, orientationChanged is called and the listeners are
        told. */
    virtual void setOrientation (Orientation newOrientation);
    /** The next orientation (3 wraps to 0), then orientationChanged and the listeners, always. */
    virtual void rotateOrientation();
    /** Lays the component's children out again (its resized hook). */
    virtual void orientationChanged();

    /** Draws the component with the style; nothing here. */
    virtual void paint (juce::Graphics& g, const Style& style);

    /** Lays the component out again: its resized hook. */
    virtual void relayout();

    //==============================================================================
    /** The component itself when it is a surface, else the surface attached to it (made on first
        use and deleted with the component); null for no component. */
    static Surface* forComponent (juce::Component* component);

    /** Adds the child's component to this surface's component, visible and in front. */
    void addChildSurface (Surface& child);
    void removeChildSurface (Surface& child);

    /** The fallback painting of value viewers: the display name in the graphics context's font
        made bold, drawn with the style into the component's bounds, and a one-pixel frame. */
    void paintName (juce::Graphics& g, const Style& textStyle) const;

    void addSurfaceListener (SurfaceListener* listener) { listeners.addListener (listener); }
    void removeSurfaceListener (SurfaceListener* listener) { listeners.removeListener (listener); }

private:
    void notifyStyleChanged();
    void notifyOrientationChanged();

    juce::String surfaceName;
    int layoutMode = 1;
    Orientation orientation = orientation1;
    std::unique_ptr<Style> style;
    core::Notifier<Surface, SurfaceListener> listeners;

    JUCE_DECLARE_NON_COPYABLE (Surface)
};

} // namespace lube
