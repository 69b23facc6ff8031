#pragma once

namespace velqa
{

/** Hands the media format manager the program's codec formats, before the manager is first
    made: FFmpeg for the sound of video files and other audio (also for remote streams), the
    codec kit's AAC/MP4 reader and mpg123 for MP3. The program, and each tool that opens media
    files the way the program does, calls it once at start. */
void installCodecFormats();

} // namespace velqa
