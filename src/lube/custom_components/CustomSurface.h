#pragma once

#include "lube/Surface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

/** Makes the JUCE component class T a surface by inheritance: the component is the surface.
    Its JUCE paint hands the surface's effective style, carrying the component's look-and-feel,
    to the style-aware paint, which draws the component as T draws it unless a subclass paints
    with the style. Message thread only. */
template <class T>
class CustomSurface : public T, public virtual Surface
{
public:
    CustomSurface() = default;

    /** For component classes whose first constructor argument is the component's name. */
    explicit CustomSurface (const juce::String& componentName) : T (componentName) {}

    /** The component's name, or the generated surface name while the component has none. */
    virtual juce::String getDisplayName() const
    {
        const auto& componentName = T::getName();
        return componentName.isNotEmpty() ? componentName : getSurfaceName();
    }

    juce::Component* getComponent() const override
    {
        return const_cast<CustomSurface*> (this);
    }

    /** T's own drawing; the style is for subclasses that draw with it. */
    void paint (juce::Graphics& g, const Style&) override { T::paint (g); }

    /** T's own layout. */
    void relayout() override { T::resized(); }

    void paint (juce::Graphics& g) override
    {
        auto style = getStyle();
        style.setLookAndFeel (&this->getLookAndFeel());
        paint (g, style);
    }
};

} // namespace lube
