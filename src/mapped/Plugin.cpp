#include "mapped/Plugin.h"

#include "mapped/PluginRegistry.h"

namespace mapped
{

Engine::Engine (Plugin* owner) : GraphEngine (owner), plugin (*owner) {}

Engine::~Engine() = default;

bool Engine::createObject (const juce::String& className, std::int64_t id)
{
    if (chips.count (id) != 0)
        return false;

    core::Ref<Chip> chip (plugin.createChip (className));

    if (chip == nullptr)
        return false;

    chips[id] = chip;
    return true;
}

void Engine::removeObject (std::int64_t objectId)
{
    chips.erase (objectId);
}

Chip* Engine::getObject (std::int64_t objectId) const
{
    const auto it = chips.find (objectId);
    return it != chips.end() ? it->second.get() : nullptr;
}

mapping::Chip* Engine::getObjectChip (std::int64_t objectId) const
{
    const auto* chip = getObject (objectId);
    return chip != nullptr ? chip->getControlChip() : nullptr;
}

juce::String Engine::getObjectClassName (std::int64_t objectId) const
{
    const auto* chip = getObject (objectId);
    return chip != nullptr ? chip->getClassName() : juce::String();
}

void Engine::showObjectWindow (std::int64_t objectId)
{
    // The chip is held while it opens its window.
    if (const core::Ref<Chip> chip (getObject (objectId)); chip != nullptr)
        chip->showWindow();
}

bool Engine::getPortValue (std::int64_t objectId, const juce::String& portName, juce::String& text) const
{
    auto* chip = getObjectChip (objectId);

    if (chip == nullptr)
        return false;

    auto* pin = chip->findInput (portName);

    if (pin == nullptr)
        pin = chip->findOutput (portName);

    return pin != nullptr && pin->getText (text);
}

bool Engine::setPortValue (std::int64_t objectId, const juce::String& portName, const juce::String& value, bool propagate)
{
    auto* chip = getObjectChip (objectId);
    auto* pin = chip != nullptr ? chip->findInput (portName) : nullptr;
    return pin != nullptr && pin->setFromText (value, propagate);
}

std::pair<mapping::ChipPin*, mapping::ChipPin*> Engine::findPins (std::int64_t sourceId, const juce::String& sourcePort,
                                                                 std::int64_t destinationId,
                                                                 const juce::String& destinationPort) const
{
    auto* source = getObjectChip (sourceId);
    auto* destination = getObjectChip (destinationId);

    if (source == nullptr || destination == nullptr)
        return {};

    auto* output = source->findOutput (sourcePort);
    auto* input = destination->findInput (destinationPort);

    if (output == nullptr || input == nullptr)
        return {};

    return { output, input };
}

bool Engine::connect (std::int64_t sourceId, const juce::String& sourcePort, std::int64_t destinationId,
                      const juce::String& destinationPort)
{
    const auto [output, input] = findPins (sourceId, sourcePort, destinationId, destinationPort);
    return output != nullptr && output->connect (input);
}

bool Engine::disconnect (std::int64_t sourceId, const juce::String& sourcePort, std::int64_t destinationId,
                         const juce::String& destinationPort)
{
    const auto [output, input] = findPins (sourceId, sourcePort, destinationId, destinationPort);
    return output != nullptr && output->disconnect (input);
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

void Engine::describePorts (std::int64_t objectId, graph_plugin::PortDescriptions& descriptions)
{
    descriptions.clear();

    if (auto* chip = getObjectChip (objectId))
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
    registerChipClasses (registry);
}

Plugin::~Plugin() = default;

graph_plugin::GraphEngine* Plugin::createEngine()
{
    ++liveEngines;
    return new Engine (this);
}

void Plugin::destroyEngine (graph_plugin::GraphEngine* engine)
{
    if (engine == nullptr)
        return;

    --liveEngines;
    delete engine;
}

void Plugin::fillClassNames (juce::StringArray& names)
{
    std::vector<juce::String> keys;
    registry.getKeys (keys);

    for (const auto& key : keys)
        names.add (key);
}

Plugin& getPlugin()
{
    if (auto* holder = GraphPluginHolder::getInstance())
        if (auto* plugin = holder->getPlugin (GraphPluginHolder::getProgramFolder()))
            return *plugin;

    // Only after the shutdown deleted the holder: graphs built that late get a plug-in of
    // their own rather than none.
    static Plugin late;
    return late;
}

} // namespace mapped
