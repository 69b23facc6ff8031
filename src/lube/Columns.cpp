#include "lube/Columns.h"

namespace lube
{

Columns::~Columns() = default;

const Value* Columns::getColumnValue (Id id) const
{
    const auto column = registry.getById (id);
    return column != nullptr ? &column->getValue() : nullptr;
}

Column* Columns::getColumnAt (int position) const
{
    return position >= 0 ? registry.getAt (static_cast<std::size_t> (position)).get() : nullptr;
}

Id Columns::getIdAt (int position) const
{
    const auto* column = getColumnAt (position);
    return column != nullptr ? column->getId() : Id();
}

void Columns::getIds (std::vector<Id>& ids) const
{
    ids.clear();
    ids.reserve (registry.getCount());

    for (std::size_t i = 0; i < registry.getCount(); ++i)
        ids.push_back (registry.getAt (i)->getId());
}

void Columns::addColumn (Id id, const Value& value)
{
    registry.addWithId (id, new Column (id, value));
}

} // namespace lube
