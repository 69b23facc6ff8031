#pragma once

#include "Source.h"

#include <memory>

namespace video
{

class BlockCache;

/** The source an address asks for: "" an empty source; "device://…" (any case) a camera; a
    path ending in a video or picture extension a video file client when that file exists (null
    otherwise); audio files and "remote-track://" addresses null (no picture); "noise:…" a
    generated source; anything else null. The extension tests compare the last letters only,
    without a dot, in any case. With `open` the source is opened with the address and the
    parameter, with `activate` activated; neither result is looked at. The block caches are the
    channel's frame memory, handed to video file clients only when the first is given. Render
    thread (activation makes textures). */
std::unique_ptr<Source> createSource (const juce::String& uri, int parameter, bool open, bool activate,
                                      BlockCache* blockCacheA, BlockCache* blockCacheB);

} // namespace video
