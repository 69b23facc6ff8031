#include "lube/types/IndexSelection.h"

#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/types/NumericTypes.h"

#include <algorithm>
#include <limits>

namespace lube
{

namespace
{
constexpr std::int64_t beyondAll = std::numeric_limits<std::int64_t>::max();

/** An integer token read as the numeric type T reads it. */
template <class T>
bool readInteger (TokenStream& tokens, std::int64_t& number)
{
    ValueData data;

    if (! T::getInstance().deserialize (data, tokens))
        return false;

    number = static_cast<std::int64_t> (data.get<typename T::ValueType>());
    return true;
}

/** "[" first "," last "]" */
bool readRange (TokenStream& tokens, std::int64_t& first, std::int64_t& last)
{
    return tokens.acceptToken (ValueScanner::openBracket) && readInteger<Int64Type> (tokens, first)
           && tokens.acceptToken (ValueScanner::comma) && readInteger<Int64Type> (tokens, last)
           && tokens.acceptToken (ValueScanner::closeBracket);
}
} // namespace

//==============================================================================
IndexSelection::IndexSelection (Index initialSize) : size (initialSize.getValue())
{
}

IndexSelection::IndexSelection (const IndexFilter& filter)
{
    assignKeptOf (filter);
}

IndexSelection::IndexSelection (const IndexSelection& other)
    : core::RefCounted(),
      Object (other),
      ObjectInterface(),
      Serializable(),
      size (other.size),
      runs (other.runs),
      countBefore (other.countBefore)
{
}

IndexSelection& IndexSelection::operator= (const IndexSelection& other)
{
    assign (other);
    return *this;
}

void IndexSelection::assign (const IndexSelection& other)
{
    if (this == &other)
        return;

    size = other.size;
    runs = other.runs;
    countBefore = other.countBefore;
}

void IndexSelection::assignKeptOf (const IndexFilter& filter)
{
    const auto& removed = filter.getFilteredItems();
    std::vector<Run> kept;
    std::int64_t cursor = 0;

    for (const auto& run : removed.runs)
    {
        if (run.end <= 0 || run.start >= removed.size)
            continue;

        if (run.start > cursor)
            kept.push_back ({ cursor, run.start });

        cursor = std::max (cursor, run.end);
    }

    if (cursor < removed.size)
        kept.push_back ({ cursor, removed.size });

    size = removed.size;
    setRuns (std::move (kept));
}

void IndexSelection::setSize (Index newSize)
{
    if (newSize.getValue() < size)
        removeRun (newSize.getValue(), beyondAll);

    size = newSize.getValue();
}

bool IndexSelection::contains (Index position) const noexcept
{
    const auto p = position.getValue();
    const auto after = std::partition_point (runs.begin(), runs.end(), [p] (const Run& r) { return r.start <= p; });
    return after != runs.begin() && std::prev (after)->end > p;
}

std::int64_t IndexSelection::getUnselectedCount() const noexcept
{
    return runs.empty() ? size : size - getCount();
}

std::int64_t IndexSelection::countSelectedBelow (Index position) const noexcept
{
    const auto p = position.getValue();
    const auto after = std::partition_point (runs.begin(), runs.end(), [p] (const Run& r) { return r.start < p; });
    const auto k = static_cast<std::size_t> (after - runs.begin());

    if (k == 0)
        return 0;

    const auto& last = runs[k - 1];
    return countBefore[k] - (last.end > p ? last.end - p : 0);
}

Index IndexSelection::getFirst() const noexcept
{
    return runs.empty() ? Index() : Index (runs.front().start);
}

Index IndexSelection::getSelected (Index n) const noexcept
{
    if (size == 0)
        return {};

    const auto wanted = n.getValue();

    if (runs.empty())
        return n;

    if (wanted < 0 || wanted >= getCount())
        return {};

    // The first run whose running count passes n holds it.
    const auto after = std::upper_bound (countBefore.begin() + 1, countBefore.end(), wanted);
    const auto i = static_cast<std::size_t> (after - (countBefore.begin() + 1));
    return Index (runs[i].start + (wanted - countBefore[i]));
}

Index IndexSelection::getUnselected (Index n) const noexcept
{
    const auto wanted = n.getValue();

    if (wanted < 0)
        return {};

    // Unselected positions of [0, start) before each run; it never decreases from run to run.
    const auto selectedBelowZero = countSelectedBelow (Index (0));
    const auto unselectedBefore = [&] (std::size_t i)
    {
        const auto& run = runs[i];
        return run.start <= 0 ? std::int64_t { 0 } : run.start - (countBefore[i] - selectedBelowZero);
    };

    std::size_t lo = 0, hi = runs.size();

    while (lo < hi)
    {
        const auto mid = lo + (hi - lo) / 2;

        if (unselectedBefore (mid) <= wanted)
            lo = mid + 1;
        else
            hi = mid;
    }

    // The position lies in the gap after the last run with at most n unselected positions before
    // it, or before the first run.
    const auto position = lo == 0 ? wanted : std::max (runs[lo - 1].end, std::int64_t { 0 }) + (wanted - unselectedBefore (lo - 1));
    return position < size ? Index (position) : Index();
}

void IndexSelection::getRange (int i, Index& start, Index& length) const noexcept
{
    if (i < 0 || i >= getNumRanges())
        return;

    const auto& run = runs[static_cast<std::size_t> (i)];
    start = Index (run.start);
    length = Index (run.end - run.start);
}

IndexRange IndexSelection::getIndexRange (int i) const noexcept
{
    if (i < 0 || i >= getNumRanges())
        return { Index (0), Index (0) };

    const auto& run = runs[static_cast<std::size_t> (i)];
    return { Index (run.start), Index (run.end) };
}

void IndexSelection::clear() noexcept
{
    runs.clear();
    countBefore.assign (1, 0);
}

void IndexSelection::select (Index position)
{
    addRun (position.getValue(), position.getValue() + 1);
}

void IndexSelection::deselect (Index position)
{
    removeRun (position.getValue(), position.getValue() + 1);
}

bool IndexSelection::toggle (Index position)
{
    if (contains (position))
    {
        deselect (position);
        return false;
    }

    select (position);
    return true;
}

void IndexSelection::selectRange (Index first, Index last)
{
    if (last >= first)
        addRun (first.getValue(), last.getValue() + 1);
}

void IndexSelection::deselectRange (Index first, Index last)
{
    if (last >= first)
        removeRun (first.getValue(), last.getValue() + 1);
}

void IndexSelection::selectAll()
{
    addRun (0, size);
}

void IndexSelection::invert()
{
    std::vector<Run> result;
    result.reserve (runs.size() + 2);
    std::int64_t cursor = 0;

    for (const auto& run : runs)
        if (run.start < 0)
            result.push_back ({ run.start, std::min (run.end, std::int64_t { 0 }) });

    for (const auto& run : runs)
    {
        if (run.end <= 0 || run.start >= size)
            continue;

        if (run.start > cursor)
            result.push_back ({ cursor, run.start });

        cursor = std::min (run.end, size);
    }

    if (cursor < size)
        result.push_back ({ cursor, size });

    for (const auto& run : runs)
        if (run.end > size)
            result.push_back ({ std::max (run.start, size), run.end });

    setRuns (std::move (result));
}

void IndexSelection::unite (const IndexSelection& other)
{
    std::vector<Run> merged;
    merged.reserve (runs.size() + other.runs.size());
    std::merge (runs.begin(), runs.end(), other.runs.begin(), other.runs.end(), std::back_inserter (merged),
                [] (const Run& a, const Run& b) { return a.start < b.start; });

    size = std::max (size, other.size);
    setRuns (std::move (merged));
}

void IndexSelection::intersect (const IndexSelection& other)
{
    std::vector<Run> common;
    std::size_t i = 0, j = 0;

    while (i < runs.size() && j < other.runs.size())
    {
        const auto start = std::max (runs[i].start, other.runs[j].start);
        const auto end = std::min (runs[i].end, other.runs[j].end);

        if (start < end)
            common.push_back ({ start, end });

        if (runs[i].end < other.runs[j].end)
            ++i;
        else
            ++j;
    }

    size = std::min (size, other.size);
    setRuns (std::move (common));
}

void IndexSelection::toSparseSet (juce::SparseSet<int>& set) const
{
    set.clear();

    if (runs.empty())
        return;

    // JUCE's set sorts itself after every added range (quadratic for a selection of every
    // other row), but splits its last range in constant time: add the whole span, then cut
    // the gaps out from the lowest up.
    set.addRange ({ static_cast<int> (runs.front().start), static_cast<int> (runs.back().end) });

    for (std::size_t i = 1; i < runs.size(); ++i)
        set.removeRange ({ static_cast<int> (runs[i - 1].end), static_cast<int> (runs[i].start) });
}

bool IndexSelection::operator== (const IndexSelection& other) const noexcept
{
    return size == other.size && runs == other.runs;
}

juce::String IndexSelection::serialize() const
{
    juce::String text ("#{ n = ");
    text << size << "; { ";

    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        if (i > 0)
            text << ", ";

        text << "[ " << runs[i].start << ", " << (runs[i].end - 1) << " ]";
    }

    return text + " } }";
}

bool IndexSelection::deserialize (TokenStream& tokens)
{
    if (! tokens.acceptToken (ValueScanner::hashOpenBrace))
        return false;

    clear();
    std::int64_t newSize = 0;

    if (! (tokens.acceptToken (ValueScanner::n) && tokens.acceptToken (ValueScanner::equals)
           && readInteger<Int32Type> (tokens, newSize) && tokens.acceptToken (ValueScanner::semicolon)))
        return false;

    size = newSize;

    if (! tokens.acceptToken (ValueScanner::openBrace))
        return false;

    if (tokens.peek() == ValueScanner::openBracket)
    {
        do
        {
            std::int64_t first = 0, last = 0;

            if (! readRange (tokens, first, last))
                return false;

            selectRange (Index (first), Index (last));
        } while (tokens.acceptToken (ValueScanner::comma));
    }

    return tokens.acceptToken (ValueScanner::closeBrace) && tokens.acceptToken (ValueScanner::closeBrace);
}

void IndexSelection::addRun (std::int64_t start, std::int64_t end)
{
    if (start >= end)
        return;

    // Runs added in order (a filter's refused positions, run after run) go on the end.
    if (runs.empty() || start > runs.back().end)
    {
        runs.push_back ({ start, end });
        countBefore.push_back (countBefore.back() + (end - start));
        return;
    }

    // Runs from the first one reaching start to the last one beginning at or before end touch
    // or overlap the new one, and merge with it.
    const auto first = std::partition_point (runs.begin(), runs.end(), [start] (const Run& r) { return r.end < start; });
    const auto last = std::partition_point (first, runs.end(), [end] (const Run& r) { return r.start <= end; });
    const auto from = static_cast<std::size_t> (first - runs.begin());

    if (first == last)
    {
        runs.insert (first, { start, end });
    }
    else
    {
        first->start = std::min (first->start, start);
        first->end = std::max (std::prev (last)->end, end);
        runs.erase (std::next (first), last);
    }

    recount (from);
}

void IndexSelection::removeRun (std::int64_t start, std::int64_t end)
{
    if (start >= end)
        return;

    const auto first = std::partition_point (runs.begin(), runs.end(), [start] (const Run& r) { return r.end <= start; });
    const auto last = std::partition_point (first, runs.end(), [end] (const Run& r) { return r.start < end; });

    if (first == last)
        return;

    const auto from = static_cast<std::size_t> (first - runs.begin());
    Run pieces[2];
    int numPieces = 0;

    if (first->start < start)
        pieces[numPieces++] = { first->start, start };

    if (std::prev (last)->end > end)
        pieces[numPieces++] = { end, std::prev (last)->end };

    const auto at = runs.erase (first, last);
    runs.insert (at, pieces, pieces + numPieces);
    recount (from);
}

void IndexSelection::recount (std::size_t from)
{
    countBefore.resize (runs.size() + 1);

    for (auto i = from; i < runs.size(); ++i)
        countBefore[i + 1] = countBefore[i] + (runs[i].end - runs[i].start);
}

void IndexSelection::setRuns (std::vector<Run> sorted)
{
    runs.clear();

    for (const auto& run : sorted)
    {
        if (run.start >= run.end)
            continue;

        if (! runs.empty() && run.start <= runs.back().end)
            runs.back().end = std::max (runs.back().end, run.end);
        else
            runs.push_back (run);
    }

    countBefore.assign (1, 0);
    recount (0);
}

//==============================================================================
IndexFilter::IndexFilter (Index initialSize) : removed (initialSize)
{
}

IndexFilter::IndexFilter (const IndexFilter& other)
    : core::RefCounted(),
      Object (other),
      ObjectInterface(),
      Serializable(),
      removed (other.removed),
      ids (other.ids)
{
}

IndexFilter& IndexFilter::operator= (const IndexFilter& other)
{
    removed = other.removed;
    ids = other.ids;
    return *this;
}

Index IndexFilter::toFilteredPosition (Index position) const noexcept
{
    const auto p = position.getValue();

    if (p < 0 || p >= getSize().getValue() || removed.contains (position))
        return {};

    return Index (p - (removed.countSelectedBelow (position) - removed.countSelectedBelow (Index (0))));
}

void IndexFilter::keepOnly (const IndexSelection& selection)
{
    removed.assign (selection);
    removed.invert();
}

juce::String IndexFilter::serialize() const
{
    juce::String text ("#} n = ");
    text << getSize().getValue() << "; filteredItems = " << removed.serialize() << "; }";
    return text;
}

bool IndexFilter::deserialize (TokenStream& tokens)
{
    if (! tokens.acceptToken (ValueScanner::hashCloseBrace))
        return false;

    removed.clear();
    std::int64_t newSize = 0;

    if (! (tokens.acceptToken (ValueScanner::n) && tokens.acceptToken (ValueScanner::equals)
           && readInteger<Int32Type> (tokens, newSize) && tokens.acceptToken (ValueScanner::semicolon)))
        return false;

    if (tokens.peek() != ValueScanner::identifier)
        return false;

    juce::String name;
    tokens.next (name);
    IndexSelection items;

    if (name != "filteredItems" || ! tokens.acceptToken (ValueScanner::equals) || ! items.deserialize (tokens))
        return false;

    removed.assign (items);
    removed.setSize (Index (newSize));

    return tokens.acceptToken (ValueScanner::semicolon) && tokens.acceptToken (ValueScanner::closeBrace);
}

//==============================================================================
bool IndexSelectionPort::getValueAsString (juce::String& text)
{
    update();
    text = value.serialize();
    return true;
}

bool IndexSelectionPort::setValueAsString (const juce::String& text, bool notify)
{
    StringTextSource source (text);
    TokenStream tokens (source, ValueScanner::getInstance());
    IndexSelection parsed;

    if (! parsed.deserialize (tokens))
        return false;

    value.assign (parsed);

    if (notify)
        notifyChanged();

    return true;
}

} // namespace lube
