#include "maquillage/ElementKindSupport.h"

#include "maquillage/LayoutManager.h"
#include "maquillage/ScriptHost.h"

namespace maquillage
{

LayoutManager* currentLayoutManager()
{
    if (auto* host = ScriptHost::getCurrent(); host != nullptr && host->getLayoutManager() != nullptr)
        return host->getLayoutManager();

    return LayoutManager::getInstance();
}

void forEachParam (const juce::XmlElement* element,
                   const std::function<void (const juce::String&, const juce::String&)>& function)
{
    if (element == nullptr)
        return;

    for (const auto* param : element->getChildWithTagNameIterator ("param"))
        if (param->hasAttribute ("name") && param->hasAttribute ("value"))
            function (param->getStringAttribute ("name"), param->getStringAttribute ("value"));
}

} // namespace maquillage
