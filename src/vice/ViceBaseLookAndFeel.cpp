#include "vice/ViceBaseLookAndFeel.h"
#include "vice/FocusedCaret.h"

namespace vice
{

using Catalog = ViceLookAndFeelColourCatalog;

ViceBaseLookAndFeel::ViceBaseLookAndFeel()
{
    setColour (Catalog::treeViewHighlightColourId, juce::Colour (0xff555555));
    setColour (Catalog::scrollBoxBackgroundColourId, juce::Colour (0xffffffff));
    setColour (Catalog::scrollBoxOutlineColourId, juce::Colour (0xb2808080));
    setColour (Catalog::scrollBoxTextColourId, juce::Colour (0xff000000));
    setColour (Catalog::headerBackgroundColourId, juce::Colour (0x8899aadd));
    setColour (Catalog::headerHighlightColourId, juce::Colour (0xffff0000));
    setColour (Catalog::headerTextColourId, findColour (juce::TextEditor::textColourId));
    setColour (Catalog::headerTopLineColourId, juce::Colour (0xffffffff));
    setColour (Catalog::headerGradientStartColourId, juce::Colour (0xffe8ebf9));
    setColour (Catalog::headerGradientStopColourId, juce::Colour (0xfff6f8f9));
    setColour (Catalog::headerBottomLineColourId, juce::Colour (0xff000000));
    setColour (Catalog::flashOverlayColour1Id, juce::Colours::white.withAlpha (0.2f));
    setColour (Catalog::flashOverlayColour2Id, juce::Colours::white);
    setColour (Catalog::flashOverlayColour3Id, juce::Colours::white);
}

ViceBaseLookAndFeel::~ViceBaseLookAndFeel() = default;

juce::CaretComponent* ViceBaseLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new FocusedCaret (keyFocusOwner);
}

void ViceBaseLookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                                    juce::Colour, bool isOpen, bool isMouseOver)
{
    const auto cell = area.toNearestInt();
    drawTreeviewPlusMinusBox (g, cell.getX(), cell.getY(), cell.getWidth(), cell.getHeight(), ! isOpen, isMouseOver);
}

void ViceBaseLookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, int x, int y, int w, int h, bool isPlus, bool)
{
    const int boxSize = ((2 * juce::jmin (16, w, h)) / 3) | 1;
    x += ((w - boxSize) >> 1) | 1;
    y += ((h - boxSize) >> 1) | 1;

    g.setColour (juce::Colour (0xe5ffffff));
    g.fillRect (x, y, boxSize, boxSize);
    g.setColour (juce::Colour (0x80000000));
    g.drawRect (x, y, boxSize, boxSize, 1);

    const int centre = (boxSize / 2) | 1;
    const auto size = (float) (centre + 1);
    const auto offset = ((float) boxSize - size) / 2.0f;
    g.fillRect ((float) x + offset, (float) (y + centre), size, 1.0f);

    if (isPlus)
        g.fillRect ((float) (x + centre), (float) y + offset, 1.0f, size);
}

void ViceBaseLookAndFeel::drawTreeViewDropIndicator (juce::Graphics& g, const juce::Rectangle<int>& area, int mode)
{
    g.setColour (findColour (Catalog::treeViewHighlightColourId));

    if (mode == dropOnto)
        g.drawRect (area.getX() - 1, area.getY() - 1, area.getWidth() + 1, area.getHeight() + 2, 2);
    else if (mode == dropAbove || mode == dropBelow)
        g.drawLine ((float) area.getX(), (float) area.getY(), (float) area.getRight(), (float) area.getY(), 2.0f);
}

void ViceBaseLookAndFeel::drawHeaderText (juce::Graphics& g, int width, int height, const juce::String& title)
{
    g.setColour (findColour (Catalog::headerTextColourId));
    g.setFont (juce::Font ((float) height * 0.5f, juce::Font::bold));
    g.drawFittedText (title, 4, 0, width - 8, height, juce::Justification::centredLeft, 1);
}

void ViceBaseLookAndFeel::drawHeaderBackground (juce::Graphics& g, int width, int height, bool highlighted)
{
    g.setColour (findColour (highlighted ? Catalog::headerHighlightColourId : Catalog::headerBackgroundColourId));
    g.fillRect (0, 0, width, height);
}

juce::LookAndFeelColourCatalog* ViceBaseLookAndFeel::getColourCatalog()
{
    return Catalog::getInstance();
}

} // namespace vice
