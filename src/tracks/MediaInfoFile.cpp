#include "tracks/MediaInfoFile.h"

#include "core/AudioFileChunks.h"

#include "core/OutsideText.h"

#include <MediaInfo/MediaInfo.h>

extern "C"
{
#include <libavutil/rational.h>
}

#include <algorithm>
#include <cstring>
#include <string>

namespace tracks
{

struct MediaInfoFile::Library
{
    MediaInfoLib::MediaInfo info;
};

namespace
{
std::wstring wide (const juce::String& text)
{
    return text.toWideCharPointer();
}

MediaInfoLib::stream_t streamKind (MediaInfoFile::Stream stream)
{
    switch (stream)
    {
        case MediaInfoFile::Stream::audio: return MediaInfoLib::Stream_Audio;
        case MediaInfoFile::Stream::video: return MediaInfoLib::Stream_Video;
        default: return MediaInfoLib::Stream_General;
    }
}
} // namespace

namespace
{
bool isType (const std::uint8_t* type, const char* name) { return std::memcmp (type, name, 4) == 0; }

/** The bytes of one entry of a sample table whose entry count is the first field after the
    version and flags; 0 for other boxes. */
int entrySizeOf (const std::uint8_t* type, int version)
{
    if (isType (type, "stts") || isType (type, "ctts") || isType (type, "co64"))
        return 8;
    if (isType (type, "stsc"))
        return 12;
    if (isType (type, "stco") || isType (type, "stss") || isType (type, "stps"))
        return 4;
    if (isType (type, "stsd") || isType (type, "dref"))
        return 8; // each entry is a box of at least a header
    if (isType (type, "elst"))
        return version == 1 ? 20 : 12;
    return 0;
}

bool isContainer (const std::uint8_t* type)
{
    for (const auto* name : { "moov", "trak", "mdia", "minf", "stbl", "edts", "dinf", "moof", "traf", "mvex" })
        if (isType (type, name))
            return true;

    return false;
}

/** Walks the boxes from start to end; false as soon as a table claims more entries than its box
    holds. The number of boxes looked at and the depth are bounded. */
bool tablesFit (juce::InputStream& in, juce::int64 start, juce::int64 end, int depth, int& boxesLeft)
{
    for (auto position = start; position + 8 <= end;)
    {
        if (--boxesLeft < 0 || depth > 12)
            return false;

        std::uint8_t header[16] = {};
        if (! in.setPosition (position) || in.read (header, 8) != 8)
            return true;

        juce::int64 size = juce::ByteOrder::bigEndianInt (header);
        juce::int64 headerSize = 8;

        if (size == 1)
        {
            if (in.read (header + 8, 8) != 8)
                return true;
            size = (juce::int64) ((std::uint64_t) juce::ByteOrder::bigEndianInt (header + 8) << 32 | juce::ByteOrder::bigEndianInt (header + 12));
            headerSize = 16;
        }
        else if (size == 0)
        {
            size = end - position;
        }

        if (size < headerSize)
            return true; // the rest is no box structure: the parser's own checks hold there

        // A box cut short (a file not wholly written or downloaded) is read as far as it goes,
        // as the parser reads it.
        size = std::min (size, end - position);

        const auto* type = header + 4;


        if (isContainer (type))
        {
            if (! tablesFit (in, position + headerSize, position + size, depth + 1, boxesLeft))
                return false;
        }
        else if (isType (type, "stsz") || entrySizeOf (type, 0) > 0)
        {
            std::uint8_t fields[12] = {};
            const auto payload = size - headerSize;

            if (payload >= 8 && in.read (fields, 12) >= 8)
            {
                const int version = fields[0];
                auto entries = (juce::int64) juce::ByteOrder::bigEndianInt (fields + 4);
                auto entrySize = (juce::int64) entrySizeOf (type, version);
                auto held = payload - 8;

                if (isType (type, "stsz"))
                {
                    // A sample size of zero is followed by the count and one size a sample.
                    if (payload < 12 || juce::ByteOrder::bigEndianInt (fields + 4) != 0)
                        entries = 0;
                    else
                        entries = (juce::int64) juce::ByteOrder::bigEndianInt (fields + 8);

                    entrySize = 4;
                    held = payload - 12;
                }

                if (entries * entrySize > held)
                    return false;
            }
        }

        position += size;
    }

    return true;
}
} // namespace

bool hasMpeg4TablesPastTheirBoxes (juce::InputStream& in)
{
    // Every file is walked as boxes, whatever its boxes are called: MediaInfoLib takes a file for
    // MPEG-4 by its extension and its later boxes as well, and skips boxes it does not know. In
    // a file of another kind the first few "box" sizes almost always point past the end, which
    // ends the walk.
    int boxesLeft = 100000;
    return ! tablesFit (in, 0, in.getTotalLength(), 0, boxesLeft);
}

MediaInfoFile::MediaInfoFile (const juce::File& file, bool withCover, double timeLimitMs)
    : library (std::make_unique<Library>())
{
    if (withCover)
        library->info.Option (L"Cover_Data", L"base64");

    opened = parse (file, timeLimitMs);
}

bool MediaInfoFile::parse (const juce::File& file, double timeLimitMs)
{
    // The file is fed to MediaInfoLib block by block, and its seeks are made here, so that a
    // file crafted to send the parser back and forth cannot hold the caller: past the time
    // limit or the seek limit the parse is finished with what was read so far.
    juce::FileInputStream in (file);

    if (! file.existsAsFile() || ! in.openedOk())
        return false;

    // MediaInfoLib reads as many entries as a table claims, long after its box has ended: a
    // table of a few bytes that claims a billion entries holds it for minutes. It does the same
    // with the lists of a WAV or AIFF file (whatever the file is named: it goes by the content),
    // which the checks of those files before JUCE's readers refuse too.
    if (hasMpeg4TablesPastTheirBoxes (in) || ! in.setPosition (0) || ! core::mayBeReadByJuce (in) || ! in.setPosition (0))
        return false;

    auto& info = library->info;
    const auto size = (ZenLib::int64u) in.getTotalLength();
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeLimitMs;
    constexpr int blockSize = 64 * 1024;
    constexpr int maximumSeeks = 4096;
    juce::HeapBlock<ZenLib::int8u> block (blockSize);
    int seeks = 0;

    info.Option (L"File_FileName", wide (file.getFullPathName()));
    info.Open_Buffer_Init (size, 0);

    for (;;)
    {
        const auto got = in.read (block.get(), blockSize);

        if (got <= 0)
            break;

        if ((info.Open_Buffer_Continue (block.get(), (size_t) got) & 0x08) != 0)
            break;

        if (juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            timedOut = true;
            break;
        }

        if (const auto target = info.Open_Buffer_Continue_GoTo_Get(); target != (ZenLib::int64u) -1)
        {
            if (++seeks > maximumSeeks)
            {
                timedOut = true;
                break;
            }

            if (target > size || ! in.setPosition ((juce::int64) target))
                break;

            info.Open_Buffer_Init (size, target);
        }
    }

    info.Open_Buffer_Finalize();
    return true;
}

MediaInfoFile::~MediaInfoFile()
{
    library->info.Close();
}

juce::String MediaInfoFile::checkedText (const std::wstring& text, std::size_t maximumLength)
{
    if (text.size() > maximumLength)
        return {};

    // Encoded naively, then judged by the one strict reader: a surrogate or a value past
    // U+10FFFF makes bytes that it refuses.
    std::string utf8;
    utf8.reserve (text.size());

    for (const auto c : text)
    {
        const auto v = (std::uint32_t) c;

        if (v < 0x80)
        {
            utf8 += (char) v;
        }
        else if (v < 0x800)
        {
            utf8 += (char) (0xc0 | (v >> 6));
            utf8 += (char) (0x80 | (v & 0x3f));
        }
        else if (v < 0x10000)
        {
            utf8 += (char) (0xe0 | (v >> 12));
            utf8 += (char) (0x80 | ((v >> 6) & 0x3f));
            utf8 += (char) (0x80 | (v & 0x3f));
        }
        else if (v < 0x110000)
        {
            utf8 += (char) (0xf0 | (v >> 18));
            utf8 += (char) (0x80 | ((v >> 12) & 0x3f));
            utf8 += (char) (0x80 | ((v >> 6) & 0x3f));
            utf8 += (char) (0x80 | (v & 0x3f));
        }
        else
        {
            return {};
        }
    }

    return core::strictUtf8Text (utf8.data(), utf8.size()).value_or (juce::String());
}

juce::String MediaInfoFile::get (Stream stream, const char* parameter, std::size_t maximumLength) const
{
    if (! opened)
        return {};

    return checkedText (library->info.Get (streamKind (stream), 0, wide (parameter)), maximumLength);
}

juce::String MediaInfoFile::getAny (Stream stream, std::initializer_list<const char*> spellings) const
{
    for (auto* spelling : spellings)
        if (auto value = get (stream, spelling); value.isNotEmpty())
            return value;

    return {};
}

juce::String reducedAspectRatio (int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};

    int num = 0, den = 0;
    av_reduce (&num, &den, width, height, 21);
    return juce::String (num) + ":" + juce::String (den);
}

} // namespace tracks
