#include "vice/ImageHelpers.h"

#include <algorithm>
#include <cmath>

namespace vice
{

void setImage (RoleImageMap& map, int role, const juce::Image& image)
{
    map[role] = image;
}

juce::Image findImage (const RoleImageMap& map, int role)
{
    const auto it = map.find (role);
    return it != map.end() ? it->second : juce::Image();
}

bool hasImage (const RoleImageMap& map, int role)
{
    const auto it = map.find (role);
    return it != map.end() && it->second.isValid();
}

bool isImageMissing (const RoleImageMap& map, int role)
{
    return ! hasImage (map, role);
}

juce::Image& getImageRef (RoleImageMap& map, int role)
{
    const auto it = map.find (role);

    if (it != map.end())
        return it->second;

    jassertfalse;
    static juce::Image nullImage;
    nullImage = juce::Image();
    return nullImage;
}

int chooseRotaryFrame (float& angle, int frameCount)
{
    if (frameCount <= 0)
        return -1;

    constexpr float turn = 6.2831855f;
    float a = std::fmod (angle, turn);

    if (a < 0.0f)
        a += turn;

    // Halves go to the even frame: nearbyint follows the default round-to-nearest-even mode.
    const auto index = static_cast<int> (std::nearbyint (a / turn * static_cast<float> (frameCount))) % frameCount;
    float snapped = std::fmod (static_cast<float> (index) * turn / static_cast<float> (frameCount), turn);

    if (snapped < 0.0f)
        snapped += turn;

    angle = snapped;
    return index;
}

//==============================================================================
ScaledImageCache::ScaledImageCache() = default;
ScaledImageCache::~ScaledImageCache() = default;

void ScaledImageCache::setSourceImage (const juce::Image& image, int newStretchRow, int newStretchColumn, bool duplicate)
{
    if (image != source)
    {
        source = duplicate ? image.createCopy() : image;
        targetWidth = source.getWidth();
        targetHeight = source.getHeight();
        dirty = true;
    }

    if (! source.isValid())
        newStretchRow = newStretchColumn = -1;

    setStretchLines (newStretchRow, newStretchColumn);
}

void ScaledImageCache::setStretchLines (int newStretchRow, int newStretchColumn)
{
    if (newStretchRow != stretchRow || newStretchColumn != stretchColumn)
    {
        stretchRow = newStretchRow;
        stretchColumn = newStretchColumn;
        dirty = true;
    }
}

bool ScaledImageCache::setTargetSize (int width, int height)
{
    if (width != targetWidth || height != targetHeight)
    {
        targetWidth = width;
        targetHeight = height;
        dirty = true;
    }

    return dirty;
}

void ScaledImageCache::setTint (juce::Colour newTint)
{
    tint = newTint;
}

void ScaledImageCache::setOpacity (float newOpacity)
{
    if (newOpacity != opacity)
    {
        opacity = newOpacity;
        dirty = true;
    }
}

namespace
{
struct Span
{
    int source, sourceSize, target, targetSize;
};

// The spans of one direction: the part before the repeated line, the line repeated over the
// extra size, and the rest from the line on.
int makeSpans (int sourceSize, int targetSize, int line, Span* spans)
{
    if (line < 0 || line >= sourceSize)
    {
        spans[0] = { 0, sourceSize, 0, targetSize };
        return 1;
    }

    const int extra = targetSize - sourceSize;
    spans[0] = { 0, line, 0, line };
    spans[1] = { line, 1, line, extra };
    spans[2] = { line, sourceSize - line, line + extra, sourceSize - line };
    return 3;
}

void drawPiece (juce::Graphics& g, const juce::Image& source, const Span& h, const Span& v, int dx, int dy)
{
    const int sw = h.sourceSize, tw = h.targetSize, sh = v.sourceSize, th = v.targetSize;
    const int tx = h.target + dx, ty = v.target + dy;

    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0)
        return;

    if (tw == sw && th == sh)
    {
        g.drawImage (source, tx, ty, tw, th, h.source, v.source, sw, sh);
    }
    else if (tw > sw && th == sh)
    {
        for (int x = 0; x < tw; x += sw)
            g.drawImage (source, tx + x, ty, juce::jmin (sw, tw - x), th, h.source, v.source,
                         juce::jmin (sw, tw - x), sh);
    }
    else if (th > sh && tw == sw)
    {
        for (int y = 0; y < th; y += sh)
            g.drawImage (source, tx, ty + y, tw, juce::jmin (sh, th - y), h.source, v.source, sw,
                         juce::jmin (sh, th - y));
    }
    else if (tw > sw && th > sh)
    {
        g.drawImage (source, tx, ty, tw, th, h.source, v.source, sw, sh);
    }
    else if (h.sourceSize == source.getWidth() && v.sourceSize == source.getHeight())
    {
        // The whole image, with no line repeated either way: scaled as a whole.
        g.drawImage (source, tx, ty, tw, th, 0, 0, sw, sh);
    }
    // Any other piece smaller in either direction is not drawn.
}
} // namespace

void ScaledImageCache::drawStretched (juce::Graphics& g, const juce::Image& image, int row, int column, int width,
                                      int height, int dx, int dy)
{
    if (! image.isValid())
        return;

    Span rows[3], columns[3];
    const int rowCount = makeSpans (image.getHeight(), height, row, rows);
    const int columnCount = makeSpans (image.getWidth(), width, column, columns);

    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c)
        {
            const auto& v = rows[r];
            const auto& h = columns[c];

            if ((v.sourceSize > 0 || v.targetSize > 0) && (h.sourceSize > 0 || h.targetSize > 0))
                drawPiece (g, image, h, v, dx, dy);
        }
}

void ScaledImageCache::render (const juce::AffineTransform& transform)
{
    lastTransform = transform;
    ++renderCount;

    if (! source.isValid())
        return;

    juce::Graphics cg (cached);
    cg.saveState();
    cg.setOpacity (opacity);
    drawStretched (cg, source, stretchRow, stretchColumn, targetWidth, targetHeight,
                   juce::roundToInt (transform.getTranslationX()), juce::roundToInt (transform.getTranslationY()));
    cg.restoreState();

    if (! tint.isTransparent())
    {
        cg.setColour (tint);
        cg.fillAll();
    }
}

bool ScaledImageCache::takeKept (const juce::AffineTransform& transform)
{
    for (auto it = rendered.begin(); it != rendered.end(); ++it)
    {
        if (it->source != source || it->stretchRow != stretchRow || it->stretchColumn != stretchColumn
            || it->width != targetWidth || it->height != targetHeight || it->opacity != opacity || it->tint != tint
            || it->transform != transform)
            continue;

        cached = it->image;
        lastTransform = transform;
        std::rotate (rendered.begin(), it, it + 1);
        return true;
    }

    return false;
}

void ScaledImageCache::keep (const juce::AffineTransform& transform)
{
    if (rendered.size() >= renderedKept)
        rendered.pop_back();

    rendered.insert (rendered.begin(),
                     { source, stretchRow, stretchColumn, targetWidth, targetHeight, opacity, tint, transform, cached });
}

void ScaledImageCache::draw (juce::Graphics& g, const juce::AffineTransform& transform)
{
    if (! source.isValid() || targetWidth <= 0 || targetHeight <= 0)
        return;

    const bool opacityAboveZero = opacity > 0.0f;

    if (transform != lastTransform || tint != lastTint || opacityAboveZero != lastOpacityAboveZero)
        dirty = true;

    lastTint = tint;
    lastOpacityAboveZero = opacityAboveZero;

    if (cached.isValid() && (cached.getWidth() != targetWidth || cached.getHeight() != targetHeight))
        dirty = true;

    if (dirty || ! cached.isValid())
    {
        // A new picture each time: the one drawn before may be kept for a later draw.
        if (! takeKept (transform))
        {
            cached = juce::Image (juce::Image::ARGB, targetWidth, targetHeight, true);
            render (transform);
            keep (transform);
        }
    }

    g.drawImageAt (cached, 0, 0);
    dirty = false;
}

//==============================================================================
juce::Colour blendColour (juce::Colour base, float darkerAmount, float brighterAmount, float position)
{
    if (position < 0.5f)
        return base.darker ((1.0f - 2.0f * position) * darkerAmount);

    if (position > 0.5f)
        return base.brighter ((position - 0.5f) * 2.0f * brighterAmount);

    return base;
}

juce::Path makeArrowHeadPath (float tipX, float baseX, float baseTop, float tipY, float baseBottom, float clipLeft,
                              float clipRight)
{
    juce::Path path;
    const float length = std::abs (baseX - tipX);
    const float halfHeight = (baseBottom - baseTop) * 0.5f;
    const float left = juce::jmin (tipX, baseX), right = juce::jmax (tipX, baseX);
    const float bandLeft = juce::jmax (left, clipLeft), bandRight = juce::jmin (right, clipRight);

    if (bandLeft > bandRight || length <= 0.0f)
        return path;

    const bool tipIsLeft = tipX <= baseX;
    const float tipCut = tipIsLeft ? bandLeft : bandRight;
    const float baseCut = tipIsLeft ? bandRight : bandLeft;

    auto halfAt = [&] (float x) { return halfHeight * std::abs (x - tipX) / length; };

    if (tipCut == tipX)
        path.startNewSubPath (tipX, tipY);
    else
    {
        path.startNewSubPath (tipCut, tipY - halfAt (tipCut));
        path.lineTo (tipCut, tipY + halfAt (tipCut));
    }

    if (baseCut == baseX)
    {
        path.lineTo (baseX, baseBottom);
        path.lineTo (baseX, baseTop);
    }
    else
    {
        path.lineTo (baseCut, tipY + halfAt (baseCut));
        path.lineTo (baseCut, tipY - halfAt (baseCut));
    }

    path.closeSubPath();
    return path;
}

void fillArrowHead (juce::Graphics& g, float tipX, float baseX, float baseTop, float tipY, float baseBottom,
                    float clipLeft, float clipRight)
{
    g.fillPath (makeArrowHeadPath (tipX, baseX, baseTop, tipY, baseBottom, clipLeft, clipRight));
}

void strokeArrowHead (juce::Graphics& g, float tipX, float baseX, float baseTop, float tipY, float baseBottom,
                      float clipLeft, float clipRight, float lineThickness)
{
    g.strokePath (makeArrowHeadPath (tipX, baseX, baseTop, tipY, baseBottom, clipLeft, clipRight),
                  juce::PathStrokeType (lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void measureTextWidths (const juce::String& text, const juce::Font& font, float scaleA, float scaleB, int& widthA,
                        int& width, int& widthB)
{
    auto measure = [&] (float scale)
    { return static_cast<int> (std::ceil (font.withHeight (font.getHeight() * scale).getStringWidthFloat (text))); };

    width = measure (1.0f);
    widthA = measure (scaleA);
    widthB = measure (scaleB);
}

void drawTextShrunkToFit (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                          juce::Justification justification, float minimumScale, float maximumScale)
{
    const juce::Font original = g.getCurrentFont();
    const float baseHeight = original.getHeight();
    juce::Font font = original;
    bool fits = false;
    float textWidth = 0.0f;

    for (float height = maximumScale * baseHeight; height > minimumScale * baseHeight; height -= 1.0f)
    {
        font = original.withHeight (height);
        textWidth = font.getStringWidthFloat (text);

        if (textWidth < static_cast<float> (area.getWidth()) && height < static_cast<float> (area.getHeight()))
        {
            fits = true;
            break;
        }
    }

    g.setFont (font);

    if (! fits)
    {
        g.drawFittedText (text, area, justification, 1);
        return;
    }

    const int roundedWidth = juce::roundToInt (textWidth);
    const int roundedHeight = juce::roundToInt (font.getHeight());
    int x = area.getX(), top = area.getY();

    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x += (area.getWidth() - roundedWidth) / 2;
    else if (justification.testFlags (juce::Justification::right))
        x += area.getWidth() - roundedWidth;

    if (justification.testFlags (juce::Justification::verticallyCentred))
        top += (area.getHeight() - roundedHeight) / 2;
    else if (justification.testFlags (juce::Justification::bottom))
        top += area.getHeight() - roundedHeight;

    g.drawSingleLineText (text, x, juce::roundToInt (static_cast<float> (top) + font.getHeight() - font.getDescent()));
}

namespace
{
bool isArgbOfSize (const juce::Image& image, int width, int height)
{
    return image.isValid() && image.getFormat() == juce::Image::ARGB && image.getWidth() == width
           && image.getHeight() == height;
}

juce::uint8 scaleChannel (juce::uint32 channel, juce::uint32 factor)
{
    return static_cast<juce::uint8> ((channel * factor) >> 8);
}
} // namespace

bool applyInverseAlphaMask (const juce::Image& source, const juce::Image& mask, juce::Image& destination)
{
    if (! source.isValid())
        return false;

    const int w = source.getWidth(), h = source.getHeight();

    if (! isArgbOfSize (source, w, h) || ! isArgbOfSize (mask, w, h) || ! isArgbOfSize (destination, w, h))
        return false;

    const juce::Image::BitmapData src (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData msk (mask, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (destination, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto* s = reinterpret_cast<const juce::PixelARGB*> (src.getPixelPointer (x, y));
            const auto* m = reinterpret_cast<const juce::PixelARGB*> (msk.getPixelPointer (x, y));
            auto* d = reinterpret_cast<juce::PixelARGB*> (dst.getPixelPointer (x, y));
            const juce::uint32 factor = 256u - m->getAlpha();
            d->setARGB (scaleChannel (s->getAlpha(), factor), scaleChannel (s->getRed(), factor),
                        scaleChannel (s->getGreen(), factor), scaleChannel (s->getBlue(), factor));
        }

    return true;
}

bool compositeOver (juce::Image& destination, const juce::Image& source)
{
    if (! destination.isValid())
        return false;

    const int w = destination.getWidth(), h = destination.getHeight();

    if (! isArgbOfSize (destination, w, h) || ! isArgbOfSize (source, w, h))
        return false;

    const juce::Image::BitmapData src (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (destination, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto* s = reinterpret_cast<const juce::PixelARGB*> (src.getPixelPointer (x, y));
            auto* d = reinterpret_cast<juce::PixelARGB*> (dst.getPixelPointer (x, y));
            const juce::uint32 factor = 256u - s->getAlpha();
            auto over = [&] (juce::uint8 sc, juce::uint8 dc)
            { return static_cast<juce::uint8> (juce::jmin (255u, sc + ((dc * factor) >> 8))); };
            d->setARGB (over (s->getAlpha(), d->getAlpha()), over (s->getRed(), d->getRed()),
                        over (s->getGreen(), d->getGreen()), over (s->getBlue(), d->getBlue()));
        }

    return true;
}

} // namespace vice
