#include "stuff/SortedRows.h"

#include "stuff/Row.h"

#include "lube/types/IndexSelection.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"

#include <algorithm>
#include <cmath>

namespace stuff
{

void SortOrder::clear()
{
    order.clear();
    inverse.clear();
}

void SortOrder::reset (int n)
{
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
    const auto size = std::max (0, rows.getSize());
    values.reserve (static_cast<std::size_t> (size));

    for (int i = 0; i < size; ++i)
    {
        const auto* row = rows.getRow (i);
        values.push_back (row != nullptr ? &row->getValue (column) : nullptr);
    }

    takeKeys();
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
    // their characters: both are the order of the character strings made here.
    const bool ignoreCase = type == &lube::CaseInsensitiveStringType::getInstance();

    if (! ignoreCase && type != &lube::StringType::getInstance())
        return;

    texts.reserve (values.size());

    for (const auto* value : values)
    {
        std::u32string key;
        const auto& text = value->getString();
        key.reserve (static_cast<std::size_t> (text.length()));

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            key.push_back (static_cast<char32_t> (ignoreCase ? juce::CharacterFunctions::toUpperCase (c) : c));
        }

        texts.push_back (std::move (key));
    }

    keys = Keys::texts;
}

bool FastRowAccess::isBefore (std::size_t a, std::size_t b) const
{
    switch (keys)
    {
        case Keys::reals: return realBefore (reals[a], reals[b]);
        case Keys::integers: return integers[a] < integers[b];
        case Keys::texts: return texts[a] < texts[b];
        case Keys::values: break;
    }

    const auto* valueA = getValue (a);
    const auto* valueB = getValue (b);

    // A missing row sorts first, whichever the direction, so the order stays strict.
    if (valueA == nullptr || valueB == nullptr)
        return valueA == nullptr && valueB != nullptr;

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

    if (ascending)
        std::sort (pairs.begin(), pairs.end(), [&before] (const auto& a, const auto& b) { return before (*a.first, *b.first); });
    else
        std::sort (pairs.begin(), pairs.end(), [&before] (const auto& a, const auto& b) { return before (*b.first, *a.first); });

    for (std::size_t p = 0; p < pairs.size(); ++p)
        order[p] = lube::Index (pairs[p].second);
}
} // namespace

bool FastRowAccess::sortByKeys (std::vector<lube::Index>& order, bool ascending) const
{
    if (keys == Keys::values || order.size() != values.size())
        return false;

    switch (keys)
    {
        case Keys::reals: sortPairs (reals, order, ascending, realBefore); break;
        case Keys::integers: sortPairs (integers, order, ascending, std::less<std::int64_t>()); break;
        case Keys::texts: sortPairs (texts, order, ascending, std::less<std::u32string>()); break;
        case Keys::values: break;
    }

    return true;
}

bool RowComparator::operator() (lube::Index a, lube::Index b) const
{
    const auto positionA = static_cast<std::size_t> (a.getValue());
    const auto positionB = static_cast<std::size_t> (b.getValue());

    if (! ascending && access->getValue (positionA) != nullptr && access->getValue (positionB) != nullptr)
        return access->isBefore (positionB, positionA);

    return access->isBefore (positionA, positionB);
}

RowComparator makeRowComparator (lube::Id column, Rows& rows, bool ascending)
{
    return { column, ascending, new FastRowAccess (rows, column) };
}

void sortRowsWith (SortOrder& sortOrder, const RowComparator& comparator)
{
    // std::sort is the introspective sort: quick-sort partitions, heap sort when the depth runs
    // out, insertion sort for small pieces; equal values end in no given order.
    if (comparator.access != nullptr && comparator.access->sortByKeys (sortOrder.order, comparator.ascending))
    {
        sortOrder.rebuildInverse();
        return;
    }

    // The sort copies its comparison often; a reference keeps the shared access's count still.
    std::sort (sortOrder.order.begin(), sortOrder.order.end(),
               [&comparator] (lube::Index a, lube::Index b) { return comparator (a, b); });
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
