#pragma once

#include "lube/LubeLookAndFeel.h"
#include "lube/LubeLookAndFeelColourCatalog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace stuff
{

/** The object model's catalog plus the browser views' colours (0x2030GGCC): the tree's name
    editor, the spotlight, the column navigator, the node dock, the resizer, subtle resizer and
    separator bars and the rating stars, each with its group and name.

    One process-wide instance, created on first use under its own lock and deleted with JUCE's
    DeletedAtShutdown objects. */
class RepositoryLookAndFeelColourCatalog : public lube::LubeLookAndFeelColourCatalog
{
public:
    enum ColourIds
    {
        treeEditorTextColourId = 0x20300400,
        treeEditorActiveHighlightColourId = 0x20300401,
        treeEditorActiveHighlightedTextColourId = 0x20300402,
        treeEditorPassiveHighlightColourId = 0x20300403,
        treeEditorPassiveHighlightedTextColourId = 0x20300404,
        treeEditorPlusMinusColourId = 0x20300405,
        spotlightBackgroundColourId = 0x20300100,
        spotlightOutlineColourId = 0x20300101,
        spotlightFocusedOutlineColourId = 0x20300102,
        resizerBarTopLineColourId = 0x20300500,
        resizerBarGradientStartColourId = 0x20300501,
        resizerBarGradientStopColourId = 0x20300502,
        resizerBarBottomLineColourId = 0x20300503,
        resizerBarButtonColourId = 0x20300504,
        nodeDockGradientStartColourId = 0x20300300,
        nodeDockGradientStopColourId = 0x20300301,
        nodeDockHighlightColourId = 0x20300302,
        nodeDockOutlineColourId = 0x20300303,
        nodeDockScrollButtonInactiveColourId = 0x20300304,
        nodeDockScrollButtonActiveColourId = 0x20300305,
        nodeDockTextColourId = 0x20300306,
        nodeDockHighlightedTextColourId = 0x20300307,
        subtleResizerBarOutlineColourId = 0x20300600,
        separatorBarLineColourId = 0x20300800,
        columnNavigatorLinesColourId = 0x20300200,
        ratingBackgroundColourId = 0x20300700,
        ratingPassiveForegroundColourId = 0x20300701,
        ratingActiveForegroundColourId = 0x20300702
    };

    /** The browser's colour ids in the order they are registered. */
    static const std::vector<int>& getOwnColourIds();

    ~RepositoryLookAndFeelColourCatalog() override;

    static RepositoryLookAndFeelColourCatalog* getInstance();

protected:
    RepositoryLookAndFeelColourCatalog();
};

/** The look of the repository browser: the node tree items, the node dock and its buttons,
    the resizer and separator bars, the spotlight box, the column navigation header and the
    rating stars, the spotlight's two buttons, and the table header drawn with the table
    editor's colours. Every look and feel set on a browser view derives from it; the
    collection's own extends it. Message thread only. */
class RepositoryLookAndFeel : public lube::LubeLookAndFeel
{
public:
    using Catalog = RepositoryLookAndFeelColourCatalog;

    /** Alignment bits of getRatingStarsArea. */
    enum RatingOptions
    {
        ratingLeft = 1,
        ratingRight = 2
    };

    /** Directions of the dock's scroll buttons. */
    enum ScrollDirection
    {
        scrollLeft = 17,
        scrollRight = 33,
        scrollUp = 18,
        scrollDown = 34
    };

    /** Sets the default of every browser colour (some from this look and feel's own colours
        as they are now). */
    RepositoryLookAndFeel();
    ~RepositoryLookAndFeel() override;

    std::unique_ptr<juce::LookAndFeel> clone() const override;
    juce::LookAndFeelColourCatalog* getColourCatalog() override;

    //==============================================================================
    /** The navigation header background over the rectangles of the visible columns. */
    void drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header) override;
    /** A sorted column filled in the table editor's header selection colour with a sort
        triangle at its right, a hovered one in its header highlight colour; then the name. */
    void drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    //==============================================================================
    /** The header background, then a line at the left edge of each column in the header's
        gradient start colour and one at its right edge in the gradient stop colour. */
    virtual void drawNavigationHeaderBackground (juce::Graphics& g, int width, int height,
                                                 const std::vector<juce::Rectangle<int>>& columns);
    /** "SpotlightSearchButton": a magnifier with a small downward triangle. */
    virtual std::unique_ptr<juce::Button> createSpotlightSearchButton();
    /** "SpotlightClearButton": a dark disc with a light X. */
    virtual std::unique_ptr<juce::Button> createSpotlightClearButton();
    /** The icon fitted at the left, the text after it (or at 15 without one), left-aligned and
        vertically centred. */
    virtual void drawNodeTreeItem (juce::Graphics& g, int width, int height, const juce::String& text,
                                   const juce::Drawable* icon, bool selected, bool focused);
    virtual void drawNodeTreeItemBackground (juce::Graphics& g, int width, int height, bool selected, bool focused);
    /** A node's marks, left to right in the area: each its text in a rounded frame, in the
        item's text colour. */
    virtual void drawNodeTreeItemMarks (juce::Graphics& g, int width, int height, const juce::StringArray& marks,
                                        bool selected, bool focused);
    virtual void drawNodeHeaderBackground (juce::Graphics& g, int width, int height);
    virtual void drawNodeFooterBackground (juce::Graphics& g, int width, int height);
    virtual void drawNodeTreeBackground (juce::Graphics& g);
    virtual void drawSpotlightBackground (juce::Graphics& g, int width, int height, bool focused);
    virtual void drawSubtleResizerBar (juce::Graphics& g, int width, int height, bool vertical, bool mouseOver, bool mouseDown);
    virtual void drawRepositoryResizerBar (juce::Graphics& g, int width, int height, bool vertical, bool mouseOver,
                                           bool mouseDown, bool collapsed);
    /** One pixel in the separator colour: down the left edge when vertical, along the top
        edge otherwise. */
    virtual void drawSeparatorBar (juce::Graphics& g, int width, int height, bool vertical);
    virtual void drawNodeDockBackground (juce::Graphics& g, int width, int height, bool highlighted);
    virtual void drawNodeDockScrollButton (juce::Graphics& g, int width, int height, int direction, bool mouseOver,
                                           bool mouseDown, bool enabled);
    virtual void drawNodeDockInsertionMark (juce::Graphics& g);
    virtual void drawNodeDockDropHighlight (juce::Graphics& g, int width, int height);
    virtual void drawEmptyNodeDock (juce::Graphics& g, int width, int height);
    virtual void drawNodeDockItem (juce::Button& button, juce::Graphics& g, bool highlighted);
    virtual void drawNodeDockCellBackground (juce::Graphics& g, int width, int height, bool selected);
    /** Where count stars go in the area: cells 2 + 0.6 × height wide, left, right or centred. */
    virtual juce::Rectangle<int> getRatingStarsArea (const juce::Rectangle<int>& area, int options, int count);
    virtual void drawRatingStars (juce::Graphics& g, int width, int height, int options, int filled, int total);

    //==============================================================================
    /** Where a node tree item's text starts: after the icon, or at 15 without one. */
    static int getNodeTreeItemTextX (int height, bool hasIcon) noexcept { return hasIcon ? height + 15 : 15; }
    /** The width a node tree item's marks take after its text: 0 without marks. */
    static int getNodeTreeItemMarksWidth (const juce::StringArray& marks, int height);
    /** The font height of a node tree item: (height + 12) / 2, at least 10. */
    static int getNodeTreeItemFontHeight (int height) noexcept { return juce::jmax (10, (height + 12) / 2); }

private:
    JUCE_DECLARE_NON_COPYABLE (RepositoryLookAndFeel)
};

/** A one-pixel layout resizer drawn through the repository look and feel, with a five-pixel
    grip centred on its line. Message thread only. */
class SubtleResizerBar : public juce::StretchableLayoutResizerBar
{
public:
    SubtleResizerBar (juce::StretchableLayoutManager* layout, int itemIndex, bool vertical);

    void paint (juce::Graphics& g) override;
    /** A bar the layout gave one pixel grows by two on both long sides. */
    void resized() override;

    static constexpr int thickness = 5;

private:
    bool vertical;
};

} // namespace stuff
