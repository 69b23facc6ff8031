#pragma once

#include "velqa/ui/player/WaveformColours.h"
#include "velqa/ui/player/WaxelBuffer.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace velqa
{

/** Where the waxel painters draw: an ARGB image's pixels, written straight through its bitmap
    data within a clip rectangle, in the coordinates of the area being painted (the image's
    pixel (0, 0) sits at origin). Vertical spans and single pixels are blended over what is
    there; a span's ends are covered in part as a one-pixel-thick line would cover them. Nothing
    allocates, so a waveform repainted every frame costs only its pixels. */
class WaxelCanvas
{
public:
    WaxelCanvas (juce::Image::BitmapData& data, juce::Point<int> origin) noexcept;

    /** Limits drawing to the area (within the image). */
    void setClip (juce::Rectangle<int> area) noexcept;
    juce::Rectangle<int> getClip() const noexcept { return clip; }

    void setColour (juce::Colour newColour) noexcept;
    juce::Colour getColour() const noexcept { return colour; }

    /** Covers column x from y = top to y = bottom (fractional ends partly covered). */
    void fillSpan (int x, float top, float bottom) noexcept;
    /** A line of thickness 1 crossing column x between the two heights. */
    void drawLineAcross (int x, float y0, float y1) noexcept;
    /** Column x over rows [top, bottom). */
    void fillColumn (int x, int top, int bottom) noexcept;
    void setPixel (int x, int y) noexcept;

    /** Makes the whole image transparent. */
    void clear() noexcept;

private:
    void blendRow (int x, int y, juce::uint32 coverage) noexcept;

    juce::Image::BitmapData& data;
    juce::Point<int> origin;
    juce::Rectangle<int> clip;
    juce::Colour colour;
    juce::PixelARGB pixel;
};

/** Draws the waxels of a span of time into a rectangle: the painter resamples waxels to pixel
    columns (paintDownSampled when a column covers more than a waxel, paintUpSampled when a
    waxel spans a column or more) and asks getColour for the colour of each column's span.

    Painting through a juce::Graphics renders into an image of the painter's own, kept between
    paints and made again only when the area's size changes, and draws that image once. Message
    thread (the owner's). */
class WaxelPainter
{
public:
    WaxelPainter();
    virtual ~WaxelPainter();

    void paint (juce::Graphics& g, juce::Rectangle<int> area, const WaxelBuffer& buffer, double startMs, double lengthMs,
                double msPerPixel);
    /** The same onto a canvas; area is in the canvas's coordinates. */
    void paint (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer, double startMs, double lengthMs,
                double msPerPixel);

    virtual void paintUpSampled (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer, int firstWaxel,
                                 int waxelCount, double pixelsPerWaxel, double msPerPixel);
    virtual void paintDownSampled (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer, int firstWaxel,
                                   int waxelCount, double waxelsPerPixel, double msPerPixel);
    /** The colour of a span in a shading mode; the base answers yellow-green (154, 205, 50). */
    virtual juce::Colour getColour (double timeMs, double lengthMs, int mode) const;

    void setSampleRate (double rate) noexcept { sampleRate = rate; }
    double getSampleRate() const noexcept { return sampleRate; }
    void setColour (juce::Colour newColour) noexcept { colour = newColour; }
    juce::Colour getColour() const noexcept { return colour; }
    void setOpacity (float newOpacity) noexcept { opacity = newOpacity; }
    float getOpacity() const noexcept { return opacity; }
    void setMode (int newMode) noexcept { mode = newMode; }
    int getMode() const noexcept { return mode; }

protected:
    /** The time of waxel firstWaxel of the buffer, in ms. */
    double getWaxelTime (const WaxelBuffer& buffer, int firstWaxel) const noexcept;

    double sampleRate = 0.0;
    juce::Colour colour;
    float opacity = 1.0f;
    int mode = 0;

private:
    juce::Image scratch;

    JUCE_DECLARE_NON_COPYABLE (WaxelPainter)
};

/** Draws a bar of each column's RMS level about the centre line, in the owner's colours with
    the painter's opacity. */
class RmsWaxelPainter : public WaxelPainter
{
public:
    explicit RmsWaxelPainter (const WaxelPainter* colourOwner = nullptr) : owner (colourOwner) {}

    void paintDownSampled (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer, int firstWaxel,
                           int waxelCount, double waxelsPerPixel, double msPerPixel) override;

private:
    const WaxelPainter* owner;
};

/** Covers, over the full height and in the canvas's current colour, each column whose waxels
    hold no sample yet. */
class InvalidWaxelPainter : public WaxelPainter
{
public:
    void paintDownSampled (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer, int firstWaxel,
                           int waxelCount, double waxelsPerPixel, double msPerPixel) override;
};

/** The deck waveform's painter: a zig-zag line through each column's lowest and highest level
    coloured by the colour map, an RMS bar that fades in from 5 to 10 ms per pixel, and a faint
    overlay on columns not read yet. Without a colour map everything is light grey. */
class ShadingWaxelPainter : public WaxelPainter
{
public:
    /** The zig-zag through the columns' extremes, in the owner's colours smoothed from column to
        column. */
    class CrossedLines : public WaxelPainter
    {
    public:
        explicit CrossedLines (const WaxelPainter* colourOwner = nullptr) : owner (colourOwner) {}

        void paintDownSampled (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer, int firstWaxel,
                               int waxelCount, double waxelsPerPixel, double msPerPixel) override;
        void paintUpSampled (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer, int firstWaxel,
                             int waxelCount, double pixelsPerWaxel, double msPerPixel) override;

        float thickness = 1.0f;
        float smoothing = 0.2f;

    private:
        const WaxelPainter* owner;
    };

    ShadingWaxelPainter();
    ~ShadingWaxelPainter() override;

    /** Takes a copy of the map (shared keyframes, no copying of them); colours are looked up
        offsetMs later than the painted time. */
    void setColourMap (const ColourMap& map, double offsetMs);
    const ColourMap& getColourMap() const noexcept { return colourMap; }
    void setRmsFactor (float factor) noexcept { rmsFactor = factor; }
    float getRmsFactor() const noexcept { return rmsFactor; }

    void paintDownSampled (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer, int firstWaxel,
                           int waxelCount, double waxelsPerPixel, double msPerPixel) override;
    /** A waxel as wide as a pixel or wider: its levels over every column it spans. */
    void paintUpSampled (WaxelCanvas& canvas, juce::Rectangle<int> area, const WaxelBuffer& buffer, int firstWaxel,
                         int waxelCount, double pixelsPerWaxel, double msPerPixel) override;
    /** Light grey without a map; else the map's span colour, darker by 0.4 in mode 1 and
        brighter by 0.4 in mode 2. */
    juce::Colour getColour (double timeMs, double lengthMs, int mode) const override;

    /** The alpha of the RMS bar at a scale: none below 5 ms per pixel, the factor from 10 on,
        a linear fade between. */
    float getRmsAlpha (double msPerPixel) const noexcept;

private:
    std::unique_ptr<CrossedLines> crossedLines;
    RmsWaxelPainter rms { this };
    InvalidWaxelPainter invalid;
    ColourMap colourMap;
    double timeOffset = 0.0;
    float rmsFactor = 0.3f;
};

} // namespace velqa
