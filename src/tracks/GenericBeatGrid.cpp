#include "tracks/GenericBeatGrid.h"

#include "core/OutsideXml.h"

#include "tracks/StraightBeatGrid.h"

#include <algorithm>

namespace tracks
{

namespace
{
// How far a bar search looks for a bar mark before it settles for the beat itself.
constexpr int maxBarSearch = 16;

// A view never shows more markers than this (a damaged file may hold millions of beats).
constexpr int maxPaintedBeats = 1 << 16;

// Beats a shift may add; a damaged file's track length must not fill the memory.
constexpr int maxAddedBeats = 1 << 20;

std::int64_t positiveModulo (std::int64_t value, std::int64_t divisor) noexcept
{
    const auto remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

bool isBefore (const GenericBeatGrid::Beat& beat, double position) noexcept
{
    return beat.position < position;
}

bool isAfter (double position, const GenericBeatGrid::Beat& beat) noexcept
{
    return position < beat.position;
}

} // namespace

GenericBeatGrid::GenericBeatGrid (double bpmToUse, double trackLengthToUse, double gridStartToUse, std::uint8_t flagsToUse)
    : BeatGridBase (bpmToUse, trackLengthToUse, gridStartToUse,
                    static_cast<std::uint8_t> (flagsToUse & (perBeatFlag | editedFlag | perBeatAltFlag)))
{
}

bool GenericBeatGrid::hasMasterDownBeat() const noexcept
{
    return masterDownBeat >= 0 && static_cast<size_t> (masterDownBeat) < beats.size();
}

bool GenericBeatGrid::isBarStart (int index) const noexcept
{
    return (beats[static_cast<size_t> (index)].flags & barStartFlag) != 0;
}

int GenericBeatGrid::findAtOrBefore (double position, std::uint8_t resolution) const noexcept
{
    const auto found = std::lower_bound (beats.begin(), beats.end(), position, isBefore);
    if (found == beats.end())
        return -1;

    auto index = static_cast<int> (found - beats.begin());
    if (found->position == position)
        return index;
    if (index > 0)
        --index;

    // A bar mark lies within a few beats on a labelled grid; a grid whose marks are missing
    // answers the beat itself rather than walking the whole list on every search.
    const auto beatIndex = index;
    const auto stop = std::max (0, index - maxBarSearch);
    if (resolution == BeatResolution::twoBeats)
    {
        while (index > stop && ! isBarStart (index) && ! (index >= 2 && isBarStart (index - 2)))
            --index;
        if (index == stop && index > 0 && ! isBarStart (index) && ! (index >= 2 && isBarStart (index - 2)))
            index = beatIndex;
    }
    else if (resolution == BeatResolution::bar)
    {
        while (index > stop && ! isBarStart (index))
            --index;
        if (index == stop && index > 0 && ! isBarStart (index))
            index = beatIndex;
    }
    return index;
}

int GenericBeatGrid::findAtOrAfter (double position, std::uint8_t resolution) const noexcept
{
    const auto found = std::upper_bound (beats.begin(), beats.end(), position, isAfter);
    if (found == beats.end())
        return -1;

    auto index = static_cast<int> (found - beats.begin());
    if (index == 0)
        return 0;
    if (positionOf (index - 1) == position)
        return index - 1;

    const auto count = static_cast<int> (beats.size());
    const auto beatIndex = index;
    const auto stop = std::min (count, index + maxBarSearch);
    if (resolution == BeatResolution::twoBeats)
    {
        while (index < stop && ! isBarStart (index) && ! (index + 2 < count && isBarStart (index + 2)))
            ++index;
        if (index == stop && stop < count)
            index = beatIndex;
    }
    else if (resolution == BeatResolution::bar)
    {
        while (index < stop && ! isBarStart (index))
            ++index;
        if (index == stop && stop < count)
            index = beatIndex;
    }
    return index < count ? index : -1;
}

double GenericBeatGrid::getBpm (double position) const
{
    if (beats.empty() || ! (position > beats.front().position) || position > beats.back().position)
        return bpm;

    const auto index = static_cast<int> (std::upper_bound (beats.begin(), beats.end(), position, isAfter) - beats.begin()) - 1;
    const auto interval = index + 1 < static_cast<int> (beats.size()) ? positionOf (index + 1) - positionOf (index)
                                                                      : positionOf (index) - positionOf (index - 1);
    return interval > 0.0 ? 60000.0 / interval : bpm;
}

bool GenericBeatGrid::isEmpty() const
{
    return beats.empty();
}

void GenericBeatGrid::clear()
{
    beats.clear();
}

double GenericBeatGrid::getMasterDownBeatPosition (double) const
{
    return hasMasterDownBeat() ? positionOf (masterDownBeat) : 0.0;
}

double GenericBeatGrid::getFirstBeat (double) const
{
    return beats.empty() ? 0.0 : beats.front().position;
}

int GenericBeatGrid::getMasterDownBeat (double) const
{
    return masterDownBeat;
}

std::uint8_t GenericBeatGrid::labelFor (int index, std::uint8_t oldFlags, bool twoBarStartOnPhrase) const noexcept
{
    const auto fromDownBeat = static_cast<std::int64_t> (index) - masterDownBeat;
    const auto inBar = positiveModulo (fromDownBeat, 4);
    const auto isPhraseStart = positiveModulo (fromDownBeat, 16) == 0;
    auto result = oldFlags;

    if (inBar == 0)
        result = static_cast<std::uint8_t> ((result | barStartFlag) & ~midBarFlag);
    else if (inBar == 2)
        result = static_cast<std::uint8_t> ((result & ~barStartFlag) | midBarFlag);
    else
        result = static_cast<std::uint8_t> (result & ~(barStartFlag | midBarFlag));

    if (positiveModulo (fromDownBeat, 8) == 0 && (twoBarStartOnPhrase || ! isPhraseStart))
        result |= twoBarStartFlag;
    else
        result = static_cast<std::uint8_t> (result & ~twoBarStartFlag);

    if (isPhraseStart)
        result |= phraseStartFlag;
    else
        result = static_cast<std::uint8_t> (result & ~phraseStartFlag);
    return result;
}

void GenericBeatGrid::relabel (bool twoBarStartOnPhrase) noexcept
{
    for (size_t i = 0; i < beats.size(); ++i)
        beats[i].flags = labelFor (static_cast<int> (i), beats[i].flags, twoBarStartOnPhrase);
}

void GenericBeatGrid::setMasterDownBeat (double position)
{
    const auto found = std::lower_bound (beats.begin(), beats.end(), position, isBefore);
    if (found == beats.end() || found->position != position || (found->flags & masterDownBeatFlag) != 0)
        return;

    if (hasMasterDownBeat())
        beats[static_cast<size_t> (masterDownBeat)].flags &= static_cast<std::uint8_t> (~masterDownBeatFlag);
    found->flags |= masterDownBeatFlag;
    masterDownBeat = static_cast<std::int32_t> (found - beats.begin());
    relabel (true);
}

void GenericBeatGrid::setBpm (double, double newBpm)
{
    if (newBpm == bpm || ! isValidBpm (newBpm))
        return;

    bpm = newBpm;
    if ((flags & constantTempoFlag) != 0 && hasMasterDownBeat())
    {
        const auto beatLength = 60000.0 / newBpm;
        const auto anchor = positionOf (masterDownBeat);
        for (size_t i = 0; i < beats.size(); ++i)
            beats[i].position = anchor + static_cast<double> (static_cast<std::int64_t> (i) - masterDownBeat) * beatLength;
    }
    flags |= editedFlag;
}

void GenericBeatGrid::moveBeat (double position, double offset)
{
    const auto before = findAtOrBefore (position, BeatResolution::beat);
    const auto after = findAtOrAfter (position, BeatResolution::beat);
    if (before < 0 && after < 0)
        return;

    auto index = after;
    if (after < 0 || (before >= 0 && std::abs (position - positionOf (before)) < std::abs (positionOf (after) - position)))
        index = before;

    if ((flags & constantTempoFlag) != 0)
    {
        if (! hasMasterDownBeat() || index == masterDownBeat)
            return;
        const auto beatLength = (offset + positionOf (index) - positionOf (masterDownBeat))
                                / static_cast<double> (index - masterDownBeat);
        setBpm (position, 60000.0 / beatLength);
    }
    else
    {
        // The bisection relies on the order of the list, so a beat stays between its
        // neighbours.
        const auto moved = positionOf (index) + offset;
        const auto count = static_cast<int> (beats.size());
        if (! (moved >= 0.0) || (index > 0 && moved <= positionOf (index - 1))
            || (index + 1 < count && moved >= positionOf (index + 1)))
            return;
        beats[static_cast<size_t> (index)].position = moved;
    }
    flags |= editedFlag;
}

void GenericBeatGrid::shift (double, double offset)
{
    double beatLength;
    if (offset == 0.0 || (flags & constantTempoFlag) == 0 || beats.empty() || ! getBeatLength (beatLength)
        || ! std::isfinite (offset))
        return;

    // The beats added at either end are placed so that, once everything has moved by the
    // offset, they fill the track up to its end or back to GridStart.
    if (offset < 0.0)
    {
        const auto firstKept = std::find_if (beats.begin(), beats.end(),
                                             [offset] (const Beat& beat) { return beat.position + offset >= 0.0; });
        beats.erase (beats.begin(), firstKept);

        if (masterDownBeat >= 0)
        {
            masterDownBeat = -1;
            for (int i = 0; i < juce::jmin (4, static_cast<int> (beats.size())); ++i)
            {
                if (isBarStart (i))
                {
                    masterDownBeat = i;
                    break;
                }
            }
        }

        if (! beats.empty())
        {
            const auto last = beats.back().position;
            for (int added = 1; added <= maxAddedBeats; ++added)
            {
                const auto position = last + added * beatLength;
                if (! (position + offset < trackLength))
                    break;
                beats.push_back ({ position, labelFor (static_cast<int> (beats.size()), 0, false) });
            }
        }
    }
    else
    {
        while (! beats.empty() && beats.back().position + offset > trackLength)
            beats.pop_back();

        std::vector<Beat> earlier;
        if (! beats.empty())
        {
            const auto first = beats.front().position;
            for (int added = 1; added <= maxAddedBeats; ++added)
            {
                const auto position = first - added * beatLength;
                if (! (position + offset >= gridStart))
                    break;
                earlier.push_back ({ position, 0 });
            }
        }
        beats.insert (beats.begin(), earlier.rbegin(), earlier.rend());
        masterDownBeat = static_cast<std::int32_t> ((masterDownBeat + static_cast<std::int64_t> (earlier.size())) % 4);
        relabel (false);
    }

    for (auto& beat : beats)
        beat.position += offset;
    if (offset < 0.0 && ! beats.empty())
        gridStart = juce::jmin (gridStart, beats.front().position);
    flags |= editedFlag;
}

double GenericBeatGrid::getPreviousBeat (double position, std::uint8_t resolution, double) const
{
    if (std::isnan (position))
        return position;

    const auto byBeat = resolution <= BeatResolution::half;
    const auto found = findAtOrBefore (position, byBeat ? BeatResolution::beat : resolution);
    if (found < 0)
        return position;

    const auto beat = positionOf (found);
    if (! byBeat)
        return beat;

    double interval;
    const auto after = findAtOrAfter (beat == position ? beat + 0.001 : position, BeatResolution::beat);
    if (after >= 0)
    {
        interval = positionOf (after) - beat;
    }
    else
    {
        const auto before = findAtOrBefore (beat - 0.001, BeatResolution::beat);
        if (before < 0)
            return beat;
        interval = beat - positionOf (before);
    }

    const auto distance = position - beat;
    switch (resolution)
    {
        case BeatResolution::eighth:  return beat + stepsShortOf (distance, interval / 8.0, 7) * (interval / 8.0);
        case BeatResolution::quarter: return beat + stepsShortOf (distance, interval / 4.0, 3) * (interval / 4.0);
        default:                      return distance > interval / 2.0 ? beat + interval / 2.0 : beat;
    }
}

double GenericBeatGrid::getNextBeat (double position, std::uint8_t resolution, double) const
{
    if (std::isnan (position))
        return position;

    const auto byBeat = resolution <= BeatResolution::half;
    const auto found = findAtOrAfter (position, byBeat ? BeatResolution::beat : resolution);
    if (found < 0)
        return position;

    const auto beat = positionOf (found);
    if (! byBeat)
        return beat;

    double interval;
    const auto before = findAtOrBefore (position, BeatResolution::beat);
    if (before == found)
    {
        if (beat != position)
            return beat;
        const auto following = findAtOrAfter (beat + 0.001, BeatResolution::beat);
        if (following < 0)
            return beat;
        interval = positionOf (following) - beat;
    }
    else if (before < 0)
    {
        return beat;
    }
    else
    {
        interval = beat - positionOf (before);
    }

    const auto distance = beat - position;
    switch (resolution)
    {
        case BeatResolution::eighth:  return beat - stepsShortOf (distance, interval / 8.0, 7) * (interval / 8.0);
        case BeatResolution::quarter: return beat - stepsShortOf (distance, interval / 4.0, 3) * (interval / 4.0);
        default:                      return distance > interval / 2.0 ? beat - interval / 2.0 : beat;
    }
}

juce::String GenericBeatGrid::getBeatLabel (double position) const
{
    const auto found = std::lower_bound (beats.begin(), beats.end(), position, isBefore);
    if (found == beats.end() || found->position != position)
        return {};

    const auto index = static_cast<int> (found - beats.begin());
    return juce::String (hasMasterDownBeat() ? index - masterDownBeat : index);
}

std::unique_ptr<BeatGridBase> GenericBeatGrid::clone() const
{
    auto copy = std::make_unique<GenericBeatGrid> (bpm, trackLength, gridStart, flags);
    copy->copyFieldsFrom (*this);
    copy->beats = beats;
    return copy;
}

std::unique_ptr<BeatGridBase> GenericBeatGrid::extract (double, double) const
{
    return nullptr;
}

bool GenericBeatGrid::writeData (juce::XmlElement& data) const
{
    for (const auto& beat : beats)
    {
        auto* element = data.createNewChildElement ("Beat");
        element->setAttribute ("Position", formatGridDouble (beat.position));
        element->setAttribute ("Flags", static_cast<int> (beat.flags));
    }
    return true;
}

bool GenericBeatGrid::readData (const juce::XmlElement& data)
{
    beats.clear();
    for (const auto* element : data.getChildIterator())
    {
        if (element->getTagName() != "Beat")
            continue;

        const auto position = core::doubleAttribute (*element, "Position", -1.0);
        if (! (position >= 0.0) || ! std::isfinite (position))
            continue;
        beats.push_back ({ position, static_cast<std::uint8_t> (core::intAttribute (*element, "Flags", 0) & 0xff) });
    }
    std::stable_sort (beats.begin(), beats.end(),
                      [] (const Beat& a, const Beat& b) { return a.position < b.position; });
    return true;
}

std::unique_ptr<StraightBeatGrid> GenericBeatGrid::toConstantTempo() const
{
    auto grid = std::make_unique<StraightBeatGrid> (bpm, getFirstBeat (0.0), trackLength, gridStart,
                                                    static_cast<std::uint8_t> (flags | constantTempoFlag));
    // Anchoring on position 0 when there is no master downbeat would move the whole grid.
    const auto anchor = hasMasterDownBeat() ? positionOf (masterDownBeat) : getFirstBeat (0.0);
    grid->shift (0.0, anchor - grid->getNearestBeat (anchor, BeatResolution::beat, 0.0));
    grid->setMasterDownBeat (anchor);
    return grid;
}

//==============================================================================
void GenericBeatGrid::paintBeats (juce::Graphics& g, juce::Rectangle<int> area, double start, double length,
                                  int detail, bool bottomSide, bool highlighted, double, bool oneSide)
{
    if (beats.empty() || ! (length > 0.0) || ! std::isfinite (start))
        return;

    const auto end = start + length;
    const auto paintTicksBetween = [&] (double previous, double beat)
    {
        const auto eighth = (beat - previous) / 8.0;
        for (int i = 1; i < 8; ++i)
        {
            const auto t = beat - i * eighth;
            if (t < start || t >= end || t >= trackLength)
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
    const auto count = beats.size();
    const auto first = static_cast<size_t> (std::lower_bound (beats.begin(), beats.end(), start, isBefore) - beats.begin());
    const auto last = static_cast<size_t> (std::lower_bound (beats.begin(), beats.end(), end, isBefore) - beats.begin());

    // Far more markers than the view has columns would paint one smear at great cost.
    if (last - first > static_cast<size_t> (maxPaintedBeats))
        return;

    for (auto i = first; i < count; ++i)
    {
        const auto t = beats[i].position;
        if (detail >= 5 && i > 0)
            paintTicksBetween (beats[i - 1].position, t);

        if (t >= end || t >= trackLength)
            break;

        const auto x = columnOf (area, start, length, t);
        const auto beatFlags = beats[i].flags;
        if (detail >= 2 && (beatFlags & masterDownBeatFlag) != 0)
            paintStrongMarker (g, area, x, bottomSide, highlighted, oneSide);
        else if (detail >= 0 && (beatFlags & phraseStartFlag) != 0)
            paintStrongMarker (g, area, x, bottomSide, highlighted, oneSide);
        else if (detail >= 1 && (beatFlags & twoBarStartFlag) != 0)
            paintBarMarker (g, area, x, bottomSide, highlighted, oneSide);
        else if (detail >= 2 && (beatFlags & barStartFlag) != 0)
            paintBarMarker (g, area, x, bottomSide, highlighted, oneSide);
        else if (detail >= 3 && (beatFlags & midBarFlag) != 0)
            paintMidBarLine (g, area, x, highlighted);
        else if (detail >= 4)
            paintBeatLine (g, area, x);

        if (getDisplayFlag() && i == 0)
            paintFirstBeatMarker (g, area, x, bottomSide, highlighted, oneSide);
    }
}

void GenericBeatGrid::paintFirstBeat (juce::Graphics& g, juce::Rectangle<int> area, double start, double length,
                                      bool bottomSide, bool highlighted, double, bool oneSide)
{
    if (beats.empty() || ! (length > 0.0))
        return;

    const auto first = beats.front().position;
    if (first < start || first > start + length)
        return;
    paintFirstBeatMarker (g, area, columnOf (area, start, length, first), bottomSide, highlighted, oneSide);
}

} // namespace tracks
