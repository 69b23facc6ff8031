#include "velqa/ui/mixer/MeterScale.h"

#include <cmath>

namespace velqa
{

float gainToMeterPosition (float gain) noexcept
{
    if (! (gain > 0.0f))
        return 0.0f;

    const float level = 20.0f * std::log10 (gain);

    if (! (level >= -70.0f))
        return 0.0f;

    float position;

    if (level < -60.0f)
        position = (level + 70.0f) * 0.0025f;
    else if (level < -50.0f)
        position = 0.025f + (level + 60.0f) * 0.005f;
    else if (level < -40.0f)
        position = 0.075f + (level + 50.0f) * 0.0075f;
    else if (level < -30.0f)
        position = 0.15f + (level + 40.0f) * 0.015f;
    else if (level < -20.0f)
        position = 0.3f + (level + 30.0f) * 0.02f;
    else
        position = 0.5f + (level + 20.0f) * 0.025f;

    return position * 0.85f;
}

} // namespace velqa
