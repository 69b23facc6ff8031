#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace vice
{

class ScrollBox;

/** The scrolling area of a scroll box: its rows stand side by side in a holder component. */
class ListViewport : public juce::Viewport
{
public:
    explicit ListViewport (ScrollBox& owner);
    ~ListViewport() override;

    juce::Component& getRowsHolder() noexcept { return *holder; }

    /** Sizes the holder and refreshes the rows unless that already happened. */
    void updateVisibleArea (bool makeSureItUpdatesContent);
    /** Places the n + 1 reused row components over the visible columns. */
    void updateContents();

    int getNumRowComponents() const noexcept { return (int) rows.size(); }
    juce::Component* getComponentForRow (int row) const;
    int getFirstWholeIndex() const noexcept { return firstWholeIndex; }
    int getLastWholeIndex() const noexcept { return lastWholeIndex; }

    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void visibleAreaChanged (const juce::Rectangle<int>& area) override;

private:
    class OverlayedComponent;
    ScrollBox& box;
    juce::Component* holder = nullptr;
    std::vector<std::unique_ptr<juce::Component>> rows;
    int firstIndex = 0, firstWholeIndex = 0, lastWholeIndex = 0;
    bool hasUpdated = false;
};

/** A list box turned on its side: the model's rows stand side by side as columns of a fixed
    width and scroll horizontally. Keeps juce::ListBox's model interface, selection, mouse and
    drag behaviour; keys move along the row (Left/Right) and Up/Down are left to others. A
    header component may sit along the left edge. Message thread. */
class ScrollBox : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x20100300,
        outlineColourId = 0x20100301
    };

    ScrollBox (const juce::String& componentName, juce::ListBoxModel* model);
    ~ScrollBox() override;

    void setModel (juce::ListBoxModel* newModel);
    juce::ListBoxModel* getModel() const noexcept { return model; }
    void updateContent();

    void setMultipleSelectionEnabled (bool enabled) noexcept { multipleSelection = enabled; }
    void setMouseMoveSelectsRows (bool selects) noexcept { mouseMoveSelects = selects; }
    /** The column width here (at least 1). */
    void setRowHeight (int newWidth);
    int getRowHeight() const noexcept { return rowWidth; }
    void setRowInsets (int x, int y);
    void setMinimumContentHeight (int height);
    void setOutlineThickness (int thickness);
    /** Owned; the old one is deleted. */
    void setHeaderComponent (std::unique_ptr<juce::Component> header);
    /** When set, clicks leave the selection alone and range selection behaves as with
        multiple selection. Off by default. */
    void setSelectionLocked (bool locked) noexcept { selectionLock = locked; }

    void selectRow (int row, bool dontScroll = false, bool deselectOthersFirst = true);
    void selectRangeOfRows (int firstRow, int lastRow);
    void deselectRow (int row);
    void deselectAllRows();
    void flipRowSelection (int row);
    void setSelectedRows (const juce::SparseSet<int>& rows, juce::NotificationType notification = juce::sendNotification);
    juce::SparseSet<int> getSelectedRows() const { return selected; }
    bool isRowSelected (int row) const { return selected.contains (row); }
    int getNumSelectedRows() const { return selected.size(); }
    int getSelectedRow (int index = 0) const;
    int getLastRowSelected() const;
    int getNumRows() const noexcept { return totalItems; }
    /** The column under the position (in this box), or -1. */
    int getRowContainingPosition (int x, int y) const;

    ListViewport* getViewport() const noexcept { return viewport.get(); }
    juce::Component* getHeaderComponent() const noexcept { return header.get(); }
    int getRowInsetX() const noexcept { return insetX; }
    int getRowInsetY() const noexcept { return insetY; }

    /** Selection by a click's modifiers, as a row component asks it. */
    void selectRowsBasedOnModifierKeys (int row, juce::ModifierKeys mods, bool isMouseUp);
    /** Starts dragging the selected rows when the model describes them. */
    void startDragAndDrop (const juce::MouseEvent& e, const juce::var& description);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void colourChanged() override;

private:
    friend class ListViewport;
    void selectRowInternal (int row, bool dontScroll, bool deselectOthersFirst, bool isMouseClick);
    void scrollToShow (int row, bool isMouseClick);

    juce::ListBoxModel* model;
    std::unique_ptr<ListViewport> viewport;
    std::unique_ptr<juce::Component> header;
    int totalItems = 0;
    int rowWidth = 22;
    int minimumContentHeight = 0;
    int outlineThickness = 0;
    juce::Point<int> lastMousePosition;
    int lastRowSelected = -1;
    bool mouseMoveSelects = false, multipleSelection = false, hasDoneInitialUpdate = false;
    int insetX = 0, insetY = 0;
    bool selectionLock = false;
    juce::SparseSet<int> selected;

    JUCE_DECLARE_NON_COPYABLE (ScrollBox)
};

/** A scroll box as it is: rows side by side. */
class HorizontalScrollBox : public ScrollBox
{
public:
    using ScrollBox::ScrollBox;
};

/** A juce::ListBox whose keys follow the scroll box's table along the vertical axis: Up and
    Down step, Page Up/Down move by a page, Left and Right are not handled. */
class VerticalScrollBox : public juce::ListBox
{
public:
    using juce::ListBox::ListBox;

    /** The list box's own switch, remembered for the keys. */
    void setMultipleSelectionEnabled (bool enabled) noexcept
    {
        multiple = enabled;
        juce::ListBox::setMultipleSelectionEnabled (enabled);
    }

    bool keyPressed (const juce::KeyPress& key) override;

private:
    bool multiple = false;
};

} // namespace vice
