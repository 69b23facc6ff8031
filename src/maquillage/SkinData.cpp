#include "maquillage/SkinData.h"

namespace maquillage::skindata
{

namespace
{
std::uint32_t bigEndian32 (const std::uint8_t* p) noexcept
{
    return (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8) | p[3];
}

int bigEndian16 (const std::uint8_t* p) noexcept { return (p[0] << 8) | p[1]; }
int littleEndian16 (const std::uint8_t* p) noexcept { return p[0] | (p[1] << 8); }

std::optional<juce::Rectangle<int>> probeJpeg (const std::uint8_t* bytes, std::size_t size)
{
    std::size_t pos = 2;

    while (pos + 4 <= size)
    {
        if (bytes[pos] != 0xff)
            return std::nullopt;

        const auto marker = bytes[pos + 1];

        if (marker == 0xff) { ++pos; continue; }                         // fill byte
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7)) { pos += 2; continue; }

        const auto length = (std::size_t) bigEndian16 (bytes + pos + 2);

        if (length < 2)
            return std::nullopt;

        // Start-of-frame markers (all but DHT, JPG and DAC) carry the dimensions.
        const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;

        if (startOfFrame)
        {
            if (pos + 9 > size)
                return std::nullopt;

            return juce::Rectangle<int> (bigEndian16 (bytes + pos + 7), bigEndian16 (bytes + pos + 5));
        }

        pos += 2 + length;
    }

    return std::nullopt;
}
} // namespace

juce::String decodeText (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    const auto* bytes = static_cast<const std::uint8_t*> (data);

    if (size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
    {
        // UTF-16: JUCE checks the mark and converts unit by unit; it never reads past the data.
        return juce::String::createStringFromData (data, (int) size);
    }

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    const auto* text = reinterpret_cast<const char*> (bytes);

    if (juce::CharPointer_UTF8::isValidString (text, (int) size))
        return juce::String::fromUTF8 (text, (int) size);

    // Not UTF-8: read it as Latin-1, one character per byte, so that nothing is lost and no
    // byte sequence is decoded past its end.
    std::string utf8;
    utf8.reserve (size * 2);

    for (std::size_t i = 0; i < size; ++i)
    {
        const auto byte = bytes[i];

        if (byte < 0x80)
        {
            utf8.push_back ((char) byte);
        }
        else
        {
            utf8.push_back ((char) (0xc0 | (byte >> 6)));
            utf8.push_back ((char) (0x80 | (byte & 0x3f)));
        }
    }

    return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
}

std::optional<juce::Rectangle<int>> probeImageSize (const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*> (data);

    if (bytes == nullptr)
        return std::nullopt;

    static constexpr std::uint8_t pngSignature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

    if (size >= 24 && std::memcmp (bytes, pngSignature, sizeof (pngSignature)) == 0
        && std::memcmp (bytes + 12, "IHDR", 4) == 0)
    {
        const auto width = bigEndian32 (bytes + 16);
        const auto height = bigEndian32 (bytes + 20);

        if (width > 0x7fffffff || height > 0x7fffffff)
            return juce::Rectangle<int> (std::numeric_limits<int>::max(), std::numeric_limits<int>::max());

        return juce::Rectangle<int> ((int) width, (int) height);
    }

    if (size >= 10 && (std::memcmp (bytes, "GIF87a", 6) == 0 || std::memcmp (bytes, "GIF89a", 6) == 0))
        return juce::Rectangle<int> (littleEndian16 (bytes + 6), littleEndian16 (bytes + 8));

    if (size >= 4 && bytes[0] == 0xff && bytes[1] == 0xd8)
        return probeJpeg (bytes, size);

    return std::nullopt;
}

juce::Image decodeImage (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0 || (std::int64_t) size > maxImageBytes)
        return {};

    const auto bounds = probeImageSize (data, size);

    if (! bounds.has_value() || bounds->getWidth() > maxImageSide || bounds->getHeight() > maxImageSide)
        return {};

    return juce::ImageFileFormat::loadFrom (data, size);
}

std::unique_ptr<juce::Drawable> parseSvg (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0 || (std::int64_t) size > maxTextBytes)
        return nullptr;

    const auto text = decodeText (data, size);
    const auto svg = juce::parseXMLIfTagMatches (text, "svg");

    return svg != nullptr ? juce::Drawable::createFromSVG (*svg) : nullptr;
}

std::unique_ptr<juce::Drawable> makeDrawable (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;

    if (probeImageSize (data, size).has_value())
    {
        const auto image = decodeImage (data, size);

        if (image.isNull())
            return nullptr;

        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (image);
        return drawable;
    }

    return parseSvg (data, size);
}

std::optional<juce::MemoryBlock> readBounded (juce::InputStream& stream, std::int64_t limit)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);

    // One byte more than the limit tells a file at the limit from a larger one, whatever size
    // the stream claims (a zip entry may lie about its unpacked size).
    const auto copied = out.writeFromInputStream (stream, limit + 1);
    out.flush();

    if (copied > limit)
        return std::nullopt;

    block.setSize ((size_t) copied);
    return block;
}

std::optional<juce::MemoryBlock> readFileBounded (const juce::File& file, std::int64_t limit)
{
    if (! file.existsAsFile() || file.getSize() > limit)
        return std::nullopt;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return std::nullopt;

    return readBounded (stream, limit);
}

} // namespace maquillage::skindata
