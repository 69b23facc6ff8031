#pragma once

#include "stuff/RowsView.h"

#include "lube/Index.h"

#include <memory>
#include <string>
#include <vector>

namespace stuff
{

class NodeRows;

/** The texts of the column a sort ordered by, as the sort compared them, by source position:
    row p's are bytes[starts[p]] to bytes[starts[p + 1]], its characters' UTF-8, upper-cased
    when the column's type ignores case. Kept after the sort for searches of the order shown
    (the table's type-ahead), which may use them while the root reports no change. */
struct SortedTexts
{
    const Rows* source = nullptr;
    const NodeRows* root = nullptr;
    std::uint64_t rootChanges = 0;
    lube::Id column;
    std::string bytes;
    std::vector<std::uint32_t> starts;
    /** Whether row p's text is ASCII alone: upper-casing kept every character's lower case. */
    std::vector<bool> ascii;

    /** Whether the texts are still those of source's rows in column. */
    bool holdFor (const Rows& rows, lube::Id sortColumn) const;
};

/** A permutation of positions: order maps view positions to source positions, inverse the
    other way. */
class SortOrder
{
public:
    void clear();
    /** The identity over n positions. */
    void reset (int n);
    int size() const noexcept { return static_cast<int> (order.size()); }
    lube::Index toSource (int viewPosition) const;
    lube::Index toView (int sourcePosition) const;
    void rebuildInverse();

    std::vector<lube::Index> order;
    std::vector<lube::Index> inverse;
    /** The texts of the last sort by one text column, or null. */
    std::shared_ptr<const SortedTexts> texts;
};

/** The value of one column at every position of a set, read once for the duration of one sort
    (n look-ups instead of two per comparison). When every value is of one plain number or text
    type whose order is known, the sort keys are taken out of the values once (the number, or
    the text's characters, upper-cased for the case-insensitive text), which orders exactly as
    the values' own comparison but without a call through the type per comparison. The values
    are borrowed: the set holds its rows, and they hold their values, meanwhile. */
class FastRowAccess : public core::RefCounted
{
public:
    FastRowAccess (Rows& rows, lube::Id column);

    /** One access per column, each row read once for all of them. */
    static std::vector<core::Ref<FastRowAccess>> readColumns (Rows& rows, const std::vector<lube::Id>& columns);

    /** Null for a position without a row. */
    const lube::Value* getValue (std::size_t position) const { return position < values.size() ? values[position] : nullptr; }

    /** Whether the value at a orders before the value at b; a missing row first. */
    bool isBefore (std::size_t a, std::size_t b) const;

    /** With keys taken: sorts the positions by them next to each other (no look-up through the
        position per comparison) and answers true; false leaves the order to a comparator. */
    bool sortByKeys (std::vector<lube::Index>& order, bool ascending) const;

    /** Whether the sort keys were taken (sortByKeys can sort). */
    bool hasKeys() const noexcept { return keys != Keys::values; }
    /** The number of positions read. */
    std::size_t size() const noexcept { return values.size(); }

    /** With text keys taken: hands them over, with what they were read from (the access has no
        keys afterwards); null otherwise. */
    std::shared_ptr<const SortedTexts> takeTexts (Rows& rows, lube::Id column);

    /** Types outside the lube library (a tempo, a rating) whose values order as plain numbers
        of their payload: registered once at start-up, on the message thread. */
    static void orderAsNumbers (const lube::Type& type);

private:
    explicit FastRowAccess (std::vector<const lube::Value*> columnValues);

    enum class Keys
    {
        values,
        reals,
        integers,
        texts
    };

    void takeKeys();

    std::vector<const lube::Value*> values;
    Keys keys = Keys::values;
    std::vector<double> reals;
    std::vector<std::int64_t> integers;
    /** Real keys of a float column order NaN first, as the float type does; a double
        column's NaNs come last, as the double type orders them. */
    bool nanFirst = false;
    /** Each text as the UTF-8 bytes of its characters (upper-cased when its type ignores case):
        UTF-8 orders as the code points it encodes, so bytes compare as the texts do. Row p's
        bytes are textBytes[textStarts[p]] to textBytes[textStarts[p + 1]]. */
    std::string textBytes;
    std::vector<std::uint32_t> textStarts;
    std::vector<bool> asciiTexts;
    /** The root's change count when the values were read (rows without a root: 0). */
    std::uint64_t rootChanges = 0;

    int compareTexts (std::size_t a, std::size_t b) const;
    void sortTexts (std::vector<lube::Index>& order, bool ascending) const;
};

/** Orders source positions by one column's values; copies share the row access. */
struct RowComparator
{
    lube::Id column;
    bool ascending = true;
    core::Ref<FastRowAccess> access;

    bool operator() (lube::Index a, lube::Index b) const;
};

RowComparator makeRowComparator (lube::Id column, Rows& rows, bool ascending);

/** Sorts the order with the comparator and rebuilds the inverse. The sort is stable: rows
    with equal values keep the order they had. Values of no type (and positions without a row)
    come first and equal each other; descending is the mirror image of ascending. */
void sortRowsWith (SortOrder& sortOrder, const RowComparator& comparator);

/** Orders source positions by several columns: the first column in which two rows differ
    decides, in priority order. Copies share the row accesses. */
struct RowsComparator
{
    std::vector<lube::Id> columns;
    int columnCount = 0;
    bool ascending = true;
    std::vector<core::Ref<FastRowAccess>> accesses;

    bool operator() (lube::Index a, lube::Index b) const;
};

RowsComparator makeRowsComparator (const std::vector<lube::Id>& columns, Rows& rows, bool ascending);

/** Sorts the order by the columns, stably, and rebuilds the inverse. */
void sortRowsWith (SortOrder& sortOrder, const RowsComparator& comparator);

/** Every source row, through a permutation that it does not own: the sort filter that made the
    view keeps the order for as long as the view exists. */
class SortedRows : public RowsView
{
public:
    /** Resets the order to the identity over the source. */
    SortedRows (const core::Ref<Rows>& source, SortOrder* order);
    ~SortedRows() override;

    int getSize() const override { return source->getSize(); }
    Row* getRow (int position) const override;
    lube::Index getIndex (lube::Id id) const override;
    void fromRootSelection (const lube::IndexSelection& rootPositions, lube::IndexSelection& out) const override;
    void toRootSelection (const lube::IndexSelection& ownPositions, lube::IndexSelection& out) const override;

    const SortOrder& getSortOrder() const noexcept { return *sortOrder; }

private:
    SortOrder* sortOrder;
};

} // namespace stuff
