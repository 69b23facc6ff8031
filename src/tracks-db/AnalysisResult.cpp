#include "tracks-db/AnalysisResult.h"

#include "tracks/EmptyBeatGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace tracks_db
{

namespace
{

/** Equal values, two NaNs counting as the same. */
bool sameNumber (double a, double b) { return a == b || (std::isnan (a) && std::isnan (b)); }

/** Tempo and length count as changed only beyond the double epsilon; a value that is not a
    number never replaces one. */
bool beyondEpsilon (double held, double fresh)
{
    return std::abs (fresh - held) > std::numeric_limits<double>::epsilon();
}

std::unique_ptr<tracks::BeatGridBase> emptyGrid() { return std::make_unique<tracks::EmptyBeatGrid>(); }

bool sameGrid (const tracks::BeatGridBase& a, const tracks::BeatGridBase& b)
{
    if (a.isEmpty() && b.isEmpty())
        return true;

    const auto first = a.toXml();
    const auto second = b.toXml();
    return first != nullptr && second != nullptr && first->isEquivalentTo (second.get(), false);
}

bool samePeaks (const PeakData& held, const std::uint8_t* const* channels, int entryCount,
                double resolutionMs)
{
    if (held.entryCount != entryCount || ! sameNumber (held.resolutionMs, resolutionMs))
        return false;

    for (int c = 0; c < AnalysisResult::peakChannels; ++c)
        if (std::memcmp (held.channels[(size_t) c].data(), channels[c], (size_t) entryCount) != 0)
            return false;

    return true;
}

} // namespace

AnalysisResult::AnalysisResult() : beatGrid (emptyGrid())
{
}

AnalysisResult::AnalysisResult (Unobserved) : beatGrid (emptyGrid()), delivers (false)
{
}

AnalysisResult::AnalysisResult (const AnalysisResult& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), lube::ClonableObject(),
      task::ThreadSafeAsyncUpdater()
{
    const juce::ScopedLock sl (other.lock);
    tempo = other.tempo;
    gainDb = other.gainDb;
    peakDb = other.peakDb;
    key = other.key;
    length = other.length;
    beatGrid = other.beatGrid->clone();
    peaks = other.peaks;
    changes = other.changes;
    modified = other.modified;
}

AnalysisResult& AnalysisResult::operator= (const AnalysisResult& other)
{
    assign (other, true);
    return *this;
}

namespace
{

/** Two results' locks taken in the order of their addresses and released in reverse. */
class BothLocks
{
public:
    BothLocks (const juce::CriticalSection& a, const juce::CriticalSection& b) noexcept
        : first (&a < &b ? a : b), second (&a < &b ? b : a)
    {
        first.enter();
        second.enter();
    }

    ~BothLocks()
    {
        second.exit();
        first.exit();
    }

private:
    const juce::CriticalSection& first;
    const juce::CriticalSection& second;

    JUCE_DECLARE_NON_COPYABLE (BothLocks)
};

} // namespace

void AnalysisResult::assign (const AnalysisResult& other, bool notify)
{
    if (&other == this)
        return;

    // Both locks for the whole copy, in one order for every pair (two results copied into each
    // other at once on two threads would otherwise deadlock). The grid replaced is deleted after
    // both are released.
    std::unique_ptr<tracks::BeatGridBase> previousGrid;
    const BothLocks locked (other.lock, lock);
    std::uint32_t changed = 0;

    if (beyondEpsilon (tempo, other.tempo))
        changed |= tempoChange;
    if (! sameNumber (gainDb, other.gainDb) || ! sameNumber (peakDb, other.peakDb))
        changed |= gainChange;
    if (key != other.key)
        changed |= keyChange;
    if (beyondEpsilon (length, other.length))
        changed |= lengthChange;
    if (! sameGrid (*beatGrid, *other.beatGrid))
        changed |= beatGridChange;
    if (peaks != other.peaks)
        changed |= peaksChange;

    tempo = other.tempo;
    gainDb = other.gainDb;
    peakDb = other.peakDb;
    key = other.key;
    length = other.length;
    previousGrid = std::exchange (beatGrid, other.beatGrid->isEmpty() ? emptyGrid() : other.beatGrid->clone());
    peaks = other.peaks;
    changes |= other.changes;
    modified = modified || other.modified;

    if (changed != 0)
        markChanged (changed, notify);
}

void AnalysisResult::copyFrom (const AnalysisResult& other) { assign (other, true); }

void AnalysisResult::mergeFrom (const AnalysisResult& other)
{
    if (&other == this)
        return;

    std::unique_ptr<tracks::BeatGridBase> previousGrid;
    const BothLocks locked (other.lock, lock);
    std::uint32_t changed = 0;

    if (! other.beatGrid->isEmpty() && ! sameGrid (*beatGrid, *other.beatGrid))
    {
        previousGrid = std::exchange (beatGrid, other.beatGrid->clone());
        changed |= beatGridChange;
    }

    if (other.peaks != nullptr && other.peaks->entryCount > 0 && peaks != other.peaks)
    {
        peaks = other.peaks;
        changed |= peaksChange;
    }

    if (other.tempo > 0.0 && beyondEpsilon (tempo, other.tempo))
    {
        tempo = other.tempo;
        changed |= tempoChange;
    }

    if (! std::isnan (other.gainDb) && gainDb != other.gainDb)
    {
        gainDb = other.gainDb;
        changed |= gainChange;
    }

    if (! std::isnan (other.peakDb) && peakDb != other.peakDb)
    {
        peakDb = other.peakDb;
        changed |= gainChange;
    }

    if (other.key.isNotEmpty() && key != other.key)
    {
        key = other.key;
        changed |= keyChange;
    }

    // The length is taken whether the other has one or not.
    if (beyondEpsilon (length, other.length))
    {
        length = other.length;
        changed |= lengthChange;
    }

    if (changed != 0)
        markChanged (changed);
}

AnalysisResult::~AnalysisResult()
{
    // Listeners still registered hear of the last changes before the result goes.
    if (isUpdatePending() && juce::MessageManager::existsAndIsCurrentThread())
        handleUpdateNowIfNeeded();
}

const juce::String& AnalysisResult::getClassName() const
{
    static const juce::String name ("AnalysisResult");
    return name;
}

//==============================================================================
void AnalysisResult::markChanged (std::uint32_t change, bool notify)
{
    changes |= change;
    modified = true;

    if (! notify || ! delivers)
        return;

    undelivered.fetch_or (change, std::memory_order_acq_rel);
    triggerAsyncUpdate();
}

void AnalysisResult::handleAsyncUpdate()
{
    const auto delivered = (int) undelivered.exchange (0, std::memory_order_acq_rel);

    if (delivered == 0)
        return;

    // A listener may remove itself (or another) while it is told.
    const auto toTell = listeners;

    for (auto* listener : toTell)
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->analysisResultChanged (this, delivered);
}

void AnalysisResult::setTempo (double bpm)
{
    const juce::ScopedLock sl (lock);

    if (! beyondEpsilon (tempo, bpm))
        return;

    tempo = bpm;
    markChanged (tempoChange);
}

void AnalysisResult::setGainDb (float newGainDb)
{
    const juce::ScopedLock sl (lock);

    if (sameNumber (gainDb, newGainDb))
        return;

    gainDb = newGainDb;
    markChanged (gainChange);
}

void AnalysisResult::setPeakDb (float newPeakDb)
{
    const juce::ScopedLock sl (lock);

    if (sameNumber (peakDb, newPeakDb))
        return;

    peakDb = newPeakDb;
    markChanged (gainChange);
}

void AnalysisResult::setKey (const juce::String& keyText)
{
    const juce::ScopedLock sl (lock);

    if (key == keyText)
        return;

    key = keyText;
    markChanged (keyChange);
}

void AnalysisResult::setLength (double seconds)
{
    const juce::ScopedLock sl (lock);

    if (! beyondEpsilon (length, seconds))
        return;

    length = seconds;
    markChanged (lengthChange);
}

void AnalysisResult::setBeatGrid (const tracks::BeatGridBase& grid)
{
    auto fresh = grid.clone();
    const juce::ScopedLock sl (lock);

    if (fresh == nullptr || sameGrid (*beatGrid, *fresh))
        return;

    beatGrid = std::move (fresh);
    markChanged (beatGridChange);
}

void AnalysisResult::setPeaks (const std::uint8_t* const* channels, int entryCount, double resolutionMs)
{
    if (channels == nullptr || entryCount < 0)
        return;

    {
        const juce::ScopedLock sl (lock);

        if (peaks != nullptr && samePeaks (*peaks, channels, entryCount, resolutionMs))
            return;
    }

    // Built outside the lock: views read the result while the analysis hands over its peaks.
    auto fresh = std::make_shared<PeakData>();
    fresh->entryCount = entryCount;
    fresh->resolutionMs = resolutionMs;

    for (int c = 0; c < peakChannels; ++c)
        fresh->channels[(size_t) c].assign (channels[c], channels[c] + entryCount);

    const juce::ScopedLock sl (lock);
    peaks = std::move (fresh);
    markChanged (peaksChange);
}

double AnalysisResult::getTempo() const
{
    const juce::ScopedLock sl (lock);
    return tempo;
}

bool AnalysisResult::hasTempo() const { return getTempo() > 0.0; }

float AnalysisResult::getGainDb() const
{
    const juce::ScopedLock sl (lock);
    return gainDb;
}

bool AnalysisResult::hasGain() const { return ! std::isnan (getGainDb()); }

float AnalysisResult::getPeakDb() const
{
    const juce::ScopedLock sl (lock);
    return peakDb;
}

bool AnalysisResult::hasPeakLevel() const { return ! std::isnan (getPeakDb()); }

juce::String AnalysisResult::getKey() const
{
    const juce::ScopedLock sl (lock);
    return key;
}

bool AnalysisResult::hasKey() const { return getKey().isNotEmpty(); }

double AnalysisResult::getLength() const
{
    const juce::ScopedLock sl (lock);
    return length;
}

bool AnalysisResult::hasPeaks() const
{
    const juce::ScopedLock sl (lock);
    return peaks != nullptr && peaks->entryCount > 0;
}

std::shared_ptr<const PeakData> AnalysisResult::getPeaks() const
{
    const juce::ScopedLock sl (lock);
    return peaks;
}

bool AnalysisResult::hasBeatGrid() const
{
    const juce::ScopedLock sl (lock);
    return ! beatGrid->isEmpty();
}

bool AnalysisResult::isEmpty() const { return ! hasPeaks() && ! hasBeatGrid(); }

void AnalysisResult::copyBeatGrid (std::unique_ptr<tracks::BeatGridBase>& grid) const
{
    const juce::ScopedLock sl (lock);
    grid = beatGrid->clone();
}

const tracks::BeatGridBase& AnalysisResult::lockBeatGrid() const
{
    lock.enter();
    return *beatGrid;
}

void AnalysisResult::unlockBeatGrid() const { lock.exit(); }

void AnalysisResult::clear()
{
    auto fresh = emptyGrid();
    {
        const juce::ScopedLock sl (lock);
        std::swap (beatGrid, fresh);
        peaks.reset();
        tempo = 0.0;
        length = 0.0;
        gainDb = std::numeric_limits<float>::quiet_NaN();
        peakDb = std::numeric_limits<float>::quiet_NaN();
        key.clear();
        // A clear replaces the marked set rather than adding to it.
        changes = 0;
        markChanged (allChanges);
    }
    // fresh now holds the old grid, deleted outside the lock.
}

//==============================================================================
std::uint32_t AnalysisResult::getChanges() const
{
    const juce::ScopedLock sl (lock);
    return changes;
}

bool AnalysisResult::isModified() const
{
    const juce::ScopedLock sl (lock);
    return modified;
}

void AnalysisResult::markModified()
{
    const juce::ScopedLock sl (lock);
    modified = true;
}

void AnalysisResult::clearChanges()
{
    const juce::ScopedLock sl (lock);
    changes = 0;
    modified = false;
}

void AnalysisResult::addListener (AnalysisResultListener* listener)
{
    jassert (delivers);

    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void AnalysisResult::removeListener (AnalysisResultListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

bool AnalysisResult::hasListeners() const
{
    return ! listeners.empty();
}

} // namespace tracks_db
