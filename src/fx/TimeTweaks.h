#pragma once

#include "core/Realtime.h"
#include "fx/ParametersWrapper.h"
#include "fx/Tweakable.h"

#include <atomic>
#include <memory>
#include <vector>

namespace fx
{

class Fx;

/** The beat-sync tweaks of an effect's time parameters. For a time parameter P, four tweaks
    follow the effect's own ones: P + "SyncOnBeat" (follow the beat), P + "DiscardOddBeats"
    (powers-of-two divisions only), P + "BeatDivisions" (which division), P +
    "SyncOnBeatContinuous" (follow every tempo change, not only the fixed beat length). A synced
    time is a division (1/32 to 16 beats) of the beat length, moved to the next division that
    fits the parameter's range, then clamped to it. Switching sync off restores the value the user
    last gave the parameter.

    Indices arrive as the effect's own indices (own count included). Tweaks are set on the
    message thread; setBeatLength and update may run on the audio thread as well (they allocate
    nothing and announce through the effect's asynchronous notification there). Owned by the
    effect. */
class TimeTweaks : public Tweakable
{
public:
    enum Position
    {
        syncOnBeat = 0,
        discardOddBeats = 1,
        beatDivisions = 2,
        syncOnBeatContinuous = 3
    };

    static constexpr int tweaksPerParameter = 4;
    static constexpr double defaultBeatLength = 500.0;

    TimeTweaks (Fx& owner, ParametersWrapper* wrapper);
    ~TimeTweaks() override;

    int getNumTweaks() const override;
    /** Raises std::out_of_range for an index without beat-sync tweak. */
    const TweakInfo& getTweakInfo (int index) const override;
    const Tweak& getTweak (int index) override;
    void setTweak (int index, const Tweak& tweak) override;
    void getTweakText (juce::String& text, int index, int valueIndex) override;

    /** A length of 0 or less counts as 500 ms. Fixed (continuous false): the continuous length
        follows at once; a change of the fixed length by more than 0.001 ms recomputes every
        synced parameter. Continuous: a change of more than 0.001 ms recomputes the parameters
        that follow the continuous length. */
    void setBeatLength (double milliseconds, bool continuous) ZINDO_REALTIME;
    double getBeatLength (bool continuous) const noexcept;

    /** Recomputes the synced parameters (with continuous, those following the continuous length)
        and, when any was set, announces the change. */
    void update (bool continuous) ZINDO_REALTIME;

    /** Remembers the user's own value of a parameter, restored when sync is switched off. */
    void storeFreeValue (int parameterIndex, const Tweak& tweak);

    /** The synced time of a parameter in ms, from the fixed or continuous length. */
    double computeSyncedTime (int parameterIndex, bool continuous) const ZINDO_REALTIME;

    /** The beats of division index in the full (14) or powers-of-two (10) table, and its text;
        an index outside the table is taken to its nearer end. */
    static double getDivision (int index, bool powersOfTwo) noexcept;
    static const char* getDivisionText (int index, bool powersOfTwo) noexcept;
    /** value x 13 (or x 9) truncated, kept within the table. */
    static int getDivisionIndex (double value, bool powersOfTwo) noexcept;

private:
    struct Record;

    /** The parameter record behind a global tweak index and the tweak's position in it; null
        for an index without beat-sync tweak. */
    Record* find (int index, int& position) const noexcept;
    void apply (int parameterIndex, bool continuous) ZINDO_REALTIME;
    void restore (int parameterIndex);

    Fx& owner;
    ParametersWrapper* wrapper;
    std::vector<TweakInfo> descriptions;
    int ownCount = 0;
    int recordCount = 0;
    std::unique_ptr<Record[]> records;
    std::vector<int> indexMap;
    std::atomic<double> fixedLength { defaultBeatLength };
    std::atomic<double> continuousLength { defaultBeatLength };
};

} // namespace fx
