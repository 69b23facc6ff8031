#include "graph/GraphPlugin.h"

namespace graph_plugin
{

int PortDescriptions::add (const juce::String& name, std::int32_t direction, std::int32_t kind)
{
    entries.push_back ({ name, direction, kind, {} });
    return size() - 1;
}

int PortDescriptions::addTrigger (const juce::String& name, std::int32_t direction)
{
    return add (name, direction, trigger);
}

int PortDescriptions::addLogic (const juce::String& name, std::int32_t direction)
{
    return add (name, direction, logic);
}

int PortDescriptions::addEnumeration (const juce::String& name, std::int32_t direction)
{
    return add (name, direction, enumeration);
}

int PortDescriptions::addValue (const juce::String& name, std::int32_t direction)
{
    return add (name, direction, value);
}

int PortDescriptions::addEnumerationValue (int entryIndex, const juce::String& text)
{
    if (entryIndex < 0 || entryIndex >= size())
        return -1;

    auto& values = entries[static_cast<std::size_t> (entryIndex)].values;
    values.add (text);
    return values.size() - 1;
}

//==============================================================================
bool GraphEngine::canBeChild (std::int64_t) const
{
    return false;
}

bool GraphEngine::acceptsChildren (std::int64_t, int*) const
{
    return false;
}

bool GraphEngine::allowsSeveralParents (std::int64_t) const
{
    return false;
}

int GraphEngine::getChildCount (std::int64_t) const
{
    return 0;
}

bool GraphEngine::appendChild (std::int64_t parentId, std::int64_t childId)
{
    auto index = getChildCount (parentId);
    return insertChild (parentId, childId, index);
}

bool GraphEngine::insertChild (std::int64_t, std::int64_t, int&)
{
    return false;
}

//==============================================================================
const juce::StringArray& GraphPlugin::getClassNames()
{
    classNames.clear();
    fillClassNames (classNames);
    return classNames;
}

} // namespace graph_plugin
