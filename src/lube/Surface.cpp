#include "lube/Surface.h"

#include "lube/custom_components/ComponentSurface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

namespace
{
// Surfaces are only made on the message thread, so a plain counter suffices.
int nextSurfaceNumber = 0;

using StyleChanged = core::UnaryNotification<Surface, SurfaceListener, const Style&, &SurfaceListener::surfaceStyleChanged>;
using OrientationChanged =
    core::UnaryNotification<Surface, SurfaceListener, Orientation, &SurfaceListener::surfaceOrientationChanged>;

/** The surface a component shows for style lookups: itself, or the one attached to it. */
Surface* existingSurfaceOf (const juce::Component& component)
{
    if (auto* surface = dynamic_cast<Surface*> (const_cast<juce::Component*> (&component)))
        return surface;

    return ComponentSurface::findAttachedTo (component);
}

/** Children before their parent, depth first. */
void tellStyleChanged (juce::Component& component)
{
    for (auto* child : component.getChildren())
        tellStyleChanged (*child);

    if (auto* surface = existingSurfaceOf (component))
        surface->styleChanged();
}
} // namespace

Surface::Surface() : surfaceName ("surface" + juce::String (nextSurfaceNumber++))
{
}

Surface::~Surface() = default;

juce::String Surface::getDisplayName() const
{
    if (const auto* component = getComponent(); component != nullptr && component->getName().isNotEmpty())
        return component->getName();

    return surfaceName;
}

void Surface::drawSnapshot (juce::Graphics& g, const juce::Rectangle<int>& area) const
{
    auto* component = getComponent();

    if (component == nullptr || component->getWidth() <= 0 || component->getHeight() <= 0)
        return;

    const auto image = component->createComponentSnapshot (component->getLocalBounds());
    g.drawImage (image, area.toFloat(), juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
}

//==============================================================================
const Style& Surface::getStyle() const
{
    if (style != nullptr)
        return *style;

    if (const auto* component = getComponent(); component != nullptr)
        for (auto* parent = component->getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (const auto* surface = existingSurfaceOf (*parent); surface != nullptr && surface->style != nullptr)
                return *surface->style;

    if (const auto* programDefault = Style::getDefault())
        return *programDefault;

    static const Style plain;
    return plain;
}

void Surface::setStyle (const Style& newStyle)
{
    if (style == nullptr)
        style = std::make_unique<Style> (getStyle());

    if (*style == newStyle)
        return;

    *style = newStyle;

    if (auto* component = getComponent())
    {
        tellStyleChanged (*component);
        component->repaint();
    }

    notifyStyleChanged();
}

void Surface::resetStyle()
{
    style.reset();

    if (auto* component = getComponent())
        component->repaint();

    notifyStyleChanged();
}

void Surface::notifyStyleChanged()
{
    listeners.notify (this, StyleChanged (getStyle()));
}

//==============================================================================
void Surface::setLayoutMode (int mode)
{
    if (mode == layoutMode)
        return;

    layoutMode = mode;

    if (auto* component = getComponent())
    {
        component->resized();
        component->repaint();
    }
}

void Surface::setOrientation (Orientation newOrientation)
{
    if (newOrientation == orientation)
        return;

    orientation = newOrientation;
    orientationChanged();
    notifyOrientationChanged();
}

void Surface::rotateOrientation()
{
    orientation = static_cast<Orientation> ((orientation + 1) % 4);
    orientationChanged();
    notifyOrientationChanged();
}

void Surface::paint (juce::Graphics&, const Style&)
{
}

void Surface::relayout()
{
    if (auto* component = getComponent())
        component->resized();
}

void Surface::orientationChanged()
{
    if (auto* component = getComponent())
        component->resized();
}

void Surface::notifyOrientationChanged()
{
    listeners.notify (this, OrientationChanged (orientation));
}

//==============================================================================
Surface* Surface::forComponent (juce::Component* component)
{
    if (component == nullptr)
        return nullptr;

    if (auto* surface = dynamic_cast<Surface*> (component))
        return surface;

    if (auto* attached = ComponentSurface::findAttachedTo (*component))
        return attached;

    return new ComponentSurface (*component);
}

void Surface::addChildSurface (Surface& child)
{
    auto* component = getComponent();
    auto* childComponent = child.getComponent();

    if (component != nullptr && childComponent != nullptr)
    {
        component->addAndMakeVisible (childComponent);
        childComponent->toFront (false);
    }
}

void Surface::removeChildSurface (Surface& child)
{
    if (auto* component = getComponent())
        component->removeChildComponent (child.getComponent());
}

void Surface::paintName (juce::Graphics& g, const Style& textStyle) const
{
    const auto* component = getComponent();

    if (component == nullptr)
        return;

    const auto bounds = component->getLocalBounds();
    auto boldStyle = textStyle;
    boldStyle.setFont (g.getCurrentFont().boldened());
    boldStyle.drawText (g, getDisplayName(), bounds);
    g.drawRect (bounds, 1);
}

} // namespace lube
