#pragma once

#include "lube/types/BuiltinType.h"

#include <cstdint>

namespace lube
{

// The ten numeric types: eight whole-number types and two floating ones, each a single static
// object. They compare, convert to and from double and write their plain text form. Number
// formatting and numeric ranges are not offered yet: the display text is the plain text form,
// getNumericInfo leaves the record alone, createFormatter gives null and parsing answers false.

#define ZINDO_LUBE_NUMERIC_TYPE(Name, Family, C)              \
    class Name : public Family<C>                             \
    {                                                         \
    public:                                                   \
        static const Name& getInstance();                     \
                                                              \
    protected:                                                \
        Name() = default;                                     \
    };

ZINDO_LUBE_NUMERIC_TYPE (Uint8Type, IntegralType, std::uint8_t)
ZINDO_LUBE_NUMERIC_TYPE (Uint16Type, IntegralType, std::uint16_t)
ZINDO_LUBE_NUMERIC_TYPE (Uint32Type, IntegralType, std::uint32_t)
ZINDO_LUBE_NUMERIC_TYPE (Uint64Type, IntegralType, std::uint64_t)
ZINDO_LUBE_NUMERIC_TYPE (Int8Type, IntegralType, std::int8_t)
ZINDO_LUBE_NUMERIC_TYPE (Int16Type, IntegralType, std::int16_t)
ZINDO_LUBE_NUMERIC_TYPE (Int32Type, IntegralType, std::int32_t)
ZINDO_LUBE_NUMERIC_TYPE (Int64Type, IntegralType, std::int64_t)
ZINDO_LUBE_NUMERIC_TYPE (FloatType, NumericType, float)
ZINDO_LUBE_NUMERIC_TYPE (DoubleType, NumericType, double)

#undef ZINDO_LUBE_NUMERIC_TYPE

} // namespace lube
