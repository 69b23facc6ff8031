#include "control/PresetInstance.h"

#include "graph/GraphPlugin.h"
#include "graph/GraphReader.h"

namespace mapping
{

namespace
{
graph_plugin::GraphPlugin* publishedPlugin = nullptr;

// A preset's document names the plug-in it is built with; another plug-in's document builds
// nothing here.
class NamedPluginFactory final : public graph::GraphPluginFactory
{
public:
    explicit NamedPluginFactory (graph_plugin::GraphPlugin& onlyPlugin) : plugin (onlyPlugin) {}

    graph_plugin::GraphPlugin* createPlugin (const juce::String& pluginName) override
    {
        return pluginName == plugin.getName() ? &plugin : nullptr;
    }

private:
    graph_plugin::GraphPlugin& plugin;
};
} // namespace

void publishChipGraphPlugin (graph_plugin::GraphPlugin* plugin) noexcept
{
    publishedPlugin = plugin;
}

graph_plugin::GraphPlugin* getChipGraphPlugin() noexcept
{
    return publishedPlugin;
}

PresetInstance::PresetInstance (const PresetParameters& presetParameters, graph_plugin::GraphPlugin* plugin)
{
    if (plugin == nullptr)
        return;

    NamedPluginFactory factory (*plugin);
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
    const auto* engine = dynamic_cast<const ChipGraphEngine*> (graph->getEngine());
    return object != nullptr && engine != nullptr ? engine->getObjectChip (object->getId()) : nullptr;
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
