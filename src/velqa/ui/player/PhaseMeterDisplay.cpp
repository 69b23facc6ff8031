#include "velqa/ui/player/PhaseMeterDisplay.h"

#include <cmath>
#include <limits>

#include "vice/RefreshManager.h"

#include "velqa/ui/widgets/Coloured.h"
#include "vice/RotatedText.h"

#include <cmath>

namespace velqa
{

PhaseMeterDisplay::PhaseMeterDisplay (juce::Colour colour, double halfLifeSeconds)
    : Refreshable ("PhaseMeterDisplay", true), halfLife (halfLifeSeconds), primary (colour)
{
    setName ("PhaseMeterDisplay");
    store.clear();
    resampled.clear();
}

PhaseMeterDisplay::~PhaseMeterDisplay() = default;

void PhaseMeterDisplay::prepare (double rate)
{
    const core::AudioSharedFlag::Taken sl (storeFlag);
    sampleRate = rate;
    fadeFactor = halfLife > 0 && rate > 0.0 ? static_cast<float> (std::pow (0.5, 1.0 / halfLife)) : 1.0f;
    store.clear();
    stored = 0;
}

void PhaseMeterDisplay::pushSamples (const juce::AudioBuffer<float>& block)
{
    if (block.getNumChannels() < 2)
        return;

    // The audio thread never waits either: a block that finds the store busy is not drawn.
    const core::AudioSharedFlag::Tried sl (storeFlag);
    if (! sl.isTaken())
        return;
    int n = block.getNumSamples();
    int from = 0;
    // More than the store holds: only the newest frames are kept.
    if (n > storeFrames)
    {
        from = n - storeFrames;
        n = storeFrames;
    }
    if (stored + n > storeFrames)
        stored = 0;
    for (int ch = 0; ch < 2; ++ch)
        store.copyFrom (ch, stored, block, ch, from, n);
    stored += n;
    requestRefresh();
}

void PhaseMeterDisplay::clearSamples()
{
    {
        const core::AudioSharedFlag::Taken sl (storeFlag);
        store.clear();
        stored = 0;
    }
    requestRefresh();
}

void PhaseMeterDisplay::setColour (juce::Colour c)
{
    primary = c;
    requestRefresh();
}

void PhaseMeterDisplay::setSecondColour (juce::Colour c)
{
    second = c;
    requestRefresh();
}

void PhaseMeterDisplay::setMaskEnabled (bool on)
{
    maskEnabled = on;
    rebuildImages();
}

void PhaseMeterDisplay::setOverlay (bool enabled, double fraction)
{
    overlayEnabled = enabled;
    overlayVisible = enabled;
    ringFraction = fraction;
    rebuildImages();
}

juce::Image PhaseMeterDisplay::makeBackground (int s)
{
    juce::Image image (juce::Image::ARGB, s, s, true);
    juce::Graphics g (image);
    g.setColour (primary.withAlpha (0.4f));
    g.drawRect (0, 0, s, s, 2);
    g.fillRect (0, s / 2 - 1, s, 2);
    g.fillRect (s / 2 - 1, 0, 2, s);
    g.setColour (primary.withAlpha (0.1f));
    for (int at : { s / 4, 3 * s / 4 })
    {
        g.fillRect (0, at, s, 1);
        g.fillRect (at, 0, 1, s);
    }
    return image;
}

juce::Image PhaseMeterDisplay::makeMask (int s)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, s - 4), juce::jmax (1, s - 4), true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.fillEllipse (2.0f, 2.0f, static_cast<float> (s - 4), static_cast<float> (s - 4));
    return image;
}

void PhaseMeterDisplay::resized()
{
    side = juce::jmin (getWidth(), getHeight());
    offsetX = (getWidth() - side) / 2;
    offsetY = (getHeight() - side) / 2;
    rebuildImages();
}

void PhaseMeterDisplay::rebuildImages()
{
    if (side <= 0)
        return;

    juce::Image scaled (juce::Image::ARGB, side, side, true);
    if (points.isValid())
    {
        juce::Graphics g (scaled);
        g.drawImage (points, scaled.getBounds().toFloat());
    }
    points = scaled;
    scratch = juce::Image (juce::Image::ARGB, side, side, true);
    background = makeBackground (side);
    overlay = overlayEnabled ? juce::Image (juce::Image::ARGB, side, side, true) : juce::Image();
    mask = maskEnabled ? makeMask (side) : juce::Image();
}

void PhaseMeterDisplay::drawPoints (const float* left, const float* right, int frames)
{
    const int w = points.getWidth(), h = points.getHeight();
    {
        juce::Image::BitmapData fade (points, juce::Image::BitmapData::readWrite);
        const float factor = std::pow (fadeFactor, static_cast<float> (frames / drawingRate));
        if (factor < 1.0f)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    auto c = fade.getPixelColour (x, y);
                    fade.setPixelColour (x, y, c.withAlpha (c.getFloatAlpha() * factor));
                }
    }

    juce::Image::BitmapData data (points, juce::Image::BitmapData::readWrite);
    for (int i = 0; i < frames; ++i)
    {
        const int x = juce::roundToInt (w / 2.0 * scale * right[i] + w / 2.0);
        const int y = juce::roundToInt (h / 2.0 - h / 2.0 * scale * left[i]);
        if (x < 0 || y < 0 || x >= w || y >= h)
            continue;
        auto colour = primary;
        if (mask.isValid())
        {
            const int mx = x - 2, my = y - 2;
            const float alpha = mx >= 0 && my >= 0 && mx < mask.getWidth() && my < mask.getHeight()
                                    ? mask.getPixelAt (mx, my).getFloatAlpha()
                                    : 0.0f;
            colour = colour.withAlpha (alpha);
        }
        data.setPixelColour (x, y, colour);
    }
}

bool PhaseMeterDisplay::drawPendingPoints()
{
    int frames = 0;
    {
        // Only a copy while the store is held: the drawing happens after it is let go.
        const core::AudioSharedFlag::Tried sl (storeFlag);
        if (! sl.isTaken())
            return false;
        frames = stored;
        for (int ch = 0; ch < 2; ++ch)
            pending.copyFrom (ch, 0, store, ch, 0, frames);
        stored = 0;
    }
    if (! points.isValid())
        return true;

    const float* left = pending.getReadPointer (0);
    const float* right = pending.getReadPointer (1);
    if (sampleRate > 0.0 && sampleRate != drawingRate && frames > 1)
    {
        // Linear interpolation to the drawing rate.
        const double ratio = sampleRate / drawingRate;
        const int out = juce::jmin (resampled.getNumSamples(), static_cast<int> ((frames - 1) / ratio) + 1);
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* in = pending.getReadPointer (ch);
            float* o = resampled.getWritePointer (ch);
            for (int i = 0; i < out; ++i)
            {
                const double at = i * ratio;
                const int k = juce::jmin (static_cast<int> (at), frames - 1);
                const double f = at - k;
                double v = in[k] + (k + 1 < frames ? (in[k + 1] - in[k]) * f : 0.0);
                if (std::abs (v) < 1.0e-8)
                    v = 0.0;
                o[i] = static_cast<float> (v);
            }
        }
        left = resampled.getReadPointer (0);
        right = resampled.getReadPointer (1);
        frames = out;
    }
    lastDrawnFrames = frames;
    drawPoints (left, right, frames);
    return true;
}

void PhaseMeterDisplay::refresh (double)
{
    if (! vice::isShowingThisFrame (*this))
        return;

    bool changed = drawPendingPoints();
    if (overlayEnabled && overlayVisible && overlay.isValid())
    {
        overlay.clear (overlay.getBounds());
        juce::Graphics g (overlay);
        const int d = static_cast<int> (side * ringFraction);
        const auto ring = juce::Rectangle<int> (d, d).withCentre ({ side / 2, side / 2 }).toFloat();
        g.setColour (second.withAlpha (0.5f));
        g.fillEllipse (ring);
        g.setColour (second);
        g.drawEllipse (ring, 1.0f);
        changed = true;
    }
    if (changed)
        repaint();
}

void PhaseMeterDisplay::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, offsetX, offsetY);
    if (overlay.isValid())
        g.drawImageAt (overlay, offsetX, offsetY);
    if (points.isValid())
        g.drawImageAt (points, offsetX, offsetY);

    if (thresholdShown && side > 0)
    {
        // Signals inside the ring count as silence; at least a dot, so the marking stays visible.
        const auto radius = (float) juce::jmax (2.0, side / 2.0 * scale * thresholdLevel);
        const auto centre = juce::Point<float> ((float) offsetX + (float) side / 2.0f, (float) offsetY + (float) side / 2.0f);
        g.setColour (second.withAlpha (0.6f));
        g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), 1.0f);
    }
}

void PhaseMeterDisplay::setThreshold (double thresholdDb, bool showThreshold)
{
    if (showThreshold != thresholdShown)
    {
        thresholdShown = showThreshold;
        repaint();
    }

    const double level = std::pow (10.0, thresholdDb / 20.0) / 16.0;

    if (std::abs (level - thresholdLevel) > std::numeric_limits<double>::epsilon())
    {
        thresholdLevel = level;
        repaint();
    }
}

//==============================================================================
namespace
{
constexpr int q58CellWidth = 24, q58CellHeight = 16;

/** The strip's five cells, drawn once. */
struct Q58Images
{
    juce::Image notConnected, connected, state3, middle, right;

    static juce::Image cell (juce::Colour fill, juce::Colour mark, int marks)
    {
        juce::Image image (juce::Image::ARGB, q58CellWidth, q58CellHeight, true);
        juce::Graphics g (image);
        g.setColour (fill);
        g.fillRoundedRectangle (1.0f, 1.0f, q58CellWidth - 2.0f, q58CellHeight - 2.0f, 3.0f);
        g.setColour (mark);
        for (int i = 0; i < marks; ++i)
            g.fillEllipse (5.0f + 6.0f * i, q58CellHeight / 2.0f - 2.0f, 4.0f, 4.0f);
        return image;
    }

    static const Q58Images& get()
    {
        static const Q58Images images {
            cell (juce::Colour (0xff3a3a3a), juce::Colour (0xff707070), 1),
            cell (juce::Colour (0xff2e6a3a), juce::Colours::white, 1),
            cell (juce::Colour (0xff2e4f6a), juce::Colours::white, 2),
            cell (juce::Colour (0xff404040), juce::Colours::white, 2),
            cell (juce::Colour (0xff404040), juce::Colours::white, 3),
        };
        return images;
    }
};
} // namespace

Q58StateComponent::Q58StateComponent()
    : cellWidth (q58CellWidth), cellHeight (q58CellHeight)
{
    setName ("Q58StateComponent");
    setSize (3 * cellWidth, cellHeight);
}

void Q58StateComponent::setState (int isConnected, int newState)
{
    connected = isConnected;
    state = newState;
    repaint();
}

int Q58StateComponent::stateForInput (int type, bool flag) noexcept
{
    switch (type)
    {
        case 0: return 0;
        case 1: return 1;
        case 2: return flag ? 3 : 2;
        case 3: return 4;
        default: return 5;
    }
}

juce::Array<int> Q58StateComponent::dimmedCells (int s)
{
    switch (s)
    {
        case 0: return { 1, 2 };
        case 1: return { 1, 3 };
        case 2:
        case 3:
        case 4: return { 2, 3 };
        default: return { 1, 2, 3 };
    }
}

void Q58StateComponent::paint (juce::Graphics& g)
{
    const auto& images = Q58Images::get();
    const auto& left = connected && state == 3 ? images.state3 : (connected ? images.connected : images.notConnected);
    g.drawImageAt (left, 0, 0);
    g.drawImageAt (images.middle, cellWidth, 0);
    g.drawImageAt (images.right, 2 * cellWidth, 0);

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    for (int c : dimmedCells (state))
        g.fillRect ((c - 1) * cellWidth, 0, cellWidth, cellHeight);
}

//==============================================================================
DeviceLabelComponent::DeviceLabelComponent (const juce::String& labelText, bool isVertical)
    : text (labelText), vertical (isVertical)
{
}

void DeviceLabelComponent::setText (const juce::String& newText)
{
    if (newText != text)
    {
        text = newText;
        repaint();
    }
}

void DeviceLabelComponent::setVertical (bool shouldBeVertical)
{
    if (shouldBeVertical != vertical)
    {
        vertical = shouldBeVertical;
        repaint();
    }
}

juce::Font DeviceLabelComponent::getLabelFont() const
{
    return juce::Font (vertical ? 11.0f : 13.0f, juce::Font::bold | juce::Font::italic);
}

float DeviceLabelComponent::getTextAngle() const noexcept
{
    return (vertical ? 1.52f : 0.02f) * juce::MathConstants<float>::pi;
}

void DeviceLabelComponent::paint (juce::Graphics& g)
{
    g.setColour (getPaletteColour3());
    g.setFont (getLabelFont());
    vice::drawRotatedText (g, text, getTextAngle(), getLocalBounds());
}

} // namespace velqa
