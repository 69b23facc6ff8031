#include "lube/Column.h"

namespace lube
{

Column::Column (Id propertyId, const Value& prototype) : id (propertyId), value (prototype)
{
}

Column::~Column() = default;

} // namespace lube
