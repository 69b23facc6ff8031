#include "lube/ImagePipeline.h"

#include "core/OutsideImage.h"
#include "core/OutsideSvg.h"
#include "core/OutsideText.h"
#include "vice/Explorer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace lube
{

namespace
{

bool isValidPicture (ImagePort& port)
{
    auto* object = port.getPointer();
    return object != nullptr && object->getImage().isValid();
}

juce::Image clearedImage (int width, int height, juce::Image::PixelFormat format = juce::Image::ARGB)
{
    return juce::Image (format, width, height, true);
}

core::Ref<ImageObject> newObject (const juce::Image& picture)
{
    return core::Ref<ImageObject> (new ImageObject (picture));
}

std::uint32_t blendPixel (std::uint32_t source, std::uint32_t under) noexcept
{
    const auto keep = 0x100u - (source >> 24);
    auto evenBytes = (source & 0x00ff00ffu) + ((((under & 0x00ff00ffu) * keep) >> 8) & 0x00ff00ffu);
    auto oddBytes = ((source >> 8) & 0x00ff00ffu) + (((((under >> 8) & 0x00ff00ffu) * keep) >> 8) & 0x00ff00ffu);
    evenBytes = (evenBytes | (0x01000100u - ((evenBytes >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    oddBytes = (oddBytes | (0x01000100u - ((oddBytes >> 8) & 0x00ff00ffu))) & 0x00ff00ffu;
    return evenBytes | (oddBytes << 8);
}

/** PixelARGB::blend over a row of premultiplied pixels. With SSE2 four pixels go at once, each
    channel in its own 16-bit lane: a channel times (256 - alpha) stays below 65536, and the
    saturating pack is the renderer's clamp, so the result is bit for bit the scalar one. */
void blendRow (std::uint32_t* out, const std::uint32_t* in, int width) noexcept
{
    int x = 0;

   #if defined (__SSE2__)
    const auto zero = _mm_setzero_si128();
    const auto whole = _mm_set1_epi16 (0x100);

    auto blendHalf = [&] (__m128i source, __m128i under)
    {
        const auto alphas = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (source, 0xff), 0xff);
        const auto kept = _mm_srli_epi16 (_mm_mullo_epi16 (under, _mm_sub_epi16 (whole, alphas)), 8);
        return _mm_add_epi16 (source, kept);
    };

    for (; x + 4 <= width; x += 4)
    {
        const auto source = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (in + x));
        const auto under = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (out + x));
        const auto low = blendHalf (_mm_unpacklo_epi8 (source, zero), _mm_unpacklo_epi8 (under, zero));
        const auto high = blendHalf (_mm_unpackhi_epi8 (source, zero), _mm_unpackhi_epi8 (under, zero));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + x), _mm_packus_epi16 (low, high));
    }
   #endif

    for (; x < width; ++x)
        out[x] = blendPixel (in[x], out[x]);
}

/** Lays an ARGB picture unscaled at a whole-pixel position of an ARGB destination, with the
    same arithmetic as the software renderer's blend, so the pixels are the ones Graphics would
    give. The renderer blends pixel by pixel through its edge tables; a spinning disk merges two
    full pictures per deck and frame, so opaque pixels are copied and rows over a cleared
    destination are copied whole. Returns false when the draw needs the renderer (scaling, other
    formats), leaving the destination untouched. */
bool layUnscaled (juce::Image& destination, const juce::Image& source, juce::Rectangle<int> into, bool destinationIsClear)
{
    if (source.getFormat() != juce::Image::ARGB || destination.getFormat() != juce::Image::ARGB
        || into.getWidth() != source.getWidth() || into.getHeight() != source.getHeight())
        return false;

    const auto area = into.getIntersection (destination.getBounds());

    if (area.isEmpty())
        return true;

    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (destination, juce::Image::BitmapData::readWrite);
    const auto width = area.getWidth();

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto* in = reinterpret_cast<const std::uint32_t*> (from.getPixelPointer (area.getX() - into.getX(), y - into.getY()));
        auto* out = reinterpret_cast<std::uint32_t*> (to.getPixelPointer (area.getX(), y));

        if (destinationIsClear)
        {
            // Over transparent pixels the blend gives the source's own pixels.
            std::memcpy (out, in, (size_t) width * sizeof (std::uint32_t));
            continue;
        }

        blendRow (out, in, width);
    }

    return true;
}

} // namespace

//==============================================================================
ImageLoader::ImageLoader()
{
    addInput (path);
    path.setValue ({});
}

void ImageLoader::process()
{
    const auto name = path.getValue();

    if (! vice::pathExists (name, true))
        return;

    const juce::File file (name);
    const core::ImageLimits limits;
    const auto bytes = core::readFileBytes (file, limits.maximumBytes);

    if (! bytes.has_value())
        return;

    juce::Image picture;
    std::unique_ptr<juce::Drawable> drawing;

    if (file.hasFileExtension ("svg"))
    {
        // Drawn once into pixels by the checked renderer.
        if (const auto svg = core::renderOutsideSvg (bytes->getData(), bytes->getSize()); svg.isValid())
        {
            auto bitmap = std::make_unique<juce::DrawableImage>();
            bitmap->setImage (svg);
            drawing = std::move (bitmap);
        }
    }
    else
    {
        picture = core::decodeOutsideImage (bytes->getData(), bytes->getSize(), limits);

        if (picture.isValid())
        {
            auto bitmap = std::make_unique<juce::DrawableImage>();
            bitmap->setImage (picture);
            drawing = std::move (bitmap);
        }
    }

    drawable.setValue (core::Ref<pipes::RefCountedDrawable> (drawing != nullptr ? new pipes::RefCountedDrawable (std::move (drawing))
                                                                                 : nullptr));
    image.setValue (core::Ref<ImageObject> (new ImageObject (picture, file.getFullPathName())));
}

//==============================================================================
DrawableRenderer::DrawableRenderer()
{
    addInput (drawable);
    addInput (size);
    addInput (area);
    size.setValue ({ 0, 0 });
    area.setValue ({});
}

void DrawableRenderer::process()
{
    auto* holder = drawable.getPointer();
    const auto [width, height] = size.getValue();
    const auto within = area.getValue();

    if (holder == nullptr || holder->getDrawable() == nullptr || width <= 0 || height <= 0)
    {
        image.setValue ({});
        return;
    }

    auto picture = clearedImage (width, height);
    {
        juce::Graphics g (picture);
        // What covers past the area is cut at its edges, not only at the picture's.
        g.reduceClipRegion (within);
        holder->getDrawable()->drawWithin (g, within.toFloat(), juce::RectanglePlacement (juce::RectanglePlacement::fillDestination), 1.0f);
    }
    image.setValue (newObject (picture));
}

//==============================================================================
ImageResizer::ImageResizer()
{
    addInput (image);
    addInput (size);
    addInput (placement);
    size.setValue ({ 100, 100 });
    placement.setValue (juce::RectanglePlacement::fillDestination);
}

void ImageResizer::process()
{
    if (! isValidPicture (image))
    {
        output.setValue (image.getValue());
        return;
    }

    const auto [width, height] = size.getValue();
    const auto flags = placement.isConnected() ? placement.getValue() : placementFlags;

    if (width <= 0 || height <= 0)
    {
        output.setValue ({});
        return;
    }

    const auto source = image.getPointer()->getImage();
    auto picture = clearedImage (width, height, source.getFormat());
    {
        juce::Graphics g (picture);
        g.drawImage (source, juce::Rectangle<int> (width, height).toFloat(), juce::RectanglePlacement (flags));
    }
    output.setValue (newObject (picture));
}

//==============================================================================
ImageMerger::ImageMerger()
{
    addInput (firstImage);
    addInput (firstArea);
    addInput (secondImage);
    addInput (secondArea);
    firstArea.setValue ({ 0, 0, 100, 100 });
    secondArea.setValue ({ 0, 0, 100, 100 });
}

void ImageMerger::process()
{
    const auto first = firstArea.getValue();
    const auto second = secondArea.getValue();
    const auto bounds = first.isEmpty() ? second : (second.isEmpty() ? first : first.getUnion (second));
    const auto width = bounds.getRight();
    const auto height = bounds.getBottom();

    if (bounds.isEmpty() || width <= 0 || height <= 0)
    {
        output.setValue ({});
        return;
    }

    auto picture = clearedImage (width, height);
    bool pictureIsClear = true;

    auto drawInto = [&picture, &pictureIsClear] (ImagePort& port, juce::Rectangle<int> into)
    {
        if (! isValidPicture (port) || into.isEmpty())
            return;

        const auto source = port.getPointer()->getImage();

        if (! layUnscaled (picture, source, into, pictureIsClear))
        {
            juce::Graphics g (picture);
            g.drawImage (source, into.getX(), into.getY(), into.getWidth(), into.getHeight(),
                         0, 0, source.getWidth(), source.getHeight());
        }

        pictureIsClear = false;
    };

    drawInto (firstImage, first);
    drawInto (secondImage, second);
    output.setValue (newObject (picture));
}

//==============================================================================
ImageRotator::ImageRotator()
{
    addInput (image);
    addInput (angle);
    addInput (steps);
    angle.setValue (0.0f);
    steps.setValue (200);
}

void ImageRotator::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &image || port == &steps)
        cache.clear();

    pipes::Filter::portChanged (port);
}

std::int64_t ImageRotator::stepOf (float angleDegrees, int stepCount)
{
    if (stepCount <= 0 || ! std::isfinite (angleDegrees))
        return 0;

    const auto wrapped = std::fmod (angleDegrees, 360.0f);
    const auto stepAngle = 360.0f / (float) stepCount;
    return (std::int64_t) (wrapped / stepAngle);
}

void ImageRotator::process()
{
    const auto stepCount = steps.getValue();

    if (! isValidPicture (image) || stepCount <= 0)
    {
        output.setValue (image.getValue());
        return;
    }

    const auto k = stepOf (angle.getValue(), stepCount);
    ++useCounter;

    if (auto found = cache.find (k); found != cache.end())
    {
        found->second.second = useCounter;
        output.setValue (newObject (found->second.first));
        return;
    }

    const auto source = image.getPointer()->getImage();
    auto picture = clearedImage (source.getWidth(), source.getHeight());
    {
        juce::Graphics g (picture);
        const auto stepAngle = 360.0f / (float) stepCount;
        const auto radians = (float) k * stepAngle * 3.1415927f / 180.0f;
        g.drawImageTransformed (source, juce::AffineTransform::rotation (radians, (float) source.getWidth() * 0.5f,
                                                                         (float) source.getHeight() * 0.5f));
    }
    ++renders;

    if (cache.size() >= maximumCachedSteps)
    {
        const auto oldest = std::min_element (cache.begin(), cache.end(), [] (const auto& a, const auto& b)
                                              { return a.second.second < b.second.second; });
        cache.erase (oldest);
    }

    cache.emplace (k, std::make_pair (picture, useCounter));
    output.setValue (newObject (picture));
}

//==============================================================================
ImageMasker::ImageMasker()
{
    addInput (image);
    addInput (mask);
}

void ImageMasker::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &mask)
        maskDirty = true;

    pipes::Filter::portChanged (port);
}

void ImageMasker::process()
{
    if (! isValidPicture (image))
    {
        output.setValue (image.getValue());
        return;
    }

    const auto source = image.getPointer()->getImage();
    auto picture = clearedImage (source.getWidth(), source.getHeight());

    if (maskDirty)
    {
        maskDirty = false;
        maskRegion.clear();

        if (isValidPicture (mask))
            mask.getPointer()->getImage().createSolidAreaMask (maskRegion, 0.99f);
    }

    if (maskRegion.isEmpty())
    {
        juce::Graphics g (picture);
        g.drawImageAt (source, 0, 0);
        output.setValue (newObject (picture));
        return;
    }

    const auto maskImage = mask.getPointer() != nullptr ? mask.getPointer()->getImage() : juce::Image();
    const auto dx = juce::roundToInt ((source.getWidth() - maskImage.getWidth()) * 0.5);
    const auto dy = juce::roundToInt ((source.getHeight() - maskImage.getHeight()) * 0.5);
    auto moved = maskRegion;
    moved.offsetAll (dx, dy);

    if (source.getFormat() == juce::Image::ARGB)
    {
        // Drawing an ARGB picture unscaled over transparent pixels gives its own pixels: the
        // region's rows are copied as they are, which a disk mask of hundreds of rectangles
        // makes far cheaper than clipping.
        const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to (picture, juce::Image::BitmapData::writeOnly);
        moved.clipTo (source.getBounds());

        for (const auto& area : moved)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                std::memcpy (to.getPixelPointer (area.getX(), y), from.getPixelPointer (area.getX(), y),
                             (size_t) area.getWidth() * (size_t) from.pixelStride);
    }
    else
    {
        juce::Graphics g (picture);
        g.reduceClipRegion (moved);
        g.drawImageAt (source, 0, 0);
    }

    output.setValue (newObject (picture));
}

//==============================================================================
ImageMaskBlender::ImageMaskBlender()
{
    addInput (mask);
    addInput (colour);
    addInput (alpha);
    colour.setValue (juce::Colour (0x00000000));
    alpha.setValue (1.0f);
}

void ImageMaskBlender::process()
{
    if (! isValidPicture (mask))
    {
        output.setValue (mask.getValue());
        return;
    }

    const auto maskImage = mask.getPointer()->getImage();
    auto picture = clearedImage (maskImage.getWidth(), maskImage.getHeight());
    juce::RectangleList<int> region;
    maskImage.createSolidAreaMask (region, 0.5f);

    const auto level = alpha.getValue();
    const auto alphaByte = std::isfinite (level) && level > 0.0f ? (juce::uint8) std::min (255L, std::lround (level * 255.0f)) : (juce::uint8) 0;

    if (! region.isEmpty())
    {
        juce::Graphics g (picture);
        g.reduceClipRegion (region);
        g.fillAll (colour.getValue().withAlpha (alphaByte));
    }
    output.setValue (newObject (picture));
}

} // namespace lube
