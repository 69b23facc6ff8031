#include "tracks/MediaInfoFile.h"

#include "core/OutsideText.h"

#include <MediaInfo/MediaInfo.h>

extern "C"
{
#include <libavutil/rational.h>
}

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

MediaInfoFile::MediaInfoFile (const juce::File& file, bool withCover) : library (std::make_unique<Library>())
{
    if (withCover)
        library->info.Option (L"Cover_Data", L"base64");

    opened = file.existsAsFile() && library->info.Open (wide (file.getFullPathName())) != 0;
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
