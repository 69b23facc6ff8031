#pragma once

// The four functions LumapaneFull.so exports, with C linkage and undecorated names. The rest of
// the library is hidden; the host reaches it through the object initPluginInstance returns.

#define LUMAPANE_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace pluginsdk
{
class PluginInterface;
} // namespace pluginsdk

/** Starts the vector layer and, in a host without a message manager, JUCE's GUI support (once),
    then makes the plug-in object, which the host owns. Null when no memory could be had; an
    exception from the object's construction leaves through here (not noexcept on purpose: the
    host catches it). Message thread. */
LUMAPANE_EXPORT pluginsdk::PluginInterface* initPluginInstance();

/** Undoes only what initPluginInstance started (GUI support only if it started it), then frees
    the vector layer. The host deletes the plug-in object before. */
LUMAPANE_EXPORT void shutdownPlugin();

/** The version text ("1.2.0 ", ending in a blank) and its length. With a buffer, the text and
    a zero byte are written into it unbounded: the caller asks with null first and supplies
    length + 1 bytes. Stateless; any time, without initPluginInstance. */
LUMAPANE_EXPORT int pluginVersion (char* buffer);

/** The descriptor text (one XML element naming the plug-in and its versions), same protocol. */
LUMAPANE_EXPORT int pluginVersioner (char* buffer);
