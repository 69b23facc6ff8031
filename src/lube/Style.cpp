#include "lube/Style.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace lube
{

namespace
{
Style* defaultStyle = nullptr;

std::int32_t widthInPixels (const juce::Font& font, const juce::String& text)
{
    return static_cast<std::int32_t> (std::ceil (font.getStringWidthFloat (text)));
}
} // namespace

Style::Style() = default;

juce::LookAndFeel& Style::getLookAndFeel() const
{
    return lookAndFeel != nullptr ? *lookAndFeel : juce::LookAndFeel::getDefaultLookAndFeel();
}

bool Style::operator== (const Style& other) const
{
    return font == other.font
        && smallScale == other.smallScale
        && largeScale == other.largeScale
        && colour == other.colour
        && justification == other.justification
        && flag == other.flag
        && lookAndFeel == other.lookAndFeel;
}

void Style::measure (const juce::String& text, PreferredWidths& widths) const
{
    const auto normal = widthInPixels (font, text);

    if (normal == 0)
        return;

    widths.minimum = widthInPixels (font.withHeight (font.getHeight() * smallScale), text);
    widths.maximum = widthInPixels (font.withHeight (font.getHeight() * largeScale), text);
    widths.preferred = normal;
}

void Style::drawText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<int>& area) const
{
    g.setFont (font);
    g.setColour (colour);

    // The line is laid out here as Graphics::drawText lays it out, without its cache: a table
    // paints more cells than the cache's 128 texts, so every repaint turns it over, and finding
    // a text in it (the fonts compared by their names) costs more than laying the line out.
    if (text.isEmpty() || ! g.clipRegionIntersects (area))
        return;

    const auto bounds = area.toFloat();
    juce::GlyphArrangement line;
    line.addCurtailedLineOfText (font, text, 0.0f, 0.0f, bounds.getWidth(), true);
    line.justifyGlyphs (0, line.getNumGlyphs(), bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), justification);
    line.draw (g);
}

Style* Style::getDefault() noexcept
{
    return defaultStyle;
}

void Style::setDefault (Style* newDefault) noexcept
{
    defaultStyle = newDefault;
}

} // namespace lube
