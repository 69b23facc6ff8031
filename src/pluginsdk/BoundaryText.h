#pragma once

#include "pluginsdk/PluginInterface.h"

#include <juce_core/juce_core.h>

namespace pluginsdk
{

/** The one way a text that came across the plug-in boundary becomes a juce::String.

    8-bit and UTF-8 texts are both UTF-8 here (juce::String (const char*) would take them as
    ASCII and mangle every accent): each invalid sequence becomes U+FFFD, and a text that needed
    that is written to the trace once. A null pointer is the empty text. Any thread. */
juce::String boundaryText (ByteText text);

/** The same for the first size bytes, which need not be zero-terminated. */
juce::String boundaryText (const char* bytes, std::size_t size);

/** A wide (UTF-16, zero-terminated) text; null is the empty text. */
juce::String boundaryText (WideText text);

/** The wide form of a text to hand across: it points into the string's own storage and stays
    valid while the string lives unchanged. */
WideText wideText (const juce::String& text);

} // namespace pluginsdk
