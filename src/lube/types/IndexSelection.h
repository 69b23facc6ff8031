#pragma once

#include "lube/Id.h"
#include "lube/Index.h"
#include "lube/Interfaces.h"
#include "lube/Range.h"
#include "pipes/ConnectionPort.h"

#include <cstdint>
#include <vector>

namespace lube
{

class IndexFilter;

/** The rows selected in a table of a given size: sorted, merged half-open ranges [start, end)
    of positions (touching ranges become one). Selecting does not check positions against the
    size; only setSize, selectAll and invert use it.

    Positional queries (contains, getSelected, getUnselected, counting the selected rows before
    a position) cost a binary search over the ranges, so browsers can ask them for every
    painted row of a large filtered list. Changing the selection costs up to one step per range.

    Text form: "#{ n = 10; { [ 2, 4 ], [ 7, 7 ] } }" for size 10 with 2, 3, 4 and 7 selected
    (each range written with its last position); nothing selected: "#{ n = 10; {  } }".

    A value class: copied and assigned by its users. One thread at a time (normally the
    message thread). */
class IndexSelection : public Serializable
{
public:
    /** The given size, nothing selected. */
    explicit IndexSelection (Index size = Index (0));
    /** The positions the filter keeps, with the filter's size. */
    explicit IndexSelection (const IndexFilter& filter);
    IndexSelection (const IndexSelection& other);
    IndexSelection& operator= (const IndexSelection& other);

    /** Replaces size and ranges with the positions the filter keeps. */
    void assignKeptOf (const IndexFilter& filter);
    /** Copies size and ranges. */
    void assign (const IndexSelection& other);

    Index getSize() const noexcept { return Index (size); }
    /** A smaller size deselects every position at or above it. */
    void setSize (Index newSize);

    bool contains (Index position) const noexcept;
    /** The number of selected positions. */
    std::int64_t getCount() const noexcept { return countBefore.back(); }
    /** Size minus getCount. */
    std::int64_t getUnselectedCount() const noexcept;
    /** The number of selected positions below the position. */
    std::int64_t countSelectedBelow (Index position) const noexcept;

    /** The lowest selected position, or the invalid index. */
    Index getFirst() const noexcept;
    /** The n-th selected position counting from 0; the invalid index when there are not that
        many or the size is 0. With nothing selected (and a size), n itself. */
    Index getSelected (Index n) const noexcept;
    /** The n-th position of [0, size) that is not selected, or the invalid index. */
    Index getUnselected (Index n) const noexcept;

    int getNumRanges() const noexcept { return static_cast<int> (runs.size()); }
    /** Range i as its first position and its length; both untouched for an index out of
        range. */
    void getRange (int i, Index& start, Index& length) const noexcept;
    /** Range i from its start to its end (exclusive); an empty range at 0 outside the list. */
    IndexRange getIndexRange (int i) const noexcept;

    /** The size is 0 or nothing is selected. */
    bool isEmpty() const noexcept { return size == 0 || runs.empty(); }

    /** Deselects everything; the size stays. */
    void clear() noexcept;
    void select (Index position);
    void deselect (Index position);
    /** Selects an unselected position (true) or deselects a selected one (false). */
    bool toggle (Index position);
    /** first to last inclusive; nothing when last is below first. */
    void selectRange (Index first, Index last);
    /** first to last inclusive; nothing when last is below first. */
    void deselectRange (Index first, Index last);
    /** Selects [0, size). */
    void selectAll();
    /** Selects exactly the unselected positions of [0, size); positions outside stay. */
    void invert();

    /** Adds every range of the other; the size becomes the larger one. */
    void unite (const IndexSelection& other);
    /** Keeps the positions selected in both; the size becomes the smaller one. */
    void intersect (const IndexSelection& other);

    /** Replaces the set's contents with the ranges as 32-bit positions. */
    void toSparseSet (juce::SparseSet<int>& set) const;

    /** Same size, same positions. */
    bool operator== (const IndexSelection& other) const noexcept;
    bool operator!= (const IndexSelection& other) const noexcept { return ! operator== (other); }

    juce::String serialize() const override;
    /** Reads the text form. A failed read answers false with the ranges as far as they were
        read (read into a temporary to keep a selection whole). */
    bool deserialize (TokenStream& tokens) override;

private:
    struct Run
    {
        std::int64_t start;
        std::int64_t end;

        bool operator== (const Run&) const noexcept = default;
    };

    void addRun (std::int64_t start, std::int64_t end);
    void removeRun (std::int64_t start, std::int64_t end);
    /** Rebuilds the running counts from run i on. */
    void recount (std::size_t from);
    /** Joins touching or overlapping runs of a list sorted by start, then recounts. */
    void setRuns (std::vector<Run> sorted);

    std::int64_t size = 0;
    std::vector<Run> runs;
    // countBefore[i]: selected positions in runs[0, i); one entry more than runs.
    std::vector<std::int64_t> countBefore { 0 };
};

/** The rows a filter removes from a source of a given size, with the mapping between
    positions in the filtered view and positions in the source. The removed positions are an
    IndexSelection of the source's size; every other position passes.

    Text form: "#} n = 10; filteredItems = #{ n = 10; { [ 2, 4 ] } }; }" (the removed positions
    as a selection).

    A value class, one thread at a time (normally the message thread). */
class IndexFilter : public Serializable
{
public:
    /** Nothing removed, no ids. */
    explicit IndexFilter (Index size = Index (0));
    IndexFilter (const IndexFilter& other);
    IndexFilter& operator= (const IndexFilter& other);

    /** The source position is removed. */
    bool isFiltered (Index position) const noexcept { return removed.contains (position); }

    Index getSize() const noexcept { return removed.getSize(); }
    void setSize (Index newSize) { removed.setSize (newSize); }

    /** The number of kept positions. */
    std::int64_t getCount() const noexcept { return removed.getUnselectedCount(); }
    /** The source position of the n-th kept row, or the invalid index. */
    Index toSourcePosition (Index n) const noexcept { return removed.getUnselected (n); }
    /** The number of kept positions before a kept source position; the invalid index for a
        removed position or one outside [0, size). */
    Index toFilteredPosition (Index position) const noexcept;

    int getNumFilteredRanges() const noexcept { return removed.getNumRanges(); }
    void getFilteredRange (int i, Index& start, Index& length) const noexcept { removed.getRange (i, start, length); }
    IndexRange getFilteredIndexRange (int i) const noexcept { return removed.getIndexRange (i); }

    void remove (Index position) { removed.select (position); }
    /** first to last inclusive. */
    void removeRange (Index first, Index last) { removed.selectRange (first, last); }
    /** Removes [0, size). */
    void removeAll() { removed.selectAll(); }
    /** Keeps everything. */
    void clear() noexcept { removed.clear(); }
    void invert() { removed.invert(); }

    /** Copies size and removed positions (not the ids). */
    void assign (const IndexFilter& other) { removed.assign (other.removed); }
    /** Exactly the selected positions pass. */
    void keepOnly (const IndexSelection& selection);
    /** A row passes only when it passes both filters; the size becomes the larger one. */
    void andWith (const IndexFilter& other) { removed.unite (other.removed); }
    /** A row passes when it passes either filter; the size becomes the smaller one. */
    void orWith (const IndexFilter& other) { removed.intersect (other.removed); }

    /** The removed positions as a selection of the source's size. */
    const IndexSelection& getFilteredItems() const noexcept { return removed; }

    /** Kept for the filter's owner; the filter never reads them. */
    const std::vector<Id>& getIds() const noexcept { return ids; }
    void setIds (const std::vector<Id>& newIds) { ids = newIds; }

    juce::String serialize() const override;
    /** Reads the text form; on failure answers false with the filter partly read. */
    bool deserialize (TokenStream& tokens) override;

private:
    IndexSelection removed;
    std::vector<Id> ids;
};

/** The data-flow port family whose value is an IndexSelection, with its text form. Message
    thread only. */
class IndexSelectionPort : public pipes::ConnectionPort<IndexSelection>
{
public:
    IndexSelectionPort() = default;

    /** Brings the port up to date and writes the selection's text form; true. */
    bool getValueAsString (juce::String& text) override;

    /** Reads a selection from the text into a temporary. On failure answers false, keeping the
        selection and telling nobody; otherwise takes its size and ranges and, with notify, tells
        the listeners. */
    bool setValueAsString (const juce::String& text, bool notify) override;
};

} // namespace lube
