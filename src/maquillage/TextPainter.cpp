#include "maquillage/TextPainter.h"

#include <cmath>

namespace maquillage
{

namespace
{
// Skins written on Windows name its fonts ("Arial", "Tahoma"). A family this machine does not
// have is replaced by one fixed family, metric-compatible with Arial, so that text sizes come
// out the same on every machine.
constexpr const char* fallbackFamily = "Liberation Sans";

juce::String resolveFontFamily (const juce::String& family)
{
    static const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    return installed.contains (family, true) ? family : juce::String (fallbackFamily);
}
} // namespace

juce::Font TextPainter::fontFor (const StyleProperties& style)
{
    if (style.fontFamily.isSet && style.fontFamily.value.isNotEmpty())
        return juce::Font (resolveFontFamily (style.fontFamily.value), style.fontHeight.value, style.fontStyle.value);

    return juce::Font (style.fontHeight.value, style.fontStyle.value);
}

TextPainter::TextPainter (juce::Component* ownerToRepaint)
    : owner (ownerToRepaint)
{
}

TextPainter::~TextPainter()
{
    stopTimer();
}

void TextPainter::setStyle (const StyleProperties& style)
{
    normalColour = style.color.value;
    activeColour = style.colorActive.value;
    disabledColour = style.colorDisabled.value;
    alignment = style.textAlign.value;
    ellipsisMode = style.textElipsis.value;
    paddingTop = style.paddingTop.value;
    paddingBottom = style.paddingBottom.value;
    paddingLeft = style.paddingLeft.value;
    paddingRight = style.paddingRight.value;
    fontFamily = style.fontFamily.value;
    fontHeight = style.fontHeight.value;
    fontStyle = style.fontStyle.value;

    desaturateIcon = style.effect.value.size() == 1 && style.effect.value[0] == "desaturate-icon";

    if (style.fontFamily.isSet && fontFamily.isNotEmpty())
        customFont = std::make_unique<juce::Font> (resolveFontFamily (fontFamily), fontHeight, fontStyle);
}

juce::Font TextPainter::makeFont() const
{
    if (customFont != nullptr)
        return *customFont;

    return juce::Font (fontHeight == -1.0f ? (float) height : fontHeight, fontStyle);
}

juce::Colour TextPainter::currentColour() const noexcept
{
    return juce::Colour (disabled ? disabledColour : active ? activeColour : normalColour);
}

void TextPainter::updateTextWidth()
{
    textWidth = fontHeight == -1.0f ? -1 : (int) juce::Font (fontHeight, fontStyle).getStringWidthFloat (text);
}

void TextPainter::setText (const juce::String& newText)
{
    text = newText;
    updateTextWidth();

    if (ellipsisMode == 2)
    {
        rebuildScrollImage();
        applySpeed();

        // A new text starts again from its beginning.
        scrollOffset = 0;
        scrollPhase.startPosition = 0.0;

        if (isScrolling())
        {
            restartScrolling();
            return;
        }
    }

    stopTimer();
}

void TextPainter::setSize (int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;

    if (ellipsisMode == 2)
    {
        rebuildScrollImage();
        applySpeed();

        if (isScrolling())
        {
            restartScrolling();
            return;
        }
    }

    stopTimer();
    scrollOffset = 0;
}

void TextPainter::setActive (bool shouldBeActive)
{
    const bool changed = active != shouldBeActive;
    active = shouldBeActive;

    if (ellipsisMode == 2 && changed)
    {
        // Drawn again in the new state's colour.
        scrollImage = {};
        rebuildScrollImage();
        applySpeed();
        repaintOwner();
    }
}

void TextPainter::setDisabled (bool shouldBeDisabled)
{
    const bool changed = disabled != shouldBeDisabled;
    disabled = shouldBeDisabled;

    if (ellipsisMode == 2 && changed)
    {
        scrollImage = {};
        rebuildScrollImage();
    }
}

void TextPainter::setIcon (const juce::Image& newIcon)
{
    icon = newIcon;

    if (desaturateIcon && icon.isValid())
    {
        icon = icon.createCopy();
        icon.desaturate();
    }
}

bool TextPainter::isScrolling() const noexcept
{
    return ellipsisMode == 2 && scrollImage.isValid() && scrollImage.getWidth() > width;
}

bool TextPainter::textFits() const noexcept
{
    return ! isScrolling();
}

bool TextPainter::isShortened() const
{
    // Wrapped (left-aligned) and fitted texts are never shortened, nor clipped or scrolled ones.
    if (text.isEmpty() || ellipsisMode != 1 || fontHeight == -1.0f || alignment == 0)
        return false;

    return makeFont().getStringWidthFloat (text) > (float) (width - paddingLeft - paddingRight);
}

void TextPainter::rebuildScrollImage()
{
    if (width <= 0 || height <= 0)
    {
        scrollImage = {};
        return;
    }

    const auto imageWidth = std::max (width, textWidth + 2 * scrollGap);

    if (scrollImage.isValid() && scrollImage.getWidth() == imageWidth && scrollImage.getHeight() == height)
        return;

    scrollImage = juce::Image (juce::Image::ARGB, imageWidth, height, true);

    juce::Graphics g (scrollImage);
    g.setColour (currentColour());
    g.setFont (makeFont());

    const auto x = textWidth < width ? 0 : scrollGap;
    const auto boxWidth = textWidth == -1 ? imageWidth : textWidth;
    g.drawText (text, x, 0, boxWidth, height, juce::Justification (toJustification (alignment)), false);
}

void TextPainter::applySpeed()
{
    if (! scrollImage.isValid())
        return;

    // The phase goes on from where it stands; only the rate follows the new width.
    const auto now = clock();
    const auto position = scrollPhase.positionAt (now);

    if (now >= scrollPhase.startTime)
    {
        scrollPhase.startPosition = position;
        scrollPhase.startTime = now;
    }

    scrollPhase.cyclesPerSecond = scrollSpeed / scrollImage.getWidth();
}

void TextPainter::restartScrolling()
{
    if (! isTimerRunning())
        startTimer (scrollTickMs);

    scrollPhase.startTime = clock() + scrollDelayMs;
}

void TextPainter::timerCallback()
{
    if (! isScrolling())
        return;

    const auto offset = (int) std::lround (scrollPhase.positionAt (clock()) * scrollImage.getWidth());

    if (offset != scrollOffset)
    {
        scrollOffset = offset;
        repaintOwner();
    }
}

void TextPainter::repaintOwner()
{
    if (owner != nullptr)
        owner->repaint();
}

void TextPainter::paint (juce::Graphics& g, bool drawText, bool drawIcon)
{
    if (text.isEmpty())
        return;

    if (drawIcon && icon.isValid() && alignment != 0)
    {
        const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;

        if (! drawText)
            g.drawImageWithin (icon, 0, 0, width, height, placement);
        else
            g.drawImageWithin (icon, 2, 1, height * 5 / 4, height - 2, placement);
    }

    if (! drawText)
        return;

    g.setColour (currentColour());
    g.setFont (makeFont());

    const juce::Rectangle<int> box (paddingLeft, paddingTop, width - paddingLeft - paddingRight,
                                    height - paddingTop - paddingBottom);
    const juce::Justification justification (toJustification (alignment));

    if (alignment == 0 && fontHeight != -1.0f)
    {
        const auto font = makeFont();
        juce::GlyphArrangement glyphs;
        glyphs.addJustifiedText (font, text, (float) paddingLeft, (float) paddingTop + font.getAscent(),
                                 (float) (width - paddingLeft - paddingRight + 1), juce::Justification::left);
        glyphs.draw (g);
    }
    else if (fontHeight == -1.0f)
    {
        g.drawFittedText (text, box, justification, 1, 0.7f);
    }
    else if (isScrolling())
    {
        g.drawImageAt (scrollImage, -scrollOffset, 0);

        if (scrollImage.getWidth() - scrollOffset < width)
            g.drawImageAt (scrollImage, scrollImage.getWidth() - scrollOffset, 0);
    }
    else
    {
        g.drawText (text, box, justification, ellipsisMode == 1);
    }
}

} // namespace maquillage
