#include "velqa/engine/external_control/Vtc6a.h"

#include "velqa/engine/external_control/CdTimecodeFormat.h"
#include "velqa/engine/external_control/QuadratureRotation.h"

#include <cstddef>
#include <algorithm>
#include <cmath>

namespace velqa
{

namespace
{
constexpr double rho = CdTimecodeFormat::stepRatio;
constexpr double symbolTolerance = 0.05;
// Data half cycles step by at least 16 %: a marker's unchanged half cycle is told apart with room
// for noise.
constexpr double markerTolerance = 0.08;
} // namespace

Vtc6a::Vtc6a()
{
    carrier = carrierHz;
    QuadratureRotation::table();
}

Vtc6a::~Vtc6a() = default;

bool Vtc6a::init (double rate, int channelCount)
{
    Vtc_X::init (rate, channelCount);
    clearDecodeProgress();
    reset();
    frequency = 1.0;
    decodedPosition = framePosition = 0.0;
    previousCount = crossingCount = 2;
    lastFrameStart = -1;
    goodRatio = 0.0;
    analysisMode = 0;
    measuredFrequency = 1.0;
    return true;
}

void Vtc6a::clearDecodeProgress()
{
    crossingState = {};
    followed = 1;
    standing = 0;
    framesSinceGoodFrame = 1.0e12;
    previousCount = crossingCount = 2;
    lastFrameStart = -1;
    goodFrames = allFrames = 0.0;
    levelSumL = levelSumR = 0.0;
    levelFrames = 0;
    rotation.restart();
    if (crossings != nullptr)
        std::fill (crossings.get(), crossings.get() + ringSize, Crossing {});
}

void Vtc6a::reset()
{
    VtcBase::reset();
    jumpCount = 0;
    clearLevelHistory();
    followerLeft.value = followerRight.value = 0.0f;
    for (auto* f : { &followerLeft, &followerRight })
        f->setSampleRate (sampleRate);
    clearDecodeProgress();
}

void Vtc6a::clearLevelHistory()
{
    VtcBase::clearLevelHistory();
    for (auto& ring : levels)
        ring.fill (0.0f);
    levelWrites = 0;
}

float Vtc6a::getStatistics (float& levelL, float& levelR, float& target, float& avgL, float& avgR)
{
    target = 0.37f;
    avgL = followerLeft.value;
    avgR = followerRight.value;
    levelL = levelR = 0.0f;
    if (speed == 0.0)
        return 0.0f;

    for (int ch = 0; ch < 2; ++ch)
    {
        const int stored = std::min (levelCount[static_cast<std::size_t> (ch)], levelRingSize);
        float peak = 0.0f;
        if (stored >= 3)
            for (int k = 0; k < stored; ++k)
                peak = std::max (peak, levelRing[static_cast<std::size_t> (ch)][static_cast<std::size_t> (k)]);
        (ch == 0 ? levelL : levelR) = peak;
    }
    return static_cast<float> (goodRatio * 100.0);
}

double Vtc6a::normalisedRatio (int c) const noexcept
{
    double sum = 0.0;
    for (int b = c - 1; b >= c - 7; b -= 2)
    {
        const double previous = at (b - 1).amplitude;
        if (previous > 0.0)
            sum += at (b).amplitude / previous;
    }
    const double m = sum * 0.25;
    const double previous = at (c - 1).amplitude;
    return previous > 0.0 && m > 0.0 ? at (c).amplitude / (previous * m) : 0.0;
}

void Vtc6a::classify (int c) noexcept
{
    auto& rec = at (c);
    const double ratio = normalisedRatio (c);
    rec.symbol = std::abs (1.0 - ratio) < symbolTolerance ? 2 : (ratio > 1.0 ? 0 : 1);
    rec.bad = std::abs (1.0 - ratio * rho) < symbolTolerance || std::abs (1.0 - ratio / rho) < symbolTolerance ? 0 : 1;
}

int Vtc6a::findFrameEnd() const noexcept
{
    const int newest = crossingCount - 1;
    // Symbol-channel crossings are the odd ring indices in either direction.
    int n = newest % 2 == 1 ? newest : newest - 1;
    const int oldest = std::max (crossingCount - ringSize + 10, 9);
    const int limit = std::max (oldest, newest - 2 * CdTimecodeFormat::frameCrossings);
    for (; n - 2 >= limit; n -= 2)
        if (std::abs (normalisedRatio (n) - 1.0) < markerTolerance && std::abs (normalisedRatio (n - 2) - 1.0) < markerTolerance)
            return n;
    return -1;
}

double Vtc6a::decodeFrame (int first, int direction) noexcept
{
    int bad = 0;
    for (int k = 0; k < CdTimecodeFormat::dataSymbols; ++k)
        bad += at (first + 2 * k).bad;
    if (bad > 10)
        return -2.0;

    std::array<int, CdTimecodeFormat::dataSymbols> symbols {};
    for (int k = 0; k < CdTimecodeFormat::dataSymbols; ++k)
    {
        if (direction >= 0)
            symbols[static_cast<std::size_t> (k)] = at (first + 2 * k).symbol;
        else
        {
            const int s = at (first + 2 * (CdTimecodeFormat::dataSymbols - 1 - k)).symbol;
            symbols[static_cast<std::size_t> (k)] = s == 2 ? 2 : s ^ 1;
        }
    }
    const int frameNumber = CdTimecodeFormat::decode (symbols);
    if (frameNumber < 0)
        return frameNumber;
    return CdTimecodeFormat::positionMs (frameNumber, direction < 0);
}

double Vtc6a::standStill (int frames, int& position) noexcept
{
    // No speed. The position stays where the medium predicted it, unless frames were read on
    // the way down: the prediction ran at 0.9 at least while the player braked below what the
    // speed follows, and the frames' own position (moved at the measured speed since the last
    // frame) is where the medium stopped.
    if (! standing && knowsFramePosition() && std::abs (framePosition - position) > 1.0)
    {
        position = static_cast<int> (std::lround (std::clamp (framePosition, -1.0e9, 1.0e9)));
        resync = 1;
    }
    standing = 1;
    followed = 0;
    framesSinceGoodFrame += frames;
    goodRatio = 0.0;
    updateHistory (0.0, frames);
    speed = effectiveSpeed = frequency = 0.0;
    shiftTimes (crossings.get(), frames);
    output = { 0.0, 0.0, 0.0, decodedPosition, 0.0, static_cast<double> (position), level, 0.0 };
    return 0.0;
}

double Vtc6a::decode (const float* x, int sampleCount, int& position)
{
    const int frames = sampleCount / 2;
    resync = 0;
    if (crossings == nullptr || frames <= 0)
        return 0.0;

    // Level over windows of 12 ms, kept only when the two channels are within 18 dB.
    const int levelWindow = std::max (1, static_cast<int> (std::lround (sampleRate * 0.012)));
    for (int i = 0; i < frames; ++i)
    {
        levelSumL += std::abs (x[2 * i]);
        levelSumR += std::abs (x[2 * i + 1]);
        if (++levelFrames >= levelWindow)
        {
            const bool balanced = levelSumR > 0.0 && levelSumL / levelSumR > 1.0 / 8.0 && levelSumL / levelSumR < 8.0;
            levelValue = balanced ? (levelSumL + levelSumR) / levelFrames : 0.0;
            levelSumL = levelSumR = 0.0;
            levelFrames = 0;
        }
    }
    level = static_cast<float> (levelValue);

    // Direction from the rotation of the quadrature pair.
    if (frequency > 0.0 && frequency < 5000.0)
    {
        rotation.run (x, frames, std::max (1, static_cast<int> (sampleRate * 0.0045)));
        phaseDirection = rotation.published < 0.0 ? -1 : 1;
    }
    else
    {
        rotation.restart();
    }

    const double threshold = tuning[0];
    if (level <= threshold)
        return standStill (frames, position);

    const int before = crossingCount;
    crossingCount = analyseHalfCycles (x, frames, crossings.get(), crossingCount, crossingState, phaseDirection);

    // A carrier that stopped (a paused player holding its last sample) keeps its level but
    // crosses no more: at the slowest speed read, 0.9, a millisecond holds ten crossings. The
    // frequency of the last crossings would otherwise keep it running at 0.9.
    if (crossingCount == before && frames * 1000.0 >= sampleRate)
        return standStill (frames, position);

    standing = 0;
    framesSinceGoodFrame += frames;
    if (before > 74)
    {
        measuredFrequency = estimateFrequency (crossings.get(), before, crossingCount);
        frequency = std::clamp (measuredFrequency, 0.9 * carrierHz, 1.1 * carrierHz);
    }

    const int frameEnd = crossingCount > 74 ? findFrameEnd() : -1;
    const int frameFirst = frameEnd - 72;
    if (frameEnd >= 0 && frameFirst - 8 >= crossingCount - ringSize && frameFirst > 8 && frameFirst != lastFrameStart)
    {
        lastFrameStart = frameFirst;
        for (int k = 0; k < CdTimecodeFormat::dataSymbols; ++k)
            classify (frameFirst + 2 * k);
        const double result = decodeFrame (frameFirst, phaseDirection);
        lastFrameResult = static_cast<int> (result);
        if (result > 0.0)
        {
            decodedPosition = framePosition = result;
            goodFrames += 1.0;
            framesSinceGoodFrame = 0.0;
        }
        allFrames += 1.0;
        if (allFrames > frameWindow)
        {
            goodRatio = lastRatio = goodFrames / allFrames;
            goodFrames = allFrames = 0.0;
        }
    }

    int report = position;
    bool reported = false;
    const int previousRange = rangeState;
    rangeState = decodedPosition > 0.0 && decodedPosition < rangeEndMs ? 1 : (decodedPosition > beyondEndMs ? 2 : 0);
    bool entered = false;
    if (rangeState == 1 && previousRange == 2)
    {
        report = -1003;
        reported = entered = true;
    }
    else if (rangeState == 2)
    {
        report = -1000;
        reported = true;
    }

    effectiveSpeed = phaseDirection * frequency / carrierHz;

    if (rangeState == 1 && ! entered)
    {
        const bool against = (decodedPosition - previousDecoded) * phaseDirection < 0.0 && phaseDirection == previousDirection;
        const double tolerance = against ? 0.0 : positionTolerance;
        if (trackingMode == 1 || trackingMode == 2)
        {
            report = static_cast<int> (std::clamp (decodedPosition, -1.0e9, 1.0e9));
            reported = true;
        }
        else if (std::abs (decodedPosition - position) > tolerance)
        {
            ++jumpCount;
            if (jumpCount <= 3 || jumpCount % 20 == 0)
            {
                report = static_cast<int> (std::clamp (decodedPosition, -1.0e9, 1.0e9));
                reported = true;
                resync = 1;
            }
        }
        else
        {
            jumpCount = 0;
        }
    }
    previousDirection = phaseDirection;

    // Back within the speeds it follows after a stretch outside them (a start from standing, a
    // brake let go): the prediction ran at the clamped speed meanwhile, the frames did not.
    const bool followedNow = measuredFrequency >= 0.9 * carrierHz && measuredFrequency <= 1.1 * carrierHz;
    if (followedNow && ! followed && ! reported && knowsFramePosition() && std::abs (framePosition - position) > 10.0)
    {
        report = static_cast<int> (std::clamp (framePosition, -1.0e9, 1.0e9));
        reported = true;
        resync = 1;
    }
    followed = followedNow ? 1 : 0;

    shiftTimes (crossings.get(), frames);
    // Keep the ring index small; its residues modulo the ring and modulo 4 are what count.
    if (crossingCount > 1000000)
    {
        crossingCount -= 500000;
        if (lastFrameStart >= 0)
            lastFrameStart -= 500000;
    }

    if (goodRatio != 0.0 || rangeState > 0)
    {
        decodedPosition += frames * phaseDirection * 1000.0 * (frequency / carrierHz) / sampleRate;
        // The frames' own position moves at the measured speed, whatever the speed reported.
        framePosition += frames * phaseDirection * 1000.0 * (std::clamp (measuredFrequency, 0.0, 2.0 * carrierHz) / carrierHz) / sampleRate;
    }
    previousDecoded = decodedPosition;

    if (rangeState == 2)
        speed = (std::clamp (frequency, 0.9 * carrierHz, 1.1 * carrierHz) / carrierHz - 1.0) * 10.0;
    else
        speed = phaseDirection * frequency / carrierHz;
    if (level <= threshold)
        speed = 0.0;

    if (reported)
        position = report;

    output = { frequency, rotation.published, speed, decodedPosition, static_cast<double> (lastFrameResult),
               static_cast<double> (position), level, goodRatio };

    if (speed == 0.0)
    {
        updateHistory (0.0, frames);
        return 0.0;
    }

    // Levels for the statistics.
    for (int i = 0; i < frames; ++i)
    {
        followerLeft.step (std::abs (x[2 * i]));
        followerRight.step (std::abs (x[2 * i + 1]));
    }
    const int slot = levelWrites % levelHistorySize;
    levels[0][static_cast<std::size_t> (slot)] = followerLeft.value;
    levels[1][static_cast<std::size_t> (slot)] = followerRight.value;
    ++levelWrites;
    const double m = 1000.0 / (std::abs (speed) * carrierHz) * 4.0 / 10.0;
    const int count = std::clamp (static_cast<int> (m), 1, std::min (5, levelWrites));
    float mean[2] {};
    for (int ch = 0; ch < 2; ++ch)
    {
        if (m < 1.0)
            mean[ch] = ch == 0 ? followerLeft.value : followerRight.value;
        else
        {
            double sum = 0.0;
            for (int k = 0; k < count; ++k)
                sum += levels[static_cast<std::size_t> (ch)][static_cast<std::size_t> ((slot - k + levelHistorySize) % levelHistorySize)];
            mean[ch] = static_cast<float> (sum / count);
        }
    }
    if (std::abs (speed) > 0.92 && std::abs (speed) < 1.08)
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& n = levelCount[static_cast<std::size_t> (ch)];
            levelRing[static_cast<std::size_t> (ch)][static_cast<std::size_t> (n % levelRingSize)] = mean[ch];
            n = std::min (n + 1, 1000000);
        }

    updateHistory (std::abs (speed) * carrierHz, frames);
    return speed;
}

} // namespace velqa
