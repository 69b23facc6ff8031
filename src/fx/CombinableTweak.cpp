#include "fx/CombinableTweak.h"

#include <cmath>

namespace fx
{

namespace
{

struct ActiveSum
{
    double sum = 0.0;
    double sumOfSquares = 0.0;
    int count = 0;
};

ActiveSum sumActive (const CombinableTweak& inputs)
{
    ActiveSum s;
    const auto& values = inputs.getInputs();
    for (int i = 0; i < inputs.getInputCount(); ++i)
    {
        if (! inputs.isInputActive (i))
            continue;
        const double v = values.getValue (i);
        s.sum += v;
        s.sumOfSquares += v * v;
        ++s.count;
    }
    return s;
}

} // namespace

bool BoolTweakCombinator::combine (const CombinableTweak& inputs, double& result) const
{
    result = 0.0;
    bool anyActive = false;
    for (int i = 0; i < inputs.getInputCount(); ++i)
    {
        if (! inputs.isInputActive (i))
            continue;
        anyActive = true;
        if (inputs.getInputBool (i))
        {
            result = 1.0;
            break;
        }
    }
    return anyActive;
}

bool MeanTweakCombinator::combine (const CombinableTweak& inputs, double& result) const
{
    const auto s = sumActive (inputs);
    result = s.count > 0 ? s.sum / s.count : 0.0;
    return s.count > 0;
}

bool RMSTweakCombinator::combine (const CombinableTweak& inputs, double& result) const
{
    const auto s = sumActive (inputs);
    result = s.count > 0 ? std::sqrt (s.sumOfSquares / s.count) : 0.0;
    return s.count > 0;
}

bool EnumerableTweakCombinator::combine (const CombinableTweak& inputs, double& result) const
{
    const auto s = sumActive (inputs);
    result = s.count > 0 ? s.sum / s.count * count : 0.0;
    return s.count > 0;
}

bool DefaultTweakCombinator::combine (const CombinableTweak& inputs, double& result) const
{
    result = 1.0;
    bool anyActive = false;
    const auto& values = inputs.getInputs();
    for (int i = 0; i < inputs.getInputCount(); ++i)
    {
        if (inputs.isInputActive (i))
        {
            result *= values.getValue (i);
            anyActive = true;
        }
    }
    return anyActive;
}

bool FakeTweakCombinator::combine (const CombinableTweak& inputs, double& result) const
{
    if (inputs.isInputActive (0))
        result = inputs.getInputs().getValue (0);
    return true;
}

} // namespace fx
