#pragma once

// Every media file that comes from outside the program is opened with libavformat here and
// nowhere else, so that what a file may make the library do is decided in one place.

#include <juce_core/juce_core.h>

#include <memory>

extern "C"
{
struct AVFormatContext;
struct AVIOContext;
}

namespace media
{

class InputStreamDataReader;

/** The demuxers an outside file may be read with, comma-separated. libavformat matches each of
    a demuxer's own names against it, so "mov" admits "mov,mp4,m4a,3gp,3g2,mj2". Playlists,
    concatenation scripts, image sequences and network formats are not in it: they name other
    files or addresses to open. */
const char* getFormatWhitelist() noexcept;

/** Bytes probed and stream time analysed before a file's streams are known. */
constexpr int probeSizeBytes = 5000000;
constexpr int analyzeDurationMicroseconds = 5000000;

/** Opens the container read by io (custom I/O, not owned; it must outlive the context) and
    reads its stream information: only demuxers of the whitelist, only the "file" protocol,
    a bounded probe, and no nested open of any other file or address. Null when the bytes are
    of no admitted kind or cannot be read; close a result with AvWrapper's
    avformat_close_input. Takes the wrapper's locks per call. Any thread. */
AVFormatContext* openOutsideMedia (AVIOContext* io);

/** A local media file opened through openOutsideMedia: owns the file stream, its I/O context
    and the container. One thread at a time. Not copyable. */
class OutsideMediaFile
{
public:
    explicit OutsideMediaFile (const juce::File& file);
    ~OutsideMediaFile();

    /** Null when the file could not be opened as admitted media. */
    AVFormatContext* getFormat() const noexcept { return format; }

private:
    std::unique_ptr<juce::FileInputStream> stream;
    std::unique_ptr<InputStreamDataReader> io;
    AVFormatContext* format = nullptr;

    JUCE_DECLARE_NON_COPYABLE (OutsideMediaFile)
};

} // namespace media
