#include "fx/TimeTweaks.h"

#include "fx/Fx.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace fx
{

namespace
{

constexpr double allDivisions[] = { 0.03125, 0.0625, 0.125, 0.25, 0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 16.0 };
constexpr const char* allDivisionTexts[] = { "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "3", "4", "5", "6", "7", "8", "16" };
constexpr double powerOfTwoDivisions[] = { 0.03125, 0.0625, 0.125, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0, 16.0 };
constexpr const char* powerOfTwoDivisionTexts[] = { "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16" };

constexpr int allCount = static_cast<int> (std::size (allDivisions));
constexpr int powerOfTwoCount = static_cast<int> (std::size (powerOfTwoDivisions));

constexpr double lengthTolerance = 0.001;

int tableSize (bool powersOfTwo) noexcept
{
    return powersOfTwo ? powerOfTwoCount : allCount;
}

int clampIndex (int index, bool powersOfTwo) noexcept
{
    const int last = tableSize (powersOfTwo) - 1;
    return index < 0 ? 0 : (index > last ? last : index);
}

const char* const suffixes[TimeTweaks::tweaksPerParameter] = { "SyncOnBeat", "DiscardOddBeats", "BeatDivisions", "SyncOnBeatContinuous" };

} // namespace

/** One parameter of the effect. The holders are the message thread's face of the settings; the
    atomics mirror what recomputation reads, which may happen on the audio thread. */
struct TimeTweaks::Record
{
    bool isTime = false;
    MultiTweak<1> holders[tweaksPerParameter];
    MultiTweak<1> freeValue;
    std::atomic<bool> syncOn { false };
    std::atomic<bool> discardOdd { false };
    std::atomic<bool> followContinuous { true };
    std::atomic<double> divisions { 0.0 };
};

TimeTweaks::TimeTweaks (Fx& effect, ParametersWrapper* parametersWrapper) : owner (effect), wrapper (parametersWrapper)
{
    if (wrapper == nullptr)
        return;

    std::vector<ParameterDescription> parameters;
    wrapper->getParameters (parameters);
    ownCount = wrapper->getNumParameters();
    recordCount = static_cast<int> (parameters.size());
    records = std::make_unique<Record[]> (static_cast<std::size_t> (recordCount));

    for (int i = 0; i < recordCount; ++i)
    {
        const auto& p = parameters[static_cast<std::size_t> (i)];
        auto& r = records[static_cast<std::size_t> (i)];
        r.isTime = p.isTime != 0;
        r.holders[syncOnBeatContinuous].setBool (true);
        r.freeValue.setValue (p.defaultValue);

        if (! r.isTime)
            continue;

        for (int k = 0; k < tweaksPerParameter; ++k)
        {
            TweakInfo info;
            info.name = p.name + suffixes[k];
            info.kind = k == beatDivisions ? TweakInfo::unipolarKind : TweakInfo::switchKind;
            info.flag = 1;
            info.access = TweakInfo::readable | TweakInfo::writable;
            info.defaultValue = p.defaultValue;
            info.category = 0;
            descriptions.push_back (info);
            indexMap.push_back (i);
        }
    }
}

TimeTweaks::~TimeTweaks() = default;

int TimeTweaks::getNumTweaks() const
{
    return static_cast<int> (descriptions.size());
}

const TweakInfo& TimeTweaks::getTweakInfo (int index) const
{
    const int local = index - ownCount;
    if (local < 0)
        throw std::out_of_range ("no beat-sync tweak at this index");
    return descriptions.at (static_cast<std::size_t> (local));
}

TimeTweaks::Record* TimeTweaks::find (int index, int& position) const noexcept
{
    const int local = index - ownCount;
    if (local < 0 || local >= static_cast<int> (indexMap.size()))
        return nullptr;
    const int record = indexMap[static_cast<std::size_t> (local)];
    if (record < 0 || record >= recordCount)
        return nullptr;
    position = local % tweaksPerParameter;
    return &records[static_cast<std::size_t> (record)];
}

const Tweak& TimeTweaks::getTweak (int index)
{
    int position = 0;
    if (auto* r = find (index, position))
        return r->holders[position];
    return InvalidTweak::get();
}

void TimeTweaks::setTweak (int index, const Tweak& tweak)
{
    int position = 0;
    auto* r = find (index, position);
    if (r == nullptr)
        return;

    const int parameter = indexMap[static_cast<std::size_t> (index - ownCount)];
    auto& holder = r->holders[position];

    switch (position)
    {
        case syncOnBeat:
        {
            const bool on = tweak.getBool (0);
            if (on == holder.getBool())
                return;
            holder.setBool (on);
            r->syncOn.store (on, std::memory_order_relaxed);
            if (on)
                apply (parameter, false);
            else
                restore (parameter);
            break;
        }

        case discardOddBeats:
        {
            const bool on = tweak.getBool (0);
            if (on == holder.getBool())
                return;
            holder.setBool (on);
            r->discardOdd.store (on, std::memory_order_relaxed);
            if (r->syncOn.load (std::memory_order_relaxed))
                apply (parameter, false);
            else
                restore (parameter);
            break;
        }

        case beatDivisions:
        {
            const double value = tweak.getFirstValue();
            if (std::abs (value - holder.getFirstValue()) <= std::numeric_limits<double>::epsilon())
                return;
            holder.setValue (value);
            r->divisions.store (value, std::memory_order_relaxed);
            if (r->syncOn.load (std::memory_order_relaxed))
                for (int i = 0; i < recordCount; ++i)
                    if (records[static_cast<std::size_t> (i)].isTime)
                        apply (i, false);
            break;
        }

        case syncOnBeatContinuous:
        {
            const bool on = tweak.getBool (0);
            if (on == holder.getBool())
                return;
            holder.setBool (on);
            r->followContinuous.store (on, std::memory_order_relaxed);
            break;
        }

        default:
            break;
    }
}

void TimeTweaks::getTweakText (juce::String& text, int index, int)
{
    int position = 0;
    const auto* r = find (index, position);
    if (r == nullptr)
    {
        text = {};
        return;
    }

    if (position == beatDivisions)
    {
        const bool powersOfTwo = r->holders[discardOddBeats].getBool();
        text = getDivisionText (getDivisionIndex (r->holders[beatDivisions].getFirstValue(), powersOfTwo), powersOfTwo);
    }
    else
    {
        text = r->holders[position].getBool() ? "On" : "Off";
    }
}

void TimeTweaks::setBeatLength (double milliseconds, bool continuous) ZINDO_REALTIME
{
    if (milliseconds <= 0.0)
        milliseconds = defaultBeatLength;

    if (! continuous)
    {
        continuousLength.store (milliseconds, std::memory_order_relaxed);
        if (std::abs (milliseconds - fixedLength.load (std::memory_order_relaxed)) > lengthTolerance)
        {
            fixedLength.store (milliseconds, std::memory_order_relaxed);
            update (false);
        }
        return;
    }

    if (std::abs (milliseconds - continuousLength.load (std::memory_order_relaxed)) > lengthTolerance)
    {
        continuousLength.store (milliseconds, std::memory_order_relaxed);
        update (true);
    }
}

double TimeTweaks::getBeatLength (bool continuous) const noexcept
{
    return (continuous ? continuousLength : fixedLength).load (std::memory_order_relaxed);
}

void TimeTweaks::update (bool continuous) ZINDO_REALTIME
{
    bool applied = false;
    for (int i = 0; i < recordCount; ++i)
    {
        const auto& r = records[static_cast<std::size_t> (i)];
        if (! r.isTime || ! r.syncOn.load (std::memory_order_relaxed))
            continue;
        if (continuous && ! r.followContinuous.load (std::memory_order_relaxed))
            continue;
        apply (i, continuous);
        applied = true;
    }

    if (applied)
        owner.notifyListenersFromAnyThread();
}

void TimeTweaks::storeFreeValue (int parameterIndex, const Tweak& tweak)
{
    if (parameterIndex >= 0 && parameterIndex < recordCount)
        records[static_cast<std::size_t> (parameterIndex)].freeValue.assign (tweak);
}

double TimeTweaks::computeSyncedTime (int parameterIndex, bool continuous) const ZINDO_REALTIME
{
    if (parameterIndex < 0 || parameterIndex >= recordCount)
        return 0.0;

    const auto& r = records[static_cast<std::size_t> (parameterIndex)];
    const bool powersOfTwo = r.discardOdd.load (std::memory_order_relaxed);
    const int last = tableSize (powersOfTwo) - 1;
    int index = getDivisionIndex (r.divisions.load (std::memory_order_relaxed), powersOfTwo);
    const double length = getBeatLength (continuous);
    double t = getDivision (index, powersOfTwo) * length;

    double minimum = 0.0, maximum = 0.0;
    wrapper->getTimeRange (parameterIndex, minimum, maximum);

    // Bounded, so that a range with its minimum above its maximum cannot make it swing forever.
    for (int step = 0; step <= last; ++step)
    {
        if (t < minimum && index < last)
            ++index;
        else if (t > maximum && index > 0)
            --index;
        else
            break;
        t = getDivision (index, powersOfTwo) * length;
    }

    if (t < minimum)
        t = minimum;
    else if (t > maximum)
        t = maximum;
    return t;
}

void TimeTweaks::apply (int parameterIndex, bool continuous) ZINDO_REALTIME
{
    wrapper->setTimeValue (parameterIndex, computeSyncedTime (parameterIndex, continuous), false);
}

void TimeTweaks::restore (int parameterIndex)
{
    wrapper->setTimeValue (parameterIndex, records[static_cast<std::size_t> (parameterIndex)].freeValue.getFirstValue(), true);
}

double TimeTweaks::getDivision (int index, bool powersOfTwo) noexcept
{
    index = clampIndex (index, powersOfTwo);
    return powersOfTwo ? powerOfTwoDivisions[index] : allDivisions[index];
}

const char* TimeTweaks::getDivisionText (int index, bool powersOfTwo) noexcept
{
    index = clampIndex (index, powersOfTwo);
    return powersOfTwo ? powerOfTwoDivisionTexts[index] : allDivisionTexts[index];
}

int TimeTweaks::getDivisionIndex (double value, bool powersOfTwo) noexcept
{
    const double scaled = value * (tableSize (powersOfTwo) - 1);
    if (! (scaled > 0.0))
        return 0;
    return clampIndex (scaled >= tableSize (powersOfTwo) ? tableSize (powersOfTwo) : static_cast<int> (scaled), powersOfTwo);
}

} // namespace fx
