#pragma once

#include "velqa/core/plugin/host/PluginLibrary.h"
#include "velqa/core/plugin/host/PluginShellHost.h"

#include <memory>

namespace velqa
{

/** One loaded video plug-in: its library record and, when the plug-in gave an object, the host
    object around it. The plug-in manager creates and deletes loaders; a loader without host
    object is a failed load.

    Destruction deletes the host object (and with it the plug-in object), then runs the
    library's shutdownPlugin and releases the library, in that order. Message thread only. */
class PluginLoader
{
public:
    /** Loads the plug-in at the path (see resolvePluginFile) and wraps its object; the control
        centre and layout manager are handed on to the host object. */
    explicit PluginLoader (const juce::String& path, control::ControlCenter* centre = nullptr,
                           maquillage::LayoutManager* layoutManager = nullptr);
    virtual ~PluginLoader();

    PluginShellHost* getHostObject() const noexcept { return hostObject.get(); }
    PluginLibrary* getLibrary() const noexcept { return library.get(); }

    bool arePatchesApplied() const noexcept { return patchesApplied; }
    void setPatchesApplied (bool applied) noexcept { patchesApplied = applied; }

private:
    bool patchesApplied = false;
    std::unique_ptr<PluginShellHost> hostObject;
    std::unique_ptr<PluginLibrary> library;

    JUCE_DECLARE_NON_COPYABLE (PluginLoader)
};

} // namespace velqa
