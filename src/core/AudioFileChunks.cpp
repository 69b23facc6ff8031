#include "core/AudioFileChunks.h"

#include "core/OutsideText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace core
{

namespace
{
/** Visits the chunks of a WAV (RIFF, RF64, BW64) or AIFF file in order, each read bounded by the
    file, until visit (stream, header, chunk position, riff) answers a result of 0 or more, which
    is the answer; -1 when the stream is neither kind, a chunk is cut or none answered. A size
    field that points outside the file ends the walk, and so does the chunk limit. */
template <typename Visit>
juce::int64 walkChunks (juce::InputStream& stream, Visit&& visit, int maximumChunks = std::numeric_limits<int>::max())
{
    const auto total = stream.getTotalLength();
    std::uint8_t head[12] = {};
    if (total < 12 || ! stream.setPosition (0) || stream.read (head, 12) != 12)
        return -1;
    const auto is = [] (const std::uint8_t* bytes, const char* tag) { return std::memcmp (bytes, tag, 4) == 0; };
    const bool riff = (is (head, "RIFF") || is (head, "RF64") || is (head, "BW64")) && is (head + 8, "WAVE");
    const bool aiff = is (head, "FORM") && (is (head + 8, "AIFF") || is (head + 8, "AIFC"));
    if (! riff && ! aiff)
        return -1;

    juce::int64 position = 12;
    for (int chunk = 0; chunk < maximumChunks && position + 8 <= total; ++chunk)
    {
        std::uint8_t header[8] = {};
        if (! stream.setPosition (position) || stream.read (header, 8) != 8)
            return -1;
        if (const auto answer = visit (header, position, riff); answer != -2)
            return answer;
        const std::uint32_t size = riff ? juce::ByteOrder::littleEndianInt (header + 4) : juce::ByteOrder::bigEndianInt (header + 4);
        position += 8 + static_cast<juce::int64> (size) + (size & 1u);
    }
    return -1;
}

bool isTag (const std::uint8_t* bytes, const char* tag) { return std::memcmp (bytes, tag, 4) == 0; }
} // namespace

juce::int64 findAudioDataStart (juce::InputStream& stream)
{
    const auto total = stream.getTotalLength();
    return walkChunks (stream, [&] (const std::uint8_t* header, juce::int64 position, bool riff) -> juce::int64 {
        if (riff && isTag (header, "data"))
            return position + 8;
        if (! riff && isTag (header, "SSND"))
        {
            std::uint8_t offset[4] = {};
            if (stream.read (offset, 4) != 4)
                return -1;
            // The offset field is outside data too: a start past the file's end holds no sound.
            const auto start = position + 16 + static_cast<juce::int64> (juce::ByteOrder::bigEndianInt (offset));
            return start <= total ? start : -1;
        }
        return -2;
    }, 1024);
}

bool hasUnplayableFrames (juce::InputStream& stream, int maximumChannels)
{
    // JUCE's readers take every format chunk in turn, however many chunks come before.
    return walkChunks (stream, [&] (const std::uint8_t* header, juce::int64, bool riff) -> juce::int64 {
        if (! isTag (header, riff ? "fmt " : "COMM"))
            return -2;
        std::uint8_t format[16] = {};
        if (stream.read (format, riff ? 16 : 8) != (riff ? 16 : 8))
            return 1;
        const auto channels = riff ? juce::ByteOrder::littleEndianShort (format + 2) : juce::ByteOrder::bigEndianShort (format);
        const auto bits = riff ? juce::ByteOrder::littleEndianShort (format + 14) : juce::ByteOrder::bigEndianShort (format + 6);
        return channels > maximumChannels || bits > 64 || channels * bits < 8 ? 1 : -2;
    }) == 1;
}

bool hasAiffListsPastTheirChunks (juce::InputStream& stream)
{
    // A marker or a comment takes at least eight bytes, of the chunk and of the file.
    const auto total = stream.getTotalLength();
    return walkChunks (stream, [&] (const std::uint8_t* header, juce::int64 position, bool riff) -> juce::int64 {
        if (riff || ! (isTag (header, "MARK") || isTag (header, "COMT")))
            return -2;
        std::uint8_t count[2] = {};
        if (stream.read (count, 2) != 2)
            return 1;
        const auto held = std::min (static_cast<juce::int64> (juce::ByteOrder::bigEndianInt (header + 4)), total - position - 8);
        return 8 * static_cast<juce::int64> (juce::ByteOrder::bigEndianShort (count)) > held - 2 ? 1 : -2;
    }) == 1;
}

bool hasChunkPastTheFile (juce::InputStream& stream)
{
    const auto total = stream.getTotalLength();
    return walkChunks (stream, [&] (const std::uint8_t* header, juce::int64 position, bool riff) -> juce::int64 {
        if (isTag (header, riff ? "data" : "SSND"))
            return -2;
        const auto size = riff ? juce::ByteOrder::littleEndianInt (header + 4) : juce::ByteOrder::bigEndianInt (header + 4);
        return position + 8 + static_cast<juce::int64> (size) > total ? 1 : -2;
    }) == 1;
}

namespace
{
/** The stream with some of its bytes changed as it is read. */
class PatchedStream final : public juce::InputStream
{
public:
    struct Patch
    {
        juce::int64 position;
        char value;
    };

    PatchedStream (std::unique_ptr<juce::InputStream> sourceToUse, std::vector<Patch> patchesToUse)
        : source (std::move (sourceToUse)), patches (std::move (patchesToUse))
    {
    }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override { return source->setPosition (position); }

    int read (void* destination, int bytes) override
    {
        const auto start = source->getPosition();
        const int got = source->read (destination, bytes);

        for (const auto& patch : patches)
            if (const auto at = patch.position - start; at >= 0 && at < got)
                static_cast<char*> (destination)[at] = patch.value;

        return got;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    std::vector<Patch> patches;
};
} // namespace

std::unique_ptr<juce::InputStream> hideUnusedChunks (std::unique_ptr<juce::InputStream> stream)
{
    // JUCE's AIFF reader reads an Apple Loops category chunk past its end and takes its bytes
    // for UTF-8 unchecked; no player uses it: its name is blanked, so the reader skips it.
    // JUCE's WAV reader takes an extensible format's channel mask for a signed number and
    // negates it; the mask's top bit ("any speaker") names no channel, so it is cleared.
    std::vector<PatchedStream::Patch> patches;
    const auto origin = stream->getPosition();
    walkChunks (*stream, [&] (const std::uint8_t* header, juce::int64 position, bool riff) -> juce::int64 {
        if (! riff && isTag (header, "cate"))
        {
            for (juce::int64 i = 0; i < 4; ++i)
                patches.push_back ({ position + i, ' ' });
        }
        else if (riff && isTag (header, "fmt ") && juce::ByteOrder::littleEndianInt (header + 4) >= 40)
        {
            std::uint8_t format[24] = {};
            if (stream->read (format, 24) == 24 && juce::ByteOrder::littleEndianShort (format) == 0xfffe && (format[23] & 0x80) != 0)
                patches.push_back ({ position + 8 + 23, static_cast<char> (format[23] & 0x7f) });
        }
        return -2;
    });
    stream->setPosition (origin);

    if (patches.empty())
        return stream;

    return std::make_unique<PatchedStream> (std::move (stream), std::move (patches));
}

std::map<std::string, juce::String> readRiffInfo (juce::InputStream& stream)
{
    std::map<std::string, juce::String> texts;
    const auto origin = stream.getPosition();
    const auto total = stream.getTotalLength();

    walkChunks (stream, [&] (const std::uint8_t* header, juce::int64 position, bool riff) -> juce::int64 {
        if (! riff || ! isTag (header, "LIST"))
            return -2;
        std::uint8_t type[4] = {};
        if (stream.read (type, 4) != 4 || ! isTag (type, "INFO"))
            return -2;

        // The list ends where its size says or where the file does, whichever comes first.
        const auto end = std::min (position + 8 + static_cast<juce::int64> (juce::ByteOrder::littleEndianInt (header + 4)), total);
        auto at = position + 12;
        std::vector<char> bytes;

        while (at + 8 <= end)
        {
            std::uint8_t item[8] = {};
            if (! stream.setPosition (at) || stream.read (item, 8) != 8)
                break;
            const auto size = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt (item + 4));
            const auto held = std::min ({ size, end - at - 8, static_cast<juce::int64> (maximumInfoText) });
            bytes.assign (static_cast<std::size_t> (held), 0);
            if (held > 0 && stream.read (bytes.data(), static_cast<int> (held)) != static_cast<int> (held))
                break;

            // A NUL ends the text (writers pad it to an even size with one).
            const auto text = utf8OrLatin1Text (bytes.data(), bytes.size()).trim();
            const bool named = std::all_of (item, item + 4, [] (std::uint8_t c) { return c >= 0x20 && c < 0x7f; });
            if (named && text.isNotEmpty())
                texts[std::string (reinterpret_cast<const char*> (item), 4)] = text;

            at += 8 + size + (size & 1);
        }

        // Later lists are read too: some taggers write a second one after the sound.
        return -2;
    }, 1024);

    stream.setPosition (origin);
    return texts;
}

bool mayBeReadByJuce (juce::InputStream& stream)
{
    const auto origin = stream.getPosition();
    const bool refused = hasChunkPastTheFile (stream) || hasUnplayableFrames (stream, mostPlayableChannels)
                         || hasAiffListsPastTheirChunks (stream);
    stream.setPosition (origin);
    return ! refused;
}

} // namespace core
