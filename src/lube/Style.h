#pragma once

#include "lube/PreferredWidths.h"

#include <juce_graphics/juce_graphics.h>

namespace juce
{
class LookAndFeel;
}

namespace lube
{

/** How a value or a value widget shows text: font, colour, justification, and how far the text
    may shrink or grow when a cell is laid out. A plain value: copied into widgets and compared to
    notice changes. Message thread only (fonts and look-and-feels are). */
class Style
{
public:
    Style();

    void setFont (const juce::Font& newFont) { font = newFont; }
    void setColour (juce::Colour newColour) { colour = newColour; }
    void setJustification (juce::Justification newJustification) { justification = newJustification; }
    void setFlag (bool newFlag) { flag = newFlag; }
    /** Not owned; null means the default look-and-feel. */
    void setLookAndFeel (juce::LookAndFeel* newLookAndFeel) { lookAndFeel = newLookAndFeel; }

    const juce::Font& getFont() const noexcept { return font; }
    float getSmallScale() const noexcept { return smallScale; }
    float getLargeScale() const noexcept { return largeScale; }
    juce::Colour getColour() const noexcept { return colour; }
    juce::Justification getJustification() const noexcept { return justification; }
    bool getFlag() const noexcept { return flag; }

    /** The style's own look-and-feel when set, otherwise JUCE's default one (which needs the
        GUI side of JUCE to be initialised). */
    juce::LookAndFeel& getLookAndFeel() const;

    bool operator== (const Style& other) const;
    bool operator!= (const Style& other) const { return ! operator== (other); }

    /** Sets widths to the text's width at the small scale, the large scale and the normal size,
        each rounded up to whole pixels. An empty text leaves widths unchanged. */
    void measure (const juce::String& text, PreferredWidths& widths) const;

    /** One line in the rectangle with this style's font, colour and justification, shortened
        with an ellipsis when it does not fit. */
    void drawText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<int>& area) const;

    /** The program-wide fallback style of widgets that have none of their own; null until the
        program sets it during start-up. Not owned. */
    static Style* getDefault() noexcept;
    static void setDefault (Style* newDefault) noexcept;

private:
    juce::Font font;
    // Not 2/3 and 4/3: layouts depend on these exact factors.
    float smallScale = 0.666f;
    float largeScale = 1.333f;
    juce::Colour colour { 0xff000000 };
    juce::Justification justification { juce::Justification::left };
    // Carried, copied and compared; its meaning belongs to the widgets that set it.
    bool flag = false;
    juce::LookAndFeel* lookAndFeel = nullptr;
};

} // namespace lube
