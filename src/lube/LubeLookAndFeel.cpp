#include "lube/LubeLookAndFeel.h"

#include "lube/Type.h"
#include "lube/Value.h"

#include <algorithm>

namespace lube
{

static_assert (LubeLookAndFeel::valueTextColourId == juce::Label::textColourId);

LubeLookAndFeel::LubeLookAndFeel()
{
    using Catalog = LubeLookAndFeelColourCatalog;
    const auto background = findColour (juce::TextEditor::backgroundColourId);
    const auto text = findColour (juce::TextEditor::textColourId);
    const auto highlight = findColour (juce::TextEditor::highlightColourId);
    const auto highlightedText = findColour (juce::TextEditor::highlightedTextColourId);

    setColour (Catalog::tableEditorRowBackgroundColourId, background);
    setColour (Catalog::tableEditorRowTextColourId, text);
    setColour (Catalog::tableEditorActiveHighlightColourId, highlight);
    setColour (Catalog::tableEditorActiveHighlightedTextColourId, highlightedText);
    setColour (Catalog::tableEditorPassiveHighlightColourId, highlight);
    setColour (Catalog::tableEditorPassiveHighlightedTextColourId, highlightedText);
    setColour (Catalog::tableEditorRowAlternateBackgroundColourId, background.contrasting (0.2f));
    setColour (Catalog::tableEditorRowAlternateTextColourId, text.contrasting (0.2f));
    setColour (Catalog::tableEditorLinesColourId, juce::Colour (0xff555555));
    setColour (Catalog::tableEditorHeaderSortingIndicatorColourId, juce::Colour (0x99000000));
    setColour (Catalog::tableEditorHeaderHighlightColourId, juce::Colour (0x00000000));
    setColour (Catalog::tableEditorHeaderSelectionColourId, juce::Colour (0x00000000));
    setColour (Catalog::tableEditorBackgroundColourId, background);

    // The values list box shares the table editor's row colour numbering.
    for (int colour = 0; colour < 8; ++colour)
        setColour (Catalog::valuesListBoxRowBackgroundColourId + colour,
                   findColour (Catalog::tableEditorRowBackgroundColourId + colour));
}

juce::LookAndFeelColourCatalog* LubeLookAndFeel::getColourCatalog()
{
    return LubeLookAndFeelColourCatalog::getInstance();
}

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
    const auto lines = std::max (1, static_cast<int> (static_cast<float> (area.getHeight()) / font.getHeight()));

    g.setColour (lookAndFeel.findColour (valueTextColourId));
    g.setFont (font);
    g.drawFittedText (text, inner, style.getJustification(), lines, 1.0f);
}

void LubeLookAndFeel::getPlainValueTextWidths (PreferredWidths& widths, const juce::String& text, const Style& style)
{
    style.measure (text, widths);
    widths.setPreferred (widths.preferred + 6);
}

namespace
{
/** The pretty text, else the text form; false when the value has neither. */
bool getValueText (const Value& value, juce::String& text)
{
    const auto& type = value.getType();
    const auto& data = value.getData();

    if (type.isPrettyPrintable (data))
        text = type.toString (data);
    else if (type.isSerializable (data))
        text = type.serialize (data);
    else
        return false;

    return true;
}
} // namespace

void paintValueText (const Value& value, juce::Graphics& g, const juce::Rectangle<int>& area, const Style& style)
{
    // Cells and list rows draw values that have a text as one line of it in the style's colour,
    // so the row colours of tables and lists apply to them; a value without a text of its own
    // (a picture, a colour label) paints itself rather than showing its stored form, and so does
    // one whose text is only a code for its picture (a status icon).
    const auto& type = value.getType();
    const auto& data = value.getData();

    if (type.isPresentable (data) && (! type.isPrettyPrintable (data) || type.presentsAsPicture (data)))
    {
        type.paint (data, g, area, style);
        return;
    }

    const auto text = type.isPrettyPrintable (data) ? value.toString() : value.toDisplayString();
    style.drawText (g, text, area);
}

void measureValueText (const Value& value, SizeRequirement& size, const Style& style)
{
    const auto& type = value.getType();

    if (type.isPresentable (value.getData()))
    {
        type.getPreferredWidths (value.getData(), size, style);
        return;
    }

    juce::String text;

    if (getValueText (value, text))
        style.measure (text, size);
}

} // namespace lube
