#include "vice/AnchoredRectangle.h"

#include "core/OutsideText.h"

#include <algorithm>
#include <cmath>

namespace vice
{

namespace
{
bool isSeparator (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/** Every single separator ends a word, so two in a row make an empty one between them; the
    text after the last separator is a word only when it is not empty. */
juce::StringArray splitWords (const juce::String& text)
{
    juce::StringArray words;
    auto start = text.getCharPointer();

    for (auto p = start; ! p.isEmpty(); ++p)
    {
        if (isSeparator (*p))
        {
            words.add (juce::String (start, p));
            start = p + 1;
        }
    }

    if (! start.isEmpty())
        words.add (juce::String (start));

    return words;
}

bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

/** The leading decimal number of a word, 0 when it does not begin with one. Only the decimal
    form counts: "inf", "nan" and hexadecimal are not numbers in a layout text. */
double readNumber (const juce::String& word)
{
    auto p = word.getCharPointer().findEndOfWhitespace();
    const auto start = p;

    if (*p == '-' || *p == '+')
        ++p;

    int digits = 0;

    for (; isDigit (*p); ++p)
        ++digits;

    if (*p == '.')
        for (++p; isDigit (*p); ++p)
            ++digits;

    if (digits == 0)
        return 0.0;

    if (*p == 'e' || *p == 'E')
    {
        auto q = p + 1;

        if (*q == '-' || *q == '+')
            ++q;

        if (isDigit (*q))
            for (p = q; isDigit (*p); ++p) {}
    }

    return core::doubleFromText (juce::String (start, p));
}

void parsePosition (const juce::String& word, double& value, std::uint8_t& mode)
{
    mode = word.containsChar ('r') ? AnchoredRectangle::placesEnd
         : word.containsChar ('c') ? AnchoredRectangle::placesCentre
                                   : AnchoredRectangle::placesStart;

    const auto number = word.removeCharacters ("rcRC%");

    if (word.containsChar ('%'))
    {
        mode |= AnchoredRectangle::proportionOfParent;
        value = readNumber (number) / 100.0;
        return;
    }

    mode |= word.containsChar ('R') ? AnchoredRectangle::fromParentEnd
          : word.containsChar ('C') ? AnchoredRectangle::fromParentCentre
                                    : AnchoredRectangle::fromParentStart;
    value = readNumber (number);
}

void parseSize (const juce::String& word, double& value, std::uint8_t& mode)
{
    if (word.containsChar ('%'))
    {
        mode = AnchoredRectangle::proportionalSize;
        value = readNumber (word.upToFirstOccurrenceOf ("%", false, false)) / 100.0;
    }
    else
    {
        mode = word.containsChar ('M') ? AnchoredRectangle::parentSizeMinus : AnchoredRectangle::absoluteSize;
        value = readNumber (word);
    }
}

/** To the nearest whole pixel, halves to even (the default rounding mode), within the limit;
    an undefined value (infinity less infinity, say) is 0. */
double nearest (double v) noexcept
{
    if (std::isnan (v))
        return 0.0;

    return std::nearbyint (std::clamp (v, -AnchoredRectangle::pixelLimit, AnchoredRectangle::pixelLimit));
}

void resolveAxis (double start, double extent, double value, std::uint8_t mode, double size, std::uint8_t sizeMode,
                  double& position, double& resolvedSize)
{
    if (sizeMode == AnchoredRectangle::proportionalSize)
        resolvedSize = nearest (size * extent);
    else if (sizeMode == AnchoredRectangle::parentSizeMinus)
        resolvedSize = std::max (0.0, nearest (extent - nearest (size)));
    else
        resolvedSize = nearest (size);

    if ((mode & AnchoredRectangle::proportionOfParent) != 0)
        position = start + value * extent;
    else if ((mode & AnchoredRectangle::fromParentEnd) != 0)
        position = start + extent - value;
    else if ((mode & AnchoredRectangle::fromParentCentre) != 0)
        position = value + start + std::trunc (extent / 2.0);   // whole-pixel half of the parent
    else
        position = value + start;

    // The anchor's shift stays exact (half a pixel for a centre) until the final rounding.
    if ((mode & AnchoredRectangle::placesEnd) != 0)
        position -= resolvedSize;
    else if ((mode & AnchoredRectangle::placesCentre) != 0)
        position -= resolvedSize / 2.0;

    position = nearest (position);
}
} // namespace

AnchoredRectangle::AnchoredRectangle (const juce::String& text)
{
    const auto words = splitWords (text);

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
    if (auto* parent = component.getParentComponent())
        component.setBounds (getRectangle ({ 0.0, 0.0, (double) parent->getWidth(), (double) parent->getHeight() }).toNearestInt());
}

} // namespace vice
