#include "stuff/RepositoryLookAndFeel.h"

#include "core/ProcessSingleton.h"
#include "vice/LookAndFeelColourCatalog.h"

#include <cmath>

namespace stuff
{

namespace
{
core::ProcessSingleton<RepositoryLookAndFeelColourCatalog> catalogInstance;

struct CatalogEntry
{
    int id;
    const char* group;
    const char* name;
};

using C = RepositoryLookAndFeelColourCatalog;

// In registration order.
constexpr CatalogEntry browserColours[] = {
    { C::treeEditorTextColourId, "TreeEditor", "TextColour" },
    { C::treeEditorActiveHighlightColourId, "TreeEditor", "ActiveHighlightColour" },
    { C::treeEditorActiveHighlightedTextColourId, "TreeEditor", "ActiveHighlightedTextColour" },
    { C::treeEditorPassiveHighlightColourId, "TreeEditor", "PassiveHighlightColour" },
    { C::treeEditorPassiveHighlightedTextColourId, "TreeEditor", "PassiveHighlightedTextColour" },
    { C::treeEditorPlusMinusColourId, "TreeEditor", "PlusMinusColour" },
    { C::spotlightBackgroundColourId, "Spotlight", "BackgroundColour" },
    { C::spotlightOutlineColourId, "Spotlight", "OutlineColour" },
    { C::spotlightFocusedOutlineColourId, "Spotlight", "FocusedOutlineColour" },
    { C::resizerBarTopLineColourId, "RepositoryResizerBar", "TopLineColour" },
    { C::resizerBarGradientStartColourId, "RepositoryResizerBar", "GradientStartColour" },
    { C::resizerBarGradientStopColourId, "RepositoryResizerBar", "GradientStopColour" },
    { C::resizerBarBottomLineColourId, "RepositoryResizerBar", "BottomLineColour" },
    { C::resizerBarButtonColourId, "RepositoryResizerBar", "ButtonColour" },
    { C::nodeDockGradientStartColourId, "NodeDock", "GradientStartColour" },
    { C::nodeDockGradientStopColourId, "NodeDock", "GradientStopColour" },
    { C::nodeDockHighlightColourId, "NodeDock", "HighlightColour" },
    { C::nodeDockOutlineColourId, "NodeDock", "OutlineColour" },
    { C::nodeDockScrollButtonInactiveColourId, "NodeDock", "ScrollButtonInactiveColour" },
    { C::nodeDockScrollButtonActiveColourId, "NodeDock", "ScrollButtonActiveColour" },
    { C::nodeDockTextColourId, "NodeDock", "TextColour" },
    { C::nodeDockHighlightedTextColourId, "NodeDock", "HighlightedTextColour" },
    { C::subtleResizerBarOutlineColourId, "SubtleResizerBar", "OutlineColour" },
    { C::separatorBarLineColourId, "SeparatorBar", "LineColour" },
    { C::columnNavigatorLinesColourId, "ColumnNavigator", "LinesColour" },
    { C::ratingBackgroundColourId, "Rating", "BackgroundColour" },
    { C::ratingPassiveForegroundColourId, "Rating", "PassiveForegroundColour" },
    { C::ratingActiveForegroundColourId, "Rating", "ActiveForegroundColour" },
};

using Lube = lube::LubeLookAndFeelColourCatalog;
using Vice = vice::ViceLookAndFeelColourCatalog;

/** Darker by 0.5 as JUCE means it: red, green and blue divided by 1.5, alpha kept. */
juce::Colour darkerByHalf (juce::Colour colour) { return colour.darker (0.5f); }
} // namespace

RepositoryLookAndFeelColourCatalog* RepositoryLookAndFeelColourCatalog::getInstance()
{
    return catalogInstance.get ([] { return new RepositoryLookAndFeelColourCatalog(); });
}

RepositoryLookAndFeelColourCatalog::RepositoryLookAndFeelColourCatalog()
{
    for (const auto& entry : browserColours)
        registerColour (entry.id, entry.group, entry.name);
}

RepositoryLookAndFeelColourCatalog::~RepositoryLookAndFeelColourCatalog()
{
    catalogInstance.forget (this);
}

const std::vector<int>& RepositoryLookAndFeelColourCatalog::getOwnColourIds()
{
    static const std::vector<int> ids = []
    {
        std::vector<int> list;
        for (const auto& entry : browserColours)
            list.push_back (entry.id);
        return list;
    }();
    return ids;
}

//==============================================================================
RepositoryLookAndFeel::RepositoryLookAndFeel()
{
    const auto own = [this] (int id) { return findColour (id); };

    setColour (Catalog::treeEditorTextColourId, own (juce::TextEditor::textColourId));
    setColour (Catalog::treeEditorActiveHighlightColourId, own (juce::TextEditor::highlightColourId));
    setColour (Catalog::treeEditorActiveHighlightedTextColourId, own (juce::TextEditor::highlightedTextColourId));
    setColour (Catalog::treeEditorPassiveHighlightColourId, darkerByHalf (own (juce::TextEditor::highlightColourId)));
    setColour (Catalog::treeEditorPassiveHighlightedTextColourId, own (juce::TextEditor::highlightedTextColourId));
    setColour (Catalog::treeEditorPlusMinusColourId, own (juce::TreeView::linesColourId));
    setColour (Catalog::spotlightBackgroundColourId, own (juce::TextEditor::backgroundColourId));
    setColour (Catalog::spotlightOutlineColourId, own (juce::TextEditor::outlineColourId));
    setColour (Catalog::spotlightFocusedOutlineColourId, own (juce::TextEditor::focusedOutlineColourId));
    setColour (Catalog::resizerBarTopLineColourId, juce::Colour (0xff555555));
    setColour (Catalog::resizerBarGradientStartColourId, juce::Colour (0xff808080));
    setColour (Catalog::resizerBarGradientStopColourId, juce::Colour (0xffd3d3d3));
    setColour (Catalog::resizerBarBottomLineColourId, juce::Colour (0xff808080));
    setColour (Catalog::resizerBarButtonColourId, juce::Colour (0xffffffff));
    setColour (Catalog::nodeDockGradientStartColourId, juce::Colour (0xff555555));
    setColour (Catalog::nodeDockGradientStopColourId, juce::Colour (0xffd3d3d3));
    setColour (Catalog::nodeDockHighlightColourId, juce::Colour (0x80d3d3d3));
    setColour (Catalog::nodeDockOutlineColourId, juce::Colour (0xff000000));
    setColour (Catalog::nodeDockScrollButtonInactiveColourId, juce::Colour (0xffff0000));
    setColour (Catalog::nodeDockScrollButtonActiveColourId, juce::Colour (0xff008000));
    setColour (Catalog::nodeDockTextColourId, juce::Colour (0xff000000));
    setColour (Catalog::nodeDockHighlightedTextColourId, juce::Colour (0xff000000));
    setColour (Catalog::subtleResizerBarOutlineColourId, juce::Colour (0xff555555));
    setColour (Catalog::separatorBarLineColourId, juce::Colour (0xff555555));
    setColour (Catalog::columnNavigatorLinesColourId, own (Lube::tableEditorLinesColourId));
    setColour (Catalog::ratingBackgroundColourId, own (juce::Slider::backgroundColourId));
    setColour (Catalog::ratingPassiveForegroundColourId, own (juce::Slider::trackColourId));
    setColour (Catalog::ratingActiveForegroundColourId, own (juce::Slider::thumbColourId));
}

RepositoryLookAndFeel::~RepositoryLookAndFeel() = default;

std::unique_ptr<juce::LookAndFeel> RepositoryLookAndFeel::clone() const
{
    auto copy = std::make_unique<RepositoryLookAndFeel>();

    // Every catalogued colour this one holds: JUCE's, the widget library's and the browser's.
    for (const auto& entry : Catalog::getInstance()->getEntries())
        if (isColourSpecified (entry.first))
            copy->setColour (entry.first, findColour (entry.first));

    return copy;
}

juce::LookAndFeelColourCatalog* RepositoryLookAndFeel::getColourCatalog()
{
    return Catalog::getInstance();
}

//==============================================================================
void RepositoryLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    std::vector<juce::Rectangle<int>> columns;

    for (int i = 0; i < header.getNumColumns (true); ++i)
        columns.push_back (header.getColumnPosition (i));

    drawNavigationHeaderBackground (g, header.getWidth(), header.getHeight(), columns);
}

void RepositoryLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& columnName,
                                                   int, int width, int height, bool isMouseOver, bool, int columnFlags)
{
    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    const bool sorted = forwards || backwards;
    const auto h = static_cast<float> (height);

    if (sorted || isMouseOver)
    {
        g.setColour (findColour (sorted ? Lube::tableEditorHeaderSelectionColourId : Lube::tableEditorHeaderHighlightColourId));
        g.fillRect (0, 1, width - 1, height - 2);
    }

    auto textWidth = width - 8;

    if (sorted)
    {
        const auto side = 0.35f * h;
        const auto left = static_cast<float> (width) - 4.0f - 1.25f * side;
        const auto base = forwards ? 0.6f * h : 0.4f * h;
        const auto apex = forwards ? 0.4f * h : 0.6f * h;
        juce::Path triangle;
        triangle.addTriangle (left, base, left + side, base, left + side / 2.0f, apex);
        g.setColour (findColour (Lube::tableEditorHeaderSortingIndicatorColourId));
        g.fillPath (triangle);
        textWidth = static_cast<int> (left) - 4;
    }

    drawHeaderText (g, textWidth + 8, height, columnName);
}

//==============================================================================
void RepositoryLookAndFeel::drawNavigationHeaderBackground (juce::Graphics& g, int width, int height,
                                                            const std::vector<juce::Rectangle<int>>& columns)
{
    drawHeaderBackground (g, width, height, false);

    for (const auto& column : columns)
    {
        g.setColour (findColour (Vice::headerGradientStartColourId));
        g.fillRect (column.getX(), 0, 1, height);
        g.setColour (findColour (Vice::headerGradientStopColourId));
        g.fillRect (column.getRight() - 1, 0, 1, height);
    }
}

std::unique_ptr<juce::Button> RepositoryLookAndFeel::createSpotlightSearchButton()
{
    juce::Path shape;
    juce::Path ring;
    ring.addEllipse (10.0f, 10.0f, 50.0f, 50.0f);
    juce::PathStrokeType (10.0f).createStrokedPath (shape, ring);
    juce::Path handle;
    handle.addLineSegment ({ 55.0f, 55.0f, 80.0f, 80.0f }, 10.0f);
    shape.addPath (handle);
    shape.addTriangle (70.0f, 45.0f, 110.0f, 45.0f, 90.0f, 75.0f);

    juce::DrawablePath image;
    image.setPath (shape);
    image.setFill (juce::Colour (0xff555555));

    auto button = std::make_unique<juce::DrawableButton> ("SpotlightSearchButton", juce::DrawableButton::ImageFitted);
    button->setImages (&image);
    button->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    return button;
}

std::unique_ptr<juce::Button> RepositoryLookAndFeel::createSpotlightClearButton()
{
    juce::DrawableComposite image;

    auto disc = std::make_unique<juce::DrawablePath>();
    juce::Path discPath;
    discPath.addEllipse (0.1f, 0.1f, 0.8f, 0.8f);
    disc->setPath (discPath);
    disc->setFill (juce::Colour (0xff555555));
    image.addAndMakeVisible (disc.release());

    auto cross = std::make_unique<juce::DrawablePath>();
    juce::Path crossPath;
    crossPath.addLineSegment ({ 0.3f, 0.3f, 0.7f, 0.7f }, 0.1f);
    crossPath.addLineSegment ({ 0.3f, 0.7f, 0.7f, 0.3f }, 0.1f);
    cross->setPath (crossPath);
    cross->setFill (juce::Colour (0xffd3d3d3));
    image.addAndMakeVisible (cross.release());
    image.setBoundingBox (juce::Rectangle<float> (0.0f, 0.0f, 1.0f, 1.0f));

    auto button = std::make_unique<juce::DrawableButton> ("SpotlightClearButton", juce::DrawableButton::ImageFitted);
    button->setImages (&image);
    button->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    return button;
}

void RepositoryLookAndFeel::drawNodeTreeItem (juce::Graphics& g, int width, int height, const juce::String& text,
                                              const juce::Drawable* icon, bool selected, bool focused)
{
    if (icon != nullptr)
        icon->drawWithin (g, juce::Rectangle<float> (5.0f, 1.0f, static_cast<float> (height), static_cast<float> (height - 2)),
                          juce::RectanglePlacement::centred, 1.0f);

    const auto x = getNodeTreeItemTextX (height, icon != nullptr);
    const auto colour = ! selected ? Catalog::treeEditorTextColourId
                        : focused  ? Catalog::treeEditorActiveHighlightedTextColourId
                                   : Catalog::treeEditorPassiveHighlightedTextColourId;
    g.setColour (findColour (colour));
    g.setFont (juce::Font (static_cast<float> (getNodeTreeItemFontHeight (height))));
    g.drawText (text, x, 0, width - x, height, juce::Justification::centredLeft, true);
}

namespace
{
juce::Font nodeMarkFont (int height) { return juce::Font (static_cast<float> (juce::jmax (8, height - 5))); }
constexpr int nodeMarkGap = 4, nodeMarkPadding = 3;
} // namespace

int RepositoryLookAndFeel::getNodeTreeItemMarksWidth (const juce::StringArray& marks, int height)
{
    if (marks.isEmpty() || height <= 0)
        return 0;

    const auto font = nodeMarkFont (height);
    int width = nodeMarkGap;

    for (const auto& mark : marks)
        width += font.getStringWidth (mark) + 2 * nodeMarkPadding + nodeMarkGap;

    return width;
}

void RepositoryLookAndFeel::drawNodeTreeItemMarks (juce::Graphics& g, int width, int height, const juce::StringArray& marks,
                                                   bool selected, bool focused)
{
    const auto colour = ! selected ? Catalog::treeEditorTextColourId
                        : focused  ? Catalog::treeEditorActiveHighlightedTextColourId
                                   : Catalog::treeEditorPassiveHighlightedTextColourId;
    const auto font = nodeMarkFont (height);
    g.setColour (findColour (colour));
    g.setFont (font);
    int x = nodeMarkGap;

    for (const auto& mark : marks)
    {
        const int w = font.getStringWidth (mark) + 2 * nodeMarkPadding;

        if (x + w > width)
            break;

        const juce::Rectangle<float> frame (static_cast<float> (x), 2.0f, static_cast<float> (w), static_cast<float> (juce::jmax (1, height - 4)));
        g.drawRoundedRectangle (frame.reduced (0.5f), 2.0f, 1.0f);
        g.drawText (mark, frame.toNearestInt(), juce::Justification::centred, false);
        x += w + nodeMarkGap;
    }
}

void RepositoryLookAndFeel::drawNodeTreeItemBackground (juce::Graphics& g, int width, int height, bool selected, bool focused)
{
    if (! selected)
        return;

    g.setColour (findColour (focused ? Catalog::treeEditorActiveHighlightColourId : Catalog::treeEditorPassiveHighlightColourId));
    g.fillRect (0, 0, width, height);
}

void RepositoryLookAndFeel::drawNodeHeaderBackground (juce::Graphics& g, int width, int height)
{
    drawHeaderBackground (g, width, height, false);
}

void RepositoryLookAndFeel::drawNodeFooterBackground (juce::Graphics& g, int width, int height)
{
    drawHeaderBackground (g, width, height, false);
}

void RepositoryLookAndFeel::drawNodeTreeBackground (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TreeView::backgroundColourId));
}

void RepositoryLookAndFeel::drawSpotlightBackground (juce::Graphics& g, int width, int height, bool focused)
{
    g.setColour (findColour (Catalog::spotlightBackgroundColourId));
    g.fillRect (0, 0, width, height);

    if (focused)
    {
        g.setColour (findColour (Catalog::spotlightFocusedOutlineColourId));
        g.drawRect (0, 0, width - 1, height - 1, 2);
    }
    else
    {
        g.setColour (findColour (Catalog::spotlightOutlineColourId));
        g.drawRect (1, 1, width - 1, height - 1, 1);
    }
}

void RepositoryLookAndFeel::drawSubtleResizerBar (juce::Graphics& g, int width, int height, bool vertical, bool, bool)
{
    g.setColour (findColour (Catalog::subtleResizerBarOutlineColourId));

    if (vertical)
        g.fillRect (0, 0, 1, height);
    else
        g.fillRect (0, 0, width, 1);
}

void RepositoryLookAndFeel::drawRepositoryResizerBar (juce::Graphics& g, int width, int height, bool vertical, bool mouseOver,
                                                      bool mouseDown, bool collapsed)
{
    const auto lit = [mouseOver, mouseDown] (juce::Colour colour) { return mouseOver || mouseDown ? colour.brighter (0.4f) : colour; };
    const auto top = lit (findColour (Catalog::resizerBarTopLineColourId));
    const auto start = lit (findColour (Catalog::resizerBarGradientStartColourId));
    const auto stop = lit (findColour (Catalog::resizerBarGradientStopColourId));
    const auto bottom = lit (findColour (Catalog::resizerBarBottomLineColourId));
    const auto w = static_cast<float> (width), h = static_cast<float> (height);

    // The gradient runs across the bar's thickness.
    g.setGradientFill (vertical ? juce::ColourGradient (start, 0.0f, 0.0f, stop, w, 0.0f, false)
                                : juce::ColourGradient (start, 0.0f, 0.0f, stop, 0.0f, h, false));
    g.fillRect (0, 0, width, height);

    g.setColour (collapsed ? start : top);
    if (vertical)
        g.fillRect (0, 0, 1, height);
    else
        g.fillRect (0, 0, width, 1);

    g.setColour (bottom);
    if (vertical)
        g.fillRect (width - 1, 0, 1, height);
    else
        g.fillRect (0, height - 1, width, 1);

    const auto thickness = vertical ? juce::jmin (w, h) : juce::jmin (h, w);
    const auto diameter = 0.6f * thickness;
    const auto button = findColour (Catalog::resizerBarButtonColourId);
    const auto centre = juce::Point<float> (w / 2.0f, h / 2.0f);

    for (int i = -1; i <= 1; ++i)
    {
        const auto at = vertical ? centre.translated (0.0f, 10.0f * static_cast<float> (i)) : centre.translated (10.0f * static_cast<float> (i), 0.0f);
        const auto grip = juce::Rectangle<float> (diameter, diameter).withCentre (at);
        g.setGradientFill (juce::ColourGradient (button.darker (0.5f), grip.getX(), grip.getY(), button.brighter (0.7f),
                                                 grip.getRight(), grip.getBottom(), false));
        g.fillEllipse (grip);
    }
}

void RepositoryLookAndFeel::drawSeparatorBar (juce::Graphics& g, int width, int height, bool vertical)
{
    g.setColour (findColour (Catalog::separatorBarLineColourId));

    if (vertical)
        g.fillRect (0, 0, 1, height);
    else
        g.fillRect (0, 0, width, 1);
}

void RepositoryLookAndFeel::drawNodeDockBackground (juce::Graphics& g, int width, int height, bool highlighted)
{
    if (highlighted)
    {
        g.fillAll (findColour (Catalog::nodeDockHighlightColourId));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (findColour (Catalog::nodeDockGradientStartColourId), 0.0f, 0.0f,
                                                 findColour (Catalog::nodeDockGradientStopColourId), static_cast<float> (width), 0.0f, false));
        g.fillRect (0, 0, width, height);
    }

    g.setColour (findColour (Catalog::nodeDockOutlineColourId));
    g.fillRect (width - 1, 0, 1, height);
}

void RepositoryLookAndFeel::drawNodeDockScrollButton (juce::Graphics& g, int width, int height, int direction, bool mouseOver,
                                                      bool mouseDown, bool enabled)
{
    const auto highlight = findColour (Catalog::nodeDockHighlightColourId);

    if (enabled && (mouseDown || mouseOver))
    {
        g.setColour (mouseDown ? highlight.darker (0.1f) : highlight);
        g.fillRect (1, 1, width - 2, height - 2);
    }

    const auto w = static_cast<float> (width), h = static_cast<float> (height);
    const auto horizontal = direction == scrollLeft || direction == scrollRight;
    const auto size = 0.6f * (horizontal ? w : h);
    const auto area = juce::Rectangle<float> (size, size).withCentre ({ w / 2.0f, h / 2.0f });
    juce::Path arrow;

    switch (direction)
    {
        case scrollLeft: arrow.addTriangle (area.getRight(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getCentreY()); break;
        case scrollRight: arrow.addTriangle (area.getX(), area.getY(), area.getX(), area.getBottom(), area.getRight(), area.getCentreY()); break;
        case scrollUp: arrow.addTriangle (area.getX(), area.getBottom(), area.getRight(), area.getBottom(), area.getCentreX(), area.getY()); break;
        case scrollDown: arrow.addTriangle (area.getX(), area.getY(), area.getRight(), area.getY(), area.getCentreX(), area.getBottom()); break;
        default: break;
    }

    g.setColour (findColour (enabled ? Catalog::nodeDockScrollButtonActiveColourId : Catalog::nodeDockScrollButtonInactiveColourId));
    g.fillPath (arrow);

    g.setColour (findColour (Catalog::nodeDockGradientStartColourId));
    switch (direction)
    {
        case scrollLeft: g.fillRect (width - 1, 0, 1, height); break;
        case scrollRight: g.fillRect (0, 0, 1, height); break;
        case scrollUp: g.fillRect (0, height - 1, width, 1); break;
        case scrollDown: g.fillRect (0, 0, width, 1); break;
        default: break;
    }
}

void RepositoryLookAndFeel::drawNodeDockInsertionMark (juce::Graphics& g)
{
    g.fillAll (findColour (Catalog::nodeDockHighlightColourId));
}

void RepositoryLookAndFeel::drawNodeDockDropHighlight (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (Catalog::nodeDockHighlightColourId));
}

void RepositoryLookAndFeel::drawEmptyNodeDock (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colour (0xffd3d3d3));
    g.drawFittedText (TRANS ("Drag or right-click for items"), 1, 0, width - 2, height, juce::Justification::centred, 1, 0.7f);
}

void RepositoryLookAndFeel::drawNodeDockItem (juce::Button& button, juce::Graphics& g, bool highlighted)
{
    constexpr int imageHeight = 27, gap = 3, textHeight = 11;
    const auto width = button.getWidth();
    const auto top = (button.getHeight() - (imageHeight + gap + textHeight)) / 2;

    if (auto* drawable = dynamic_cast<juce::DrawableButton*> (&button); drawable != nullptr && drawable->getCurrentImage() != nullptr)
    {
        auto* image = drawable->getCurrentImage();
        const auto bounds = image->getDrawableBounds();
        const auto imageWidth = bounds.getHeight() > 0.0f ? bounds.getWidth() * static_cast<float> (imageHeight) / bounds.getHeight() : 0.0f;
        const auto area = juce::Rectangle<float> ((static_cast<float> (width) - imageWidth) / 2.0f, static_cast<float> (top), imageWidth,
                                                  static_cast<float> (imageHeight));
        image->drawWithin (g, area, juce::RectanglePlacement::stretchToFit, button.isEnabled() ? 1.0f : 0.4f);
    }

    g.setColour (findColour (highlighted ? Catalog::nodeDockHighlightedTextColourId : Catalog::nodeDockTextColourId));
    g.setFont (juce::Font (static_cast<float> (textHeight)));
    g.drawFittedText (button.getButtonText(), 2, top + imageHeight + gap, width - 4, textHeight, juce::Justification::centredTop, 1, 0.7f);
}

void RepositoryLookAndFeel::drawNodeDockCellBackground (juce::Graphics& g, int, int, bool selected)
{
    if (selected)
        g.fillAll (juce::Colours::black.withAlpha (0.5f));
}

juce::Rectangle<int> RepositoryLookAndFeel::getRatingStarsArea (const juce::Rectangle<int>& area, int options, int count)
{
    const auto cell = 2 + static_cast<int> (0.6 * area.getHeight());
    const auto width = cell * count - 2;

    if ((options & ratingLeft) != 0)
        return { area.getX() + 4, area.getY(), width, area.getHeight() };

    if ((options & ratingRight) != 0)
        return { area.getWidth() - cell * count + 2, 0, width, area.getHeight() };

    return { area.getX() + (area.getWidth() - cell * count + 2) / 2, area.getY(), width, area.getHeight() };
}

void RepositoryLookAndFeel::drawRatingStars (juce::Graphics& g, int, int height, int, int filled, int total)
{
    const auto h = static_cast<float> (height);
    const auto diameter = 0.5f * h;
    const auto active = findColour (Catalog::ratingActiveForegroundColourId);

    for (int i = 0; i < total; ++i)
    {
        g.setColour (i < filled ? active : active.darker (0.5f));
        g.fillEllipse (static_cast<float> (i) * (0.6f * h + 1.0f) + 0.05f * h, 0.25f * h, diameter, diameter);
    }
}

//==============================================================================
SubtleResizerBar::SubtleResizerBar (juce::StretchableLayoutManager* layout, int itemIndex, bool isVertical)
    : juce::StretchableLayoutResizerBar (layout, itemIndex, isVertical), vertical (isVertical)
{
}

void SubtleResizerBar::paint (juce::Graphics& g)
{
    auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel());

    if (look == nullptr)
        return;

    const juce::Graphics::ScopedSaveState saved (g);

    if (vertical)
        g.setOrigin (getWidth() / 2, 0);
    else
        g.setOrigin (0, getHeight() / 2);

    if (! g.reduceClipRegion (vertical ? juce::Rectangle<int> (0, 0, 1, getHeight()) : juce::Rectangle<int> (0, 0, getWidth(), 1)))
        return;

    look->drawSubtleResizerBar (g, vertical ? 1 : getWidth(), vertical ? getHeight() : 1, vertical, isMouseOver(), isMouseButtonDown());
}

void SubtleResizerBar::resized()
{
    // The layout places a one-pixel bar; the user gets a five-pixel grip around it.
    if (vertical && getWidth() != thickness)
        setBounds (getBounds().expanded (2, 0));
    else if (! vertical && getHeight() != thickness)
        setBounds (getBounds().expanded (0, 2));
}

} // namespace stuff
