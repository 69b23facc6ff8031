#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vice
{

class ViceTreeView;

/** A row of a ViceTreeView, with its sub-items (owned). Behaves as juce::TreeViewItem does,
    except for what the view's comment lists. Message thread. */
class ViceTreeViewItem
{
public:
    ViceTreeViewItem();
    virtual ~ViceTreeViewItem();

    virtual bool mightContainSubItems() = 0;
    /** The name saved states use; an item with an empty name is left out of them. */
    virtual juce::String getUniqueName() const { return {}; }
    virtual void itemOpennessChanged (bool isNowOpen) { juce::ignoreUnused (isNowOpen); }
    /** -1: the rest of the view's width. */
    virtual int getItemWidth() const { return -1; }
    /** The view's default item height (20 without a view). */
    virtual int getItemHeight() const;
    virtual bool canBeSelected() const { return true; }
    virtual std::unique_ptr<juce::Component> createItemComponent() { return nullptr; }
    virtual void paintItem (juce::Graphics& g, int width, int height) { juce::ignoreUnused (g, width, height); }
    virtual void paintRowBackground (juce::Graphics& g, int width, int height) { juce::ignoreUnused (g, width, height); }
    /** The look and feel's plus/minus box over the whole area, plus when closed. */
    virtual void paintOpenCloseButton (juce::Graphics& g, int width, int height, bool isMouseOver);
    virtual void itemClicked (const juce::MouseEvent& event, bool wasSelectedBeforeTheClick)
    {
        juce::ignoreUnused (event, wasSelectedBeforeTheClick);
    }
    /** Toggles the item open when it might contain sub-items. */
    virtual void itemDoubleClicked (const juce::MouseEvent& event);
    virtual void itemSelectionChanged (bool isNowSelected) { juce::ignoreUnused (isNowSelected); }
    virtual juce::String getTooltip() { return {}; }
    virtual juce::var getDragSourceDescription() { return {}; }
    /** mode: 16 onto, 32 above, 64 below the row. */
    virtual bool isInterestedInDragSource (int mode, const juce::var& description, juce::Component* source)
    {
        juce::ignoreUnused (mode, description, source);
        return false;
    }
    virtual bool isInterestedInFileDrag (int mode, const juce::StringArray& files)
    {
        juce::ignoreUnused (mode, files);
        return false;
    }
    virtual void filesDropped (const juce::StringArray& files, int mode, int insertIndex) { juce::ignoreUnused (files, mode, insertIndex); }
    virtual void itemDropped (const juce::var& description, juce::Component* source, int mode, int insertIndex)
    {
        juce::ignoreUnused (description, source, mode, insertIndex);
    }

    //==============================================================================
    void setOpen (bool shouldBeOpen);
    bool isOpen() const noexcept;
    void setSelected (bool shouldBeSelected, bool deselectOtherItemsFirst);
    bool isSelected() const noexcept { return selected; }

    /** Takes ownership; -1 appends. Under the view's node lock. */
    void addSubItem (ViceTreeViewItem* item, int insertPosition = -1);
    void removeSubItem (int index);
    void clearSubItems();
    ViceTreeViewItem* getSubItem (int index) const noexcept { return subItems[index]; }
    int getNumSubItems() const noexcept { return subItems.size(); }
    /** Sorts with a "less than" comparator, under the node lock, then relays out. */
    void sortSubItems (const std::function<bool (const ViceTreeViewItem&, const ViceTreeViewItem&)>& less);

    void treeHasChanged() const;
    void setDrawsInLeftMargin (bool draws) noexcept { drawsInLeftMargin = draws; }
    void setLinesDrawnForSubItems (bool draws) noexcept { drawLinesInside = draws; }
    bool areLinesDrawnForSubItems() const noexcept { return drawLinesInside; }

    /** The item's area (indent x, top, width, height with open sub-items), in the content or
        relative to the view's top left. */
    juce::Rectangle<int> getItemPosition (bool relativeToTreeViewTopLeft) const;
    int getRowNumberInTree() const;
    int getIndexInParent() const;
    bool isLastOfSiblings() const;
    ViceTreeViewItem* getParentItem() const noexcept { return parentItem; }
    ViceTreeView* getOwnerView() const noexcept { return ownerView; }
    int getItemIdentifier() const noexcept { return uid; }

    /** "OPEN"/"CLOSED" with "id" and "selected", sub-items inside an open one; null for an
        empty unique name. */
    std::unique_ptr<juce::XmlElement> getOpennessState() const;
    void restoreOpennessState (const juce::XmlElement& element);

    /** The number of ancestors, less one when the view hides its root. */
    int getDepth() const;

private:
    friend class ViceTreeView;
    friend class ViceTreeViewContentComponent;

    enum class Openness
    {
        byDefault,
        open,
        closed
    };

    void setOwnerView (ViceTreeView* view);
    void updatePositions (int newY);
    int getIndentX() const;
    int getNumRows() const;
    ViceTreeViewItem* getItemOnRow (int& index);
    ViceTreeViewItem* findItemAtY (int targetY);
    void deselectAllRecursively (ViceTreeViewItem* except);
    int countSelectedItemsRecursively() const;
    ViceTreeViewItem* getSelectedItemWithIndex (int& index);
    void paintRecursively (juce::Graphics& g, int width);
    void paintLines (juce::Graphics& g, int width);
    void restoreAndCollectSelection (const juce::XmlElement& element);

    ViceTreeView* ownerView = nullptr;
    ViceTreeViewItem* parentItem = nullptr;
    juce::OwnedArray<ViceTreeViewItem> subItems;
    int y = 0, itemHeight = 0, totalHeight = 0, itemWidth = 0, totalWidth = 0;
    int uid;
    bool selected = false, redrawNeeded = true, drawLinesInside = true, drawsInLeftMargin = false;
    Openness openness = Openness::byDefault;

    JUCE_DECLARE_NON_COPYABLE (ViceTreeViewItem)
};

/** The scrolling area of a tree view; a visible-area change refreshes the rows. */
class ViceTreeViewContentComponent;

/** A tree of rows with open/close buttons, selection, keyboard navigation, drag and drop and
    a saved state of which rows are open and selected. Keeps juce::TreeView's row model and
    geometry, with these differences: a default row height set on the view; drops above, onto
    and below a row (modes 32, 16, 64) found from the pointer's height; a drop indicator drawn
    by the look and feel; a replaceable drag image; a row-background hook; whether the item was
    selected before a click; keys with Shift, Ctrl or Alt left unhandled and Up/Down wrapping;
    and "selected" in the saved state. The root item is the caller's. Message thread; the node
    lock is held while items are added, sorted or laid out. */
class ViceTreeView : public juce::Component,
                     public juce::SettableTooltipClient,
                     public juce::FileDragAndDropTarget,
                     public juce::DragAndDropTarget,
                     private juce::AsyncUpdater
{
public:
    enum DropMode
    {
        noDrop = 1,
        dropOnto = 16,
        dropAbove = 32,
        dropBelow = 64
    };

    class ViceTreeViewport : public juce::Viewport
    {
    public:
        explicit ViceTreeViewport (ViceTreeView& owner) : view (owner) {}
        void visibleAreaChanged (const juce::Rectangle<int>& area) override;

    private:
        ViceTreeView& view;
    };

    explicit ViceTreeView (const juce::String& componentName = {});
    ~ViceTreeView() override;

    void setRootItem (ViceTreeViewItem* newRootItem);
    ViceTreeViewItem* getRootItem() const noexcept { return rootItem; }
    void setRootItemVisible (bool shouldBeVisible);
    bool isRootItemVisible() const noexcept { return rootItemVisible; }
    void setDefaultOpenness (bool openByDefault);
    bool areItemsOpenByDefault() const noexcept { return defaultOpenness; }
    void setMultiSelectEnabled (bool canMultiSelect) noexcept { multiSelectEnabled = canMultiSelect; }
    bool isMultiSelectEnabled() const noexcept { return multiSelectEnabled; }
    void setOpenCloseButtonsVisible (bool shouldBeVisible);
    bool areOpenCloseButtonsVisible() const noexcept { return openCloseButtonsVisible; }
    void setIndentSize (int newIndentSize);
    int getIndentSize() const noexcept { return indentSize; }
    void setDefaultItemHeight (int newHeight);
    int getDefaultItemHeight() const noexcept { return defaultItemHeight; }

    juce::Viewport* getViewport() const noexcept { return viewport.get(); }
    juce::CriticalSection& getNodeLock() noexcept { return nodeLock; }

    int getNumRowsInTree() const;
    ViceTreeViewItem* getItemOnRow (int index) const;
    ViceTreeViewItem* getItemAt (int yInView) const;
    int getNumSelectedItems() const;
    ViceTreeViewItem* getSelectedItem (int index) const;
    void clearSelectedItems();
    void scrollToKeepItemVisible (ViceTreeViewItem* item);
    /** Marks the layout stale; it is recalculated on the message loop. */
    void itemsChanged();
    /** Recalculates now when stale. */
    void updateLayoutIfNeeded();

    std::unique_ptr<juce::XmlElement> getOpennessState (bool alsoIncludeScrollPosition) const;
    void restoreOpennessState (const juce::XmlElement& state);

    /** The image a drag of rows shows; null here (a snapshot of the row is used then). */
    virtual juce::Image getDragImage() { return {}; }

    /** Moves the selection by rows, wrapping or clamped, skipping rows that cannot be
        selected. */
    void moveSelectedRow (int delta, bool wrap);

    //==============================================================================
    struct DropTarget
    {
        ViceTreeViewItem* rowItem = nullptr;  // the row under the pointer
        ViceTreeViewItem* target = nullptr;   // who receives the drop
        int mode = noDrop;
        int insertIndex = -1;
        juce::Rectangle<int> indicator;
    };

    /** Where a drag at the height would drop: with files, or a description and source. */
    DropTarget findDropTarget (int yInView, const juce::StringArray* files, const juce::var& description, juce::Component* source);

    int getDropMode() const noexcept { return dropMode; }
    ViceTreeViewItem* getDropTargetItem() const noexcept { return dropTargetItem; }
    int getInsertIndex() const noexcept { return insertIndex; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void enablementChanged() override { repaint(); }

    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

private:
    friend class ViceTreeViewItem;
    friend class ViceTreeViewContentComponent;

    void handleAsyncUpdate() override;
    void recalculateLayout();
    void dragMoved (int y, const juce::StringArray* files, const juce::var& description, juce::Component* source);
    void dragEnded();
    void dropped (int y, const juce::StringArray* files, const juce::var& description, juce::Component* source);

    std::unique_ptr<ViceTreeViewport> viewport;
    juce::CriticalSection nodeLock;
    ViceTreeViewItem* rootItem = nullptr;
    ViceTreeViewItem* dropTargetItem = nullptr;
    int insertIndex = -1;
    int dropMode = noDrop;
    int paintedDropMode = noDrop;
    ViceTreeViewItem* paintedDropTarget = nullptr;
    juce::Rectangle<int> dropIndicator;
    int indentSize = 24;
    bool defaultOpenness = false, needsRecalculating = true, rootItemVisible = true, multiSelectEnabled = false,
         openCloseButtonsVisible = true;
    int defaultItemHeight = 20;

    JUCE_DECLARE_NON_COPYABLE (ViceTreeView)
};

} // namespace vice
