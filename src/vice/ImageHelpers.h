#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

namespace vice
{

/** Images kept per integer role (a look and feel's, a button's or a slider's images). */
using RoleImageMap = std::map<int, juce::Image>;

/** Stores the image for the role, adding the role when absent. */
void setImage (RoleImageMap& map, int role, const juce::Image& image);

/** The stored image, or a null image when the role is absent. */
juce::Image findImage (const RoleImageMap& map, int role);

/** The role is present and its image is not null. */
bool hasImage (const RoleImageMap& map, int role);

/** The role is absent or its image is null. */
bool isImageMissing (const RoleImageMap& map, int role);

/** The stored image itself, for a role known to be present. An absent role asserts in debug
    builds and answers a shared null image otherwise (which must not be written to). */
juce::Image& getImageRef (RoleImageMap& map, int role);

/** The frame of a rotary frame set of `frameCount` frames nearest to `angle` (radians, any
    turn), halves going to the even frame; the angle is replaced by the frame's own angle in
    [0, 2π). Answers -1 and leaves the angle when there are no frames. */
int chooseRotaryFrame (float& angle, int frameCount);

/** An image stretched to a target size by repeating one pixel row and one pixel column, with
    the stretched result cached until the source, the lines, the size, the tint, the opacity or
    the drawing transform change. The last few results are kept as well, so that a component
    going back and forth between sizes (a layout switched and switched back) or between source
    images (a button's states) draws again what it rendered before. A source image is told apart
    by its pixels' identity: one drawn into after it was handed over must be handed over again
    as a copy (`duplicate`). Message thread only; not copyable. */
class ScaledImageCache
{
public:
    ScaledImageCache();
    ~ScaledImageCache();

    /** A different image becomes the source (a private copy when `duplicate` is set) and the
        target size becomes its size. Without a valid source both lines become -1. */
    void setSourceImage (const juce::Image& image, int stretchRow, int stretchColumn, bool duplicate);

    /** -1 means no repeated row (or column): that direction is scaled as a whole. With neither,
        the whole image is scaled to the target size, larger or smaller. */
    void setStretchLines (int stretchRow, int stretchColumn);

    /** Answers whether the cache must render again. */
    bool setTargetSize (int width, int height);

    /** A colour filled over the whole stretched image; fully transparent means no tint. */
    void setTint (juce::Colour tint);
    void setOpacity (float opacity);

    /** Renders when needed, then draws the cached image at (0, 0). The transform's translation
        (rounded) shifts the pieces inside the cache. Nothing without a source image. */
    void draw (juce::Graphics& g, const juce::AffineTransform& transform);

    /** The cached stretched image (null until the first draw). */
    juce::Image getImage() const { return cached; }

    const juce::Image& getSourceImage() const noexcept { return source; }
    int getTargetWidth() const noexcept { return targetWidth; }
    int getTargetHeight() const noexcept { return targetHeight; }

    /** How often the stretched image has been rendered; a measure for tests and benchmarks. */
    int getRenderCount() const noexcept { return renderCount; }

    /** Draws `source` stretched to (width, height) into g at (dx, dy) by the repeated row and
        column rule, without caching. */
    static void drawStretched (juce::Graphics& g, const juce::Image& source, int stretchRow, int stretchColumn,
                               int width, int height, int dx, int dy);

private:
    void render (const juce::AffineTransform& transform);

    /** A result rendered before, with what it was rendered from. */
    struct Rendered
    {
        juce::Image source;
        int stretchRow, stretchColumn, width, height;
        float opacity;
        juce::Colour tint;
        juce::AffineTransform transform;
        juce::Image image;
    };

    /** Makes the kept result for the present settings the cached one; false when there is none. */
    bool takeKept (const juce::AffineTransform& transform);
    void keep (const juce::AffineTransform& transform);

    static constexpr size_t renderedKept = 4;

    juce::Image source;
    float opacity = 1.0f;
    juce::Colour tint { 0x00000000 };
    int targetWidth = 0, targetHeight = 0;
    int stretchColumn = -1, stretchRow = -1;
    juce::Image cached;
    juce::Colour lastTint;
    bool lastOpacityAboveZero = false, dirty = false;
    juce::AffineTransform lastTransform;
    std::vector<Rendered> rendered; // most recently used first
    int renderCount = 0;

    JUCE_DECLARE_NON_COPYABLE (ScaledImageCache)
};

/** position < 0.5 darkens by (1 - 2 position) × darkerAmount, position > 0.5 brightens by
    (position - 0.5) × 2 × brighterAmount, exactly 0.5 answers the base. */
juce::Colour blendColour (juce::Colour base, float darkerAmount, float brighterAmount, float position);

/** The arrow head with its tip at (tipX, tipY) and its vertical base at baseX from baseTop to
    baseBottom, cut to the band clipLeft <= x <= clipRight: a triangle, or a quadrilateral when
    the band cuts the tip off. Empty when the band misses it. */
juce::Path makeArrowHeadPath (float tipX, float baseX, float baseTop, float tipY, float baseBottom,
                              float clipLeft, float clipRight);
void fillArrowHead (juce::Graphics& g, float tipX, float baseX, float baseTop, float tipY, float baseBottom,
                    float clipLeft, float clipRight);
void strokeArrowHead (juce::Graphics& g, float tipX, float baseX, float baseTop, float tipY, float baseBottom,
                      float clipLeft, float clipRight, float lineThickness);

/** The text's width in whole pixels (rounded up) at the font's height, at height × scaleA and
    at height × scaleB. */
void measureTextWidths (const juce::String& text, const juce::Font& font, float scaleA, float scaleB,
                        int& widthA, int& width, int& widthB);

/** Draws the text on one line at the largest height between minimumScale and maximumScale of
    the graphics' current font (in steps of one pixel) at which it fits the area; when none
    fits, fitted into the area. Leaves the graphics' font at the last height tried. */
void drawTextShrunkToFit (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                          juce::Justification justification, float minimumScale, float maximumScale);

/** destination = source with its premultiplied channels scaled by (256 - mask alpha) / 256.
    All three must be ARGB images of one size; otherwise nothing happens. Answers whether the
    images were processed. */
bool applyInverseAlphaMask (const juce::Image& source, const juce::Image& mask, juce::Image& destination);

/** Premultiplied source-over: destination = source + destination × (256 - source alpha) / 256.
    Both must be ARGB images of one size; otherwise nothing happens. Answers whether the images
    were processed. */
bool compositeOver (juce::Image& destination, const juce::Image& source);

} // namespace vice
