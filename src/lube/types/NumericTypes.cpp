#include "lube/types/NumericTypes.h"

namespace lube
{

#define ZINDO_LUBE_NUMERIC_TYPE_INSTANCE(Name) \
    const Name& Name::getInstance()            \
    {                                          \
        static const Name instance;            \
        return instance;                       \
    }

ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Uint8Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Uint16Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Uint32Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Uint64Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Int8Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Int16Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Int32Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (Int64Type)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (FloatType)
ZINDO_LUBE_NUMERIC_TYPE_INSTANCE (DoubleType)

#undef ZINDO_LUBE_NUMERIC_TYPE_INSTANCE

} // namespace lube
