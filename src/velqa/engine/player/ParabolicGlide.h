#pragma once

#include <cmath>
#include <vector>

namespace velqa
{

/** A polynomial and a table of its values at equal steps. Where the table changes sign, the
    value nearer to zero is made exactly 0, so that a reader can split its work where the
    direction changes. Message or audio thread, one at a time; the vectors are reserved at
    construction for tables of up to 64 steps. */
class DiscretePolynom
{
public:
    DiscretePolynom();
    virtual ~DiscretePolynom() = default;

    /** Empties the coefficients and the table. */
    virtual void clear() noexcept;

    /** Highest power first, the constant last. */
    std::vector<double> coefficients;
    std::vector<double> values;
    int valueCount = 0;
    int signChanges = 0;

    /** The polynomial at t, summed by powers of t. */
    double evaluate (double t) const noexcept;

protected:
    /** Tabulates t0, t0 + step, ... while below t1, then once more at the t reached:
        steps + 1 values. */
    void fill (double t0, double t1, int steps);

private:
    void append (double value);
};

/** The speed curve of a motor start or brake: p(0) = start, p(D) = end, with a start slope of
    4 (end - start) / D, so the curve overshoots to start + 4/3 (end - start) at 2D/3 and comes
    back. */
class ParabolicGlide : public DiscretePolynom
{
public:
    void compute (double startSpeed, double endSpeed, double durationMs, int steps);
};

} // namespace velqa
