#include "maquillage/BackgroundPainter.h"

#include "maquillage/SkinSource.h"

namespace maquillage
{

BackgroundPainter::BackgroundPainter() = default;
BackgroundPainter::~BackgroundPainter() = default;

void BackgroundPainter::setStyle (const StyleProperties& style, SkinSource* source)
{
    colour = style.backgroundColor;
    activeColour = style.backgroundColorActive;
    gradient = style.backgroundColorGradient;
    activeGradient = style.backgroundColorGradientActive;

    if (source != nullptr)
    {
        const auto load = [source] (const juce::String& path) {
            return path.isNotEmpty() ? source->getImage (path) : juce::Image();
        };
        image = load (style.backgroundImage.value);
        activeImage = load (style.backgroundImageActive.value);

        if (style.backgroundDrawable.value.isNotEmpty())
            if (auto made = source->getDrawable (style.backgroundDrawable.value))
                drawable = std::move (made);

        if (style.backgroundDrawableActive.value.isNotEmpty())
            if (auto made = source->getDrawable (style.backgroundDrawableActive.value))
                activeDrawable = std::move (made);
    }

    if (style.backgroundRepeat.isSet)
    {
        repeatMode = style.backgroundRepeat.value;
        placement = toPlacement (0);
    }
    else
    {
        placement = toPlacement (style.backgroundAlign.value);
    }

    hasImageMap = style.backgroundImageMap.isSet;
    imageMap = style.backgroundImageMap.value;

    if (hasImageMap)
    {
        const auto& cut = imageInUse();
        slices = imageMapSlices (imageMap, cut.getWidth(), cut.getHeight());
    }

    sliced = {};
}

void BackgroundPainter::setSize (int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
}

void BackgroundPainter::setActive (bool shouldBeActive) { active = shouldBeActive; }
void BackgroundPainter::setEnabled (bool shouldBeEnabled) { enabled = shouldBeEnabled; }
void BackgroundPainter::setOutline (const juce::Path& path) { outline = path; }

void BackgroundPainter::setBackgroundColour (const juce::String& colourText)
{
    colour.set (stylevalues::parseColour (colourText));
}

const juce::Image& BackgroundPainter::imageInUse() const noexcept
{
    return active && activeImage.isValid() ? activeImage : image;
}

bool BackgroundPainter::isOpaque() const noexcept
{
    const auto& inUse = active ? activeColour : colour;
    return inUse.isSet && juce::Colour (inUse.value).isOpaque();
}

bool BackgroundPainter::hasContent() const noexcept
{
    return imageInUse().isValid() || (active ? activeColour : colour).isSet || hasImageMap;
}

bool BackgroundPainter::isPlainFill() const noexcept
{
    return ! (active ? activeGradient : gradient).isSet && ! imageInUse().isValid() && ! hasImageMap
        && (active ? activeDrawable : drawable) == nullptr && outline.isEmpty();
}

std::array<juce::Rectangle<int>, 25> BackgroundPainter::imageMapSlices (const StyleImageMap& map, int imageWidth,
                                                                      int imageHeight)
{
    const auto cuts = [&map] (int first, int limit) {
        std::array<int, 6> at {};
        at[5] = limit;

        for (int i = 0; i < 4; ++i)
        {
            const auto index = (std::size_t) (first + i);
            const auto wanted = index < map.size() ? map[index] : 0;
            at[(std::size_t) i + 1] = juce::jlimit (at[(std::size_t) i], limit, wanted);
        }

        return at;
    };

    const auto xs = cuts (0, std::max (0, imageWidth));
    const auto ys = cuts (4, std::max (0, imageHeight));

    std::array<juce::Rectangle<int>, 25> result;

    for (std::size_t row = 0; row < 5; ++row)
        for (std::size_t column = 0; column < 5; ++column)
            result[row * 5 + column] = juce::Rectangle<int>::leftTopRightBottom (xs[column], ys[row], xs[column + 1],
                                                                                 ys[row + 1]);

    return result;
}

std::array<juce::Rectangle<int>, 25> BackgroundPainter::imageMapCells (const std::array<juce::Rectangle<int>, 25>& source,
                                                                     int areaWidth, int areaHeight)
{
    const auto w = [&source] (int column) { return source[(std::size_t) column].getWidth(); };
    const auto h = [&source] (int row) { return source[(std::size_t) row * 5].getHeight(); };

    std::array<int, 5> widths { w (0), 0, w (2), 0, w (4) };
    widths[1] = std::max (w (1), (int) (areaWidth / 2.0 - w (0) - w (2) / 2.0));
    widths[3] = std::max (w (3), areaWidth - w (2) - w (0) - widths[1] - w (4));

    std::array<int, 5> heights { h (0), 0, h (2), 0, h (4) };
    heights[1] = std::max (h (1), (areaHeight - h (4) - h (2) - h (0)) / 2);
    heights[3] = std::max (h (3), areaHeight - h (4) - h (2) - h (0) - heights[1]);

    // The last column and row sit against the far edges, over the others when the area is small.
    std::array<int, 5> xs { 0, widths[0], widths[0] + widths[1], widths[0] + widths[1] + widths[2], areaWidth - widths[4] };
    std::array<int, 5> ys { 0, heights[0], heights[0] + heights[1], heights[0] + heights[1] + heights[2],
                            areaHeight - heights[4] };

    std::array<juce::Rectangle<int>, 25> cells;

    for (std::size_t row = 0; row < 5; ++row)
        for (std::size_t column = 0; column < 5; ++column)
            cells[row * 5 + column] = { xs[column], ys[row], widths[column], heights[row] };

    return cells;
}

const juce::Image& BackgroundPainter::slicedImage (const juce::Image& picture)
{
    // Stretching 25 slices costs tens of milliseconds at full-screen size: they are drawn once
    // per size and image, and the result is blitted.
    if (sliced.isValid() && sliced.getWidth() == width && sliced.getHeight() == height
        && slicedFrom == picture.getPixelData())
        return sliced;

    // An image without transparency is composed without an alpha channel, which blits faster.
    const auto opaque = [&picture] {
        if (! picture.hasAlphaChannel())
            return true;
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if (pixels.getPixelColour (x, y).getAlpha() != 255)
                    return false;
        return true;
    }();

    sliced = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, std::max (1, width), std::max (1, height), true);
    slicedFrom = picture.getPixelData();

    juce::Graphics g (sliced);
    drawImageMap (g, picture, slices, { 0, 0, width, height });
    return sliced;
}

void BackgroundPainter::drawImageMap (juce::Graphics& g, const juce::Image& picture,
                                      const std::array<juce::Rectangle<int>, 25>& slices, juce::Rectangle<int> area)
{
    const auto cells = imageMapCells (slices, area.getWidth(), area.getHeight());

    for (std::size_t i = 0; i < 25; ++i)
    {
        const auto& from = slices[i];
        const auto to = cells[i] + area.getPosition();

        if (! from.isEmpty() && ! to.isEmpty())
            g.drawImage (picture, to.getX(), to.getY(), to.getWidth(), to.getHeight(), from.getX(), from.getY(),
                         from.getWidth(), from.getHeight());
    }
}

void BackgroundPainter::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);

    if (! outline.isEmpty())
        g.reduceClipRegion (outline);

    const auto& fill = active ? activeColour : colour;
    const auto& fillGradient = active ? activeGradient : gradient;

    if (fillGradient.isSet)
    {
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (fill.value), 0.0f,
                                                           juce::Colour (fillGradient.value), (float) height));
        g.fillRect (0, 0, width, height);
    }
    else if (fill.isSet)
    {
        g.setColour (juce::Colour (fill.value));
        g.fillRect (0, 0, width, height);
    }

    g.setOpacity (enabled ? 1.0f : 0.5f);

    const auto& picture = imageInUse();

    if (picture.isValid())
    {
        if (hasImageMap)
        {
            g.drawImageAt (slicedImage (picture), 0, 0);
        }
        else if (repeatMode == repeat)
        {
            g.drawImage (picture, 0, 0, width, height, 0, 0, picture.getWidth(), picture.getHeight());
        }
        else if (repeatMode == repeatX)
        {
            g.drawImage (picture, 0, 0, width, picture.getHeight(), 0, 0, picture.getWidth(), picture.getHeight());
        }
        else if (repeatMode == repeatY)
        {
            g.drawImage (picture, 0, 0, picture.getWidth(), height, 0, 0, picture.getWidth(), picture.getHeight());
        }
        else
        {
            g.drawImageWithin (picture, 0, 0, width, height, juce::RectanglePlacement (placement));
        }
    }

    if (auto* shape = active ? activeDrawable.get() : drawable.get())
        shape->drawWithin (g, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height),
                           juce::RectanglePlacement::centred, 1.0f);
}

} // namespace maquillage
