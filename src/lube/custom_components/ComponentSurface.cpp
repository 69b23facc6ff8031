#include "lube/custom_components/ComponentSurface.h"

namespace lube
{

namespace
{
const juce::Identifier propertyName ("lubeComponentSurface");
} // namespace

ComponentSurface* ComponentSurface::findAttachedTo (const juce::Component& component)
{
    return dynamic_cast<ComponentSurface*> (component.getProperties()[propertyName].getObject());
}

ComponentSurface& ComponentSurface::attachTo (juce::Component& component)
{
    if (auto* attached = findAttachedTo (component))
        return *attached;

    auto* surface = new ComponentSurface (component);
    component.getProperties().set (propertyName, juce::var (surface));
    return *surface;
}

} // namespace lube
