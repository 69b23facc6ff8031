#pragma once

#include <juce_core/juce_core.h>

namespace pluginsdk
{
class PluginInterface;
} // namespace pluginsdk

namespace velqa
{

/** The file a plug-in path names: an absolute path (one that starts with "/") as it is, any
    other name inside the program's own folder. Never the working directory: whoever controls
    the folder the program was started from must not get code run in it. */
juce::File resolvePluginFile (const juce::String& path);

/** One bound video plug-in library and the object its initPluginInstance returned.

    The library is loaded with RTLD_NOW | RTLD_LOCAL from the resolved absolute path; the
    working directory is never changed (the plug-in finds its own libraries through its
    RUNPATH). Message thread only: loading blocks it while the plug-in starts. Not copyable. */
class PluginLibrary
{
public:
    PluginLibrary() = default;
    ~PluginLibrary();

    /** Binds the library and starts the plug-in; returns its object, or null when the file is
        missing, the system cannot load it, it has no initPluginInstance, the entry answered
        null or threw. A throwing entry is told to the user ("Load failed"). A module already
        held is released first, without shutdownPlugin. The module stays held even when no
        object came back. */
    pluginsdk::PluginInterface* load (const juce::String& path);

    /** Calls shutdownPlugin when the library has it, then releases the library. The plug-in
        object must be gone before. */
    void unload();

    bool isLoaded() const noexcept { return module != nullptr; }
    /** Whether the last load found a file (not a folder) at the resolved path. */
    bool wasFileFound() const noexcept { return fileFound; }
    pluginsdk::PluginInterface* getPluginObject() const noexcept { return pluginObject; }

private:
    void release();

    void* module = nullptr;
    pluginsdk::PluginInterface* pluginObject = nullptr;
    bool fileFound = false;

    JUCE_DECLARE_NON_COPYABLE (PluginLibrary)
};

/** The longest version text taken from a plug-in; a longer reported length gives no text. */
inline constexpr int maximumPluginVersionLength = 4096;

/** The version text of the plug-in library at the path (resolved as for loading), read through
    its pluginVersion export without starting the plug-in: neither initPluginInstance nor
    shutdownPlugin runs, and the library is released again. Empty when the library cannot be
    loaded, has no pluginVersion, or reports a length of 0 or above maximumPluginVersionLength.
    Message thread. */
juce::String readPluginVersion (const juce::String& path);

} // namespace velqa
