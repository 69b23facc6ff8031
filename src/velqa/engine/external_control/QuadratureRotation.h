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
    /** Builds the table; the first decoder made calls it on the message thread. */
    static const float* table();
};

} // namespace velqa
