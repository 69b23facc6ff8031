#include "fx/Tweak.h"

namespace fx
{

const TweakInfo& TweakInfo::invalid()
{
    static const TweakInfo none { {}, -1, 0, 0, 0.0, 0 };
    return none;
}

const InvalidTweak& InvalidTweak::get() noexcept
{
    static const InvalidTweak instance;
    return instance;
}

} // namespace fx
