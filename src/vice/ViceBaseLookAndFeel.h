#pragma once

#include "vice/CopyableLookAndFeel.h"
#include "vice/LookAndFeelColourCatalog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vice
{

/** The root of the look-and-feel chain of the table, tree and browser views: JUCE's V2 colours
    plus the widget library's own (header, tree highlight, scroll box, flash overlay), the tree
    view's open/close box, and the drawing of tree drop indicators and header components.
    Every concrete subclass supplies clone(). Message thread only. */
class ViceBaseLookAndFeel : public juce::LookAndFeel_V2, public CopyableLookAndFeel
{
public:
    /** Where a drop goes relative to a tree row. */
    enum DropMode
    {
        dropOnto = 16,
        dropAbove = 32,
        dropBelow = 64
    };

    ViceBaseLookAndFeel();
    ~ViceBaseLookAndFeel() override;

    /** A new look and feel of the same class with the same colours. */
    std::unique_ptr<juce::LookAndFeel> clone() const override = 0;

    /** A caret that blinks only in the focused field (FocusedCaret). */
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    /** A white box with a grey outline, odd-sized (at most 11 pixels) and centred on odd
        offsets, with a minus bar and, for a closed node, a plus bar. */
    void drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                   juce::Colour backgroundColour, bool isOpen, bool isMouseOver) override;

    /** The integer form of the box drawing; isMouseOver is ignored. */
    void drawTreeviewPlusMinusBox (juce::Graphics& g, int x, int y, int w, int h, bool isPlus, bool isMouseOver);

    /** Onto a row: a 2-pixel frame around it; above or below: a 2-pixel line along the top edge
        of the area (the gap the tree view means); any other mode draws nothing. */
    virtual void drawTreeViewDropIndicator (juce::Graphics& g, const juce::Rectangle<int>& area, int mode);

    /** The title, bold at half the height, left-justified within 4-pixel margins. */
    virtual void drawHeaderText (juce::Graphics& g, int width, int height, const juce::String& title);

    /** The header's highlight colour when highlighted, else its background colour. */
    virtual void drawHeaderBackground (juce::Graphics& g, int width, int height, bool highlighted);

    virtual juce::LookAndFeelColourCatalog* getColourCatalog();

private:
    JUCE_DECLARE_NON_COPYABLE (ViceBaseLookAndFeel)
};

} // namespace vice
