#include "stuff/RatingType.h"

namespace stuff
{

const RatingType& RatingType::getInstance()
{
    static const RatingType instance;
    return instance;
}

} // namespace stuff
