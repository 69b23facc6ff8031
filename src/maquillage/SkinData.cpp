#include "maquillage/SkinData.h"

#include "maquillage/Dialogs.h"

#include "core/OutsideImage.h"
#include "core/OutsideSvg.h"
#include "core/OutsideText.h"
#include "core/OutsideXml.h"

#include <cstring>
#include <vector>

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
        // UTF-16 in either byte order: pairs of surrogates make one character, a lone one is
        // replaced, a NUL ends the text.
        const bool little = bytes[0] == 0xff;
        const auto unitAt = [bytes, little] (std::size_t i) -> std::uint32_t {
            return little ? (std::uint32_t) (bytes[i] | (bytes[i + 1] << 8)) : (std::uint32_t) ((bytes[i] << 8) | bytes[i + 1]);
        };

        std::vector<juce::juce_wchar> characters;
        characters.reserve (size / 2);

        for (std::size_t i = 2; i + 1 < size; i += 2)
        {
            auto unit = unitAt (i);

            if (unit == 0)
                break;

            if (unit >= 0xd800 && unit <= 0xdbff && i + 3 < size)
            {
                const auto next = unitAt (i + 2);

                if (next >= 0xdc00 && next <= 0xdfff)
                {
                    characters.push_back ((juce::juce_wchar) (0x10000 + ((unit - 0xd800) << 10) + (next - 0xdc00)));
                    i += 2;
                    continue;
                }
            }

            if (unit >= 0xd800 && unit <= 0xdfff)
                unit = 0xfffd;

            characters.push_back ((juce::juce_wchar) unit);
        }

        characters.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (characters.data()));
    }

    // Strict UTF-8 (a byte-order mark skipped), else one Latin-1 character per byte.
    return core::utf8OrLatin1Text (data, size);
}

bool ImageBudget::admit (juce::int64 key, std::int64_t pixels, const juce::String& what)
{
    if (const auto found = admitted.find (key); found != admitted.end())
        return true;

    if (pixels > limit - used)
    {
        const auto message = juce::translate ("The skin's images need more than %d MB: \"%s\" was not loaded.")
                                 .replace ("%d", juce::String (limit * 4 >> 20))
                                 .replace ("%s", what);
        reportSkinTrouble (told, "images", message);
        return false;
    }

    admitted.emplace (key, pixels);
    used += pixels;
    return true;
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
    return core::decodeOutsideImage (data, size, core::ImageLimits { (std::size_t) maxImageBytes, maxImageSide });
}

std::unique_ptr<juce::Drawable> parseSvg (const void* data, std::size_t size, ImageBudget* budget, const juce::String& what)
{
    if (data == nullptr || size == 0 || (std::int64_t) size > maxTextBytes)
        return nullptr;

    const auto text = decodeText (data, size);
    // Apart from the keys of image files, which are hashes of their paths.
    const auto key = text.hashCode64() ^ (juce::int64) 0x5356472050494354;
    auto image = juce::ImageCache::getFromHashCode (key);

    if (image.isNull())
    {
        const auto reading = core::readXml (text);

        if (! reading)
            return nullptr;

        image = core::renderOutsideSvg (*reading.root, core::SvgLimits { (std::size_t) maxTextBytes, maxSvgSide });

        if (image.isNull())
            return nullptr;

        juce::ImageCache::addImageToCache (image, key);
    }

    if (budget != nullptr && ! budget->admit (key, (std::int64_t) image.getWidth() * image.getHeight(), what))
        return nullptr;

    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    return drawable;
}

std::unique_ptr<juce::Drawable> makeDrawable (const void* data, std::size_t size, ImageBudget* budget, const juce::String& what)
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

    return parseSvg (data, size, budget, what);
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
