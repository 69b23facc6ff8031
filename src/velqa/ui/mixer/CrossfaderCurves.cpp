#include "velqa/ui/mixer/CrossfaderCurves.h"

#include <cmath>

namespace velqa
{

double CustomCrossfaderCurve::cutRamp (double t, double shape) noexcept
{
    if (shape == 0.0)
        return t;
    if (shape == 1.0)
        return t == 1.0 ? 1.0 : 0.0;
    if (t >= shape)
        return (t - shape) / (1.0 - shape);
    return 0.0;
}

void CustomCrossfaderCurve::getGains (double position, double& leftGain, double& rightGain, double shape)
{
    leftShape = shape;
    rightShape = shape;
    leftGain = 1.0 - cutRamp (position, leftShape);
    rightGain = 1.0 - cutRamp (1.0 - position, rightShape);
}

void ConstantVolumeCrossfaderCurve::getGains (double position, double& leftGain, double& rightGain, double)
{
    leftGain = 1.0 - position;
    rightGain = position;
}

void ConstantPowerCrossfaderCurve::getGains (double position, double& leftGain, double& rightGain, double)
{
    leftGain = std::sqrt (1.0 - position);
    rightGain = std::sqrt (position);
}

void MixCrossfaderCurve::getGains (double position, double& leftGain, double& rightGain, double)
{
    if (position > 0.5)
    {
        leftGain = 2.0 * (1.0 - position);
        rightGain = 1.0;
    }
    else
    {
        leftGain = 1.0;
        rightGain = 2.0 * position;
    }
}

CrossfaderCurves::CrossfaderCurves()
{
    curves[custom] = std::make_unique<CustomCrossfaderCurve>();
    curves[constantVolume] = std::make_unique<ConstantVolumeCrossfaderCurve>();
    curves[constantPower] = std::make_unique<ConstantPowerCrossfaderCurve>();
    curves[mix] = std::make_unique<MixCrossfaderCurve>();
}

void CrossfaderCurves::getGains (double position, double& leftGain, double& rightGain, double shape)
{
    // Nothing selected yet (or an index no owner clamped): both sides play at full gain rather
    // than reading past the four curves.
    if (selected < 0 || selected >= numCurves)
    {
        leftGain = 1.0;
        rightGain = 1.0;
        return;
    }

    double left = 0.0, right = 0.0;
    curves[static_cast<std::size_t> (selected)]->getGains (position, left, right, shape);
    leftGain = reversed ? right : left;
    rightGain = reversed ? left : right;
}

} // namespace velqa
