#include "velqa/ui/player/WaxelPainters.h"

#include "velqa/ui/widgets/Coloured.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velqa
{

//==============================================================================
WaxelCanvas::WaxelCanvas (juce::Image::BitmapData& bitmap, juce::Point<int> imageOrigin) noexcept
    : data (bitmap), origin (imageOrigin), clip (imageOrigin.x, imageOrigin.y, bitmap.width, bitmap.height)
{
    jassert (bitmap.pixelFormat == juce::Image::ARGB);
    setColour (juce::Colours::white);
}

void WaxelCanvas::setClip (juce::Rectangle<int> area) noexcept
{
    clip = area.getIntersection ({ origin.x, origin.y, data.width, data.height });
}

void WaxelCanvas::setColour (juce::Colour newColour) noexcept
{
    colour = newColour;
    pixel = newColour.getPixelARGB();
}

void WaxelCanvas::blendRow (int x, int y, juce::uint32 coverage) noexcept
{
    if (coverage == 0 || ! clip.contains (x, y))
        return;

    auto* target = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x - origin.x, y - origin.y));

    if (coverage >= 255)
        target->blend (pixel);
    else
        target->blend (pixel, coverage);
}

void WaxelCanvas::fillSpan (int x, float top, float bottom) noexcept
{
    if (bottom < top)
        std::swap (top, bottom);

    if (x < clip.getX() || x >= clip.getRight())
        return;

    const int first = std::max ((int) std::floor (top), clip.getY());
    const int last = std::min ((int) std::ceil (bottom), clip.getBottom());

    if (first >= last)
        return;

    const auto coverage = [top, bottom] (int y) {
        const float covered = std::min (bottom, (float) (y + 1)) - std::max (top, (float) y);
        return (juce::uint32) juce::jlimit (0, 255, (int) std::lround (covered * 255.0f));
    };

    // The ends are covered in part; the rows between wholly, written down the column.
    blendRow (x, first, coverage (first));

    if (last - 1 > first)
        blendRow (x, last - 1, coverage (last - 1));

    auto* line = data.getPixelPointer (x - origin.x, first + 1 - origin.y);

    if (pixel.getAlpha() == 255)
    {
        for (int y = first + 1; y < last - 1; ++y, line += data.lineStride)
            reinterpret_cast<juce::PixelARGB*> (line)->set (pixel);
    }
    else
    {
        for (int y = first + 1; y < last - 1; ++y, line += data.lineStride)
            reinterpret_cast<juce::PixelARGB*> (line)->blend (pixel);
    }
}

void WaxelCanvas::drawLineAcross (int x, float y0, float y1) noexcept
{
    fillSpan (x, std::min (y0, y1) - 0.5f, std::max (y0, y1) + 0.5f);
}

void WaxelCanvas::fillColumn (int x, int top, int bottom) noexcept
{
    if (x < clip.getX() || x >= clip.getRight())
        return;

    const int first = std::max (top, clip.getY());
    const int last = std::min (bottom, clip.getBottom());

    if (first >= last)
        return;

    auto* line = data.getPixelPointer (x - origin.x, first - origin.y);

    for (int y = first; y < last; ++y, line += data.lineStride)
        reinterpret_cast<juce::PixelARGB*> (line)->blend (pixel);
}

void WaxelCanvas::setPixel (int x, int y) noexcept
{
    blendRow (x, y, 255);
}

void WaxelCanvas::clear() noexcept
{
    for (int y = 0; y < data.height; ++y)
        std::memset (data.getLinePointer (y), 0, (size_t) data.width * (size_t) data.pixelStride);
}

//==============================================================================
namespace
{
/** Walks the pixel columns of the area: each covers the waxels from the running index up to
    next; the walk ends at the first column whose next reaches endIndex. */
template <class Column>
void walkColumns (juce::Rectangle<int> area, int firstWaxel, int endIndex, double waxelsPerPixel, Column&& column)
{
    int index = firstWaxel;

    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        const int next = firstWaxel + (int) std::lround ((x - area.getX() + 1) * waxelsPerPixel);

        if (next >= endIndex)
            break;

        column (x, index, next);
        index = next;
    }
}

struct Heights
{
    float top, bottom, half, centre;

    explicit Heights (juce::Rectangle<int> area)
        : top ((float) area.getY()), bottom ((float) area.getBottom()), half ((bottom - top) / 2.0f), centre (top + half)
    {
    }
};
} // namespace

WaxelPainter::WaxelPainter() : colour (getPaletteColour3()) {}
WaxelPainter::~WaxelPainter() = default;

double WaxelPainter::getWaxelTime (const WaxelBuffer& buffer, int firstWaxel) const noexcept
{
    return (double) (buffer.getFirstWaxelIndex() + firstWaxel) * buffer.getSamplesPerWaxel() / (sampleRate * 0.001);
}

juce::Colour WaxelPainter::getColour (double, double, int) const
{
    return juce::Colour (154, 205, 50);
}

void WaxelPainter::paintUpSampled (WaxelCanvas&, juce::Rectangle<int>, const WaxelBuffer&, int, int, double, double) {}
void WaxelPainter::paintDownSampled (WaxelCanvas&, juce::Rectangle<int>, const WaxelBuffer&, int, int, double, double) {}

void WaxelPainter::paint (juce::Graphics& g, juce::Rectangle<int> area, const WaxelBuffer& buffer, double startMs,
                          double lengthMs, double msPerPixel)
{
    if (area.isEmpty() || sampleRate <= 0.0 || buffer.isEmpty())
        return;

    if (scratch.getWidth() != area.getWidth() || scratch.getHeight() != area.getHeight())
        scratch = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());

    {
        juce::Image::BitmapData data (scratch, juce::Image::BitmapData::readWrite);
        WaxelCanvas canvas (data, area.getPosition());
        canvas.clear();
        paint (canvas, area, buffer, startMs, lengthMs, msPerPixel);
    }

    g.drawImageAt (scratch, area.getX(), area.getY());
}

void WaxelPainter::paint (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer, double startMs,
                          double lengthMs, double msPerPixel)
{
    if (sampleRate <= 0.0 || buffer.isEmpty() || msPerPixel <= 0.0)
        return;

    const int w = buffer.getSamplesPerWaxel();
    const double msPerWaxel = w / (sampleRate / 1000.0);

    SampleRange visible { (std::int64_t) std::floor (startMs / 1000.0 * sampleRate),
                          (std::int64_t) std::floor (lengthMs / 1000.0 * sampleRate + 0.5) };

    if (! visible.intersect (buffer.getSampleRange()))
        return;

    const auto firstIndex = buffer.getFirstWaxelIndex();
    const int firstWaxel = (int) std::clamp<std::int64_t> (visible.start / w - firstIndex, 0, buffer.getNumWaxels());
    const int waxelCount = (int) (visible.length / w);

    const auto deltaX = (int) std::lround (((double) firstIndex * msPerWaxel - startMs) / msPerPixel);
    auto drawn = area;

    if (deltaX >= 0)
        drawn = drawn.translated (deltaX, 0);

    canvas.setClip (area);
    canvas.setColour (colour);
    opacity = 1.0f;
    mode = 0;

    if (msPerPixel > msPerWaxel)
    {
        paintDownSampled (canvas, drawn, buffer, firstWaxel, waxelCount, msPerPixel / msPerWaxel, msPerPixel);
    }
    else
    {
        const double pixelsPerWaxel = msPerWaxel / msPerPixel;

        if (deltaX < 0)
            drawn = drawn.translated ((int) (deltaX - std::trunc (std::trunc (deltaX / pixelsPerWaxel) * pixelsPerWaxel)), 0);

        paintUpSampled (canvas, drawn, buffer, firstWaxel, waxelCount, pixelsPerWaxel, msPerPixel);
    }
}

//==============================================================================
void RmsWaxelPainter::paintDownSampled (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer,
                                        int firstWaxel, int waxelCount, double waxelsPerPixel, double msPerPixel)
{
    const Heights heights (area);
    const auto* colours = owner != nullptr ? owner : this;
    const int end = std::min (buffer.getNumWaxels(), firstWaxel + waxelCount + 2);
    double time = getWaxelTime (buffer, firstWaxel);
    juce::Colour last;
    bool first = true;

    walkColumns (area, firstWaxel, end, waxelsPerPixel, [&] (int x, int index, int next) {
        const auto answer = colours->getColour (time, msPerPixel, mode);
        time += msPerPixel;

        if (first || answer != last)
        {
            last = answer;
            first = false;
            canvas.setColour (answer.withAlpha (opacity));
        }

        float squares = 0.0f;
        int count = 0;

        for (int i = index; i < next; ++i)
            count += buffer[i].addSquares (squares);

        const float level = Waxel::rms (squares, count, heights.half);

        if (level > 0.0f)
            canvas.fillSpan (x, heights.centre - level, heights.centre + level);
    });
}

void InvalidWaxelPainter::paintDownSampled (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer,
                                            int firstWaxel, int waxelCount, double waxelsPerPixel, double)
{
    walkColumns (area, firstWaxel, firstWaxel + waxelCount, waxelsPerPixel, [&] (int x, int index, int next) {
        int count = 0;

        for (int i = index; i < next; ++i)
            count += buffer[i].sampleCount;

        if (count == 0)
            canvas.fillColumn (x, area.getY(), area.getBottom());
    });
}

//==============================================================================
void ShadingWaxelPainter::CrossedLines::paintDownSampled (WaxelCanvas& canvas, juce::Rectangle<int> area,
                                                          const WaxelBuffer& buffer, int firstWaxel, int waxelCount,
                                                          double waxelsPerPixel, double msPerPixel)
{
    const Heights heights (area);
    const auto* colours = owner != nullptr ? owner : this;
    const int end = std::min (buffer.getNumWaxels(), firstWaxel + waxelCount + 2);
    double time = getWaxelTime (buffer, firstWaxel);
    juce::Colour cached = juce::Colours::transparentBlack;
    bool showingCached = false;
    float previousEnd = 0.0f;

    walkColumns (area, firstWaxel, end, waxelsPerPixel, [&] (int x, int index, int next) {
        const auto answer = colours->getColour (time, msPerPixel, mode);
        time += msPerPixel;

        if (answer != cached)
        {
            cached = answer.interpolatedWith (cached, smoothing);
            showingCached = false;
        }

        float low = 0.0f, high = 0.0f;
        bool read = false;
        const int last = std::max (next, index + 1);

        for (int i = index; i < last; ++i)
        {
            const auto& waxel = buffer[i];
            const auto [l, h] = waxel.peaks (heights.half);

            if (i == index)
            {
                low = l;
                high = h;
            }
            else
            {
                low = std::min (low, l);
                high = std::max (high, h);
            }

            read = read || waxel.sampleCount > 0;
        }

        if (! read)
        {
            canvas.setColour (getUncolouredWaveformColour());
            showingCached = false;
            canvas.setPixel (x, (int) heights.centre);
            return;
        }

        if (! showingCached)
        {
            canvas.setColour (cached);
            showingCached = true;
        }

        // The line starts at the extreme nearer the previous column's end, so the columns join
        // into one zig-zag.
        if (std::abs (low - previousEnd) > std::abs (high - previousEnd))
            previousEnd = low;
        else
            previousEnd = high;

        canvas.drawLineAcross (x, heights.centre - high, heights.centre - low);
    });
}

void ShadingWaxelPainter::CrossedLines::paintUpSampled (WaxelCanvas& canvas, juce::Rectangle<int> area,
                                                        const WaxelBuffer& buffer, int firstWaxel, int waxelCount,
                                                        double pixelsPerWaxel, double)
{
    const Heights heights (area);
    const auto* colours = owner != nullptr ? owner : this;
    const int end = std::min (buffer.getNumWaxels(), firstWaxel + waxelCount + 2);
    const double msPerWaxel = buffer.getSamplesPerWaxel() / (sampleRate * 0.001);

    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        const int index = firstWaxel + (int) ((x - area.getX()) / pixelsPerWaxel);

        if (index >= end)
            break;

        const auto& waxel = buffer[index];

        if (waxel.sampleCount == 0)
        {
            canvas.setColour (getUncolouredWaveformColour());
            canvas.setPixel (x, (int) heights.centre);
            continue;
        }

        canvas.setColour (colours->getColour (getWaxelTime (buffer, index), msPerWaxel, mode));
        const auto [low, high] = waxel.peaks (heights.half);
        canvas.drawLineAcross (x, heights.centre - high, heights.centre - low);
    }
}

//==============================================================================
ShadingWaxelPainter::ShadingWaxelPainter() : crossedLines (std::make_unique<CrossedLines> (this)) {}
ShadingWaxelPainter::~ShadingWaxelPainter() = default;

void ShadingWaxelPainter::setColourMap (const ColourMap& map, double offsetMs)
{
    if (&map != &colourMap)
        colourMap = map;

    timeOffset = offsetMs;
}

float ShadingWaxelPainter::getRmsAlpha (double msPerPixel) const noexcept
{
    if (rmsFactor <= 0.0f || msPerPixel < 5.0)
        return 0.0f;

    const double fade = msPerPixel <= 10.0 ? (msPerPixel - 5.0) / 5.0 : 1.0;
    return (float) (rmsFactor * fade);
}

juce::Colour ShadingWaxelPainter::getColour (double timeMs, double lengthMs, int shading) const
{
    if (colourMap.isEmpty())
        return getUncolouredWaveformColour();

    const auto colour = colourMap.getSpanColour (timeMs + timeOffset, lengthMs);

    switch (shading)
    {
        case 1: return shadeColour (colour, 0.4f, 0.4f, 0.0f);
        case 2: return shadeColour (colour, 0.4f, 0.4f, 1.0f);
        default: return colour;
    }
}

void ShadingWaxelPainter::paintDownSampled (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer,
                                            int firstWaxel, int waxelCount, double waxelsPerPixel, double msPerPixel)
{
    crossedLines->setSampleRate (sampleRate);
    crossedLines->setOpacity (1.0f);
    crossedLines->setMode (0);
    crossedLines->paintDownSampled (canvas, area, buffer, firstWaxel, waxelCount, waxelsPerPixel, msPerPixel);

    if (rmsFactor > 0.0f && msPerPixel >= 5.0)
    {
        rms.setSampleRate (sampleRate);
        rms.setMode (2);
        rms.setOpacity (getRmsAlpha (msPerPixel));
        rms.paintDownSampled (canvas, area, buffer, firstWaxel, waxelCount, waxelsPerPixel, msPerPixel);
    }

    canvas.setColour (getUncolouredWaveformColour().withAlpha (0.2f));
    invalid.paintDownSampled (canvas, area, buffer, firstWaxel, waxelCount, waxelsPerPixel, msPerPixel);
}

void ShadingWaxelPainter::paintUpSampled (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer,
                                          int firstWaxel, int waxelCount, double pixelsPerWaxel, double msPerPixel)
{
    crossedLines->setSampleRate (sampleRate);
    crossedLines->setOpacity (1.0f);
    crossedLines->setMode (0);
    crossedLines->paintUpSampled (canvas, area, buffer, firstWaxel, waxelCount, pixelsPerWaxel, msPerPixel);

    canvas.setColour (getUncolouredWaveformColour().withAlpha (0.2f));

    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        const int index = firstWaxel + (int) ((x - area.getX()) / pixelsPerWaxel);

        if (index >= firstWaxel + waxelCount || index >= buffer.getNumWaxels())
            break;

        if (buffer[index].sampleCount == 0)
            canvas.fillColumn (x, area.getY(), area.getBottom());
    }
}

} // namespace velqa
