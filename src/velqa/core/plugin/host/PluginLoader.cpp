#include "velqa/core/plugin/host/PluginLoader.h"

namespace velqa
{

PluginLoader::PluginLoader (const juce::String& path, control::ControlCenter* centre,
                            maquillage::LayoutManager* layoutManager)
    : library (std::make_unique<PluginLibrary>())
{
    if (auto* object = library->load (path))
        hostObject = std::make_unique<PluginShellHost> (object, centre, layoutManager);
}

PluginLoader::~PluginLoader()
{
    // The plug-in object is gone before shutdownPlugin, which runs before the library goes.
    hostObject.reset();

    if (library != nullptr)
        library->unload();

    library.reset();
}

} // namespace velqa
