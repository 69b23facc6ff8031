#include "maquillage/BorderPainter.h"

namespace maquillage
{

namespace
{
template <typename Type>
void copyWhenSet (Type& field, const StyleValue<Type>& value)
{
    if (value.isSet)
        field = value.value;
}

constexpr float pi = juce::MathConstants<float>::pi;

/** The ring between an outer quarter circle and the same circle moved inward, closed by
    straight joins; angles clockwise from 12 o'clock. */
void addCornerPiece (juce::Path& path, juce::Rectangle<float> outer, juce::Point<float> inward, float from, float to)
{
    const auto inner = outer.translated (inward.x, inward.y);
    path.addArc (outer.getX(), outer.getY(), outer.getWidth(), outer.getHeight(), from, to, true);
    path.addArc (inner.getX(), inner.getY(), inner.getWidth(), inner.getHeight(), to, from, false);
    path.closeSubPath();
}
} // namespace

void BorderPainter::setStyle (const StyleProperties& style)
{
    copyWhenSet (colour, style.borderColor);
    copyWhenSet (type, style.borderType);
    copyWhenSet (top, style.borderTop);
    copyWhenSet (bottom, style.borderBottom);
    copyWhenSet (left, style.borderLeft);
    copyWhenSet (right, style.borderRight);
    copyWhenSet (radiusTopLeft, style.borderRadiusTopLeft);
    copyWhenSet (radiusBottomLeft, style.borderRadiusBottomLeft);
    copyWhenSet (radiusTopRight, style.borderRadiusTopRight);
    copyWhenSet (radiusBottomRight, style.borderRadiusBottomRight);
}

void BorderPainter::setSize (int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
}

void BorderPainter::setOutline (const juce::Path& path)
{
    outline = path;
}

juce::Path BorderPainter::solidBorder() const
{
    juce::Path path;
    const auto w = (float) width, h = (float) height;

    if (top > 0)
        path.addRectangle ((float) radiusTopLeft, 0.0f, w - (float) (radiusTopLeft + radiusTopRight), (float) top);
    if (right > 0)
        path.addRectangle (w - (float) right, (float) radiusTopRight, (float) right, h - (float) (radiusTopRight + radiusBottomRight));
    if (left > 0)
        path.addRectangle (0.0f, (float) radiusTopLeft, (float) left, h - (float) (radiusTopLeft + radiusBottomLeft));
    if (bottom > 0)
        path.addRectangle ((float) radiusBottomLeft, h - (float) bottom, w - (float) (radiusBottomLeft + radiusBottomRight),
                           (float) bottom);

    const auto square = [] (float x, float y, int radius) {
        return juce::Rectangle<float> (x, y, 2.0f * (float) radius, 2.0f * (float) radius);
    };

    if (top > 0 && right > 0 && radiusTopRight > 0)
        addCornerPiece (path, square (w - 2.0f * (float) radiusTopRight, 0.0f, radiusTopRight),
                        { (float) -right, (float) top }, 0.0f, pi / 2.0f);
    if (bottom > 0 && right > 0 && radiusBottomRight > 0)
        addCornerPiece (path, square (w - 2.0f * (float) radiusBottomRight, h - 2.0f * (float) radiusBottomRight, radiusBottomRight),
                        { (float) -right, (float) -bottom }, pi / 2.0f, pi);
    if (bottom > 0 && left > 0 && radiusBottomLeft > 0)
        addCornerPiece (path, square (0.0f, h - 2.0f * (float) radiusBottomLeft, radiusBottomLeft),
                        { (float) left, (float) -bottom }, pi, 1.5f * pi);
    if (top > 0 && left > 0 && radiusTopLeft > 0)
        addCornerPiece (path, square (0.0f, 0.0f, radiusTopLeft), { (float) left, (float) top }, 1.5f * pi, 6.2331853f);

    return path;
}

void BorderPainter::paint (juce::Graphics& g)
{
    if (type != 0 && type != 1)
        return;

    g.setColour (juce::Colour (colour));

    if (type == 0)
    {
        if (outline.isEmpty())
            g.fillPath (solidBorder());
        else
            g.strokePath (outline, juce::PathStrokeType ((float) top));

        return;
    }

    const float dashes[] = { dashLength, gapLength };

    const auto dash = [&] (const juce::Path& line, int lineWidth) {
        juce::Path dashed;
        juce::PathStrokeType ((float) lineWidth).createDashedStroke (dashed, line, dashes, 2);
        g.fillPath (dashed);
    };

    if (! outline.isEmpty())
    {
        dash (outline, top);
        return;
    }

    const auto w = (float) width, h = (float) height;
    const auto side = [&] (int lineWidth, float x1, float y1, float x2, float y2) {
        if (lineWidth <= 0)
            return;
        juce::Path line;
        line.startNewSubPath (x1, y1);
        line.lineTo (x2, y2);
        dash (line, lineWidth);
    };

    side (top, 0.0f, 0.0f, w, 0.0f);
    side (bottom, 0.0f, h, w, h);
    side (left, 0.0f, 0.0f, 0.0f, h);
    side (right, w, 0.0f, w, h);
}

} // namespace maquillage
