#pragma once

#include "lube/LubeLookAndFeelColourCatalog.h"
#include "lube/PreferredWidths.h"
#include "lube/Style.h"
#include "vice/ViceBaseLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

class Value;

/** The look-and-feel level of the object model's widgets: the table editor's and values list
    box's colours, taken from the text editor's, and how value texts are measured and drawn in
    cells, viewers and editors. Subclasses supply clone(). Message thread only. */
class LubeLookAndFeel : public vice::ViceBaseLookAndFeel
{
public:
    /** The colour of value texts (the same id as juce::Label::textColourId, which every JUCE
        look-and-feel sets). */
    static constexpr int valueTextColourId = 0x1000281;

    /** Sets the table editor's colours from the text editor's (alternate rows made contrasting
        by 0.2), then the values list box's as copies of the table editor's row colours. */
    LubeLookAndFeel();

    juce::LookAndFeelColourCatalog* getColourCatalog() override;

    /** getValueTextWidths under the name the value viewers use. */
    void measureText (SizeRequirement& size, const juce::String& text, const Style& style)
    {
        getValueTextWidths (size, text, style);
    }

    /** Draws the text inset by 3 pixels left and right and 1 pixel top and bottom, in this
        look-and-feel's value-text colour and the style's font and justification, on as many lines
        as the height holds (at least one), never squeezed horizontally. */
    virtual void drawValueText (juce::Graphics& g, const juce::Rectangle<int>& area,
                                const juce::String& text, const Style& style);

    /** Measures the text with the style and adds 6 pixels of inset to the preferred width,
        keeping minimum and maximum (when limited) on either side of it. */
    virtual void getValueTextWidths (PreferredWidths& widths, const juce::String& text, const Style& style);

    /** The value-text operations on any look-and-feel: a LubeLookAndFeel answers through its
        own (possibly overridden) operations, any other gets the behaviour above. */
    static void drawValueTextWith (juce::LookAndFeel& lookAndFeel, juce::Graphics& g,
                                   const juce::Rectangle<int>& area, const juce::String& text,
                                   const Style& style);
    static void getValueTextWidthsWith (juce::LookAndFeel& lookAndFeel, PreferredWidths& widths,
                                        const juce::String& text, const Style& style);

private:
    static void drawPlainValueText (juce::LookAndFeel& lookAndFeel, juce::Graphics& g,
                                    const juce::Rectangle<int>& area, const juce::String& text,
                                    const Style& style);
    static void getPlainValueTextWidths (PreferredWidths& widths, const juce::String& text, const Style& style);

    JUCE_DECLARE_NON_COPYABLE (LubeLookAndFeel)
};

/** Paints a value as one line of text in the style's font and colour: the display text when
    the value's type has one, otherwise its plain text form. */
void paintValueText (const Value& value, juce::Graphics& g, const juce::Rectangle<int>& area, const Style& style);

/** The space a value needs as cell content: a presentable type's preferred size, else the
    extent of its pretty text (else its text form) in the style's font; nothing is written for a
    value with none of the three capabilities. */
void measureValueText (const Value& value, SizeRequirement& size, const Style& style);

} // namespace lube
