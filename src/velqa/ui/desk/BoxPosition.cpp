#include "velqa/ui/desk/BoxPosition.h"

#include "core/OutsideText.h"

#include <cmath>

namespace velqa
{

namespace
{
/** Every single separator ends a token, so two in a row make an empty one between them; the
    text after the last separator is a token only when it is not empty. */
juce::StringArray splitTokens (const juce::String& text)
{
    juce::StringArray tokens;
    juce::String current;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            tokens.add (current);
            current.clear();
        }
        else
        {
            current += juce::String::charToString (c);
        }
    }

    if (current.isNotEmpty())
        tokens.add (current);

    return tokens;
}

void parsePoint (const juce::String& token, double& value, std::uint8_t& mode)
{
    mode = token.containsChar ('r') ? BoxPosition::anchorEnd
         : token.containsChar ('c') ? BoxPosition::anchorCentre
                                    : BoxPosition::anchorStart;

    if (token.containsChar ('%'))
    {
        mode |= BoxPosition::proportional;
        value = core::doubleFromText (token.removeCharacters ("%rcRC")) / 100.0;
        return;
    }

    mode |= token.containsChar ('R') ? BoxPosition::fromEnd
          : token.containsChar ('C') ? BoxPosition::fromCentre
                                     : BoxPosition::fromStart;
    value = core::doubleFromText (token.removeCharacters ("rcRC"));
}

void parseSize (const juce::String& token, double& value, std::uint8_t& kind)
{
    if (token.containsChar ('%'))
    {
        kind = BoxPosition::proportionalSize;
        value = core::doubleFromText (token.upToFirstOccurrenceOf ("%", false, false)) / 100.0;
    }
    else
    {
        kind = token.containsChar ('M') ? BoxPosition::fromMaximum : BoxPosition::absoluteSize;
        value = core::doubleFromText (token);
    }
}

/** Halves to the even neighbour (the default rounding mode); kept within a range that every
    later sum of pixels fits an int. */
int nearest (double v) noexcept
{
    if (! std::isfinite (v))
        return 0;

    return (int) std::nearbyint (juce::jlimit (-1.0e8, 1.0e8, v));
}

void resolveAxis (int origin, int extent, double point, std::uint8_t mode, double size, std::uint8_t kind,
                  int& resolvedPoint, int& resolvedSize)
{
    if (kind == BoxPosition::proportionalSize)
        resolvedSize = nearest (size * extent);
    else if (kind == BoxPosition::fromMaximum)
        resolvedSize = juce::jmax (0, extent - nearest (size));
    else
        resolvedSize = nearest (size);

    double p;

    if ((mode & BoxPosition::proportional) != 0)
        p = origin + point * extent;
    else if ((mode & BoxPosition::fromEnd) != 0)
        p = origin + extent - point;
    else if ((mode & BoxPosition::fromCentre) != 0)
        p = origin + extent / 2 + point;
    else
        p = origin + point;

    if ((mode & BoxPosition::anchorEnd) != 0)
        p -= resolvedSize;
    else if ((mode & BoxPosition::anchorCentre) != 0)
        p -= resolvedSize / 2.0;

    resolvedPoint = nearest (p);
}

int truncated (double v) noexcept
{
    return std::isfinite (v) ? (int) juce::jlimit (-1.0e8, 1.0e8, v) : 0;
}
} // namespace

BoxPosition BoxPosition::parse (const juce::String& text)
{
    const auto tokens = splitTokens (text);
    BoxPosition position;

    // A missing token reads as an empty one; tokens after the fourth are ignored.
    parsePoint (tokens[0], position.xValue, position.xMode);
    parsePoint (tokens[1], position.yValue, position.yMode);
    parseSize (tokens[2], position.widthValue, position.widthKind);
    parseSize (tokens[3], position.heightValue, position.heightKind);
    return position;
}

juce::Rectangle<int> BoxPosition::resolve (juce::Rectangle<double> parentBounds) const
{
    int x, y, w, h;
    resolveAxis (truncated (parentBounds.getX()), truncated (parentBounds.getWidth()), xValue, xMode, widthValue, widthKind, x, w);
    resolveAxis (truncated (parentBounds.getY()), truncated (parentBounds.getHeight()), yValue, yMode, heightValue, heightKind, y, h);
    return { x, y, w, h };
}

void BoxPosition::applyTo (juce::Component& child) const
{
    if (auto* parent = child.getParentComponent())
        child.setBounds (resolve ({ 0.0, 0.0, (double) parent->getWidth(), (double) parent->getHeight() }));
}

} // namespace velqa
