#pragma once

#include "tracks/BeatGridBase.h"

#include <vector>

namespace tracks
{

class StraightBeatGrid;

/** A grid kept as an explicit list of beats, so that the tempo may change from beat to beat.
    Lookups bisect the list, which stays in ascending position order.

    MasterDownBeat is the list index of the master downbeat; an index outside the list means
    there is none. The offset argument of the searches is not used. */
class GenericBeatGrid : public BeatGridBase
{
public:
    /** Bits of a beat's flag byte; the labels count beats from the master downbeat. */
    static constexpr std::uint8_t masterDownBeatFlag = 0x01;
    static constexpr std::uint8_t barStartFlag = 0x02;
    static constexpr std::uint8_t phraseStartFlag = 0x04;   ///< multiple of 16
    static constexpr std::uint8_t midBarFlag = 0x08;        ///< even, not a multiple of 4
    static constexpr std::uint8_t twoBarStartFlag = 0x10;   ///< multiple of 8

    struct Beat
    {
        double position = 0.0;
        std::uint8_t flags = 0;
    };

    /** Keeps only the bits 0x16 of the flags. */
    GenericBeatGrid (double bpm, double trackLength, double gridStart, std::uint8_t flags);

    /** Between the first and the last beat, the tempo of the interval at the position;
        elsewhere the grid's own tempo. */
    double getBpm (double position) const ZINDO_REALTIME override;
    bool isEmpty() const ZINDO_REALTIME override;
    void clear() override;
    /** Only a position exactly on a beat moves the master downbeat; every beat is then
        labelled again from it. */
    void setMasterDownBeat (double position) override;
    /** 0 when there is no master downbeat. */
    double getMasterDownBeatPosition (double position) const ZINDO_REALTIME override;
    double getFirstBeat (double position) const ZINDO_REALTIME override;
    int getMasterDownBeat (double position) const ZINDO_REALTIME override;
    void setBpm (double position, double bpm) override;
    void shift (double position, double offset) override;
    /** A move that would reach or pass a neighbouring beat, or go before 0, is refused. */
    void moveBeat (double position, double offset) override;
    /** Beyond the last beat there is no previous beat either: the position comes back. */
    double getPreviousBeat (double position, std::uint8_t resolution, double offset) const ZINDO_REALTIME override;
    double getNextBeat (double position, std::uint8_t resolution, double offset) const ZINDO_REALTIME override;
    juce::String getBeatLabel (double position) const override;
    std::unique_ptr<BeatGridBase> clone() const override;
    /** A per-beat grid cannot be cut: always null. */
    std::unique_ptr<BeatGridBase> extract (double start, double length) const override;
    bool writeData (juce::XmlElement& data) const override;
    /** Skips beats with a negative position and sorts the rest; always true. */
    bool readData (const juce::XmlElement& data) override;
    void paintBeats (juce::Graphics& g, juce::Rectangle<int> area, double start, double length, int detail,
                     bool bottomSide, bool highlighted, double selectedPosition, bool oneSide) override;
    void paintFirstBeat (juce::Graphics& g, juce::Rectangle<int> area, double start, double length,
                         bool bottomSide, bool highlighted, double selectedPosition, bool oneSide) override;
    /** A per-beat grid has no overview lines. */
    void paintBars (juce::Graphics&, juce::Rectangle<int>, double, double, int) override {}

    /** The constant-tempo grid of the same tempo through the first beat, with the master
        downbeat on the same beat (on the first beat when there is none). */
    std::unique_ptr<StraightBeatGrid> toConstantTempo() const;

    const std::vector<Beat>& getBeats() const noexcept { return beats; }
    bool hasMasterDownBeat() const noexcept;

private:
    /** Indices into the list; -1 when there is no such beat. */
    int findAtOrBefore (double position, std::uint8_t resolution) const noexcept ZINDO_REALTIME;
    int findAtOrAfter (double position, std::uint8_t resolution) const noexcept ZINDO_REALTIME;
    bool isBarStart (int index) const noexcept ZINDO_REALTIME;
    double positionOf (int index) const noexcept ZINDO_REALTIME { return beats[static_cast<size_t> (index)].position; }
    std::uint8_t labelFor (int index, std::uint8_t oldFlags, bool twoBarStartOnPhrase) const noexcept;
    void relabel (bool twoBarStartOnPhrase) noexcept;

    std::vector<Beat> beats;
};

} // namespace tracks
