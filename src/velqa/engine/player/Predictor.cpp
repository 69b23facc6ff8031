#include "velqa/engine/player/Predictor.h"

#include <cmath>

namespace velqa
{

double SimplePredictor::predict (double x) noexcept ZINDO_REALTIME
{
    const double e = std::exp (-beta * std::abs (x - state));
    const double w = alpha * (1.0 - e);
    const double result = (1.0 - w) * x + w * state;
    state = x;
    return result;
}

} // namespace velqa
