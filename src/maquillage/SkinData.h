#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <optional>

namespace maquillage
{

/** Bounds and decoding shared by every kind of skin source. A skin may come from anywhere (a
    downloaded zip, a folder on a stick), so what it holds is read with limits: anything larger
    than these is treated as missing. */
namespace skindata
{
/** Largest text (root document, style sheet, script) read from a skin. */
inline constexpr std::int64_t maxTextBytes = 8 * 1024 * 1024;

/** Largest image file read from a skin, and the largest width or height decoded. */
inline constexpr std::int64_t maxImageBytes = 64 * 1024 * 1024;
inline constexpr int maxImageSide = 8192;

/** The text of a skin file's bytes: UTF-16 when they begin with a byte-order mark of either
    order (a lone surrogate replaced), else strict UTF-8 with a leading byte-order mark skipped,
    or one Latin-1 character per byte when the bytes are not UTF-8. A NUL ends the text. */
juce::String decodeText (const void* data, std::size_t size);

/** The declared width and height of a PNG, JPEG or GIF image, read from its header; nothing
    when the bytes are none of those or the header is cut short. */
std::optional<juce::Rectangle<int>> probeImageSize (const void* data, std::size_t size);

/** Decodes PNG or JPEG bytes within the limits above (the checked decoder of outside images);
    a null image otherwise, GIF images included. */
juce::Image decodeImage (const void* data, std::size_t size);

/** A drawable from SVG text, read through the checked text decoding; null when it is no SVG. */
std::unique_ptr<juce::Drawable> parseSvg (const void* data, std::size_t size);

/** A drawable from image bytes (PNG, JPEG, GIF within the limits) or SVG text; null when
    they are neither. */
std::unique_ptr<juce::Drawable> makeDrawable (const void* data, std::size_t size);

/** The image cached process-wide under the key; on a miss, the bytes `read` gives are
    decoded within the limits and cached under the key. */
template <typename ReadBytes>
juce::Image cachedImage (juce::int64 key, ReadBytes&& read)
{
    auto image = juce::ImageCache::getFromHashCode (key);

    if (image.isValid())
        return image;

    const std::optional<juce::MemoryBlock> bytes = read();

    if (! bytes)
        return {};

    image = decodeImage (bytes->getData(), bytes->getSize());

    if (image.isValid())
        juce::ImageCache::addImageToCache (image, key);

    return image;
}

/** Reads at most `limit` bytes of the stream; nothing when it holds more. */
std::optional<juce::MemoryBlock> readBounded (juce::InputStream& stream, std::int64_t limit);

/** The whole file, when it exists, is a file and holds at most `limit` bytes. */
std::optional<juce::MemoryBlock> readFileBounded (const juce::File& file, std::int64_t limit);
} // namespace skindata

} // namespace maquillage
