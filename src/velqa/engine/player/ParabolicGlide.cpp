#include "velqa/engine/player/ParabolicGlide.h"

namespace velqa
{

DiscretePolynom::DiscretePolynom()
{
    coefficients.reserve (8);
    values.reserve (65);
}

void DiscretePolynom::clear() noexcept
{
    coefficients.clear();
    values.clear();
    valueCount = 0;
    signChanges = 0;
}

double DiscretePolynom::evaluate (double t) const noexcept
{
    if (coefficients.empty())
        return 0.0;

    double sum = coefficients.back();
    double power = 1.0;
    for (auto i = coefficients.size() - 1; i-- > 0;)
    {
        power *= t;
        sum += coefficients[i] * power;
    }
    return sum;
}

void DiscretePolynom::append (double value)
{
    // Summed by powers, a polynomial that is exactly 0 at a table point can come out a few
    // units of rounding away from it (a brake's last value, say); that is a zero too.
    if (std::abs (value) < 1e-12)
        value = 0.0;

    if (value == 0.0)
    {
        ++signChanges;
    }
    else if (! values.empty() && (values.back() < 0.0) != (value < 0.0) && values.back() != 0.0)
    {
        auto& previous = values.back();
        if (std::abs (previous) < std::abs (value))
            previous = 0.0;
        else
            value = 0.0;
        ++signChanges;
    }
    values.push_back (value);
}

void DiscretePolynom::fill (double t0, double t1, int steps)
{
    const double step = (t1 - t0) / steps;
    double t = t0;
    while (t < t1)
    {
        append (evaluate (t));
        t += step;
    }
    append (evaluate (t));
    valueCount = static_cast<int> (values.size());
}

void ParabolicGlide::compute (double startSpeed, double endSpeed, double durationMs, int steps)
{
    clear();
    if (steps < 1 || ! (durationMs > 0.0))
        return;

    const double s = startSpeed;
    const double e = endSpeed;
    const double d = durationMs;
    coefficients.push_back (3.0 * (s - e) / (d * d));
    coefficients.push_back (4.0 * (e - s) / d);
    coefficients.push_back (s);
    fill (0.0, d, steps);
}

} // namespace velqa
