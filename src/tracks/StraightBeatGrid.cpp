#include "tracks/StraightBeatGrid.h"

#include "core/OutsideXml.h"

#include "tracks/EmptyBeatGrid.h"

#include <limits>

namespace tracks
{
namespace
{

// Beats further than this from the first beat are not counted: no track is that long, and
// the index must fit an integer exactly.
constexpr double maxBeatIndex = 1.0e12;

// A view never shows more markers than this; a damaged file's absurd tempo must not freeze
// the painting.
constexpr std::int64_t maxPaintedBeats = 1 << 20;

constexpr double beatTolerance = 0.01; // in beats

// The settling of a found lattice point onto the position, counted instead of stepped: a
// position far from the first beat would otherwise take millions of steps. The last
// comparison of the stepping is repeated on the result, so that a division rounded the
// other way cannot change the answer.

/** h > t: subtract step until h <= t. */
double stepDownTo (double h, double t, double step) noexcept ZINDO_REALTIME
{
    const auto steps = std::ceil ((h - t) / step);
    auto result = h - steps * step;
    if (result > t)
        result -= step;
    else if (steps > 1 && result + step <= t)
        result += step;
    return result;
}

/** h <= t: add step while t - h > step. */
double stepUpWithin (double h, double t, double step) noexcept ZINDO_REALTIME
{
    if (t - h <= step)
        return h;
    const auto steps = std::ceil ((t - h - step) / step);
    auto result = h + steps * step;
    if (t - result > step)
        result += step;
    else if (steps > 1 && t - (result - step) <= step)
        result -= step;
    return result;
}

/** h < t: add step until h >= t. */
double stepUpTo (double h, double t, double step) noexcept ZINDO_REALTIME
{
    const auto steps = std::ceil ((t - h) / step);
    auto result = h + steps * step;
    if (result < t)
        result += step;
    else if (steps > 1 && result - step >= t)
        result -= step;
    return result;
}

/** h >= t: subtract step while h - t > step. */
double stepDownWithin (double h, double t, double step) noexcept ZINDO_REALTIME
{
    if (h - t <= step)
        return h;
    const auto steps = std::ceil ((h - t - step) / step);
    auto result = h - steps * step;
    if (result - t > step)
        result -= step;
    else if (steps > 1 && (result + step) - t <= step)
        result += step;
    return result;
}

} // namespace

StraightBeatGrid::StraightBeatGrid (double bpmToUse, double firstBeatToUse, double trackLengthToUse, double gridStartToUse)
    : StraightBeatGrid (bpmToUse, firstBeatToUse, trackLengthToUse, gridStartToUse, constantTempoFlag)
{
}

StraightBeatGrid::StraightBeatGrid (double bpmToUse, double firstBeatToUse, double trackLengthToUse,
                                    double gridStartToUse, std::uint8_t flagsToUse)
    : BeatGridBase (bpmToUse, trackLengthToUse, gridStartToUse, flagsToUse),
      firstBeat (firstBeatToUse)
{
}

double StraightBeatGrid::getBpm (double) const
{
    return bpm;
}

bool StraightBeatGrid::isEmpty() const
{
    double beatLength;
    return ! (gridStart <= firstBeat) || ! getBeatLength (beatLength);
}

void StraightBeatGrid::clear() {}

double StraightBeatGrid::getMasterDownBeatPosition (double) const
{
    double beatLength;
    if (! getBeatLength (beatLength))
        return firstBeat;
    return firstBeat + masterDownBeat * beatLength;
}

double StraightBeatGrid::getFirstBeat (double) const
{
    return firstBeat;
}

int StraightBeatGrid::getMasterDownBeat (double) const
{
    return masterDownBeat;
}

bool StraightBeatGrid::beatIndexOf (double position, double beatLength, bool forwards, std::int64_t& index) const noexcept
{
    const auto distance = position - firstBeat;
    const auto beforeFirst = forwards ? position < firstBeat : position <= firstBeat;
    if (beforeFirst || isNearlyZero (distance))
    {
        index = 0;
        return true;
    }

    const auto q = distance / beatLength;
    if (! (std::abs (q) < maxBeatIndex))
        return false;

    const auto nearest = roundHalfEven (q);
    if (std::abs (q - nearest) <= beatTolerance)
        index = static_cast<std::int64_t> (nearest);
    else
        index = static_cast<std::int64_t> (forwards ? std::ceil (q) : std::floor (q));
    return true;
}

double StraightBeatGrid::getPreviousBeat (double t, std::uint8_t resolution, double offset) const
{
    double beatLength;
    std::int64_t n;
    if (! getBeatLength (beatLength) || ! std::isfinite (t) || ! std::isfinite (offset)
        || ! beatIndexOf (t, beatLength, false, n))
        return t;

    const auto anchor = masterDownBeat % 4; // truncating: an unset -1 stays -1
    auto b = firstBeat + static_cast<double> (n) * beatLength;
    auto step = beatLength;

    switch (resolution)
    {
        case BeatResolution::eighth:
            step = beatLength / 8.0;
            b += stepsShortOf (t - b, step, 7) * step;
            break;
        case BeatResolution::quarter:
            step = beatLength / 4.0;
            b += stepsShortOf (t - b, step, 3) * step;
            break;
        case BeatResolution::half:
            step = beatLength / 2.0;
            if (t - b > step)
                b += step;
            break;
        case BeatResolution::twoBeats:
            step = 2.0 * beatLength;
            while ((n - anchor) % 2 != 0 && n - anchor >= 0)
                --n;
            b = firstBeat + static_cast<double> (n) * beatLength;
            break;
        case BeatResolution::bar:
            step = 4.0 * beatLength;
            while ((n - anchor) % 4 != 0)
                --n;
            b = firstBeat + static_cast<double> (n) * beatLength;
            break;
        case BeatResolution::phrase:
            step = 16.0 * beatLength;
            while ((n - masterDownBeat) % 16 != 0)
                --n;
            b = getMasterDownBeatPosition (t) + static_cast<double> (n - masterDownBeat) * beatLength;
            break;
        default:
            break;
    }

    const auto h = b - offset;
    return h > t ? stepDownTo (h, t, step) : stepUpWithin (h, t, step);
}

double StraightBeatGrid::getNextBeat (double t, std::uint8_t resolution, double offset) const
{
    double beatLength;
    std::int64_t n;
    if (! getBeatLength (beatLength) || ! std::isfinite (t) || ! std::isfinite (offset)
        || ! beatIndexOf (t, beatLength, true, n))
        return t;

    const auto anchor = masterDownBeat % 4;
    auto b = firstBeat + static_cast<double> (n) * beatLength;
    auto step = beatLength;

    switch (resolution)
    {
        case BeatResolution::eighth:
            step = beatLength / 8.0;
            b -= stepsShortOf (b - t, step, 7) * step;
            break;
        case BeatResolution::quarter:
            step = beatLength / 4.0;
            b -= stepsShortOf (b - t, step, 3) * step;
            break;
        case BeatResolution::half:
            step = beatLength / 2.0;
            if (b - t > step)
                b -= step;
            break;
        case BeatResolution::twoBeats:
            step = 2.0 * beatLength;
            while ((n - anchor) % 2 != 0 && n - anchor >= 0)
                ++n;
            b = firstBeat + static_cast<double> (n) * beatLength;
            break;
        case BeatResolution::bar:
        {
            step = 4.0 * beatLength;
            while ((n - anchor) % 4 != 0)
                ++n;
            b = firstBeat + static_cast<double> (n) * beatLength;
            const auto barBefore = firstBeat + static_cast<double> (n - 4) * beatLength;
            if (barBefore >= t)
                b = barBefore;
            break;
        }
        case BeatResolution::phrase:
            step = 16.0 * beatLength;
            while ((n - masterDownBeat) % 16 != 0)
                ++n;
            b = getMasterDownBeatPosition (t) + static_cast<double> (n - masterDownBeat) * beatLength;
            if (! (t > b - step))
                b -= step;
            break;
        default:
            break;
    }

    const auto h = b - offset;
    return h < t ? stepUpTo (h, t, step) : stepDownWithin (h, t, step);
}

void StraightBeatGrid::setMasterDownBeat (double position)
{
    double beatLength;
    if (! getBeatLength (beatLength))
        return;

    auto index = roundHalfEven ((position - firstBeat) / beatLength);
    if (! std::isfinite (index))
        return;

    index = std::fmod (index, 16.0);
    if (index < 0.0)
        index += 16.0;
    masterDownBeat = static_cast<std::int32_t> (index);
}

void StraightBeatGrid::setBpm (double, double newBpm)
{
    double beatLength;
    if (newBpm == bpm || ! isValidBpm (newBpm) || ! getBeatLength (beatLength))
        return;

    const auto downBeat = getMasterDownBeatPosition (0.0);
    const auto newBeatLength = 60000.0 / newBpm;
    if (! std::isfinite (downBeat) || ! std::isfinite (gridStart))
        return;

    if (gridStart + newBeatLength > downBeat)
    {
        masterDownBeat = 0;
        firstBeat = downBeat;
    }
    else
    {
        // The number of beats from the earliest beat at or after GridStart to the downbeat.
        auto count = std::floor ((downBeat - gridStart - newBeatLength) / newBeatLength) + 1.0;
        if (downBeat - count * newBeatLength >= gridStart + newBeatLength)
            count += 1.0;
        else if (count > 1.0 && downBeat - (count - 1.0) * newBeatLength < gridStart + newBeatLength)
            count -= 1.0;

        if (! (count <= std::numeric_limits<std::int32_t>::max()))
            return;

        firstBeat = downBeat - count * newBeatLength;
        masterDownBeat = static_cast<std::int32_t> (count);
    }
    bpm = newBpm;
}

void StraightBeatGrid::shift (double, double offset)
{
    double beatLength;
    if (! getBeatLength (beatLength) || ! std::isfinite (offset))
        return;

    firstBeat += offset;
    if (firstBeat < 0.0)
    {
        // Whole beats forward until the first beat is back at or after 0; the master
        // downbeat's index drops by one for each, wrapping within the bar.
        auto steps = std::ceil (-firstBeat / beatLength);
        auto moved = firstBeat + steps * beatLength;
        if (moved < 0.0)
        {
            moved += beatLength;
            steps += 1.0;
        }
        else if (steps > 1.0 && moved - beatLength >= 0.0)
        {
            moved -= beatLength;
            steps -= 1.0;
        }
        firstBeat = moved;

        auto index = static_cast<double> (masterDownBeat) - steps;
        if (index < 0.0)
        {
            index = std::fmod (index, 4.0);
            if (index < 0.0)
                index += 4.0;
        }
        masterDownBeat = static_cast<std::int32_t> (index);
    }
    gridStart = juce::jmin (gridStart, firstBeat);
}

void StraightBeatGrid::moveBeat (double position, double offset)
{
    double beatLength;
    if (! getBeatLength (beatLength))
        return;

    const auto nearest = getNearestBeat (position, BeatResolution::beat, 0.0);
    const auto q = roundHalfEven ((nearest - firstBeat) / beatLength);
    if (! (std::abs (q) < maxBeatIndex))
        return;

    auto beat = static_cast<std::int64_t> (q);
    if (beat == masterDownBeat)
        ++beat;

    const auto target = position + offset;
    const auto downBeat = getMasterDownBeatPosition (position);
    if (target == downBeat)
        return;

    const auto newBeatLength = beat > masterDownBeat
                                   ? (target - downBeat) / static_cast<double> (beat - masterDownBeat)
                                   : (downBeat - target) / static_cast<double> (masterDownBeat - beat);
    setBpm (position, 60000.0 / newBeatLength);
}

juce::String StraightBeatGrid::getBeatLabel (double position) const
{
    double beatLength;
    if (! getBeatLength (beatLength))
        return {};

    const auto q = (position - firstBeat) / beatLength;
    if (! (std::abs (q) < maxBeatIndex))
        return {};

    const auto index = roundHalfEven (q);
    if (std::abs (q - index) > beatTolerance)
        return {};
    return juce::String (static_cast<juce::int64> (index) - masterDownBeat);
}

std::unique_ptr<BeatGridBase> StraightBeatGrid::clone() const
{
    auto copy = std::make_unique<StraightBeatGrid> (bpm, firstBeat, trackLength, gridStart, flags);
    copy->copyFieldsFrom (*this);
    return copy;
}

std::unique_ptr<BeatGridBase> StraightBeatGrid::extract (double start, double length) const
{
    double beatLength;
    if (! getBeatLength (beatLength))
        return std::make_unique<EmptyBeatGrid>();

    // A grid whose range starts inside the cut (a later section of a composed grid) starts
    // there: its lattice before GridStart would give a part whose first beat lies before its
    // own GridStart, which counts as empty.
    const auto from = juce::jmax (start, gridStart);
    const auto firstInRange = getNextBeat (from, BeatResolution::beat, 0.0);
    auto part = std::make_unique<StraightBeatGrid> (getBpm (start), firstInRange - start, length,
                                                    gridStart - start, constantTempoFlag);
    part->setMasterDownBeat (getNextBeat (from, BeatResolution::phrase, 0.0) - start);
    return part;
}

bool StraightBeatGrid::writeData (juce::XmlElement& data) const
{
    data.createNewChildElement ("FirstBeat")->setAttribute ("Position", formatGridDouble (firstBeat));
    return true;
}

bool StraightBeatGrid::readData (const juce::XmlElement& data)
{
    const auto* element = findChildWithExactTag (data, "FirstBeat");
    if (element == nullptr)
        return false;

    const auto position = core::doubleAttribute (*element, "Position", -1.0);
    if (! (position >= 0.0) || ! std::isfinite (position))
    {
        firstBeat = 0.0;
        return false;
    }
    firstBeat = position;
    return true;
}

//==============================================================================
void StraightBeatGrid::paintBeats (juce::Graphics& g, juce::Rectangle<int> area, double start, double length,
                                   int detail, bool bottomSide, bool highlighted, double, bool oneSide)
{
    double beatLength;
    if (isEmpty() || ! getBeatLength (beatLength) || ! (length > 0.0) || ! std::isfinite (start))
        return;

    const auto end = start + length;
    const auto eighth = beatLength / 8.0;
    const auto firstInView = getNextBeat (start, BeatResolution::beat, 0.0);
    const auto firstIndex = roundHalfEven ((firstInView - firstBeat) / beatLength);
    if (! (std::abs (firstIndex) < maxBeatIndex) || (end - firstInView) / beatLength > maxPaintedBeats)
        return;

    const auto paintTicksBefore = [&] (double beat)
    {
        for (int i = 1; i < 8; ++i)
        {
            const auto t = beat - i * eighth;
            if (! (t > firstBeat) || t < start || t >= end || t >= trackLength)
                continue;

            const auto x = columnOf (area, start, length, t);
            if (i % 4 == 0)
                paintTick (g, area, x, Tick::half);
            else if (detail >= 6 && i % 2 == 0)
                paintTick (g, area, x, Tick::quarter);
            else if (detail >= 7)
                paintTick (g, area, x, Tick::eighth);
        }
    };

    // Every beat in view, then the first one after it, which only bounds the last ticks.
    for (auto k = static_cast<std::int64_t> (firstIndex);; ++k)
    {
        const auto t = firstBeat + static_cast<double> (k) * beatLength;
        if (detail >= 5)
            paintTicksBefore (t);

        if (t >= end || t >= trackLength)
            break;
        if (t < firstBeat && ! isNearlyZero (t - firstBeat))
            continue;

        const auto x = columnOf (area, start, length, t);
        const auto r = k - masterDownBeat;
        if (detail >= 2 && k == masterDownBeat)
            paintStrongMarker (g, area, x, bottomSide, highlighted, oneSide);
        else if (detail >= 0 && r % 16 == 0)
            paintStrongMarker (g, area, x, bottomSide, highlighted, oneSide);
        else if (detail >= 1 && r % 8 == 0)
            paintBarMarker (g, area, x, bottomSide, highlighted, oneSide);
        else if (detail >= 2 && r % 4 == 0)
            paintBarMarker (g, area, x, bottomSide, highlighted, oneSide);
        else if (detail >= 3 && r % 2 == 0)
            paintMidBarLine (g, area, x, highlighted);
        else if (detail >= 4)
            paintBeatLine (g, area, x);

        if (getDisplayFlag() && isNearlyZero (t - firstBeat))
            paintFirstBeatMarker (g, area, x, bottomSide, highlighted, oneSide);
    }
}

void StraightBeatGrid::paintFirstBeat (juce::Graphics& g, juce::Rectangle<int> area, double start, double length,
                                       bool bottomSide, bool highlighted, double, bool oneSide)
{
    if (isEmpty() || ! (length > 0.0) || firstBeat < start || firstBeat > start + length)
        return;
    paintFirstBeatMarker (g, area, columnOf (area, start, length, firstBeat), bottomSide, highlighted, oneSide);
}

void StraightBeatGrid::paintBars (juce::Graphics& g, juce::Rectangle<int> area, double start, double length, int mode)
{
    double beatLength;
    if (isEmpty() || mode == 4 || ! getBeatLength (beatLength) || ! (length > 0.0) || ! std::isfinite (start))
        return;

    const auto end = start + length;
    if (mode == 3)
    {
        constexpr double minute = 60000.0;
        if (length / minute > maxPaintedBeats)
            return;
        for (auto t = (std::floor (start / minute) + 1.0) * minute; t < end && t < trackLength; t += minute)
            paintOverviewLine (g, area, columnOf (area, start, length, t));
        return;
    }

    if (length / (16.0 * beatLength) > maxPaintedBeats)
        return;

    for (auto t = getNextBeat (start, BeatResolution::phrase, 0.0); t < end && t < trackLength;)
    {
        if (! (t < firstBeat) || isNearlyZero (t - firstBeat))
        {
            const auto r = static_cast<std::int64_t> (roundHalfEven ((t - firstBeat) / beatLength)) - masterDownBeat;
            if ((mode >= 0 && r % 64 == 0) || (mode >= 1 && r % 32 == 0) || (mode >= 2 && r % 16 == 0))
                paintOverviewLine (g, area, columnOf (area, start, length, t));
        }

        const auto next = getNextBeat (t + beatLength, BeatResolution::phrase, 0.0);
        if (! (next > t))
            break;
        t = next;
    }
}

} // namespace tracks
