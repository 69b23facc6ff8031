#include "vsp/IIRFilterIpp.h"
#include "vsp/RestPaths.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include <type_traits>

#include <cmath>

namespace vsp
{

namespace
{
constexpr double inputFloor = 1e-25;

inline double raiseTiny (float x) noexcept
{
    const double v = x;
    if (std::fabs (v) < inputFloor)
        return v >= 0.0 ? inputFloor : -inputFloor;
    return v;
}
/** The direct form of a fixed order, its state and taps held in locals for the whole buffer so
    that the compiler keeps them in registers: the loop over a state array in memory spent
    most of the analysis's filtering time on loads and stores. */
template <int N>
void directOfOrder (float* buffer, int count, const double* b, const double* a, double* state) noexcept
{
    double z[N], bb[N + 1], aa[N + 1];
    for (int k = 0; k < N; ++k)
        z[k] = state[k];
    for (int k = 0; k <= N; ++k)
    {
        bb[k] = b[k];
        aa[k] = a[k];
    }
    for (int i = 0; i < count; ++i)
    {
        const double x = raiseTiny (buffer[i]);
        const double y = bb[0] * x + z[0];
        for (int k = 1; k < N; ++k)
            z[k - 1] = bb[k] * x - aa[k] * y + z[k];
        z[N - 1] = bb[N] * x - aa[N] * y;
        buffer[i] = static_cast<float> (y);
    }
    for (int k = 0; k < N; ++k)
        state[k] = z[k];
}
} // namespace

void IIRFilterIpp::reset() ZINDO_REALTIME
{
    delay.fill (0.0);
    cycleLength = 0;
    cycleSearchPause = 0;
}

void IIRFilterIpp::setDesc (const IIRFilterDesc& desc) ZINDO_REALTIME
{
    if (desc.order < 1)
        return;

    clearCoefficients();
    order = desc.order;
    // New taps make other cycles.
    cycleLength = 0;
    cycleSearchPause = 0;

    Structure newStructure = Structure::none;
    int newSections = 0;
    int newOrder = 0;

    if (desc.cascade)
    {
        newSections = desc.sectionCount;
        coefficientCount = 6 * newSections;
        if (newSections >= 1 && newSections <= maxSections)
        {
            newStructure = Structure::cascade;
            for (int s = 0; s < newSections; ++s)
                for (int i = 0; i < 6; ++i)
                    coefficients[6 * s + i] = desc.coefficients[i];
        }
    }
    else
    {
        newOrder = desc.order;
        coefficientCount = desc.coefficientCount;
        if (newOrder <= maxDirectOrder && coefficientCount == 2 * newOrder + 2)
        {
            newStructure = Structure::direct;
            for (int i = 0; i < coefficientCount; ++i)
                coefficients[i] = desc.coefficients[i];
        }
    }

    // Normalise by a0 into the engine's taps; a0 of 0 or a non-finite tap makes the descriptor
    // unusable.
    bool usable = newStructure != Structure::none;
    if (newStructure == Structure::cascade)
    {
        for (int s = 0; s < newSections && usable; ++s)
        {
            const double* c = coefficients + 6 * s;
            const double a0 = c[3];
            usable = a0 != 0.0;
            const double taps[5] = { c[0] / a0, c[1] / a0, c[2] / a0, c[4] / a0, c[5] / a0 };
            for (int i = 0; i < 5 && usable; ++i)
            {
                usable = std::isfinite (taps[i]);
                sectionTaps[static_cast<std::size_t> (s)][static_cast<std::size_t> (i)] = taps[i];
            }
        }
    }
    else if (newStructure == Structure::direct)
    {
        const int n = newOrder;
        const double a0 = coefficients[n + 1];
        usable = a0 != 0.0;
        for (int i = 0; i <= n && usable; ++i)
        {
            directTaps[static_cast<std::size_t> (i)] = coefficients[i] / a0;
            usable = std::isfinite (directTaps[static_cast<std::size_t> (i)]);
        }
        for (int i = 1; i <= n && usable; ++i)
        {
            directTaps[static_cast<std::size_t> (n + i)] = coefficients[n + 1 + i] / a0;
            usable = std::isfinite (directTaps[static_cast<std::size_t> (n + i)]);
        }
    }

    if (! usable)
    {
        ready = false;
        return;
    }

    if (newStructure != structure || newSections != sectionCount || newOrder != directOrder)
    {
        structure = newStructure;
        sectionCount = newSections;
        directOrder = newOrder;
        reset();
    }
    ready = true;
}

void IIRFilterIpp::process (float* buffer, int count) ZINDO_REALTIME
{
    if (! isRunning() || buffer == nullptr || count <= 0 || structure == Structure::none)
        return;

    // A steady input (silence above all, which the filter sees as a steady 1e-25) brings the
    // filter to rest within a few blocks: a state that one more sample of that input leaves
    // exactly as it was, or, for a high-pass and other filters whose rounding never settles, a
    // cycle of states that comes back to the same bits every few dozen samples. From there
    // every sample is computed from a state of the cycle and the same input, so gives the same
    // output as the last time round: the cycle's outputs are copied. The samples are as the
    // full recursion would give them, at a fraction of the cost.
    if (count > 1 && restPathsEnabled() && isSteady (buffer, count))
    {
        processSteady (buffer, count);
        return;
    }

    cycleLength = 0;
    runStructure (buffer, count);
}

void IIRFilterIpp::runStructure (float* buffer, int count) noexcept
{
    if (structure == Structure::cascade)
        processCascade (buffer, count);
    else
        processDirect (buffer, count);
}

int IIRFilterIpp::stateLength() const noexcept
{
    return structure == Structure::cascade ? 2 * sectionCount : directOrder;
}

namespace
{
/** The same bits in both states (a few values: cheaper than the library's compare). */
bool sameBits (const double* a, const double* b, int values) noexcept
{
    for (int i = 0; i < values; ++i)
        if (std::bit_cast<std::uint64_t> (a[i]) != std::bit_cast<std::uint64_t> (b[i]))
            return false;
    return true;
}
} // namespace

bool IIRFilterIpp::isTwinOf (const IIRFilterIpp& other) const noexcept ZINDO_REALTIME
{
    const auto& p = other;
    if (! isRunning() || ! p.isRunning() || structure != p.structure || structure == Structure::none
        || directOrder != p.directOrder || sectionCount != p.sectionCount)
        return false;
    if (structure == Structure::direct)
    {
        if (! sameBits (directTaps.data(), p.directTaps.data(), 2 * directOrder + 1))
            return false;
    }
    else
    {
        for (int s = 0; s < sectionCount; ++s)
            if (! sameBits (sectionTaps[static_cast<std::size_t> (s)].data(), p.sectionTaps[static_cast<std::size_t> (s)].data(), 5))
                return false;
    }
    return sameBits (delay.data(), p.delay.data(), stateLength());
}

void IIRFilterIpp::followTwin (const IIRFilterIpp& other) noexcept ZINDO_REALTIME
{
    // The delay line is the whole state that outputs follow from; this filter's own cycle, if
    // it keeps one, stays valid for its taps and is used only where its state meets it.
    std::memcpy (delay.data(), other.delay.data(), sizeof (double) * static_cast<std::size_t> (stateLength()));
}

void IIRFilterIpp::processSteady (float* buffer, int count) noexcept
{
    const int values = stateLength();
    const auto stateBytes = sizeof (double) * static_cast<std::size_t> (values);
    const double input = raiseTiny (buffer[0]);

    // Back on the cycle found before, with the same input: its outputs from the state's place.
    if (cycleLength > 0 && std::memcmp (&cycleInput, &input, sizeof (double)) == 0
        && sameBits (delay.data(), cycleStates.data() + cyclePhase * values, values))
    {
        replayCycle (buffer, count);
        return;
    }
    cycleLength = 0;

    // A biquad is followed sample by sample until the state of the block's start comes back
    // (the cycle must close within the block); a search that finds none waits a few blocks
    // before the next, so that a filter that does not settle costs hardly more than the
    // recursion.
    if (structure == Structure::direct && directOrder == 2 && cycleSearchPause == 0)
    {
        if (searchBiquadCycle (buffer, count, input))
            return;
        cycleSearchPause = cycleSearchPauseBlocks;
        return;
    }
    if (cycleSearchPause > 0)
        --cycleSearchPause;

    // Other structures, and between searches: at rest when one sample leaves the state as it
    // was, and then every sample is that one's output.
    std::memcpy (cycleStates.data(), delay.data(), stateBytes);
    runStructure (buffer, 1);
    if (sameBits (cycleStates.data(), delay.data(), values))
    {
        cycleLength = 1;
        cycleInput = input;
        cyclePhase = 0;
        cycleOutputs[0] = buffer[0];
        for (int filled = 1; filled < count;)
        {
            const int step = std::min (filled, count - filled);
            std::memcpy (buffer + filled, buffer, sizeof (float) * static_cast<std::size_t> (step));
            filled += step;
        }
        return;
    }
    runStructure (buffer + 1, count - 1);
}

void IIRFilterIpp::replayCycle (float* buffer, int count) noexcept
{
    // A resting filter's turn is one sample: the block is its output throughout.
    if (cycleLength == 1)
    {
        std::fill_n (buffer, count, cycleOutputs[0]);
        std::memcpy (delay.data(), cycleStates.data(), sizeof (double) * static_cast<std::size_t> (stateLength()));
        return;
    }

    // One turn of the cycle from the state's place, then the block so far copied after itself
    // in whole turns (the library's vector copy does the work).
    const int turn = std::min (count, cycleLength);
    const int tail = std::min (turn, cycleLength - cyclePhase);
    std::memcpy (buffer, cycleOutputs.data() + cyclePhase, sizeof (float) * static_cast<std::size_t> (tail));
    std::memcpy (buffer + tail, cycleOutputs.data(), sizeof (float) * static_cast<std::size_t> (turn - tail));
    for (int filled = turn; filled < count;)
    {
        const int step = std::min (filled, count - filled);
        std::memcpy (buffer + filled, buffer, sizeof (float) * static_cast<std::size_t> (step));
        filled += step;
    }
    cyclePhase = (cyclePhase + count) % cycleLength;
    const int values = stateLength();
    std::memcpy (delay.data(), cycleStates.data() + cyclePhase * values, sizeof (double) * static_cast<std::size_t> (values));
}

bool IIRFilterIpp::searchBiquadCycle (float* buffer, int count, double x) noexcept
{
    // The recursion of processDirect's biquad, term for term, so that every output and state
    // is the one it gives.
    const double b0 = directTaps[0], b1 = directTaps[1], b2 = directTaps[2], a1 = directTaps[3], a2 = directTaps[4];
    const double start[2] = { delay[0], delay[1] };
    double z1 = start[0], z2 = start[1];
    const int longest = std::min (count, maxCycleSamples);
    for (int i = 0; i < longest; ++i)
    {
        cycleStates[static_cast<std::size_t> (2 * i)] = z1;
        cycleStates[static_cast<std::size_t> (2 * i + 1)] = z2;
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        buffer[i] = static_cast<float> (y);
        cycleOutputs[static_cast<std::size_t> (i)] = buffer[i];

        const double now[2] = { z1, z2 };
        if (std::memcmp (now, start, sizeof (start)) == 0)
        {
            // Back at the block start's state: the rest of the block repeats the cycle.
            cycleLength = i + 1;
            cycleInput = x;
            cyclePhase = 0;
            delay[0] = z1;
            delay[1] = z2;
            if (i + 1 < count)
                replayCycle (buffer + i + 1, count - i - 1);
            return true;
        }
    }

    delay[0] = z1;
    delay[1] = z2;
    if (longest < count)
        processDirect (buffer + longest, count - longest);
    return false;
}

bool IIRFilterIpp::isSteady (const float* buffer, int count) noexcept
{
    // Equal as floats is equal as filter inputs: only +0 and -0 differ in bits, and both enter
    // as +1e-25.
    const float first = buffer[0];

    // Each sample the same bits as the next is the common case (silence) and the library's
    // vector compare finds it; a NaN is never steady, and a block of mixed zeros goes on to
    // the comparison as floats.
    if (std::memcmp (buffer, buffer + 1, sizeof (float) * static_cast<std::size_t> (count - 1)) == 0)
        return first == first;

    for (int i = 1; i < count; ++i)
        if (buffer[i] != first)
            return false;
    return true;
}

namespace
{
/** A cascade of a fixed number of biquads with its state and taps in locals (see
    directOfOrder). */
template <int S, typename Taps>
void cascadeOfSections (float* buffer, int count, const Taps& taps, double* state) noexcept
{
    double z[2 * S], t[S][5];
    for (int s = 0; s < S; ++s)
    {
        z[2 * s] = state[2 * s];
        z[2 * s + 1] = state[2 * s + 1];
        for (int j = 0; j < 5; ++j)
            t[s][j] = taps[static_cast<std::size_t> (s)][static_cast<std::size_t> (j)];
    }
    for (int i = 0; i < count; ++i)
    {
        double v = raiseTiny (buffer[i]);
        for (int s = 0; s < S; ++s)
        {
            const double y = t[s][0] * v + z[2 * s];
            z[2 * s] = t[s][1] * v - t[s][3] * y + z[2 * s + 1];
            z[2 * s + 1] = t[s][2] * v - t[s][4] * y;
            v = y;
        }
        buffer[i] = static_cast<float> (v);
    }
    for (int s = 0; s < 2 * S; ++s)
        state[s] = z[s];
}
} // namespace

namespace
{
template <int N>
void directPairOfOrder (float* x1, const double* b1, const double* a1, double* s1, float* x2, const double* b2,
                        const double* a2, double* s2, int count) noexcept
{
    double z1[N], z2[N], bb1[N + 1], aa1[N + 1], bb2[N + 1], aa2[N + 1];
    for (int k = 0; k < N; ++k)
    {
        z1[k] = s1[k];
        z2[k] = s2[k];
    }
    for (int k = 0; k <= N; ++k)
    {
        bb1[k] = b1[k];
        aa1[k] = a1[k];
        bb2[k] = b2[k];
        aa2[k] = a2[k];
    }
    for (int i = 0; i < count; ++i)
    {
        const double u = raiseTiny (x1[i]);
        const double v = raiseTiny (x2[i]);
        const double y = bb1[0] * u + z1[0];
        const double w = bb2[0] * v + z2[0];
        for (int k = 1; k < N; ++k)
        {
            z1[k - 1] = bb1[k] * u - aa1[k] * y + z1[k];
            z2[k - 1] = bb2[k] * v - aa2[k] * w + z2[k];
        }
        z1[N - 1] = bb1[N] * u - aa1[N] * y;
        z2[N - 1] = bb2[N] * v - aa2[N] * w;
        x1[i] = static_cast<float> (y);
        x2[i] = static_cast<float> (w);
    }
    for (int k = 0; k < N; ++k)
    {
        s1[k] = z1[k];
        s2[k] = z2[k];
    }
}
} // namespace

bool IIRFilterIpp::processPair (IIRFilter* first, float* firstBuffer, IIRFilter* second, float* secondBuffer, int count) noexcept
{
    auto* p = dynamic_cast<IIRFilterIpp*> (first);
    auto* q = dynamic_cast<IIRFilterIpp*> (second);
    if (p == nullptr || q == nullptr || ! p->isRunning() || ! q->isRunning() || p->structure != Structure::direct
        || q->structure != Structure::direct || p->directOrder != q->directOrder || firstBuffer == nullptr
        || secondBuffer == nullptr)
        return false;
    if (count <= 0)
        return true;

    const int n = p->directOrder;
    const auto run = [&] (auto order) {
        constexpr int N = decltype (order)::value;
        directPairOfOrder<N> (firstBuffer, p->directTaps.data(), p->directTaps.data() + N, p->delay.data(), secondBuffer,
                              q->directTaps.data(), q->directTaps.data() + N, q->delay.data(), count);
    };
    switch (n)
    {
        case 2: run (std::integral_constant<int, 2> {}); return true;
        case 4: run (std::integral_constant<int, 4> {}); return true;
        case 6: run (std::integral_constant<int, 6> {}); return true;
        case 8: run (std::integral_constant<int, 8> {}); return true;
        case 10: run (std::integral_constant<int, 10> {}); return true;
        case 12: run (std::integral_constant<int, 12> {}); return true;
        default: return false;
    }
}

void IIRFilterIpp::processCascade (float* buffer, int count) noexcept
{
    const int sections = sectionCount;
    switch (sections)
    {
        case 1: cascadeOfSections<1> (buffer, count, sectionTaps, delay.data()); return;
        case 2: cascadeOfSections<2> (buffer, count, sectionTaps, delay.data()); return;
        case 3: cascadeOfSections<3> (buffer, count, sectionTaps, delay.data()); return;
        case 4: cascadeOfSections<4> (buffer, count, sectionTaps, delay.data()); return;
        default: break;
    }
    for (int i = 0; i < count; ++i)
    {
        double v = raiseTiny (buffer[i]);
        for (int s = 0; s < sections; ++s)
        {
            const auto& t = sectionTaps[static_cast<std::size_t> (s)];
            double& z1 = delay[static_cast<std::size_t> (2 * s)];
            double& z2 = delay[static_cast<std::size_t> (2 * s + 1)];
            const double y = t[0] * v + z1;
            z1 = t[1] * v - t[3] * y + z2;
            z2 = t[2] * v - t[4] * y;
            v = y;
        }
        buffer[i] = static_cast<float> (v);
    }
}

void IIRFilterIpp::processDirect (float* buffer, int count) noexcept
{
    const int n = directOrder;
    const double* b = directTaps.data();
    const double* a = directTaps.data() + n; // a[1] .. a[n]
    double* z = delay.data();

    if (n == 2)
    {
        // The common biquad, with its state in registers.
        double z1 = z[0], z2 = z[1];
        const double b0 = b[0], b1 = b[1], b2 = b[2], a1 = a[1], a2 = a[2];
        for (int i = 0; i < count; ++i)
        {
            const double x = raiseTiny (buffer[i]);
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            buffer[i] = static_cast<float> (y);
        }
        z[0] = z1;
        z[1] = z2;
        return;
    }

    switch (n)
    {
        case 4: directOfOrder<4> (buffer, count, b, a, z); return;
        case 6: directOfOrder<6> (buffer, count, b, a, z); return;
        case 8: directOfOrder<8> (buffer, count, b, a, z); return;
        case 10: directOfOrder<10> (buffer, count, b, a, z); return;
        default: break;
    }

    for (int i = 0; i < count; ++i)
    {
        const double x = raiseTiny (buffer[i]);
        const double y = b[0] * x + z[0];
        for (int k = 1; k < n; ++k)
            z[k - 1] = b[k] * x - a[k] * y + z[k];
        z[n - 1] = b[n] * x - a[n] * y;
        buffer[i] = static_cast<float> (y);
    }
}

void IIRFilterIpp::release()
{
    ready = false;
    structure = Structure::none;
    sectionCount = 0;
    directOrder = 0;
    reset();
}

} // namespace vsp
