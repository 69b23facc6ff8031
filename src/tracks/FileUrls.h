#pragma once

#include <juce_core/juce_core.h>

namespace tracks
{

/** The Location form of a file path in rekordbox and iTunes libraries: "file://localhost/",
    then the path's UTF-8 bytes without one leading "/", with a-z, A-Z, 0-9 and / : - _ . ~
    as they are and every other byte as "%" and two upper-case hexadecimal digits. A
    backslash is written as "/". So /home/dj/My Song.mp3 gives
    file://localhost/home/dj/My%20Song.mp3. */
juce::String fileUrlFromPath (const juce::String& path);

} // namespace tracks
