#include "lube/custom_components/ComponentSurface.h"

#include <map>

namespace lube
{

namespace
{
// JUCE 7 has no per-component attachment point, so surfaces are found through this map.
// Components and surfaces belong to the message thread, and so does the map.
std::map<const juce::Component*, ComponentSurface*>& attachedSurfaces()
{
    static std::map<const juce::Component*, ComponentSurface*> surfaces;
    return surfaces;
}
} // namespace

ComponentSurface::ComponentSurface (juce::Component& owner) : component (&owner)
{
    jassert (findAttachedTo (owner) == nullptr);
    attachedSurfaces()[component] = this;
    component->addComponentListener (this);
}

ComponentSurface::~ComponentSurface()
{
    attachedSurfaces().erase (component);
    component->removeComponentListener (this);

    if (ownsComponent)
    {
        ownsComponent = false;
        delete component;
    }
}

void ComponentSurface::paint (juce::Graphics& g, const Style&)
{
    const juce::Graphics::ScopedSaveState state (g);
    component->paint (g);
}

ComponentSurface* ComponentSurface::findAttachedTo (const juce::Component& component)
{
    const auto& surfaces = attachedSurfaces();
    const auto it = surfaces.find (&component);
    return it != surfaces.end() ? it->second : nullptr;
}

void ComponentSurface::componentBeingDeleted (juce::Component&)
{
    // JUCE tells the listeners first thing in ~Component, so the component is still whole.
    ownsComponent = false;
    delete this;
}

} // namespace lube
