#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <map>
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

/** Pixels one downloaded skin's decoded images may hold together (256 MB of ARGB). */
inline constexpr std::int64_t maxSkinImagePixels = std::int64_t (64) << 20;

/** What one skin's decoded images may hold together: an image is counted once, by its cache
    key, and one that would pass the bound is refused, the user told once. Message thread. */
class ImageBudget
{
public:
    explicit ImageBudget (std::int64_t maximumPixels = maxSkinImagePixels) : limit (maximumPixels) {}

    /** Whether the image of the key, of that many pixels, may be shown; `what` names it in the
        message of a refusal. */
    bool admit (juce::int64 key, std::int64_t pixels, const juce::String& what);

    std::int64_t getUsedPixels() const noexcept { return used; }

private:
    std::int64_t limit, used = 0;
    std::map<juce::int64, std::int64_t> admitted;
    juce::StringArray told;
};

/** Widest or tallest picture an SVG document of a skin is drawn into. */
inline constexpr int maxSvgSide = 4096;

/** A picture of SVG text (read through the checked text decoding), drawn once by the checked
    renderer (core::renderOutsideSvg) into an image of at most maxSvgSide pixels a side; null
    when it is no SVG. The picture is cached process-wide
    by the text, so a document named by many elements is drawn once; with a budget, it counts
    like any other image of the skin (`what` names it in a refusal). Message thread. */
std::unique_ptr<juce::Drawable> parseSvg (const void* data, std::size_t size, ImageBudget* budget = nullptr,
                                          const juce::String& what = {});

/** A drawable from image bytes (PNG, JPEG, GIF within the limits) or SVG text; null when
    they are neither. */
std::unique_ptr<juce::Drawable> makeDrawable (const void* data, std::size_t size, ImageBudget* budget = nullptr,
                                              const juce::String& what = {});

/** The image cached process-wide under the key; on a miss, the bytes `read` gives are
    decoded within the limits and cached under the key. With a budget, an image that does not
    fit is neither decoded nor served (its declared size is read from its header first). */
template <typename ReadBytes>
juce::Image cachedImage (juce::int64 key, ReadBytes&& read, ImageBudget* budget = nullptr, const juce::String& what = {})
{
    const auto fits = [&] (std::int64_t width, std::int64_t height)
    { return budget == nullptr || budget->admit (key, width * height, what); };

    auto image = juce::ImageCache::getFromHashCode (key);

    if (image.isValid())
        return fits (image.getWidth(), image.getHeight()) ? image : juce::Image();

    const std::optional<juce::MemoryBlock> bytes = read();

    if (! bytes)
        return {};

    if (const auto declared = probeImageSize (bytes->getData(), bytes->getSize());
        declared && ! fits (declared->getWidth(), declared->getHeight()))
        return {};

    image = decodeImage (bytes->getData(), bytes->getSize());

    if (image.isValid() && fits (image.getWidth(), image.getHeight()))
        juce::ImageCache::addImageToCache (image, key);
    else
        image = {};

    return image;
}

/** Reads at most `limit` bytes of the stream; nothing when it holds more. */
std::optional<juce::MemoryBlock> readBounded (juce::InputStream& stream, std::int64_t limit);

/** The whole file, when it exists, is a file and holds at most `limit` bytes. */
std::optional<juce::MemoryBlock> readFileBounded (const juce::File& file, std::int64_t limit);
} // namespace skindata

} // namespace maquillage
