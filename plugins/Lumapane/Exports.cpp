#include "Exports.h"

#include "VideoPluginInterface.h"

#include "program/Version.h"
#include "video/AvWrapper.h"
#include "video/CaptureDevices.h"
#include "vsp/Vsp.h"

#include <juce_events/juce_events.h>

#include <cstring>
#include <new>

namespace
{
// Whether initPluginInstance started JUCE's GUI support. With the one JUCE of the process,
// shutting it down deletes the message manager and every DeletedAtShutdown object: only a host
// without a message manager of its own (a bare test host) gets that from here.
bool frameworkStarted = false;

program::Version pluginVersionRecord()
{
    return { 1, 2, 0, "Release" };
}

int copyOut (const juce::String& text, char* buffer)
{
    // ASCII only: the length in characters is the length in bytes.
    if (buffer != nullptr)
        std::memcpy (buffer, text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);

    return text.length();
}

juce::String blanks (int count)
{
    return juce::String::repeatedString (" ", count);
}
} // namespace

pluginsdk::PluginInterface* initPluginInstance()
{
    vsp::initialise();
    // The library may have stayed mapped since the last unload, with the codec wrapper's
    // "deleted at shutdown" mark still set from then.
    video::AvWrapper::allowNewInstance();

    if (! frameworkStarted && juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        juce::initialiseJuce_GUI();
        frameworkStarted = true;
    }

    if (auto* object = new (std::nothrow) lumapanecore::VideoPluginInterface())
        return object;

    try
    {
        return new lumapanecore::VideoPluginInterface();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void shutdownPlugin()
{
    // Before the library goes: a host whose JUCE outlives it would delete the codec wrapper at
    // its own shutdown, through code no longer mapped.
    video::AvWrapper::deleteInstance();
    // The library's own capture layer: its pointer goes with the library. The plug-in object,
    // gone by now, closed its cameras and stopped its camera check.
    video::CaptureDevices::deleteInstance();

    if (frameworkStarted)
    {
        frameworkStarted = false;
        juce::shutdownJuce_GUI();
    }

    vsp::shutdown();
}

int pluginVersion (char* buffer)
{
    return copyOut (pluginVersionRecord().toString (true, false), buffer);
}

int pluginVersioner (char* buffer)
{
    const auto version = pluginVersionRecord();

    juce::String text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << blanks (62)
         << "<Plugin name=\"Lumapane\"" << blanks (89)
         << "version=\"" << version.toString (false, false) << "\"" << blanks (66)
         << "versionString=\"" << version.toString (true, false) << "\"" << blanks (61)
         << "zindoVersion=\"2.5.1\"" << blanks (90)
         << "productId=\"ZINDO_VIDEO\"" << blanks (87)
         << "/>";

    return copyOut (text, buffer);
}
