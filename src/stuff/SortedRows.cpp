#include "stuff/SortedRows.h"

#include "stuff/NodeRows.h"
#include "stuff/Row.h"
#include "stuff/ValueTexts.h"

#include "lube/types/IndexSelection.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace stuff
{

bool SortedTexts::holdFor (const Rows& rows, lube::Id sortColumn) const
{
    return source == &rows && column == sortColumn && root != nullptr && root->getChangeCount() == rootChanges
           && starts.size() == static_cast<std::size_t> (rows.getSize()) + 1 && ascii.size() + 1 == starts.size();
}

void SortOrder::clear()
{
    order.clear();
    inverse.clear();
    texts = nullptr;
}

void SortOrder::reset (int n)
{
    texts = nullptr;
    order.resize (static_cast<std::size_t> (std::max (0, n)));
    inverse.resize (order.size());

    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = inverse[i] = lube::Index (static_cast<std::int64_t> (i));
}

lube::Index SortOrder::toSource (int viewPosition) const
{
    return viewPosition >= 0 && viewPosition < size() ? order[static_cast<std::size_t> (viewPosition)] : lube::Index();
}

lube::Index SortOrder::toView (int sourcePosition) const
{
    return sourcePosition >= 0 && sourcePosition < static_cast<int> (inverse.size()) ? inverse[static_cast<std::size_t> (sourcePosition)]
                                                                                      : lube::Index();
}

void SortOrder::rebuildInverse()
{
    inverse.assign (order.size(), lube::Index());

    for (std::size_t p = 0; p < order.size(); ++p)
    {
        const auto s = order[p].getValue();

        if (s >= 0 && s < static_cast<std::int64_t> (inverse.size()))
            inverse[static_cast<std::size_t> (s)] = lube::Index (static_cast<std::int64_t> (p));
    }
}

//==============================================================================
FastRowAccess::FastRowAccess (Rows& rows, lube::Id column)
{
    // Counted before anything is read: a change meanwhile leaves the texts taken unused.
    if (const auto* root = rows.getRootRows())
        rootChanges = root->getChangeCount();

    const auto size = std::max (0, rows.getSize());
    values.reserve (static_cast<std::size_t> (size));

    for (int i = 0; i < size; ++i)
    {
        const auto* row = rows.getRow (i);
        values.push_back (row != nullptr ? &row->getValue (column) : nullptr);
    }

    takeKeys();
}

FastRowAccess::FastRowAccess (std::vector<const lube::Value*> columnValues) : values (std::move (columnValues))
{
    takeKeys();
}

std::vector<core::Ref<FastRowAccess>> FastRowAccess::readColumns (Rows& rows, const std::vector<lube::Id>& columns)
{
    // No column, nothing to read: the rows are not even visited.
    if (columns.empty())
        return {};

    const auto size = static_cast<std::size_t> (std::max (0, rows.getSize()));
    std::vector<std::vector<const lube::Value*>> read (columns.size());

    for (auto& column : read)
        column.reserve (size);

    for (std::size_t i = 0; i < size; ++i)
    {
        // Rows are objects of their own on the heap: the next ones are asked for ahead.
        if (i + 8 < size)
            __builtin_prefetch (rows.getRow (static_cast<int> (i + 8)));

        const auto* row = rows.getRow (static_cast<int> (i));

        for (std::size_t c = 0; c < columns.size(); ++c)
            read[c].push_back (row != nullptr ? &row->getValue (columns[c]) : nullptr);
    }

    std::vector<core::Ref<FastRowAccess>> accesses;

    for (auto& column : read)
        accesses.emplace_back (new FastRowAccess (std::move (column)));

    return accesses;
}

namespace
{
std::vector<const lube::Type*>& extraNumberTypes()
{
    static std::vector<const lube::Type*> types;
    return types;
}

bool isRealType (const lube::Type* type)
{
    return type == &lube::DoubleType::getInstance() || type == &lube::RelativeTimeType::getInstance()
           || type == &lube::RelativeTimeMsecType::getInstance() || type == &lube::SampleRateType::getInstance()
           || type == &lube::FloatType::getInstance();
}

bool isIntegerType (const lube::Type* type)
{
    return type == &lube::Int16Type::getInstance() || type == &lube::Int32Type::getInstance()
           || type == &lube::Int64Type::getInstance() || type == &lube::TimeType::getInstance()
           || type == &lube::TimeSecsType::getInstance() || type == &lube::DateType::getInstance()
           || type == &lube::DateAndTimeType::getInstance() || type == &lube::BytesType::getInstance();
}

/** NaNs equal each other and order after every number, as the double type orders them. */
bool realBefore (double x, double y)
{
    const bool xNaN = std::isnan (x), yNaN = std::isnan (y);

    if (xNaN || yNaN)
        return ! xNaN && yNaN;

    return x < y;
}

/** NaNs equal each other and order before every number, as the float type orders them (a
    track's gain is a float whose empty value is NaN). */
bool realBeforeNaNFirst (double x, double y)
{
    const bool xNaN = std::isnan (x), yNaN = std::isnan (y);

    if (xNaN || yNaN)
        return xNaN && ! yNaN;

    return x < y;
}

/** No row, no value, or a value of no type: these order before every value and equal each
    other, so that a column with gaps still sorts by a strict weak order. */
bool isBlank (const lube::Value* value)
{
    return value == nullptr || value->isUndefined();
}
} // namespace

void FastRowAccess::orderAsNumbers (const lube::Type& type)
{
    auto& types = extraNumberTypes();

    if (std::find (types.begin(), types.end(), &type) == types.end())
        types.push_back (&type);
}

void FastRowAccess::takeKeys()
{
    if (values.empty() || values.front() == nullptr)
        return;

    const auto* type = &values.front()->getType();

    for (const auto* value : values)
        if (value == nullptr || &value->getType() != type)
            return;

    const auto tag = values.front()->getData().getTag();

    for (const auto* value : values)
        if (value->getData().getTag() != tag)
            return;

    const auto extra = std::find (extraNumberTypes().begin(), extraNumberTypes().end(), type) != extraNumberTypes().end();

    if ((isRealType (type) || extra) && (tag == lube::ValueData::tagOf<double>() || tag == lube::ValueData::tagOf<float>()))
    {
        reals.reserve (values.size());

        for (const auto* value : values)
            reals.push_back (tag == lube::ValueData::tagOf<double>() ? value->getData().get<double>()
                                                                      : static_cast<double> (value->getData().get<float>()));

        nanFirst = tag == lube::ValueData::tagOf<float>();
        keys = Keys::reals;
        return;
    }

    if (isIntegerType (type) || extra)
    {
        std::int64_t (*read) (const lube::ValueData&) = nullptr;

        if (tag == lube::ValueData::tagOf<std::int64_t>())
            read = [] (const lube::ValueData& d) { return d.get<std::int64_t>(); };
        else if (tag == lube::ValueData::tagOf<std::int32_t>())
            read = [] (const lube::ValueData& d) { return static_cast<std::int64_t> (d.get<std::int32_t>()); };
        else if (tag == lube::ValueData::tagOf<std::int16_t>())
            read = [] (const lube::ValueData& d) { return static_cast<std::int64_t> (d.get<std::int16_t>()); };

        if (read == nullptr)
            return;

        integers.reserve (values.size());

        for (const auto* value : values)
            integers.push_back (read (value->getData()));

        keys = Keys::integers;
        return;
    }

    // Case-insensitive texts compare their upper-cased characters one by one, plain texts
    // their characters: both are the order of the character strings made here. The limited
    // insensitive texts (a collection track's name, artist, album, genre) compare as the
    // case-insensitive ones.
    const bool ignoreCase = type == &lube::CaseInsensitiveStringType::getInstance()
                            || dynamic_cast<const lube::LimitedInsensitiveStringType*> (type) != nullptr;

    if (! ignoreCase && type != &lube::StringType::getInstance())
        return;

    // Upper-cased as compareIgnoreCase does it, character by character; ASCII without a call.
    static const auto asciiUpper = []
    {
        std::array<char, 128> upper {};
        for (std::size_t c = 0; c < upper.size(); ++c)
            upper[c] = static_cast<char> (juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (c)));
        return upper;
    }();

    textStarts.reserve (values.size() + 1);
    textStarts.push_back (0);
    asciiTexts.reserve (values.size());

    bool tooLong = false;

    visitValuesReadingAhead (values, [&] (const lube::Value& value)
    {
        if (tooLong)
            return;

        const auto* utf8 = value.getString().toRawUTF8();
        bool ascii = true;

        for (const auto* p = utf8; *p != 0;)
        {
            if (static_cast<unsigned char> (*p) < 0x80)
            {
                textBytes.push_back (ignoreCase ? asciiUpper[static_cast<std::size_t> (*p)] : *p);
                ++p;
                continue;
            }

            ascii = false;

            juce::CharPointer_UTF8 character (p);
            const auto* next = (character + 1).getAddress();
            if (! ignoreCase)
            {
                textBytes.append (p, static_cast<std::size_t> (next - p));
            }
            else
            {
                char encoded[8] = {};
                juce::CharPointer_UTF8 out (encoded);
                out.write (juce::CharacterFunctions::toUpperCase (*character));
                textBytes.append (encoded, static_cast<std::size_t> (out.getAddress() - encoded));
            }
            p = next;
        }

        tooLong = textBytes.size() > std::numeric_limits<std::uint32_t>::max();
        textStarts.push_back (static_cast<std::uint32_t> (textBytes.size()));
        asciiTexts.push_back (ascii);
    });

    if (tooLong)
    {
        textBytes.clear();
        textStarts.clear();
        asciiTexts.clear();
        return;
    }

    keys = Keys::texts;
}

std::shared_ptr<const SortedTexts> FastRowAccess::takeTexts (Rows& rows, lube::Id column)
{
    auto* root = rows.getRootRows();

    if (keys != Keys::texts || root == nullptr)
        return nullptr;

    auto texts = std::make_shared<SortedTexts>();
    texts->source = &rows;
    texts->root = root;
    texts->rootChanges = rootChanges;
    texts->column = column;
    texts->bytes = std::move (textBytes);
    texts->starts = std::move (textStarts);
    texts->ascii = std::move (asciiTexts);
    textBytes.clear();
    textStarts.clear();
    asciiTexts.clear();
    keys = Keys::values;
    return texts;
}

int FastRowAccess::compareTexts (std::size_t a, std::size_t b) const
{
    const auto startA = textStarts[a], lengthA = textStarts[a + 1] - startA;
    const auto startB = textStarts[b], lengthB = textStarts[b + 1] - startB;
    if (const int order = std::memcmp (textBytes.data() + startA, textBytes.data() + startB, std::min (lengthA, lengthB)); order != 0)
        return order;
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

bool FastRowAccess::isBefore (std::size_t a, std::size_t b) const
{
    switch (keys)
    {
        case Keys::reals: return nanFirst ? realBeforeNaNFirst (reals[a], reals[b]) : realBefore (reals[a], reals[b]);
        case Keys::integers: return integers[a] < integers[b];
        case Keys::texts: return compareTexts (a, b) < 0;
        case Keys::values: break;
    }

    const auto* valueA = getValue (a);
    const auto* valueB = getValue (b);
    const bool blankA = isBlank (valueA), blankB = isBlank (valueB);

    if (blankA || blankB)
        return blankA && ! blankB;

    return *valueA < *valueB;
}

namespace
{
template <typename Key, typename Before>
void sortPairs (const std::vector<Key>& keys, std::vector<lube::Index>& order, bool ascending, Before before)
{
    std::vector<std::pair<const Key*, std::int64_t>> pairs;
    pairs.reserve (order.size());

    for (const auto& position : order)
        pairs.emplace_back (&keys[static_cast<std::size_t> (position.getValue())], position.getValue());

    // Stable, so that rows equal in this key keep the order they came in: a sort by several
    // keys sorts by each from the last to the first.
    if (ascending)
        std::stable_sort (pairs.begin(), pairs.end(), [&before] (const auto& a, const auto& b) { return before (*a.first, *b.first); });
    else
        std::stable_sort (pairs.begin(), pairs.end(), [&before] (const auto& a, const auto& b) { return before (*b.first, *a.first); });

    for (std::size_t p = 0; p < pairs.size(); ++p)
        order[p] = lube::Index (pairs[p].second);
}
} // namespace

void FastRowAccess::sortTexts (std::vector<lube::Index>& order, bool ascending) const
{
    // Each entry carries its text's first eight bytes as one big-endian number: most
    // comparisons end there, without reaching the texts.
    struct Entry
    {
        std::uint64_t prefix;
        std::uint32_t position;
    };
    std::vector<Entry> entries;
    entries.reserve (order.size());

    for (const auto& position : order)
    {
        const auto p = static_cast<std::size_t> (position.getValue());
        const auto start = textStarts[p], length = std::min<std::uint32_t> (textStarts[p + 1] - start, 8);
        std::uint64_t prefix = 0;
        for (std::uint32_t i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (i < length ? static_cast<unsigned char> (textBytes[start + i]) : 0u);
        entries.push_back ({ prefix, static_cast<std::uint32_t> (p) });
    }

    const auto before = [this] (const Entry& a, const Entry& b)
    {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return compareTexts (a.position, b.position) < 0;
    };

    if (ascending)
        std::stable_sort (entries.begin(), entries.end(), before);
    else
        std::stable_sort (entries.begin(), entries.end(), [&before] (const Entry& a, const Entry& b) { return before (b, a); });

    for (std::size_t p = 0; p < entries.size(); ++p)
        order[p] = lube::Index (static_cast<std::int64_t> (entries[p].position));
}

bool FastRowAccess::sortByKeys (std::vector<lube::Index>& order, bool ascending) const
{
    if (keys == Keys::values || order.size() != values.size())
        return false;

    switch (keys)
    {
        case Keys::reals:
            if (nanFirst)
                sortPairs (reals, order, ascending, realBeforeNaNFirst);
            else
                sortPairs (reals, order, ascending, realBefore);
            break;
        case Keys::integers: sortPairs (integers, order, ascending, std::less<std::int64_t>()); break;
        case Keys::texts: sortTexts (order, ascending); break;
        case Keys::values: break;
    }

    return true;
}

bool RowComparator::operator() (lube::Index a, lube::Index b) const
{
    const auto positionA = static_cast<std::size_t> (a.getValue());
    const auto positionB = static_cast<std::size_t> (b.getValue());
    return ascending ? access->isBefore (positionA, positionB) : access->isBefore (positionB, positionA);
}

RowComparator makeRowComparator (lube::Id column, Rows& rows, bool ascending)
{
    return { column, ascending, new FastRowAccess (rows, column) };
}

void sortRowsWith (SortOrder& sortOrder, const RowComparator& comparator)
{
    if (comparator.access != nullptr && comparator.access->sortByKeys (sortOrder.order, comparator.ascending))
    {
        sortOrder.rebuildInverse();
        return;
    }

    // Stable: rows equal in the column keep their order. The sort copies its comparison
    // often; a reference keeps the shared access's count still.
    std::stable_sort (sortOrder.order.begin(), sortOrder.order.end(),
                      [&comparator] (lube::Index a, lube::Index b) { return comparator (a, b); });
    sortOrder.rebuildInverse();
}

//==============================================================================
bool RowsComparator::operator() (lube::Index a, lube::Index b) const
{
    const auto positionA = static_cast<std::size_t> (a.getValue());
    const auto positionB = static_cast<std::size_t> (b.getValue());
    const auto first = ascending ? positionA : positionB;
    const auto second = ascending ? positionB : positionA;

    // The first column in which the two rows differ decides; rows equal in every column are
    // not before each other in either direction.
    for (const auto& access : accesses)
    {
        if (access->isBefore (first, second))
            return true;

        if (access->isBefore (second, first))
            return false;
    }

    return false;
}

RowsComparator makeRowsComparator (const std::vector<lube::Id>& columns, Rows& rows, bool ascending)
{
    RowsComparator comparator;
    comparator.columns = columns;
    comparator.columnCount = static_cast<int> (columns.size());
    comparator.ascending = ascending;

    comparator.accesses = FastRowAccess::readColumns (rows, columns);
    return comparator;
}

void sortRowsWith (SortOrder& sortOrder, const RowsComparator& comparator)
{
    auto& order = sortOrder.order;
    const auto& accesses = comparator.accesses;

    if (accesses.empty())
    {
        sortOrder.rebuildInverse();
        return;
    }

    const auto keyed = std::all_of (accesses.begin(), accesses.end(), [] (const core::Ref<FastRowAccess>& access) { return access->hasKeys(); });

    if (! keyed || ! accesses.front()->sortByKeys (order, comparator.ascending))
    {
        std::stable_sort (order.begin(), order.end(), [&comparator] (lube::Index a, lube::Index b) { return comparator (a, b); });
        sortOrder.rebuildInverse();
        return;
    }

    // The first column's keys sorted the whole order; each run of rows equal in it is then
    // ordered by the further columns, which costs far less than a second sort of every row.
    const auto& first = *accesses.front();
    const auto position = [] (lube::Index p) { return static_cast<std::size_t> (p.getValue()); };
    const auto sameFirst = [&] (lube::Index a, lube::Index b)
    { return ! first.isBefore (position (a), position (b)) && ! first.isBefore (position (b), position (a)); };
    const auto byTheRest = [&] (lube::Index a, lube::Index b)
    {
        const auto x = position (comparator.ascending ? a : b), y = position (comparator.ascending ? b : a);

        for (std::size_t c = 1; c < accesses.size(); ++c)
        {
            if (accesses[c]->isBefore (x, y))
                return true;

            if (accesses[c]->isBefore (y, x))
                return false;
        }

        return false;
    };

    if (accesses.size() > 1)
    {
        for (auto runStart = order.begin(); runStart != order.end();)
        {
            auto runEnd = runStart + 1;

            while (runEnd != order.end() && sameFirst (*runStart, *runEnd))
                ++runEnd;

            if (runEnd - runStart > 1)
                std::stable_sort (runStart, runEnd, byTheRest);

            runStart = runEnd;
        }
    }

    sortOrder.rebuildInverse();
}

//==============================================================================
SortedRows::SortedRows (const core::Ref<Rows>& sourceRows, SortOrder* order) : RowsView (sourceRows), sortOrder (order)
{
    jassert (sortOrder != nullptr);
    sortOrder->clear();
    sortOrder->reset (sourceRows->getSize());
}

SortedRows::~SortedRows() = default;

Row* SortedRows::getRow (int position) const
{
    const auto s = sortOrder->toSource (position);
    return s.isValid() ? source->getRow (static_cast<int> (s.getValue())) : nullptr;
}

lube::Index SortedRows::getIndex (lube::Id id) const
{
    const auto s = source->getIndex (id);
    return s.isValid() ? sortOrder->toView (static_cast<int> (s.getValue())) : lube::Index();
}

void SortedRows::fromRootSelection (const lube::IndexSelection& rootPositions, lube::IndexSelection& out) const
{
    lube::IndexSelection sourcePositions;
    source->fromRootSelection (rootPositions, sourcePositions);

    out.clear();
    out.setSize (lube::Index (source->getSize()));

    for (std::int64_t k = 0; k < sourcePositions.getCount(); ++k)
    {
        const auto v = sortOrder->toView (static_cast<int> (sourcePositions.getSelected (lube::Index (k)).getValue()));

        if (v.isValid())
            out.select (v);
    }
}

void SortedRows::toRootSelection (const lube::IndexSelection& ownPositions, lube::IndexSelection& out) const
{
    const auto size = static_cast<std::int64_t> (getSize());
    const auto count = ownPositions.getCount();
    lube::IndexSelection sourcePositions { lube::Index (size) };

    if (count == size || count > size / 2)
    {
        sourcePositions.selectAll();

        if (count != size)
            for (std::int64_t p = 0; p < size; ++p)
                if (! ownPositions.contains (lube::Index (p)))
                    if (const auto s = sortOrder->toSource (static_cast<int> (p)); s.isValid())
                        sourcePositions.deselect (s);
    }
    else
    {
        for (std::int64_t k = 0; k < count; ++k)
            if (const auto s = sortOrder->toSource (static_cast<int> (ownPositions.getSelected (lube::Index (k)).getValue())); s.isValid())
                sourcePositions.select (s);
    }

    source->toRootSelection (sourcePositions, out);
}

} // namespace stuff
