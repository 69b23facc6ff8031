#include "velqa/engine/external_control/TimecodeDecoder.h"

#include "velqa/engine/external_control/QuadratureRotation.h"
#include "velqa/engine/external_control/Vtc4.h"
#include "velqa/engine/external_control/Vtc6a.h"
#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

namespace
{
int positiveModulo (long long value, int m) noexcept
{
    const long long r = value % m;
    return static_cast<int> (r < 0 ? r + m : r);
}
} // namespace

TimecodeDecoder::TimecodeDecoder (int decoderMode)
    : mode (decoderMode)
{
    if (mode == cdMode || mode == sineMode)
        primary = std::make_unique<Vtc6a>();
    else if (mode >= 0 && mode <= 3)
    {
        auto v = std::make_unique<Vtc4>();
        vinyl = v.get();
        primary = std::move (v);
    }
    analysis = std::make_unique<Vtc_X>();

    if (primary != nullptr)
        primary->init (44100.0, 2);
    analysis->init (44100.0, 2);
    setThresholds (0.01f, 0.01f);
    if (primary != nullptr)
    {
        primary->setProfile (-1);
        primary->setTrackingMode (0);
    }
    specialPositionState = noSpecialPosition;
    speed = 1.0;
    reset();
}

TimecodeDecoder::~TimecodeDecoder()
{
    releaseResources();
}

void TimecodeDecoder::setMillisecondClock (MillisecondClock c) noexcept
{
    if (primary != nullptr)
        primary->setMillisecondClock (c);
}

void TimecodeDecoder::prepare (double rate, int frames)
{
    sampleRate = rate;
    blockSize = frames;
    if (primary != nullptr)
        primary->setSampleRate (rate);
    if (analysis != nullptr)
        analysis->setSampleRate (rate);

    if (2 * frames != capacity)
    {
        if (work != nullptr)
            vsp::free (work);
        capacity = 2 * frames;
        work = capacity > 0 ? vsp::malloc_32f (capacity, 32) : nullptr;
        if (work == nullptr)
            capacity = 0;
    }

    if (! prepared)
    {
        prepared = 1;
        outputPosition = 0;
        reset();
        unstable = 0;
    }
}

void TimecodeDecoder::reset()
{
    gainLeft = gainRight = 0.0f;
    phaseInverted = stereoInverted = 0;
    outputPosition = 0;
    if (primary != nullptr)
        primary->reset();
}

void TimecodeDecoder::setThresholds (float left, float right)
{
    thresholds = { left, right };
    if (primary != nullptr)
    {
        primary->setThreshold (left, 0);
        primary->setThreshold (right, 1);
    }
}

void TimecodeDecoder::releaseResources()
{
    if (primary != nullptr)
        primary->releaseResources();
    primary.reset();
    vinyl = nullptr;
    analysis.reset();
    if (work != nullptr)
        vsp::free (work);
    work = nullptr;
    capacity = 0;
}

float TimecodeDecoder::getLevel() const noexcept
{
    return primary != nullptr ? primary->getLevel() : 0.0f;
}

double TimecodeDecoder::stepSpeed (double s) noexcept
{
    const double m = std::abs (s);
    double step = 7.0;
    if (m < 0.1) step = 0.0;
    else if (m < 0.5) step = 1.0;
    else if (m < 1.1) step = 2.0;
    else if (m < 1.3) step = 3.0;
    else if (m < 1.6) step = 4.0;
    else if (m < 1.9) step = 5.0;
    else if (m < 2.5) step = 6.0;
    return s < 0.0 ? -step : step;
}

int TimecodeDecoder::specialState (int value, bool sine) noexcept
{
    switch (value)
    {
        case -1000: return 0;
        case -1001: return 1;
        case -1003: return sine ? noSpecialPosition : 2;
        default: return noSpecialPosition;
    }
}

int TimecodeDecoder::process (const float* const* block, int startFrame, int frames)
{
    if (work == nullptr || frames <= 0)
        return frames;
    frames = std::min (frames, capacity / 2);

    // Conditioning: a denormal guard on both slices, then interleaving (the vector layer reads
    // its channel list up to a null entry).
    const float* channels[3] = { block[0] + startFrame, block[1] + startFrame, nullptr };
    vsp::interleave_32f (work, channels, 2, frames);
    vsp::preventDenormals_32f (work, 2, frames);

    if (primary == nullptr)
        return frames;

    // A device that delivers NaN or infinity would poison the decoder's state for good.
    for (int i = 0; i < 2 * frames; ++i)
        if (! std::isfinite (work[i]))
            work[i] = 0.0f;

    primary->setTrackingMode (relativeRequested ? 2 : 0);
    primary->setRelativePhaseLock (relativePhaseLock != 0);
    primary->setRevolution (revolutionMs);
    const double oldFactor = primary->getSpeedFactor();
    primary->setSpeedFactor (speedFactor);

    specialPositionState = noSpecialPosition;
    int predicted;
    if (mode == sineMode)
        predicted = positiveModulo (static_cast<long long> (msAdvanced) + outputPosition, sineTurnMs);
    else if (overridePending || isSpecial (outputPosition))
        predicted = outputPosition;
    else
        predicted = outputPosition + msAdvanced;
    primary->setIssuedAdvance (overridePending || isSpecial (outputPosition) ? 0 : msAdvanced);

    if (restorePending)
    {
        if (oldFactor != 0.0)
            relative.anchor *= speedFactor / oldFactor;
        primary->restoreRelativeState (relative);
    }
    restorePending = overridePending = 0;

    int position = predicted;
    double s = primary->decode (work, 2 * frames, position);
    if (! std::isfinite (s))
        s = 0.0;

    effectiveSpeed = primary->getEffectiveSpeed();
    quality = primary->getQuality();
    // Whole ms for the medium, with the rest carried to the next block: rounding each block on
    // its own would move the CD and sine positions by up to a ms a block.
    const double advanced = std::clamp (s * 1000.0 * frames / sampleRate + advanceRemainder, -1.0e6, 1.0e6);
    msAdvanced = static_cast<int> (std::lround (advanced));
    advanceRemainder = advanced - msAdvanced;
    relative = primary->getRelativeState();
    outputBlock = primary->getOutputBlock();

    bool stopped = false;
    double stoppedMs = 0.0;
    still = primary->stillness (stopped, stoppedMs, 500.0, 1.0) && stoppedMs >= 100.0 ? 1 : 0;
    trackingLocked = vinyl != nullptr ? (vinyl->getResync() ? 1 : 0) : 1;

    if (isSpecial (position))
    {
        specialPositionState = specialState (position, mode == sineMode);
        outputPosition = mode == sineMode ? positiveModulo (position, sineTurnMs) : position;
        if (specialPositionState == 0 || specialPositionState == 1)
            steppedSpeed = stepSpeed (s);
    }
    else
    {
        resynced = primary->getResync() ? 1 : 0;
        stillAndLocked = resynced && still && trackingLocked ? 1 : 0;
        outputPosition = mode == sineMode ? positiveModulo (position, sineTurnMs) : position;
    }

    speed = s;
    updateUnstable (s);
    return frames;
}

void TimecodeDecoder::updateUnstable (double s) noexcept
{
    bool stable100 = false;
    const double avg100 = primary->averageSpeed (100.0, 0.2, stable100);
    if (! stable100 && std::abs (avg100) <= 0.2)
        return;

    if (! unstable)
    {
        if ((std::abs (s) < 0.3 || std::abs (s) > 1.7) && ! stable100)
            unstable = 1;
        return;
    }

    bool stable300 = false;
    const double avg300 = primary->averageSpeed (300.0, 0.1, stable300);
    if (stable300 || (static_cast<int> (avg300 * 10.0) == 0 && avg100 > s - 0.1 && avg100 < s + 0.1))
        unstable = 0;
}

} // namespace velqa

namespace velqa
{

int TimecodeDecoder::analyse (float* copy, int frames)
{
    calibrationFlags = 0;
    if (copy == nullptr || frames <= 0 || analysis == nullptr)
        return -1;

    // Silence at the start is judged on the capture itself: the denormal guard may add its tiny
    // offset to every sample.
    bool silentStart = frames >= 10;
    for (int i = 0; silentStart && i < 20; ++i)
        silentStart = copy[i] == 0.0f;
    if (silentStart || frames < 10)
        return -1;
    // A device that delivers NaN or infinity would make every measure of the capture NaN. Every
    // sample is written, finite or not, in runs of a fixed length the compiler turns into vector
    // code: a test and a branch per sample cost several times the pass itself.
    const int count = 2 * frames;
    auto keepFinite = [] (float v) noexcept { return std::isfinite (v) ? v : 0.0f; };
    constexpr int run = 16;
    int i = 0;
    for (; i + run <= count; i += run)
        for (int k = 0; k < run; ++k)
            copy[i + k] = keepFinite (copy[i + k]);
    for (; i < count; ++i)
        copy[i] = keepFinite (copy[i]);

    vsp::preventDenormals_32f (copy, 2, frames);

    // The vinyl decoder's levels are measured in the analysis's first pass over the capture.
    if (vinyl != nullptr)
    {
        vinyl->setState (2);
        vinyl->reset();
        vinyl->setState (0);
        setThresholds (thresholds[0], thresholds[1]);
    }

    const bool vinylPrimary = vinyl != nullptr;
    analysis->setAnalysisMode (vinylPrimary ? 1 : 0);
    analysis->setSpeedFactor (speedFactor);
    int flags = 0;
    const int code = analyseCapture (*analysis, copy, frames, speedFactor, vinylPrimary ? 1300.0 : 3000.0, flags, vinyl);
    if (code != 0)
        return code;

    calibrationFlags = flags;
    if (primary != nullptr)
        calibrationGains = { primary->getGain (0), primary->getGain (1) };
    return 0;
}

int TimecodeDecoder::analyseCapture (Vtc_X& analysis, float* x, int frames, double factor, double expected, int& flags,
                                     Vtc4* levels) noexcept
{
    flags = 0;
    const int count = 2 * frames;
    if (x == nullptr || count < 20)
    {
        if (levels != nullptr && x != nullptr)
            levels->measureLevels (x, frames);
        return -1;
    }

    bool silentStart = true;
    for (int i = 0; i < 20; ++i)
        silentStart = silentStart && x[i] == 0.0f;
    if (silentStart)
    {
        if (levels != nullptr)
            levels->measureLevels (x, frames);
        return -1;
    }

    // One pass for the levels and the turn of the quadrature pair. The angle comes from the
    // decoders' table of atan, not from atan itself: the pass runs inside one audio block.
    const float* atanTable = QuadratureRotation::table();
    auto angle = [atanTable] (double l, double r) { return QuadratureRotation::angle (atanTable, l, r); };
    double sumL = std::abs (x[0]), sumR = std::abs (x[1]);
    double rotation = 0.0;
    double previous = angle (x[0], x[1]);
    auto firstPass = [&] (auto&& withLevels)
    {
        for (int f = 1; f < frames; ++f)
        {
            const float lf = x[2 * f], rf = x[2 * f + 1];
            withLevels (lf, rf);
            const double l = lf, r = rf;
            sumL += std::abs (l);
            sumR += std::abs (r);
            const double a = angle (l, r);
            if ((a >= 0.0) == (previous >= 0.0))
                rotation += a - previous;
            previous = a;
        }
    };
    if (levels != nullptr)
    {
        // The followers' chain of steps runs beside the pass's own work.
        auto pass = levels->beginLevels();
        pass.step (x[0], x[1]);
        firstPass ([&pass] (float l, float r) noexcept { pass.step (l, r); });
        levels->finishLevels (pass);
    }
    else
    {
        firstPass ([] (float, float) noexcept {});
    }
    const double meanL = sumL / count, meanR = sumR / count;
    auto toDb = [] (double mean) { return mean > 0.0 ? 20.0 * std::log10 (2.0 * mean) : -1000.0; };
    const double dbL = toDb (meanL), dbR = toDb (meanR);

    if (dbL < -65.0)
        return dbR < -65.0 ? -2 : -3;
    if (dbR < -65.0)
        return -4;
    if (std::abs (dbL - dbR) > 30.0)
        return dbL < dbR ? -3 : -4;

    if (rotation < 0.0)
        flags |= 1;

    const double ratio = meanR / meanL;
    if (ratio > 8.0 || ratio < 0.125)
        return -5;

    // The channels' means made equal, then both brought to 1, in one pass: each sample takes
    // the same two steps it would in two.
    const double smaller = std::min (meanL, meanR);
    const bool normalise = meanL != meanR && smaller > 0.0;
    for (int f = 0; f < frames; ++f)
    {
        float l = x[2 * f], r = x[2 * f + 1];
        if (ratio < 1.0)
            l = static_cast<float> (l * ratio);
        else if (ratio > 1.0)
            r = static_cast<float> (r / ratio);
        if (normalise)
        {
            l = static_cast<float> (l / smaller);
            r = static_cast<float> (r / smaller);
        }
        x[2 * f] = l;
        x[2 * f + 1] = r;
    }

    auto* ring = analysis.getCalibrationRing();
    if (ring == nullptr)
        return -1;
    Vtc_X::CrossingState state;
    const int crossings = analysis.analyseHalfCycles (x, frames, ring, 0, state, rotation < 0.0 ? -1 : 1);
    auto at = [ring] (int i) -> Vtc_X::Crossing& { return ring[((i % Vtc_X::ringSize) + Vtc_X::ringSize) % Vtc_X::ringSize]; };

    const double f = analysis.estimateFrequency (ring, 5, crossings - 1);
    if (std::abs (f * factor - expected) > 0.01 * expected)
        return -6;

    // The ring keeps the newest crossings only: the sums run over those it still holds.
    const int first = std::max (10, crossings - Vtc_X::ringSize + 2);
    if (crossings - first < 2)
        return -6;
    for (int i = first; i < crossings; ++i)
        at (i).amplitude = Vtc_X::amplitudeForFrequency (f, at (i).amplitude);

    double a = 0.0, b = 0.0;
    for (int i = first; i < crossings; ++i)
        ((i % 2 == 0) ? a : b) += at (i).amplitude;
    a /= (crossings - first);
    b /= (crossings - first);
    if (b <= 0.0 || a <= 0.0 || a / b > 8.0 || a / b < 0.125)
        return -5;

    if (20.0 * std::log10 (11.9 / a) > 65.0 && 20.0 * std::log10 (11.9 / b) > 65.0)
        return -6;

    int negative = 0, positive = 0;
    for (int i = first + 2; i < crossings; ++i)
        if (at (i).amplitude > 1.2 * at (i - 2).amplitude)
            ++(at (i).polarity < 0 ? negative : positive);
    if (negative < positive)
        flags |= 2;
    return 0;
}

} // namespace velqa
