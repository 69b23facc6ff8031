#pragma once

#include <juce_core/juce_core.h>

namespace tracks
{

/** The Location form of a file path in rekordbox and iTunes libraries: "file://localhost/",
    then the path's UTF-8 bytes without one leading "/", with a-z, A-Z, 0-9 and / : - _ . ~
    as they are and every other byte as "%" and two upper-case hexadecimal digits. A
    backslash is written as "/". So /home/dj/My Song.mp3 gives
    file://localhost/home/dj/My%20Song.mp3. An empty path gives false and leaves url empty;
    otherwise url holds the location and the answer is true. Any thread. */
bool fileUrlFromPath (const juce::String& path, juce::String& url);

/** The path of a rekordbox Location, or false (path unchanged) when the text is not one: it
    must hold only URL characters (a-z A-Z 0-9 _ - . ! * ' ( ) ; : @ & = + $ , / ? % # [ ] ~ and
    the double quote, and a raw blank, which stands for itself; a raw non-ASCII byte or a
    control character refuses it) and begin with exactly
    "file://localhost/". The rest is percent-decoded: "%" and the two characters after it give
    one byte built from those of the two that are hexadecimal digits ("%4G" gives 4); a "%"
    near the end takes only what is left, and an escape that holds no digit, like a zero byte,
    gives nothing. The bytes are read as UTF-8 (Latin-1 when they are not). "#" and "?" are
    part of the name. A path without a drive letter ("C:") gets its leading "/" back, and every
    "\" becomes "/": a Windows path stays text, never resolved against a folder of this
    machine. Any thread. */
bool pathFromFileUrl (const juce::String& url, juce::String& path);

/** The path this program stores for a file location as another program's library writes it.
    The text is percent-decoded first ("%" and two hexadecimal digits give one byte, in either
    case; a "%" without two digits after it stays as it is; "+" stays "+"; every other
    character stays as it is) and the bytes are read as UTF-8 (Latin-1 when they are not);
    decoding stops at a zero byte. Then, the prefixes compared without regard to case:
    - after the last "file://localhost/": a drive-letter path ("C:/Music/a.mp3") stays as it
      is, a text that starts with "/" is a network path ("//NAS/Music/a.mp3"), any other is a
      POSIX path and gets its leading "/";
    - after "file://": a text that starts with "/" is a POSIX path (Music.app's
      "file:///Users/u/Music/a.mp3" gives "/Users/u/Music/a.mp3"), any other starts with a host
      and is a network path;
    - any other text stays whole.
    Every "\" becomes "/". A Windows path stays text, never made relative to a folder of
    this machine: such a track shows as missing. Any thread. */
juce::String pathFromLibraryLocation (const juce::String& location);

/** The file name of a stored path: the text after its last "/" or "\" (the whole text without
    either). */
juce::String fileNameOfLibraryPath (const juce::String& path);

} // namespace tracks
