#pragma once

#include "lube/Id.h"

#include <juce_core/juce_core.h>

namespace tracks
{

/** What a path holds, as told by its extension. The taggers choose their reader by it; the
    collection and the importers decide what a dropped path is. Codes 10 and 27 are not used. */
namespace FileType
{
constexpr int unknown = 0;
constexpr int mp3 = 1;
constexpr int m4a = 2; ///< also .aac
constexpr int wav = 3;
constexpr int aiff = 4;
constexpr int m3u = 5;
constexpr int pls = 6;
constexpr int ogg = 7;
constexpr int flac = 8;
constexpr int xml = 9;
constexpr int stream = 11; ///< an http:// address
constexpr int olderCollection = 12;
constexpr int folder = 13;
constexpr int unsupportedAudio = 14; ///< .ac3, .mp1, .mp2, .mpc
constexpr int mp4 = 15;
constexpr int avi = 16;
constexpr int mpg = 17;
constexpr int mkv = 18;
constexpr int vob = 19;
constexpr int flv = 20;
constexpr int divx = 21;
constexpr int mov = 22;
constexpr int webm = 23;
constexpr int wmv = 24;
constexpr int wma = 25;
constexpr int cdg = 26;
constexpr int jpg = 28;
constexpr int png = 29;
constexpr int bmp = 30;
constexpr int gif = 31;
} // namespace FileType

/** The FileType code of a path: its extension (from the last ".", or the whole path when it has
    none) compared without case against the known extensions in a fixed order, first match
    winning; an "http://" address is a stream; an existing folder whose path matches nothing is
    a folder. Only that last test touches the file system. Any thread. */
int fileTypeFromPath (const juce::String& path);

/** Whether a file of the FileType code can store the track property in its tags: MP3 2 to 17
    and 29 to 32; M4A, AAC and MP4 2 to 11, 13, 16 and 17; Ogg Vorbis and FLAC 2 to 7 and 11;
    WMA and WMV 2 to 8, 10, 11, 13 to 15, 17 and 29 to 32; nothing for every other type. Ids with
    a high half are never writable. */
bool isPropertyWritable (int fileType, lube::Id property);

} // namespace tracks
