#include "lube/types/TimeTypes.h"

namespace lube
{

#define ZINDO_LUBE_TYPE_INSTANCE(Name) \
    const Name& Name::getInstance()    \
    {                                  \
        static const Name instance;    \
        return instance;               \
    }

ZINDO_LUBE_TYPE_INSTANCE (RelativeTimeType)
ZINDO_LUBE_TYPE_INSTANCE (RelativeTimeMsecType)
ZINDO_LUBE_TYPE_INSTANCE (TimeType)
ZINDO_LUBE_TYPE_INSTANCE (TimeSecsType)
ZINDO_LUBE_TYPE_INSTANCE (DateType)
ZINDO_LUBE_TYPE_INSTANCE (DateAndTimeType)
ZINDO_LUBE_TYPE_INSTANCE (BytesType)
ZINDO_LUBE_TYPE_INSTANCE (SampleRateType)

#undef ZINDO_LUBE_TYPE_INSTANCE

} // namespace lube
