#pragma once

#include "maquillage/ComponentAdditionalBehaviour.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace maquillage
{

/** One element kind of the skin: the name that selects it and the making of its component. */
class ComponentPlugin
{
public:
    virtual ~ComponentPlugin() = default;

    /** A new component of the kind, owned by the caller; null when it cannot be made. */
    virtual juce::Component* create() = 0;

    /** The element name that selects this kind. */
    virtual juce::String getName() const = 0;
};

/** The plug-in of a component class. It keeps one never-configured prototype only to answer
    the name: the prototype's element name, or its component name when the class is no skin
    element. */
template <typename ComponentClass>
class ComponentPluginImplementation : public ComponentPlugin
{
public:
    ComponentPluginImplementation() : prototype (std::make_unique<ComponentClass>()) {}

    juce::Component* create() override { return new ComponentClass(); }

    juce::String getName() const override
    {
        if (const auto* behaviour = dynamic_cast<const ComponentAdditionalBehaviour*> (prototype.get()))
            return behaviour->getElementName();

        return prototype->getName();
    }

private:
    std::unique_ptr<ComponentClass> prototype;
};

} // namespace maquillage
