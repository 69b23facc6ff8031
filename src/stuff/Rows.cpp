#include "stuff/Rows.h"

#include "stuff/Row.h"

#include "lube/types/IdSelection.h"
#include "lube/types/IndexSelection.h"

namespace stuff
{

Rows::~Rows() = default;

const lube::Value& Rows::getColumnValue (int position, lube::Id column) const
{
    const auto* row = getRow (position);
    return row != nullptr ? row->getValue (column) : Row::getUndefinedValue();
}

void Rows::getIds (const lube::IndexSelection& positions, lube::IdSelection& out) const
{
    out.clear();
    const auto size = getSize();

    for (std::int64_t k = 0; k < positions.getCount(); ++k)
    {
        const auto position = positions.getSelected (lube::Index (k)).getValue();

        if (position >= size)
            break; // selected positions ascend

        if (position < 0)
            continue;

        if (auto* row = getRow (static_cast<int> (position)))
            out.add (row->getId());
    }
}

void Rows::getIndexes (const lube::IdSelection& ids, lube::IndexSelection& out) const
{
    out.clear();
    out.setSize (lube::Index (getSize()));

    for (int i = 0; i < ids.size(); ++i)
        if (const auto index = getIndex (ids.getId (i)); index.isValid())
            out.select (index);
}

} // namespace stuff
