#include "velqa/ui/desk/BoxPosition.h"

#include <cmath>

namespace velqa
{

namespace
{
double truncated (double v) noexcept
{
    return std::isfinite (v) ? std::trunc (juce::jlimit (-vice::AnchoredRectangle::pixelLimit, vice::AnchoredRectangle::pixelLimit, v)) : 0.0;
}
} // namespace

BoxPosition BoxPosition::parse (const juce::String& text)
{
    return BoxPosition (vice::AnchoredRectangle (text));
}

juce::Rectangle<int> BoxPosition::resolve (juce::Rectangle<double> parentBounds) const
{
    const juce::Rectangle<double> whole { truncated (parentBounds.getX()), truncated (parentBounds.getY()),
                                          truncated (parentBounds.getWidth()), truncated (parentBounds.getHeight()) };
    return getRectangle (whole).toNearestInt();
}

void BoxPosition::applyTo (juce::Component& child) const
{
    applyToComponent (child);
}

} // namespace velqa
