#pragma once

#include "core/Notifier.h"
#include "lube/Id.h"
#include "lube/Object.h"
#include "lube/ViewableColumn.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace lube
{

/** Which columns a table shows, in which order and under which labels, and the column it is
    sorted by. Saved to and restored from an element "ColumnsView" so that the browser can keep
    one per table in the settings. Owns its columns. Message thread. */
class ColumnsView : public Object
{
public:
    ColumnsView() = default;
    ~ColumnsView() override = default;

    const juce::String& getClassName() const override;

    void clearColumns() { columns.clear(); }
    /** Appends the column (owned); null is ignored. */
    void addColumn (std::unique_ptr<ViewableColumn> column);

    /** The columns in order; the view keeps them. */
    std::vector<ViewableColumn*> getColumns() const;
    std::vector<Id> getColumnIds() const;
    int getNumColumns() const noexcept { return static_cast<int> (columns.size()); }

    /** The invalid id for an index outside the columns. */
    Id getColumnId (int index) const;
    /** The index of the first column with the id, or -1. */
    int indexOfColumn (Id id) const;

    /** The labels of the two columns compared as texts (negative, 0, positive); 0 when either
        id names no column. */
    int compareColumnLabels (Id first, Id second) const;

    /** Moves the column to the index (counted in the list without it). An unknown id, an index
        beyond the last column, or the index the column already has changes nothing. */
    void moveColumn (Id id, int newIndex);

    void setSort (Id newSortId, bool forwards) noexcept
    {
        sortId = newSortId;
        sortForwards = forwards;
    }
    Id getSortId() const noexcept { return sortId; }
    bool isSortForwards() const noexcept { return sortForwards; }

    /** Inserts a clone of each of the other view's columns that this one lacks, at its position
        there (appended past the end). */
    void addMissingFrom (const ColumnsView& other);
    /** Keeps, in this view's order, only the columns the other view also has. */
    void retainFrom (const ColumnsView& other);

    /** "ColumnsView" with "class" (the first column's), "sortId" (its low 32 bits) and
        "sortForwards" when there are columns, and one child per column. */
    std::unique_ptr<juce::XmlElement> toXml() const;
    /** Replaces the columns with those of the element, made by the factory from the "class"
        attribute; columns whose id is unknown are dropped. The tag is not checked. */
    void fromXml (const juce::XmlElement& element, const ViewableColumnFactory& factory);

private:
    Id sortId;
    bool sortForwards = false;
    std::vector<std::unique_ptr<ViewableColumn>> columns;

    JUCE_DECLARE_NON_COPYABLE (ColumnsView)
};

/** Hears what the user did to a columns view through a table header. Not owned. */
class ColumnsViewListener
{
public:
    /** Sort column or direction, or the column order, changed. */
    virtual void columnsViewChanged (ColumnsView* view) = 0;
    /** The user asked for the default columns. */
    virtual void columnsViewResetRequested (ColumnsView* view) = 0;

protected:
    ~ColumnsViewListener() = default;
};

/** The listener list of the header views that change a columns view. */
class ColumnsViewNotifier : public core::Notifier<ColumnsView, ColumnsViewListener>
{
public:
    void notifyChanged (ColumnsView* view);
    void notifyResetRequested (ColumnsView* view);
};

/** The column header of a table editor: JUCE's table header with two items ahead of its menu,
    auto-sizing the clicked column or all of them, while the owner shows auto-size options.
    Message thread. */
class TableEditorHeader : public juce::TableHeaderComponent
{
public:
    static constexpr int autoSizeColumnItemId = 0xf836743;
    static constexpr int autoSizeAllItemId = 0xf836744;

    explicit TableEditorHeader (juce::TableListBox& owner);

    void addMenuItems (juce::PopupMenu& menu, int columnIdClicked) override;
    void reactToMenuItem (int menuReturnId, int columnIdClicked) override;

private:
    juce::TableListBox& owner;
};

} // namespace lube
