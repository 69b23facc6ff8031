#include "velqa/ui/mixer/VuMeters.h"

#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/mixer/MeterScale.h"
#include "velqa/ui/widgets/Coloured.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "vice/ViceLookAndFeel.h"

#include <cmath>

namespace velqa
{

namespace
{

/** The integer nearest to x, a tie going to the even one. */
int nearest (double x) noexcept
{
    return (int) std::nearbyint (x);
}

/** A level as a share of the reference, 0 to 1. */
double referenceShare (float level, double referenceGain) noexcept
{
    return juce::jlimit (0.0, 1.0, (double) level / referenceGain);
}

void copyImage (juce::Graphics& g, const juce::Image& image, int dx, int dy, int sx, int sy, int w, int h)
{
    if (w > 0 && h > 0)
        g.drawImage (image, dx, dy, w, h, sx, sy, w, h);
}

} // namespace

//==============================================================================
ContinuousStereoVuMeter::ContinuousStereoVuMeter (double referenceDecibels, bool shouldShowPeak, bool isTopDown, int gapPixels)
    : ProcessorMeterDisplay (referenceDecibels, 2), gap (gapPixels), showPeak (shouldShowPeak), topDown (isTopDown)
{
    setOpaque (false);
}

void ContinuousStereoVuMeter::resized()
{
    if (getWidth() * getHeight() > 0)
        updateImages();
}

void ContinuousStereoVuMeter::updateImages()
{
    const int column = (getWidth() - gap) / 2;
    auto& lookAndFeel = getLookAndFeel();

    if (auto* velqaLook = dynamic_cast<VelqaLookAndFeel*> (&lookAndFeel))
        velqaLook->createVuMeterImages (*this, unlit, lit, column, getHeight(), 0, 0, false, true);
    else if (auto* viceLook = dynamic_cast<vice::ViceLookAndFeel*> (&lookAndFeel))
        viceLook->createVuMeterImages (*this, unlit, lit, column, getHeight(), 0, 0, false);
}

void ContinuousStereoVuMeter::paint (juce::Graphics& g)
{
    if (unlit.isNull() || lit.isNull())
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    const int c = (getWidth() - gap) / 2;
    const int r = (getWidth() - gap) % 2;
    const int h = getHeight();
    const ChannelRecord records[2] = { getChannel (0), getChannel (1) };
    int bars[2] = {};

    for (int ch = 0; ch < 2; ++ch)
    {
        const int x = ch == 0 ? 0 : c + gap;
        const int v = nearest (referenceShare (records[ch].level, getReferenceGain()) * h);
        bars[ch] = v;

        if (topDown)
        {
            copyImage (g, unlit, x, v, 0, 0, c, h - v);
            copyImage (g, lit, x, 0, 0, h - v, c, v);
        }
        else
        {
            copyImage (g, unlit, x, 0, 0, 0, c, h - v);
            copyImage (g, lit, x, h - v, 0, h - v, c, v);
        }
    }

    g.setFillType (gapFill);
    g.fillRect (c, 0, gap, h);
    if (r > 0)
        g.fillRect (2 * c + gap, 0, r, h);

    if (! showPeak)
        return;

    for (int ch = 0; ch < 2; ++ch)
    {
        const int p = nearest (referenceShare (records[ch].peak, getReferenceGain()) * h);
        if (p <= bars[ch])
            continue;

        const int x = ch == 0 ? 0 : c + gap;
        const int y = topDown ? juce::jmin (p, h) : juce::jmax (0, h - p);
        g.setOpacity (records[ch].peakFade);
        copyImage (g, lit, x, y, 0, y, c, 2);
    }

    g.setOpacity (1.0f);
}

//==============================================================================
SegmentedStereoVuMeter::SegmentedStereoVuMeter (double referenceDecibels, int segment, int thickness, int segmentGapPixels,
                                                bool shouldShowPeak, const juce::Image& unlitImage, bool isVertical,
                                                int spacing)
    : ContinuousStereoVuMeter (referenceDecibels, shouldShowPeak, false, 2),
      segmentSize (segment),
      barThickness (thickness),
      segmentGap (segmentGapPixels),
      barSpacing (spacing),
      vertical (isVertical)
{
    unlit = unlitImage;
}

int SegmentedStereoVuMeter::barLength (float level, int length, int pitch) noexcept
{
    const int v = nearest (juce::jlimit (0.0f, 1.0f, gainToMeterPosition (level)) * (double) length);

    if (pitch <= 0)
        return v;

    const int lower = v - v % pitch;
    const int upper = juce::jmax (0, juce::jmin (lower + pitch, length));
    return upper - v > v - lower ? lower : upper;
}

int SegmentedStereoVuMeter::peakSegment (float peak, int length, int pitch) noexcept
{
    const int p = nearest (juce::jlimit (0.0f, 1.0f, gainToMeterPosition (peak)) * (double) length);
    return pitch > 0 ? p - p % pitch : p;
}

void SegmentedStereoVuMeter::updateImages()
{
    const int length = (vertical ? getHeight() : unlit.getWidth()) - 4;
    auto* velqaLook = dynamic_cast<VelqaLookAndFeel*> (&getLookAndFeel());

    if (velqaLook == nullptr || length <= 0 || barThickness <= 0)
        return;

    // The background is the image given at construction: the look and feel gets a scratch one.
    juce::Image untouched = unlit;
    velqaLook->createFlatVuMeterImage (*this, untouched, lit, barThickness, length, segmentSize, segmentGap);

    if (! vertical && lit.isValid())
    {
        juce::Image turned (juce::Image::ARGB, lit.getHeight(), lit.getWidth(), true);
        juce::Graphics g (turned);
        g.drawImageTransformed (lit, juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi)
                                         .translated ((float) lit.getHeight(), 0.0f));
        lit = turned;
    }
}

void SegmentedStereoVuMeter::paint (juce::Graphics& g)
{
    if (lit.isNull())
    {
        g.fillAll (getPaletteColour0());
        return;
    }

    const ChannelRecord records[2] = { getChannel (0), getChannel (1) };
    const int n = vertical ? lit.getHeight() : lit.getWidth();
    const int t = vertical ? lit.getWidth() : lit.getHeight();
    const int pitch = segmentSize + segmentGap;

    if (unlit.isValid())
    {
        if (unlit.getHeight() >= getHeight())
        {
            g.drawImage (unlit, 0, 0, unlit.getWidth(), getHeight(), 0, 0, unlit.getWidth(), unlit.getHeight());
        }
        else
        {
            if (background.getSourceImage() != unlit)
                background.setSourceImage (unlit, unlit.getHeight() / 2, -1, false);
            background.setTargetSize (unlit.getWidth(), getHeight());
            background.draw (g, {});
        }
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        const int q = barLength (records[ch].level, n, pitch);
        const int k = peakSegment (records[ch].peak, n, pitch);

        if (vertical)
        {
            const int x = ch == 0 ? 2 : barSpacing + t + 6;
            copyImage (g, lit, x, n - q + 2, 0, n - q, t, q);

            if (showPeak && k > q)
            {
                g.setOpacity (records[ch].peakFade);
                copyImage (g, lit, x, n - k + 2, 0, getHeight() - k, t, pitch);
                g.setOpacity (1.0f);
            }
        }
        else
        {
            const int y = ch == 0 ? 2 : 11;
            copyImage (g, lit, 2, y, 0, 0, q, t);

            if (showPeak && k > q)
            {
                g.setOpacity (records[ch].peakFade);
                copyImage (g, lit, k, y, k, 0, t, t);
                g.setOpacity (1.0f);
            }
        }
    }
}

//==============================================================================
ContinuousVuMeter::ContinuousVuMeter (double referenceDecibels, bool shouldShowPeak, bool isTopDown, bool isVertical)
    : ProcessorMeterDisplay (referenceDecibels, 1), showPeak (shouldShowPeak), topDown (isTopDown), vertical (isVertical)
{
    setOpaque (false);
}

void ContinuousVuMeter::resized()
{
    if (getWidth() * getHeight() != 0)
        updateImages();
}

void ContinuousVuMeter::updateImages()
{
    const juce::ScopedLock sl (paintLock);
    auto& lookAndFeel = getLookAndFeel();

    if (auto* velqaLook = dynamic_cast<VelqaLookAndFeel*> (&lookAndFeel))
        velqaLook->createVuMeterImages (*this, unlit, lit, getWidth(), getHeight(), 0, 0, topDown, vertical);
    else if (auto* viceLook = dynamic_cast<vice::ViceLookAndFeel*> (&lookAndFeel))
        viceLook->createVuMeterImages (*this, unlit, lit, getWidth(), getHeight(), 0, 0, topDown);
}

juce::Image ContinuousVuMeter::getLitImage() const
{
    const juce::ScopedLock sl (paintLock);
    return lit;
}

void ContinuousVuMeter::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (paintLock);

    if (unlit.isNull() || lit.isNull())
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    const int w = getWidth(), h = getHeight();
    const auto record = getChannel (0);
    const double share = referenceShare (record.level, getReferenceGain());
    const int l = nearest (share * (vertical ? h : w));

    if (! vertical)
    {
        copyImage (g, unlit, l, 0, l, 0, w - l, h);
        copyImage (g, lit, 0, 0, 0, 0, l, h);
    }
    else if (topDown)
    {
        copyImage (g, unlit, 0, l, 0, l, w, h - l);
        copyImage (g, lit, 0, 0, 0, 0, w, l);
    }
    else
    {
        copyImage (g, unlit, 0, 0, 0, 0, w, h - l);
        copyImage (g, lit, 0, h - l, 0, h - l, w, l);
    }

    if (! showPeak)
        return;

    const int p = nearest (referenceShare (record.peak, getReferenceGain()) * (vertical ? h : w));
    if (p <= l)
        return;

    g.setOpacity (record.peakFade);
    if (vertical)
    {
        const int row = topDown ? p : juce::jmax (0, h - p);
        copyImage (g, lit, 0, row, 0, row, w, 2);
    }
    else
    {
        // The marker's right edge sits at the peak's pixel.
        const int column = juce::jmax (0, juce::jmin (p, w) - 2);
        copyImage (g, lit, column, 0, column, 0, 2, h);
    }
    g.setOpacity (1.0f);
}

//==============================================================================
DeckColoured::DeckColoured (settings::SettingsManager& settingsStore) : store (settingsStore)
{
    store.addListener (this);
}

DeckColoured::~DeckColoured()
{
    store.removeListener (this);
}

void DeckColoured::settingChanged (settings::SettingsManager* manager, int key)
{
    if (manager == nullptr)
        return;

    const bool leftKey = key == controlDeckLeftKey || key == leftDeckControlsAKey || key == leftDeckControlsBKey;
    const bool rightKey = key == controlDeckRightKey || key == rightDeckControlsAKey || key == rightDeckControlsBKey;
    const int side = getDeckSide();

    if (! ((leftKey && side == 0) || (rightKey && side == 1)))
        return;

    const auto isOn = [manager] (int k) { return manager->hasProperty (k) && manager->getProperty (k).getBool(); };
    const auto deckA = getPaletteColour4(), deckB = getPaletteColour5(), neutral = getPaletteColour3();
    const int controlKey = side == 0 ? controlDeckLeftKey : controlDeckRightKey;
    const int controlsAKey = side == 0 ? leftDeckControlsAKey : rightDeckControlsAKey;
    const int controlsBKey = side == 0 ? leftDeckControlsBKey : rightDeckControlsBKey;

    juce::Colour colour;
    if (! isOn (controlKey))
        colour = side == 0 ? deckA : deckB;
    else if (isOn (controlsAKey))
        colour = deckA;
    else if (isOn (controlsBKey))
        colour = deckB;
    else
        colour = neutral;

    setDeckColour (colour);
}

} // namespace velqa
