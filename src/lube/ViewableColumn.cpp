#include "lube/ViewableColumn.h"

#include "lube/IdRegistry.h"

namespace lube
{

std::unique_ptr<juce::XmlElement> ViewableColumn::toXml() const
{
    auto element = std::make_unique<juce::XmlElement> ("c");
    element->setAttribute ("id", IdRegistry::getInstance()->getName (id));
    element->setAttribute ("label", label);
    return element;
}

void ViewableColumn::fromXml (const juce::XmlElement& element)
{
    id = IdRegistry::getInstance()->getId (element.getStringAttribute ("id"));
    label = element.getStringAttribute ("label");
}

void ViewableColumnFactory::registerPrototype (const juce::String& className, std::unique_ptr<ViewableColumn> prototype)
{
    if (prototype != nullptr)
        prototypes[className] = std::move (prototype);
}

std::unique_ptr<ViewableColumn> ViewableColumnFactory::create (const juce::String& className) const
{
    if (className.isNotEmpty())
        if (auto it = prototypes.find (className); it != prototypes.end())
            return std::unique_ptr<ViewableColumn> (it->second->clone());

    return std::make_unique<ViewableColumn>();
}

} // namespace lube
