#include "mapped/Plugin.h"

#include "mapped/ChipClasses.h"

namespace mapped
{

ChipEngine::ChipEngine (graph_plugin::GraphPlugin* plugin, const std::map<juce::String, Creator>& classCreators)
    : GraphEngine (plugin), creators (classCreators)
{
}

ChipEngine::~ChipEngine() = default;

bool ChipEngine::createObject (const juce::String& className, std::int64_t id)
{
    const auto it = creators.find (className);

    if (it == creators.end() || chips.count (id) != 0)
        return false;

    core::Ref<mapping::Chip> chip (it->second());

    if (chip == nullptr)
        return false;

    chips[id] = chip;
    return true;
}

mapping::Chip* ChipEngine::getChip (std::int64_t objectId) const
{
    const auto it = chips.find (objectId);
    return it != chips.end() ? it->second.get() : nullptr;
}

void ChipEngine::setPortValue (std::int64_t objectId, const juce::String& portName, const juce::String& value,
                               bool propagate)
{
    if (auto* chip = getChip (objectId))
        if (auto* pin = chip->findInput (portName))
            pin->setFromText (value, propagate);
}

bool ChipEngine::connect (std::int64_t sourceId, const juce::String& sourcePort, std::int64_t destinationId,
                          const juce::String& destinationPort)
{
    auto* source = getChip (sourceId);
    auto* destination = getChip (destinationId);

    if (source == nullptr || destination == nullptr)
        return false;

    auto* output = source->findOutput (sourcePort);
    return output != nullptr && output->connect (destination->findInput (destinationPort));
}

void ChipEngine::disconnect (std::int64_t sourceId, const juce::String& sourcePort, std::int64_t destinationId,
                             const juce::String& destinationPort)
{
    auto* source = getChip (sourceId);
    auto* destination = getChip (destinationId);

    if (source == nullptr || destination == nullptr)
        return;

    if (auto* output = source->findOutput (sourcePort))
        output->disconnect (destination->findInput (destinationPort));
}

namespace
{
void describe (mapping::ChipPin* pin, const juce::String& name, std::int32_t direction,
               graph_plugin::PortDescriptions& descriptions)
{
    if (dynamic_cast<mapping::TriggerPin*> (pin) != nullptr)
        descriptions.addTrigger (name, direction);
    else if (dynamic_cast<mapping::LogicPin*> (pin) != nullptr)
        descriptions.addLogic (name, direction);
    else if (auto* enumeration = dynamic_cast<mapping::EnumPin*> (pin))
    {
        const auto entry = descriptions.addEnumeration (name, direction);

        for (int i = 0; i < enumeration->getNumItems(); ++i)
            descriptions.addEnumerationValue (entry, enumeration->getItem (i));
    }
    else
        descriptions.addValue (name, direction);
}
} // namespace

void ChipEngine::describePorts (std::int64_t objectId, graph_plugin::PortDescriptions& descriptions)
{
    descriptions.clear();

    if (auto* chip = getChip (objectId))
    {
        for (const auto& name : chip->getInputNames())
            describe (chip->findInput (name), name, graph_plugin::PortDescriptions::input, descriptions);

        for (const auto& name : chip->getOutputNames())
            describe (chip->findOutput (name), name, graph_plugin::PortDescriptions::output, descriptions);
    }
}

//==============================================================================
Plugin::Plugin()
{
    registerChipClasses (*this);
}

Plugin::~Plugin() = default;

graph_plugin::GraphEngine* Plugin::createEngine()
{
    return new ChipEngine (this, creators);
}

void Plugin::destroyEngine (graph_plugin::GraphEngine* engine)
{
    delete engine;
}

void Plugin::registerChip (const juce::String& className, ChipEngine::Creator creator)
{
    creators[className] = std::move (creator);
}

mapping::Chip* Plugin::createChip (const juce::String& className) const
{
    const auto it = creators.find (className);
    return it != creators.end() ? it->second() : nullptr;
}

void Plugin::fillClassNames (juce::StringArray& names)
{
    for (const auto& entry : creators)
        names.add (entry.first);
}

Plugin& getPlugin()
{
    static Plugin plugin;
    return plugin;
}

} // namespace mapped
