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

namespace
{
juce::CriticalSection factoryLock;
std::unique_ptr<ViewableColumnFactory> factoryInstance;
} // namespace

ViewableColumnFactory* ViewableColumnFactory::getInstance()
{
    const juce::ScopedLock lock (factoryLock);
    if (factoryInstance == nullptr)
        factoryInstance = std::make_unique<ViewableColumnFactory>();
    return factoryInstance.get();
}

void ViewableColumnFactory::deleteInstance()
{
    const juce::ScopedLock lock (factoryLock);
    factoryInstance.reset();
}

juce::StringArray ViewableColumnFactory::getClassNames() const
{
    juce::StringArray names;
    for (const auto& entry : prototypes)
        names.add (entry.first);
    return names;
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
