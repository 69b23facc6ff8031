#pragma once

#include "lube/Interfaces.h"
#include "task/ThreadSafeAsyncUpdater.h"
#include "tracks-db/PeakData.h"
#include "tracks/BeatGridBase.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace tracks_db
{

class AnalysisResult;

/** Hears that a track's analysis result changed. Message thread. */
class AnalysisResultListener
{
public:
    virtual ~AnalysisResultListener() = default;
    /** changes holds the AnalysisResult::Change bits raised since the last delivery. */
    virtual void analysisResultChanged (AnalysisResult* result, int changes) = 0;
};

/** What the analysis found out about one track: tempo, beat grid, key, gain, length and the
    waveform overview (five 8-bit channels per entry).

    Written by an analysis on a worker thread while views read it on the message thread: every
    setter and getter takes the result's lock. A setter stores only a value that differs; it
    then marks the aspect's change bit and the result modified, and asks for an update that
    tells the listeners on the message thread (several changes between two deliveries arrive
    as one notification). Listeners are added and removed on the message thread.

    Copies (and clones) take everything but the listeners. Shared through core::Ref; values hold
    it through lube::ObjectValType, each value with its own copy. */
class AnalysisResult : public lube::ClonableObject,
                       private task::ThreadSafeAsyncUpdater
{
public:
    /** The change bits of the aspects. */
    enum Change : std::uint32_t
    {
        beatGridChange = 1,
        peaksChange = 2,
        tempoChange = 4,
        gainChange = 8,
        lengthChange = 16,
        clearChange = 32, ///< raised by clear only
        keyChange = 64,
        allChanges = beatGridChange | peaksChange | tempoChange | gainChange | lengthChange | clearChange | keyChange
    };

    static constexpr int peakChannels = PeakData::channelCount;

    /** A cleared result (see clear) with no change marked. */
    AnalysisResult();
    /** Tag of a result that nobody observes. */
    struct Unobserved
    {
    };
    /** A cleared result that is only filled, written to a file and dropped, on any thread: its
        changes are marked but never delivered, so that no update is on its way to the message
        thread while another thread deletes the result. Nobody listens to it; its copies are
        ordinary results. */
    explicit AnalysisResult (Unobserved);
    AnalysisResult (const AnalysisResult& other);
    /** Takes every value and change bit of the other; marks the aspects whose value changed and
        asks for an update when one did. */
    AnalysisResult& operator= (const AnalysisResult& other);
    /** The same; without notify the listeners are not told of these changes. Holds both
        results' locks for the whole copy (taken in one order for every pair). */
    void assign (const AnalysisResult& other, bool notify);
    /** A full assignment that tells the listeners (assign with notify). */
    void copyFrom (const AnalysisResult& other);
    /** Takes from the other only what it has: a beat grid that is not empty, peaks, a tempo, a
        gain, a key; and its length whenever it differs. Locks as assign does. */
    void mergeFrom (const AnalysisResult& other);
    ~AnalysisResult() override;

    AnalysisResult* clone() const override { return new AnalysisResult (*this); }
    const juce::String& getClassName() const override;

    //==============================================================================
    void setTempo (double bpm);
    void setGainDb (float gainDb);
    /** The level of the track's loudest sample in dB of full scale (NaN when not measured):
        how much gain the track takes before it clips. */
    void setPeakDb (float peakDb);
    void setKey (const juce::String& keyText);
    void setLength (double seconds);
    /** Stores a clone of the grid and deletes the one held before. */
    void setBeatGrid (const tracks::BeatGridBase& grid);
    /** Copies entryCount bytes of each of the peakChannels channels. */
    void setPeaks (const std::uint8_t* const* channels, int entryCount, double resolutionMs);

    double getTempo() const;
    /** A tempo above 0. */
    bool hasTempo() const;
    /** NaN when there is none. */
    float getGainDb() const;
    bool hasGain() const;
    /** NaN when there is none. */
    float getPeakDb() const;
    bool hasPeakLevel() const;
    juce::String getKey() const;
    bool hasKey() const;
    double getLength() const;
    bool hasPeaks() const;
    /** The peaks held now (null without any); they never change afterwards. */
    std::shared_ptr<const PeakData> getPeaks() const;
    bool hasBeatGrid() const;
    /** Neither peaks nor a beat grid. */
    bool isEmpty() const;

    /** Replaces the caller's grid by a clone of the result's. */
    void copyBeatGrid (std::unique_ptr<tracks::BeatGridBase>& grid) const;

    /** The grid itself, for reading in place: the result's lock is taken and stays held until
        unlockBeatGrid, so keep the span short. */
    const tracks::BeatGridBase& lockBeatGrid() const;
    void unlockBeatGrid() const;

    /** Empty beat grid, no peaks, tempo 0, length 0, no gain (NaN), no key; the change bits
        become exactly allChanges. */
    void clear();

    //==============================================================================
    /** The analysis file's root element "Analysis" (Info, Peak, BeatGrid); clears the
        modified mark. */
    std::unique_ptr<juce::XmlElement> createXml();
    /** Clears the result, then reads an element from an analysis file (outside input, read
        through core::readXml). The length is not read. False when the element is not an
        analysis, or when neither its peaks nor its beat grid could be read; what was read
        before a failure stays. Clears the modified mark. */
    bool loadFromXml (const juce::XmlElement& element);

    //==============================================================================
    /** The change bits marked since the last clearChanges. */
    std::uint32_t getChanges() const;
    bool isModified() const;
    /** Forgets the marked changes and the modified mark (after the result was saved). */
    void clearChanges();

    /** Message thread. */
    void addListener (AnalysisResultListener* listener);
    void removeListener (AnalysisResultListener* listener);
    /** Whether anybody listens (the collection track drops an analysis nobody watches). Message
        thread. */
    bool hasListeners() const;

private:
    friend class AnalysisDocument;
    /** A write of the result's element failed: it still differs from its file. */
    void markModified();

    /** Under the lock: marks the change and remembers it for the next delivery. */
    void markChanged (std::uint32_t change, bool notify = true);
    void handleAsyncUpdate() override;

    mutable juce::CriticalSection lock;
    double tempo = 0.0;
    float gainDb = std::numeric_limits<float>::quiet_NaN();
    float peakDb = std::numeric_limits<float>::quiet_NaN();
    juce::String key;
    double length = 0.0;
    std::unique_ptr<tracks::BeatGridBase> beatGrid;
    std::shared_ptr<const PeakData> peaks;
    std::uint32_t changes = 0;
    bool modified = false;
    std::atomic<std::uint32_t> undelivered { 0 };
    bool delivers = true;
    std::vector<AnalysisResultListener*> listeners;
};

} // namespace tracks_db
