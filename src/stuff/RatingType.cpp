#include "stuff/RatingType.h"

#include "stuff/GroupingType.h"

namespace stuff
{

const RatingType& RatingType::getInstance()
{
    static const RatingType instance;
    return instance;
}

const GroupingType& GroupingType::getInstance()
{
    static const GroupingType instance;
    return instance;
}

} // namespace stuff
