#include "lube/LubeLookAndFeel.h"

#include "lube/Type.h"
#include "lube/Value.h"

#include <algorithm>

namespace lube
{

static_assert (LubeLookAndFeel::valueTextColourId == juce::Label::textColourId);

void LubeLookAndFeel::drawValueText (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& text, const Style& style)
{
    drawPlainValueText (*this, g, area, text, style);
}

void LubeLookAndFeel::getValueTextWidths (PreferredWidths& widths, const juce::String& text, const Style& style)
{
    getPlainValueTextWidths (widths, text, style);
}

void LubeLookAndFeel::drawValueTextWith (juce::LookAndFeel& lookAndFeel, juce::Graphics& g,
                                         const juce::Rectangle<int>& area, const juce::String& text,
                                         const Style& style)
{
    if (auto* lube = dynamic_cast<LubeLookAndFeel*> (&lookAndFeel))
        lube->drawValueText (g, area, text, style);
    else
        drawPlainValueText (lookAndFeel, g, area, text, style);
}

void LubeLookAndFeel::getValueTextWidthsWith (juce::LookAndFeel& lookAndFeel, PreferredWidths& widths,
                                              const juce::String& text, const Style& style)
{
    if (auto* lube = dynamic_cast<LubeLookAndFeel*> (&lookAndFeel))
        lube->getValueTextWidths (widths, text, style);
    else
        getPlainValueTextWidths (widths, text, style);
}

void LubeLookAndFeel::drawPlainValueText (juce::LookAndFeel& lookAndFeel, juce::Graphics& g,
                                          const juce::Rectangle<int>& area, const juce::String& text,
                                          const Style& style)
{
    const auto inner = area.reduced (3, 1);
    const auto& font = style.getFont();
    const auto lines = std::max (1, static_cast<int> (static_cast<float> (inner.getHeight()) / font.getHeight()));

    g.setColour (lookAndFeel.findColour (valueTextColourId));
    g.setFont (font);
    g.drawFittedText (text, inner, style.getJustification(), lines, 1.0f);
}

void LubeLookAndFeel::getPlainValueTextWidths (PreferredWidths& widths, const juce::String& text, const Style& style)
{
    style.measure (text, widths);
    widths.preferred += 6;

    if (widths.minimum >= 0 && widths.minimum > widths.preferred)
        widths.minimum = widths.preferred;

    if (widths.maximum >= 0 && widths.maximum < widths.preferred)
        widths.maximum = widths.preferred;
}

void paintValueText (const Value& value, juce::Graphics& g, const juce::Rectangle<int>& area, const Style& style)
{
    const auto& type = value.getType();
    const auto text = type.isPrettyPrintable (value.getData()) ? value.toString() : value.toDisplayString();
    style.drawText (g, text, area);
}

} // namespace lube
