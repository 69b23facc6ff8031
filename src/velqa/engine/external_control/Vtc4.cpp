#include "velqa/engine/external_control/Vtc4.h"

#include "velqa/engine/external_control/VinylPositionCode.h"
#include "velqa/engine/external_control/QuadratureRotation.h"

#include <cstddef>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace velqa
{

namespace
{
constexpr double phaseWindowSeconds = 0.0116;
constexpr double bitRatio = 0.83;
constexpr int lostSyncHoldMs = 30000;
constexpr int earlyDropHoldMs = 100;
constexpr double earlyZoneCycles = 1300.0 * 30.0;

int signOf (double v) noexcept { return v > 0.0 ? 1 : -1; }   // 0 counts as negative
int directionOf (double v) noexcept { return v < 0.0 ? -1 : 1; }   // 0 counts as forward
} // namespace

Vtc4::Vtc4()
    : code (VinylPositionCode::get())
{
    carrier = carrierHz;
    QuadratureRotation::table();
}

Vtc4::~Vtc4() = default;

bool Vtc4::init (double rate, int channelCount)
{
    VtcBase::init (rate, channelCount);
    setProfile (0);
    const float t = static_cast<float> (std::sqrt (std::pow (10.0, -4.5)));
    tuning[0] = tuning[1] = t;
    tuning[2] = tuning[3] = 0.02f;
    if (tracker != nullptr)
        tracker->energyThreshold = tuning[0] / 16.0f;
    clearDecodeProgress();
    reset();
    for (auto* f : { &levelLeft, &levelRight })
    {
        f->setAttack (0.01);
        f->setRelease (0.01);
    }
    if (tracker == nullptr)
        return false;

    rotation = {};
    phaseSpeed = 0.0;
    speed = rawSpeed = outputSpeed = speedBeforeFactor = 0.0;
    return true;
}

void Vtc4::setSampleRate (double rate)
{
    if (rate <= 0.0)
        return;

    updatePeriod = static_cast<int> (rate * 128.0 / 44100.0);
    phaseWindow = static_cast<int> (std::lround (rate * phaseWindowSeconds));
    VtcBase::setSampleRate (rate);
    if (tracker == nullptr)
        tracker = std::make_unique<CycleTracker>();
    tracker->sampleRate = rate;
    tracker->energyFollower.setSampleRate (rate);
    tracker->energyFollower.setAttack (0.05);
    tracker->energyFollower.setRelease (0.05);
    tracker->energyThreshold = tuning[0] / 16.0f;
    levelLeft.setSampleRate (rate);
    levelRight.setSampleRate (rate);
    samplesPerCycle = rate / carrierHz;
    clearDecodeProgress();
    reset();
}

void Vtc4::releaseResources()
{
    tracker.reset();
}

void Vtc4::setThreshold (float value, int channel)
{
    VtcBase::setThreshold (value, channel);
    if (tracker != nullptr)
    {
        tracker->energyThreshold = tuning[0] / 16.0f;
        tracker->flags = 0;
    }
}

void Vtc4::setProfile (int p)
{
    VtcBase::setProfile (p);
    bitWindow = 20;
    maximumSpeed = 10.0f;
    tolerance = 80;
    positionTolerance = 80;
    correction = 150;
    clearCounters();
}

void Vtc4::clearCounters() noexcept
{
    cyclesSinceUpdate = cyclesSinceDirection = confirmations = cyclesSinceConfirmation = 0;
    confirmedPosition = 0;
}

void Vtc4::clearDecodeProgress()
{
    cyclesSinceUpdate = 0;
}

void Vtc4::clearLevelHistory()
{
    VtcBase::clearLevelHistory();
}

int Vtc4::cyclesToMs (double cycles) const noexcept
{
    const double ms = cycles * 1000.0 * speedFactor / carrierHz;
    return static_cast<int> (std::clamp (ms, -2.0e9, 2.0e9));
}

int Vtc4::msToCycles (double ms) const noexcept
{
    if (speedFactor == 0.0)
        return 0;
    return static_cast<int> (std::clamp (ms * carrierHz / (speedFactor * 1000.0), -2.0e9, 2.0e9));
}

void Vtc4::resetTracker() noexcept
{
    if (tracker == nullptr)
        return;

    auto& t = *tracker;
    const auto keptRate = t.sampleRate;
    const auto keptThreshold = t.energyThreshold;
    auto follower = t.energyFollower;
    follower.value = 0.0;
    t = CycleTracker();
    t.sampleRate = keptRate;
    t.energyThreshold = keptThreshold;
    t.energyFollower = follower;
}

void Vtc4::reset()
{
    VtcBase::reset();
    estimate = estimateAtUpdate = positionError = lastDecodeMs = lag = 0.0;
    attempts = successes = 0;
    failed = 0;
    lastDirection = 0;
    outputPosition = 0;
    clearCounters();
    levelLeft.value = levelRight.value = 0.0f;
    resetTracker();
}

Vtc4::LevelPass Vtc4::beginLevels() const noexcept
{
    // The followers' steps with their values in locals (a store into a follower could alias
    // the frames) and each coefficient's complement worked out once: the same arithmetic.
    auto local = [] (const EnvFollowerRms<float>& f)
    {
        return LevelPass::Follower { f.attackCoefficient, 1.0 - f.attackCoefficient, f.releaseCoefficient,
                                     1.0 - f.releaseCoefficient, f.value };
    };
    return { local (levelLeft), local (levelRight) };
}

float Vtc4::signalLevel (const float* frames, int count)
{
    auto pass = beginLevels();
    for (int i = 0; i < count; ++i)
        pass.step (frames[2 * i], frames[2 * i + 1]);
    levelLeft.value = pass.left.value;
    levelRight.value = pass.right.value;
    return (levelLeft.value + levelRight.value) * 0.5f;
}

void Vtc4::measureLevels (const float* frames, int count)
{
    auto pass = beginLevels();
    for (int i = 0; i < count; ++i)
        pass.step (frames[2 * i], frames[2 * i + 1]);
    finishLevels (pass);
}

void Vtc4::finishLevels (const LevelPass& pass) noexcept
{
    levelLeft.value = pass.left.value;
    levelRight.value = pass.right.value;
    const float values[2] = { levelLeft.value, levelRight.value };
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& ring = levelRing[static_cast<std::size_t> (ch)];
        ring.fill (values[ch]);
        levelCount[static_cast<std::size_t> (ch)] = levelRingSize;
        const float peak = *std::max_element (ring.begin(), ring.end());
        tuning[static_cast<std::size_t> (4 + ch)] = peak > 0.0f ? 0.37f / peak : 1.0f;
    }
}

float Vtc4::getStatistics (float& levelL, float& levelR, float& target, float& avgL, float& avgR)
{
    levelL = *std::max_element (levelRing[0].begin(), levelRing[0].end());
    levelR = *std::max_element (levelRing[1].begin(), levelRing[1].end());
    avgL = levelLeft.value;
    avgR = levelRight.value;
    target = 0.37f;
    return attempts > 0 ? 100.0f * static_cast<float> (successes) / static_cast<float> (attempts) : 0.0f;
}

//==============================================================================
void Vtc4::runTracker (const float* x, int frames) noexcept
{
    auto& t = *tracker;
    auto& follower = t.energyFollower;

    for (int i = 0; i < frames; ++i)
    {
        const double l = x[2 * i], r = x[2 * i + 1];
        const double e = ((l / 0.7) * (l / 0.7) + (r / 0.7) * (r / 0.7)) * 0.5;
        const double c = e > follower.value ? follower.attackCoefficient : follower.releaseCoefficient;
        follower.value = e * (1.0 - c) + follower.value * c;
        t.energy = follower.value;
        if (! (follower.value > t.energyThreshold))
        {
            t.flags |= CycleTracker::belowThreshold;
            continue;
        }
        t.flags &= ~CycleTracker::belowThreshold;
        t.left = l;
        t.right = r;

        const bool leftCross = signOf (l) != signOf (t.prevLeft);
        const bool rightCross = ! leftCross && signOf (r) != signOf (t.prevRight);

        if (! leftCross && ! rightCross)
        {
            t.leftSum += l;
            t.rightSum += r;
            t.leftPeak = std::max (t.leftPeak, std::abs (l));
            t.rightPeak = std::max (t.rightPeak, std::abs (r));
            t.prevLeft = l;
            t.prevRight = r;
            continue;
        }

        const int channel = leftCross ? 1 : -1;
        int s;
        double other;   // the other channel at the crossing instant
        if (leftCross)
        {
            const double f = -t.prevLeft / (l - t.prevLeft);
            t.lastCrossing = t.lastLeftCrossing = (i - 1) + f;
            other = t.prevRight + (r - t.prevRight) * f;
            s = signOf (l);
        }
        else
        {
            const double f = -t.prevRight / (r - t.prevRight);
            t.lastCrossing = t.lastRightCrossing = (i - 1) + f;
            other = t.prevLeft + (l - t.prevLeft) * f;
            s = signOf (r);
        }

        bool counted = true;
        if (! t.fast)
        {
            if (channel == t.lastChannel)
            {
                counted = false;
            }
            else
            {
                const int d = t.lastSign * s * channel;
                if (-t.direction != d)
                {
                    t.direction = -d;
                    t.newCycles = 0;
                }
            }
        }
        else
        {
            int d;
            if (other == 0.0)
                d = 0;
            else if (leftCross)
                d = s != signOf (other) ? 1 : -1;
            else
                d = s == signOf (other) ? 1 : -1;
            if (d != t.direction)
            {
                t.direction = d;
                t.newCycles = 0;
            }
        }

        if (counted)
        {
            t.quarters += t.direction;
            if (channel != t.lastChannel)
            {
                if (leftCross)
                {
                    t.savedLeftSum = t.leftSum;
                    t.savedLeftPeak = t.leftPeak;
                    t.leftSum = t.leftPeak = 0.0;
                }
                else
                {
                    t.savedRightSum = t.rightSum;
                    t.savedRightPeak = t.rightPeak;
                    t.rightSum = t.rightPeak = 0.0;
                }

                if (s == t.lastSign && s == -t.direction)
                {
                    auto& rec = t.ring[static_cast<std::size_t> (t.ringIndex)];
                    rec.leftSum = t.savedLeftSum;
                    rec.rightSum = t.savedRightSum;
                    rec.product = t.savedLeftSum * t.savedRightSum;
                    rec.leftPeak = t.savedLeftPeak;
                    rec.rightPeak = t.savedRightPeak;
                    t.ringIndex = (t.ringIndex + 1) % ringSize;
                    ++t.newCycles;
                    t.filled = std::min (t.filled + 1, ringSize);
                }
            }
            t.lastChannel = channel;
            t.lastSign = s;
        }

        t.prevLeft = l;
        t.prevRight = r;
    }
}

void Vtc4::runPhaseSpeed (const float* x, int frames) noexcept
{
    rotation.run (x, frames, phaseWindow);
    phaseSpeed = rotation.published / (2.0 * std::numbers::pi * carrierHz * phaseWindowSeconds);
}

bool Vtc4::readBits (int n, std::uint32_t& word, int& ones, int skip) const noexcept
{
    const auto& t = *tracker;
    if (t.filled < n + skip || n > 32)
        return false;

    double peaks[32];
    const int end = t.ringIndex - skip;
    for (int k = 0; k < n; ++k)
    {
        const int index = lastDirection >= 0 ? end - n + k : end - 1 - k;
        peaks[k] = t.ring[static_cast<std::size_t> ((index + 2 * ringSize) % ringSize)].leftPeak;
    }

    word = 0;
    ones = 0;
    for (int j = 0; j < n; ++j)
    {
        int sum = 0;
        for (int k = 0; k < n; ++k)
        {
            if (k == j)
                continue;
            if (peaks[j] < bitRatio * peaks[k])
                ++sum;
            else if (peaks[j] * bitRatio > peaks[k])
                --sum;
        }
        if (sum == 0)
            return false;
        if (sum < 0)
        {
            word |= 1u << j;
            ++ones;
        }
    }
    return true;
}

int Vtc4::decodePosition (int newCycles, int direction, bool& isSync) noexcept
{
    isSync = false;
    ++attempts;

    int status = -1;
    int p = 0;
    std::uint32_t window = 0;
    int ones = 0;
    if (readBits (bitWindow, window, ones))
    {
        if (ones > 17)
        {
            std::uint32_t w24 = 0;
            int ones24 = 0;
            if (estimate == static_cast<double> (syncValue) && cyclesSinceDirection > 23)
            {
                isSync = readBits (24, w24, ones24) && ones24 == 22 && VinylPositionCode::isSyncWord (w24);
            }
            else if (cyclesSinceDirection >= 48 && tracker->filled >= 48)
            {
                // The newest word, and the one before it in time.
                std::uint32_t older = 0;
                int onesOlder = 0;
                isSync = readBits (24, w24, ones24) && VinylPositionCode::isSyncWord (w24)
                      && readBits (24, older, onesOlder, 24) && VinylPositionCode::isSyncWord (older);
            }
        }

        if (isSync)
        {
            confirmations = 0;
            status = 0;
        }
        else
        {
            const int start = code.lookup (window);
            if (start >= 0)
            {
                p = std::max (0, start + (direction >= 0 ? bitWindow : 0));
                const double h = std::trunc (p - estimateAtUpdate) * direction - newCycles;
                if (std::abs (h) <= 3.0)
                {
                    status = 0;
                    confirmations = 0;
                    cyclesSinceConfirmation = 0;
                }
                else
                {
                    status = -2;
                    if (cyclesSinceDirection > 32 && (confirmations == 0 || cyclesSinceConfirmation > 5))
                    {
                        // 32 cycles of the signal against 32 bits of the code; forward they end
                        // with the window, backward they start with it.
                        const int first = direction >= 0 ? start - 12 : start;
                        std::uint32_t w32 = 0;
                        int ones32 = 0;
                        if (first < 0)
                            status = -1;
                        else if (readBits (32, w32, ones32) && w32 == code.bits32 (first))
                        {
                            if (confirmations == 0)
                            {
                                confirmedPosition = p;
                                confirmations = 1;
                                cyclesSinceConfirmation = 0;
                            }
                            else if (std::abs ((p - confirmedPosition) * direction - cyclesSinceConfirmation) > 1)
                            {
                                confirmations = 0;
                                cyclesSinceConfirmation = 0;
                            }
                            else if (confirmations > 2)
                            {
                                status = 1;
                                confirmations = 0;
                                cyclesSinceConfirmation = 0;
                            }
                            else
                            {
                                ++confirmations;
                            }
                        }
                    }
                }
            }
        }
    }

    if (status < 0)
    {
        ++failed;
        if (status == -1)
        {
            confirmations = 0;
            cyclesSinceConfirmation = 0;
        }
        return -1;
    }

    ++successes;
    return isSync ? syncValue : p;
}

double Vtc4::relativeError (double decodedMs, double lagMs, double predicted) noexcept
{
    const double revolution = revolutionMs * speedFactor;
    if (revolution <= 0.0)
        return 0.0;

    const double position = decodedMs - lagMs;
    double jump = position - predicted;
    if (std::abs (jump) > 0.75 * revolution)
    {
        if (settle && settleElapsed > 500.0)
        {
            relative.anchor = position;
            relative.referenceDeckPosition = relative.deckPosition;
            settle = 0;
            settleElapsed = 0.0;
        }
    }
    else if (jump != 0.0)
    {
        settleTime += std::abs (jump);
        if (settleTime > 250.0)
            settle = 0;
    }

    if (relative.scale == 0.0 || ! relativeRestored || ! relative.valid || ! relativePhaseLock)
        return 0.0;

    double error = (relative.deckPosition - relative.referenceDeckPosition) / relative.scale - (position - relative.anchor);
    error = std::remainder (error, revolution);   // into +- half a revolution
    if (std::abs (error) > tolerance)
    {
        relative.deckPosition -= error * relative.scale;
        resync = 1;
    }
    return error;
}

double Vtc4::decode (const float* x, int sampleCount, int& position)
{
    const int frames = sampleCount / 2;
    positionError = 0.0;
    resync = 0;
    output.fill (0.0);
    const int predicted = position;
    double predictedExact = predicted;
    if (exactValid && predicted > -1000 && outputPosition > -1000)
    {
        const double issued = issuedAdvanceKnown ? issuedAdvance : std::trunc (exactAdvance + 0.4999);
        predictedExact = predicted + (exactPosition - outputPosition) + (exactAdvance - issued);
    }
    exactValid = 0;
    issuedAdvanceKnown = 0;

    if (tracker == nullptr || frames <= 0)
    {
        position = 0;
        return 0.0;
    }

    auto& t = *tracker;
    t.fast = rawSpeed * carrierHz > sampleRate / 6.0 ? 1 : 0;
    runTracker (x, frames);
    const bool present = (t.flags & CycleTracker::belowThreshold) == 0;
    if (present)
        runPhaseSpeed (x, frames);
    level = static_cast<float> (t.energyFollower.value * 0.7);
    t.accumulated += frames;

    bool decoded = false;
    bool isSync = false;
    bool updated = false;
    int cycle = 0;
    // The estimate moves by this block's frames only: blocks too short for an update have
    // already moved it by theirs.
    const int advanceFrames = frames;

    auto endBlock = [&]
    {
        t.lastCrossing -= frames;
        t.lastLeftCrossing -= frames;
        t.lastRightCrossing -= frames;
        t.lastCrossingAtUpdate -= frames;
        relativeRestored = 0;
    };

    if (! present)
    {
        updateHistory (0.0, frames);
        speed = rawSpeed = outputSpeed = speedBeforeFactor = effectiveSpeed = 0.0;
        positionError = 0.0;
        clearCounters();
        attempts = successes = 0;
        position = outputPosition;
        if (decoderState == syncZone || decoderState == lostInSync)
        {
            if (clock.now() - stateStart <= static_cast<std::uint32_t> (lostSyncHoldMs))
            {
                position = noPosition;
                decoderState = lostInSync;
            }
            else
            {
                decoderState = normal;
                position = 0;
                estimate = estimateAtUpdate = 0.0;
            }
        }
        outputPosition = position;
        output[5] = position;
        endBlock();
        return 0.0;
    }

    if (t.accumulated >= updatePeriod)
    {
        // Speed from the crossings counted since the last update.
        const int accumulated = t.accumulated;
        t.accumulated = 0;
        updated = true;
        const int dq = t.quarters - t.quartersAtUpdate;
        const double dt = t.lastCrossing - t.lastCrossingAtUpdate;
        if (dq != 0 && dt > 0.0)
            rawSpeed = dq / (4.0 * dt) * samplesPerCycle;
        const int previousQuarters = t.quartersAtUpdate;
        const double previousCrossing = t.lastCrossingAtUpdate;
        t.quartersAtUpdate = t.quarters;
        t.lastCrossingAtUpdate = t.lastCrossing;

        int direction = t.fast ? directionOf (rawSpeed) : directionOf (phaseSpeed);
        speed = std::abs (rawSpeed) * direction;
        if (! t.fast && std::abs (phaseSpeed) < 0.3)
        {
            speed = phaseSpeed;
            direction = directionOf (phaseSpeed);
        }
        if (! std::isfinite (speed))
            speed = 0.0;
        effectiveSpeed = speed * speedFactor;

        if (std::abs (speed) > maximumSpeed)
        {
            // A speed no record gives: fall back to the crossing count and re-anchor the
            // tracker on the samples of this update.
            speed = std::clamp (rawSpeed, -static_cast<double> (maximumSpeed), static_cast<double> (maximumSpeed));
            direction = lastDirection != 0 ? lastDirection : 1;
            const double quarters = 2.0 * speed * (accumulated - previousCrossing) / samplesPerCycle;
            const double whole = std::trunc (quarters);
            t.quarters = previousQuarters + static_cast<int> (std::clamp (whole, -1.0e6, 1.0e6));
            t.lastCrossing = accumulated - 0.5 * (quarters - whole) * samplesPerCycle;
            t.direction = direction;
            t.quartersAtUpdate = t.quarters;
            t.lastCrossingAtUpdate = t.lastCrossing;
        }
        updateHistory (speed * carrierHz, frames);

        bool stopped = false;
        double stoppedFor = 0.0;
        if (stillness (stopped, stoppedFor, 1000.0, 1.0) && stoppedFor > 500.0)
        {
            settle = 1;
            settleTime = 0.0;
        }

        // Position decode.
        const int newCycles = t.newCycles;
        t.newCycles = 0;
        cyclesSinceUpdate += newCycles;
        cyclesSinceDirection += newCycles;
        if (confirmations > 0)
            cyclesSinceConfirmation += newCycles;

        if (direction != lastDirection)
        {
            clearCounters();
            lastDirection = direction;
        }
        else if (newCycles > 0 && std::abs (speed) > 0.2 && std::abs (speed) < 3.0 && direction != 0
                 && cyclesSinceDirection >= bitWindow + 2)
        {
            const int c = decodePosition (newCycles, direction, isSync);
            if (c >= 0)
            {
                decoded = true;
                cycle = c;
            }
        }

        bool jumpedNow = false;
        if (decoded && ! isSync)
        {
            const double decodedMs = cyclesToMs (cycle);
            lag = t.lastCrossing * 1000.0 * speed * speedFactor / sampleRate;
            double error = predictedExact - (cycle * 1000.0 * speedFactor / carrierHz - lag);
            if (trackingMode == 2)
            {
                error = relativeError (decodedMs, lag, predicted);
                jumpedNow = resync != 0;
            }
            else if (std::abs (error) > tolerance && (trackingMode == 0 || decodedMs > 7600.0))
            {
                resync = 1;
                error = 0.0;
                jumpedNow = true;
            }
            positionError = error;
            lastDecodeMs = decodedMs;

            if (error != 0.0 && ! jumpedNow && speed != 0.0)
            {
                const double scale = trackingMode == 2 && relative.scale != 0.0 ? relative.scale : 1.0;
                speed = (1.0 - error / (speed * scale * correction)) * speed;
            }
        }
        if (std::abs (speed) > maximumSpeed || ! std::isfinite (speed))
            speed = (std::isfinite (speed) ? maximumSpeed : 0.0f) * (lastDirection < 0 ? -1.0 : 1.0);
    }
    else
    {
        updateHistory (speed * carrierHz, frames);
    }

    // Position by state.
    const int lagMs = static_cast<int> (std::clamp (lag, -1.0e6, 1.0e6));
    auto enterSyncZone = [&]
    {
        position = noPosition;
        decoderState = syncZone;
        stateStart = clock.now();
        estimate = syncValue;
    };
    auto reportNormal = [&]
    {
        if (decoded)
        {
            if (isSync)
            {
                enterSyncZone();
            }
            else
            {
                position = cyclesToMs (cycle) - lagMs;
                estimate = cycle;
                exactPosition = cycle * 1000.0 * speedFactor / carrierHz - lag;
                exactValid = 1;
            }
            return;
        }

        if (estimate >= 0.0 && estimate != static_cast<double> (syncValue))
            estimate += advanceFrames * speed / samplesPerCycle;
        if (estimate < 0.0)
        {
            position = -1;
            estimate = 0.0;
        }
        else
        {
            position = std::max (0, cyclesToMs (std::trunc (estimate)) - lagMs);
            exactPosition = estimate * 1000.0 * speedFactor / carrierHz - lag;
            exactValid = position > 0 ? 1 : 0;
        }
    };

    if (decoderState == afterEarlyDrop)
    {
        if (clock.now() - stateStart <= static_cast<std::uint32_t> (earlyDropHoldMs))
        {
            position = hold;
            if (decoded && ! isSync)
                estimate = cycle;
        }
        else
        {
            decoderState = normal;
            reportNormal();
        }
    }
    else if (decoderState == syncZone || decoderState == lostInSync)
    {
        if (decoded)
        {
            if (isSync)
            {
                enterSyncZone();
            }
            else if (cycle > earlyZoneCycles)
            {
                decoderState = normal;
                reportNormal();
            }
            else
            {
                position = jumped;
                decoderState = afterEarlyDrop;
                stateStart = clock.now();
                estimate = cycle;
            }
        }
        else if (decoderState == lostInSync)
        {
            position = hold;
        }
        else
        {
            position = noPosition;
            stateStart = clock.now();
        }
    }
    else
    {
        reportNormal();
    }

    if (updated)
        estimateAtUpdate = estimate;

    speedBeforeFactor = speed;
    speed *= speedFactor;
    outputSpeed = speed;
    outputPosition = position;
    output = { rawSpeed, phaseSpeed, outputSpeed, lastDecodeMs, positionError, static_cast<double> (position),
               static_cast<double> (level), 0.0 };
    endBlock();

    // Kept before the factor: the next block's crossings are counted on the record.
    const double returned = speed;
    exactAdvance = returned * 1000.0 * frames / sampleRate;
    speed = speedBeforeFactor;
    return returned;
}

} // namespace velqa
