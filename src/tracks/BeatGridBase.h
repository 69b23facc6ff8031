#pragma once

#include "core/Realtime.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

namespace tracks
{

/** The step a beat search moves by. Any other value behaves as `beat`. */
namespace BeatResolution
{
constexpr std::uint8_t eighth = 0;
constexpr std::uint8_t quarter = 1;
constexpr std::uint8_t half = 2;
constexpr std::uint8_t beat = 3;
constexpr std::uint8_t twoBeats = 4; ///< beats an even number away from the bar anchor
constexpr std::uint8_t bar = 5;      ///< beats a multiple of 4 away from the bar anchor
constexpr std::uint8_t phrase = 6;   ///< beats a multiple of 16 away from the master downbeat
} // namespace BeatResolution

/** The stretch of the time line a grid covers, in ms. */
struct BeatGridRange
{
    double start = 0.0;
    double length = 0.0;
};

/** Where the beats, bars and phrases of one track lie on its time line. Positions, lengths and
    offsets are milliseconds from the start of the track; tempo is beats per minute.

    Threads: the message thread creates, edits, paints and deletes grids. The audio thread may
    only query a grid installed in a deck (the functions marked ZINDO_REALTIME), and only
    between acquire() and release(); it never deletes one. A deck's deferred deleter deletes a
    retired grid on the message thread once its in-use count is 0 or less.

    Not copyable: use clone(). */
class BeatGridBase
{
public:
    /** Bits of the grid's Flags byte. */
    static constexpr std::uint8_t constantTempoFlag = 0x01;
    static constexpr std::uint8_t perBeatFlag = 0x02;
    static constexpr std::uint8_t editedFlag = 0x04;
    static constexpr std::uint8_t composedFlag = 0x08;
    static constexpr std::uint8_t perBeatAltFlag = 0x10;

    BeatGridBase (const BeatGridBase&) = delete;
    BeatGridBase& operator= (const BeatGridBase&) = delete;

    virtual bool isEdited() const;
    virtual bool isConstantTempo() const;
    virtual ~BeatGridBase();

    /** Tempo in effect at the position. */
    virtual double getBpm (double position) const ZINDO_REALTIME = 0;
    /** The validity test to make before searching or painting. */
    virtual bool isEmpty() const ZINDO_REALTIME = 0;
    virtual void clear() = 0;
    virtual void setMasterDownBeat (double position) = 0;
    virtual double getMasterDownBeatPosition (double position) const ZINDO_REALTIME = 0;
    virtual double getFirstBeat (double position) const ZINDO_REALTIME = 0;
    virtual int getMasterDownBeat (double position) const ZINDO_REALTIME = 0;
    /** Tempi outside isValidBpm and the current tempo are ignored. */
    virtual void setBpm (double position, double bpm) = 0;
    virtual void shift (double position, double offset) = 0;
    /** Drags the beat nearest to the position to position + offset. */
    virtual void moveBeat (double position, double offset) = 0;
    /** Starts a new tempo section at the position; only composed grids have sections. */
    virtual void split (double position, double bpm);
    virtual void removeSubGrid (double position);
    /** The range covering the position, or (0, 0). */
    virtual BeatGridRange getRange (double position) const ZINDO_REALTIME;
    /** The offset moves the whole lattice earlier by that many ms. A grid that has no beat to
        offer answers the position itself. */
    virtual double getPreviousBeat (double position, std::uint8_t resolution, double offset) const ZINDO_REALTIME = 0;
    virtual double getNextBeat (double position, std::uint8_t resolution, double offset) const ZINDO_REALTIME = 0;
    /** The beat's index relative to the master downbeat (a composed grid puts its section's
        letter first), or empty text when no beat lies at the position. Allocates. */
    virtual juce::String getBeatLabel (double position) const = 0;
    /** A copy of every field except the marker pictures and the in-use count. */
    virtual std::unique_ptr<BeatGridBase> clone() const = 0;
    /** A grid for the range, with times relative to its start; null when this kind cannot. */
    virtual std::unique_ptr<BeatGridBase> extract (double start, double length) const = 0;
    virtual bool writeData (juce::XmlElement& data) const = 0;
    virtual bool readData (const juce::XmlElement& data) = 0;

    /** Paints the markers of the beats in the visible range [start, start + length) into the
        area. Detail -1 shows only the first-beat marker, 0 phrase starts, up to 7 with eighth
        beat ticks. selectedPosition matters only to composed grids. Message thread. */
    virtual void paintBeats (juce::Graphics& g, juce::Rectangle<int> area, double start, double length,
                             int detail, bool bottomSide, bool highlighted, double selectedPosition,
                             bool oneSide) = 0;
    virtual void paintFirstBeat (juce::Graphics& g, juce::Rectangle<int> area, double start, double length,
                                 bool bottomSide, bool highlighted, double selectedPosition, bool oneSide) = 0;
    /** The overview lines: mode 3 whole minutes, 0 to 2 phrase lines (every 64, 32 or 16
        beats), 4 nothing. */
    virtual void paintBars (juce::Graphics& g, juce::Rectangle<int> area, double start, double length,
                            int mode) = 0;

    /** A new `BeatGrid` element; the caller owns it. */
    std::unique_ptr<juce::XmlElement> toXml() const;
    /** Fills the grid from a `BeatGrid` element; false when it is not usable. */
    bool fromXml (const juce::XmlElement& element);

    /** The nearer of the previous and the next beat; the next one when both are as far. */
    double getNearestBeat (double position, std::uint8_t resolution, double offset) const ZINDO_REALTIME;
    /** Puts the master downbeat on the beat nearest to the position and marks the grid edited. */
    void setMasterDownBeatOnNearestBeat (double position);
    void resetGridStart();

    /** Readers bracket every use of a shared grid with these; they never delete. */
    void acquire() noexcept ZINDO_REALTIME { inUseCount.fetch_add (1, std::memory_order_acq_rel); }
    void release() noexcept ZINDO_REALTIME { inUseCount.fetch_sub (1, std::memory_order_acq_rel); }
    std::int32_t getInUseCount() const noexcept { return inUseCount.load (std::memory_order_acquire); }

    bool isComposed() const noexcept { return (flags & composedFlag) != 0; }
    std::uint8_t getFlags() const noexcept { return flags; }
    double getTrackLength() const noexcept { return trackLength; }
    double getGridStart() const noexcept { return gridStart; }

    /** Set by a composed grid on each section before painting it; while set, a constant-tempo
        or per-beat grid adds its first-beat marker to paintBeats. */
    bool getDisplayFlag() const noexcept { return displayFlag != 0; }
    void setDisplayFlag (bool shown) noexcept { displayFlag = shown ? 1 : 0; }

    static bool isValidBpm (double bpm) noexcept { return bpm > 0.0 && bpm < 1000.0; }
    static bool isNearlyZero (double value) noexcept { return std::abs (value) <= 0.01; }
    /** The order in which composed grids keep their sections. */
    static bool compareByFirstBeat (const BeatGridBase& a, const BeatGridBase& b);

    /** Builds the kind the `Info` Flags name and fills it from the element. On failure the
        answer is an empty grid and errorText is "Error"; otherwise errorText is empty. */
    static std::unique_ptr<BeatGridBase> createFromXml (const juce::XmlElement& element, juce::String& errorText);

protected:
    /** A tempo of 0 becomes 120. */
    BeatGridBase (double bpm, double trackLength, double gridStart, std::uint8_t flags);

    /** Copies what clone() copies. */
    void copyFieldsFrom (const BeatGridBase& other);

    /** One beat in ms, when the tempo gives a finite positive one. Grids read from a damaged
        file may carry a tempo of 0, a negative or a non-finite one: they find no beats. */
    bool getBeatLength (double& length) const noexcept ZINDO_REALTIME;

    /** How many sub-beat steps a search moves by: the largest of maxSteps..2 whose steps stay
        short of the distance, else 1 when one step does, else 0. */
    static int stepsShortOf (double distance, double step, int maxSteps) noexcept ZINDO_REALTIME;

    // Marker primitives; x is the column the marker's time maps to.
    enum class Tick { half, quarter, eighth };
    void paintStrongMarker (juce::Graphics&, juce::Rectangle<int> area, int x, bool bottomSide, bool highlighted, bool oneSide);
    void paintBarMarker (juce::Graphics&, juce::Rectangle<int> area, int x, bool bottomSide, bool highlighted, bool oneSide);
    void paintFirstBeatMarker (juce::Graphics&, juce::Rectangle<int> area, int x, bool bottomSide, bool highlighted, bool oneSide);
    static void paintMidBarLine (juce::Graphics&, juce::Rectangle<int> area, int x, bool highlighted);
    static void paintBeatLine (juce::Graphics&, juce::Rectangle<int> area, int x);
    static void paintOverviewLine (juce::Graphics&, juce::Rectangle<int> area, int x);
    static void paintTick (juce::Graphics&, juce::Rectangle<int> area, int x, Tick tick);
    /** The column of time t: area x + round((t - start) / length x width), the ratio in
        single precision. */
    static int columnOf (juce::Rectangle<int> area, double start, double length, double t);
    /** The columns of the time span [from, to) inside the area. */
    static juce::Rectangle<int> narrowTo (juce::Rectangle<int> area, double start, double length,
                                          double from, double to);

    std::uint8_t displayFlag = 0;
    std::int32_t masterDownBeat = -1; ///< in beats from the first beat; -1 = not set
    std::uint8_t flags = 0;
    double bpm = 120.0;
    double trackLength = 0.0;
    double gridStart = 0.0;

private:
    friend bool makeComposed (std::unique_ptr<BeatGridBase>& gridSlot, double trackLength);
    friend bool convertToConstantTempo (std::unique_ptr<BeatGridBase>& gridSlot, bool acceptComposed,
                                        const juce::String& title, const juce::String& message);

    void paintPictures (juce::Graphics&, juce::Rectangle<int> area, int x, int topPicture, bool bottomSide, bool oneSide);

    std::array<juce::Image, 8> markerImages; ///< filled from the shared pictures on first paint
    std::atomic<std::int32_t> inUseCount { 0 };
};

/** Round half to even, the rounding every beat index of a grid uses. */
double roundHalfEven (double value) noexcept ZINDO_REALTIME;

/** Doubles in grid XML: nine significant digits in the shortest form ("128", "0.333333333"),
    whatever the process locale. */
juce::String formatGridDouble (double value);

/** The first child with exactly this tag (JUCE's own lookups ignore letter case). */
const juce::XmlElement* findChildWithExactTag (const juce::XmlElement& parent, const char* tag);

} // namespace tracks
