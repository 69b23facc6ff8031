#include "control/IOSelector.h"

namespace control
{

IOSelector::IOSelector (int refreshPeriodMs)
{
    if (refreshPeriodMs != 0)
        startTimer (refreshPeriodMs);
}

} // namespace control
