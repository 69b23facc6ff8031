#include "mapped/PresetInstance.h"

#include "graph/GraphReader.h"
#include "mapped/Plugin.h"

namespace mapping
{

namespace
{
// Graph documents of presets name the chip plug-in; no other plug-in builds them.
class ChipPluginFactory final : public graph::GraphPluginFactory
{
public:
    graph_plugin::GraphPlugin* createPlugin (const juce::String& pluginName) override
    {
        return pluginName == "mapped" ? &mapped::getPlugin() : nullptr;
    }
};
} // namespace

PresetInstance::PresetInstance (const PresetParameters& presetParameters)
{
    ChipPluginFactory factory;
    graph::GraphReader reader (factory);

    if (! reader.read (presetParameters.getGraphDocument()))
        return;

    graph = reader.getModel();
    applyValues (presetParameters);
}

PresetInstance::~PresetInstance() = default;

void PresetInstance::setValues (const PresetParameters& values)
{
    for (const auto& [objectName, keyValues] : values.getValues())
        if (const auto object = graph->findObjectByName (objectName))
            for (const auto& [key, value] : keyValues)
                object->setPortValue (key, value, false);
}

void PresetInstance::applyValues (const PresetParameters& presetParameters)
{
    if (graph != nullptr)
        setValues (presetParameters);

    parameters = presetParameters;
}

Chip* PresetInstance::getChip (const juce::String& objectName) const
{
    if (graph == nullptr)
        return nullptr;

    const auto object = graph->findObjectByName (objectName);
    const auto* engine = dynamic_cast<const mapped::ChipEngine*> (graph->getEngine());
    return object != nullptr && engine != nullptr ? engine->getChip (object->getId()) : nullptr;
}

void PresetInstance::setCommand (const control::ControlCommand& command)
{
    if (auto* action = dynamic_cast<control::CommandSource*> (getChip ("action")))
        action->setPrototype (command, true);

    if (auto* sink = dynamic_cast<control::CommandSink*> (getChip ("command")))
        sink->setPrototype (command);
}

control::ControlCommand PresetInstance::getCommand() const
{
    if (const auto* sink = dynamic_cast<control::CommandSink*> (getChip ("command")))
        return sink->getPrototype();

    return {};
}

void PresetInstance::connectCallback (control::CommandSink::Callback function, void* userWord)
{
    if (auto* sink = dynamic_cast<control::CommandSink*> (getChip ("command")))
        sink->setCallback (function, userWord);
}

void PresetInstance::disconnectCallback()
{
    if (auto* sink = dynamic_cast<control::CommandSink*> (getChip ("command")))
        sink->clearCallback();
}

} // namespace mapping
