#include "vice/AnchoredRectangle.h"

#include "core/OutsideText.h"

#include <algorithm>
#include <cmath>

namespace vice
{

namespace
{
void parsePosition (const juce::String& word, double& value, std::uint8_t& mode)
{
    mode = word.containsChar ('r') ? AnchoredRectangle::placesEnd
         : word.containsChar ('c') ? AnchoredRectangle::placesCentre
                                   : AnchoredRectangle::placesStart;

    const auto number = word.removeCharacters ("rcRC%");

    if (word.containsChar ('%'))
    {
        mode |= AnchoredRectangle::proportionOfParent;
        value = core::doubleFromText (number) / 100.0;
        return;
    }

    mode |= word.containsChar ('R') ? AnchoredRectangle::fromParentEnd
          : word.containsChar ('C') ? AnchoredRectangle::fromParentCentre
                                    : AnchoredRectangle::fromParentStart;
    value = core::doubleFromText (number);
}

void parseSize (const juce::String& word, double& value, std::uint8_t& mode)
{
    if (word.containsChar ('%'))
    {
        mode = AnchoredRectangle::proportionalSize;
        value = core::doubleFromText (word.upToFirstOccurrenceOf ("%", false, false)) / 100.0;
    }
    else
    {
        mode = word.containsChar ('M') ? AnchoredRectangle::parentSizeMinus : AnchoredRectangle::absoluteSize;
        value = core::doubleFromText (word);
    }
}

double roundEven (double v) { return std::nearbyint (v); }

void resolveAxis (double start, double extent, double value, std::uint8_t mode, double size, std::uint8_t sizeMode,
                  double& position, double& resolvedSize)
{
    if (sizeMode == AnchoredRectangle::proportionalSize)
        resolvedSize = roundEven (size * extent);
    else if (sizeMode == AnchoredRectangle::parentSizeMinus)
        resolvedSize = std::max (0.0, extent - roundEven (size));
    else
        resolvedSize = roundEven (size);

    if ((mode & AnchoredRectangle::proportionOfParent) != 0)
        position = start + value * extent;
    else if ((mode & AnchoredRectangle::fromParentEnd) != 0)
        position = start + extent - value;
    else if ((mode & AnchoredRectangle::fromParentCentre) != 0)
        position = value + start + std::trunc (extent / 2.0);   // whole-pixel half of the parent
    else
        position = value + start;

    if ((mode & AnchoredRectangle::placesEnd) != 0)
        position -= resolvedSize;
    else if ((mode & AnchoredRectangle::placesCentre) != 0)
        position -= resolvedSize / 2.0;

    position = roundEven (position);
    resolvedSize = roundEven (resolvedSize);
}
} // namespace

AnchoredRectangle::AnchoredRectangle (const juce::String& text)
{
    juce::StringArray words;
    words.addTokens (text, " \t\r\n", {});
    words.removeEmptyStrings();

    parsePosition (words[0], x, xMode);
    parsePosition (words[1], y, yMode);
    parseSize (words[2], width, widthMode);
    parseSize (words[3], height, heightMode);
}

juce::Rectangle<double> AnchoredRectangle::getRectangle (const juce::Rectangle<double>& parent) const
{
    double px, pw, py, ph;
    resolveAxis (parent.getX(), parent.getWidth(), x, xMode, width, widthMode, px, pw);
    resolveAxis (parent.getY(), parent.getHeight(), y, yMode, height, heightMode, py, ph);
    return { px, py, pw, ph };
}

void AnchoredRectangle::applyToComponent (juce::Component& component) const
{
    auto* parent = component.getParentComponent();

    if (parent == nullptr)
        return;

    const auto r = getRectangle ({ 0.0, 0.0, (double) parent->getWidth(), (double) parent->getHeight() });

    // Layout texts come from skins: absurd numbers must not overflow the conversion.
    const auto pixels = [] (double v) { return std::isfinite (v) ? (int) juce::jlimit (-1.0e8, 1.0e8, v) : 0; };
    component.setBounds (pixels (r.getX()), pixels (r.getY()), pixels (r.getWidth()), pixels (r.getHeight()));
}

} // namespace vice
