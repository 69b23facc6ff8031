#pragma once

#include "lube/Style.h"

#include <memory>

namespace juce
{
class Component;
}

namespace lube
{

/** The mix-in that the object model's widgets carry (value editors and viewers, list and table
    views): an optional own style that falls back to the nearest parent surface's, then to the
    program-wide default.

    So far the name and the style part only; orientation and style listeners come with the
    widget toolkit. Message thread only. */
class Surface
{
public:
    Surface();
    virtual ~Surface();

    /** The component this surface decorates. */
    virtual juce::Component* getComponent() const = 0;

    /** The name given at construction: "surface" followed by a serial number, counted from 0
        over all surfaces (the fallback display name of a component without a name). */
    const juce::String& getSurfaceName() const noexcept { return surfaceName; }

    /** The own style when set; else the own style of the nearest parent component that is a
        surface; else the program-wide default style (a plain style before the program sets
        one). Valid until a style along that path changes. */
    const Style& getStyle() const;

    bool hasOwnStyle() const noexcept { return style != nullptr; }

    /** Gives the surface its own copy of the style and repaints, unless the own style already
        equals it. */
    void setStyle (const Style& newStyle);

    /** Drops the own style, so that the inherited one applies again, and repaints. */
    void resetStyle();

private:
    juce::String surfaceName;
    std::unique_ptr<Style> style;

    JUCE_DECLARE_NON_COPYABLE (Surface)
};

} // namespace lube
