#include "velqa/core/plugin/host/PluginLibrary.h"
#include "core/ProgramFile.h"

#include "pluginsdk/BoundaryText.h"
#include "stuff/Questions.h"
#include "trace/Traces.h"

#include <dlfcn.h>

#include <vector>

namespace velqa
{

namespace
{
using InitPluginInstance = pluginsdk::PluginInterface* (*)();
using ShutdownPlugin = void (*)();
using PluginVersion = int (*) (char*);

void traceLoaderError (const juce::String& what)
{
    const char* error = dlerror();
    trace::trace ("Plug-in library", what + (error != nullptr ? ": " + pluginsdk::boundaryText (error) : juce::String()));
}

void* openLibrary (const juce::File& file)
{
    dlerror();
    void* handle = dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
        traceLoaderError ("cannot load " + file.getFullPathName());

    return handle;
}

template <typename Function>
Function findExport (void* handle, const char* name)
{
    dlerror();
    return reinterpret_cast<Function> (dlsym (handle, name));
}

void closeLibrary (void* handle)
{
    dlerror();
    if (dlclose (handle) != 0)
        traceLoaderError ("cannot release a plug-in library");
}
} // namespace

juce::File resolvePluginFile (const juce::String& path)
{
    if (path.startsWithChar ('/'))
        return juce::File (path);

    return core::getProgramFolder().getChildFile (path);
}

//==============================================================================
PluginLibrary::~PluginLibrary()
{
    // The owner unloads; a record dropped without it must still not leave the library mapped.
    if (module != nullptr)
        unload();
}

pluginsdk::PluginInterface* PluginLibrary::load (const juce::String& path)
{
    release();
    pluginObject = nullptr;

    const auto file = resolvePluginFile (path);
    fileFound = file.existsAsFile();

    if (! fileFound)
        return nullptr;

    module = openLibrary (file);
    if (module == nullptr)
        return nullptr;

    // A C++ exception leaves the entry as it is (both sides use the same libstdc++). A crash
    // inside the entry is not caught: Linux has no structured exceptions.
    try
    {
        if (auto entry = findExport<InitPluginInstance> (module, "initPluginInstance"))
            pluginObject = entry();
    }
    catch (...)
    {
        pluginObject = nullptr;
        stuff::tellUser ({ TRANS ("Load failed"), TRANS ("Failed to load plugin ") + file.getFileName(), TRANS ("ok") });
    }

    return pluginObject;
}

void PluginLibrary::unload()
{
    if (module == nullptr)
        return;

    if (auto shutdown = findExport<ShutdownPlugin> (module, "shutdownPlugin"))
        shutdown();

    release();
}

void PluginLibrary::release()
{
    if (module != nullptr)
        closeLibrary (module);

    module = nullptr;
}

//==============================================================================
juce::String readPluginVersion (const juce::String& path)
{
    const auto file = resolvePluginFile (path);
    if (! file.existsAsFile())
        return {};

    void* handle = openLibrary (file);
    if (handle == nullptr)
        return {};

    juce::String version;

    if (auto pluginVersion = findExport<PluginVersion> (handle, "pluginVersion"))
    {
        // The protocol writes without a bound: the buffer always has the reported length plus
        // the terminator, and a broken library's huge length is refused.
        const int length = pluginVersion (nullptr);

        if (length > 0 && length <= maximumPluginVersionLength)
        {
            std::vector<char> buffer ((std::size_t) length + 1, 0);
            pluginVersion (buffer.data());
            buffer.back() = 0;
            version = pluginsdk::boundaryText (buffer.data());
        }
        else if (length != 0)
        {
            trace::trace ("Plug-in library", "refused a version length of " + juce::String (length) + " from "
                                                  + file.getFullPathName());
        }
    }

    closeLibrary (handle);
    return version;
}

} // namespace velqa
