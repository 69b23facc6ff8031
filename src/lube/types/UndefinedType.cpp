#include "lube/types/UndefinedType.h"

namespace lube
{

const UndefinedType& UndefinedType::getInstance()
{
    static const UndefinedType instance;
    return instance;
}

void UndefinedType::copy (const ValueData&, ValueData& destination) const
{
    destination.clear();
}

void UndefinedType::destroy (ValueData& data) const
{
    data.clear();
}

} // namespace lube
