#include "mapped/PluginRegistry.h"
#include "core/ProgramFile.h"

#include "core/ProcessSingleton.h"
#include "control/PresetInstance.h"
#include "core/StandInLog.h"
#include "mapped/Plugin.h"

namespace mapped
{

namespace
{
core::ProcessSingleton<GraphPluginHolder> holderInstance;
} // namespace

GraphPluginHolder* GraphPluginHolder::getInstance()
{
    return holderInstance.get ([] { return new GraphPluginHolder(); });
}

void GraphPluginHolder::deleteInstance()
{
    holderInstance.destroy();
}

GraphPluginHolder::~GraphPluginHolder()
{
    if (plugin != nullptr && plugin->getNumLiveEngines() > 0)
        plugin.release(); // Engines still refer to it: it stays for them.
}

Plugin* GraphPluginHolder::getPlugin (const juce::File& newFolder)
{
    if (newFolder != folder)
    {
        if (plugin == nullptr || plugin->getNumLiveEngines() == 0)
            plugin.reset();
        else
            plugin.release(); // Engines still refer to it: it stays for them.

        folder = newFolder;
    }

    if (plugin == nullptr)
        plugin = std::make_unique<Plugin>();

    return plugin.get();
}

juce::File GraphPluginHolder::getProgramFolder()
{
    return core::getProgramFile().getParentDirectory();
}

void publishPlugin()
{
    if (auto* holder = GraphPluginHolder::getInstance())
        mapping::publishChipGraphPlugin (holder->getPlugin (GraphPluginHolder::getProgramFolder()));
}

void releasePluginRegistry()
{
    core::logStandInCall ("mapped::releasePluginRegistry");
    mapping::publishChipGraphPlugin (nullptr);
    GraphPluginHolder::deleteInstance();
}

} // namespace mapped
