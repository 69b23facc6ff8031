#pragma once

namespace velqa
{

/** How far a stereo quadrature pair turned: the steps of atan (R / L) between frames whose
    angles have the same sign, summed over a window of frames and published when the window is
    full. Forward play makes the sum positive. The angle comes from a table, not from atan. */
struct QuadratureRotation
{
    double sum = 0.0;
    double published = 0.0;
    double previousAngle = 0.0;
    int frames = 0;

    void restart() noexcept { sum = 0.0; frames = 0; }

    void run (const float* interleaved, int count, int window) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const double a = angle (interleaved[2 * i], interleaved[2 * i + 1]);
            if ((a >= 0.0) == (previousAngle >= 0.0))
                sum += a - previousAngle;
            previousAngle = a;
            if (++frames >= window)
            {
                published = sum;
                restart();
            }
        }
    }

    /** atan (r / l) through a table of atan (k / 1000), k < 20 000; ratios of 20 and more, and
        l = 0, give +-pi / 2. */
    static double angle (double l, double r) noexcept;
    /** angle with the table at hand, for passes over many frames. */
    static double angle (const float* atanTable, double l, double r) noexcept
    {
        constexpr double halfPi = 1.5707963267948966;
        if (l == 0.0)
            return halfPi;

        const double ratio = r / l;
        const double magnitude = ratio < 0.0 ? -ratio : ratio;
        double a = halfPi;
        if (magnitude < 20.0)
        {
            const int k = static_cast<int> (magnitude * 1000.0 + 0.5);
            a = atanTable[k >= tableEntries ? tableEntries - 1 : k];
        }
        return ratio < 0.0 ? -a : a;
    }
    static constexpr int tableEntries = 20000;
    /** Builds the table; the first decoder made calls it on the message thread. */
    static const float* table();
};

} // namespace velqa
