#include "vice/RotatedText.h"

namespace vice
{

void drawRotatedText (juce::Graphics& g, const juce::String& text, float angle, juce::Rectangle<int> area)
{
    const auto font = g.getCurrentFont();
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);

    const auto centre = area.toFloat().getCentre();
    const auto placement = juce::AffineTransform::translation (-0.5f * font.getStringWidthFloat (text), 0.5f * font.getHeight())
                               .rotated (angle)
                               .translated (centre.x, centre.y);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    g.fillPath (path, placement);
}

} // namespace vice
