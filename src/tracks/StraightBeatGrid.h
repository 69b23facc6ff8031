#pragma once

#include "tracks/BeatGridBase.h"

namespace tracks
{

/** A grid of one constant tempo: beat k lies at FirstBeat + k x 60000 / Bpm for every integer
    k, before the first beat and past the track's end included. */
class StraightBeatGrid : public BeatGridBase
{
public:
    /** Flags 0x01 (constant tempo). */
    StraightBeatGrid (double bpm, double firstBeat, double trackLength, double gridStart);
    StraightBeatGrid (double bpm, double firstBeat, double trackLength, double gridStart, std::uint8_t flags);

    double getBpm (double position) const ZINDO_REALTIME override;
    /** Also when GridStart lies after the first beat, or the tempo gives no usable beat length. */
    bool isEmpty() const ZINDO_REALTIME override;
    void clear() override;
    /** Stores the index of the beat nearest to the position, counted from the first beat and
        reduced to 0..15 (only the phrase matters). */
    void setMasterDownBeat (double position) override;
    double getMasterDownBeatPosition (double position) const ZINDO_REALTIME override;
    double getFirstBeat (double position) const ZINDO_REALTIME override;
    int getMasterDownBeat (double position) const ZINDO_REALTIME override;
    /** Keeps the master downbeat in place and moves the first beat to the earliest beat at or
        after GridStart. */
    void setBpm (double position, double bpm) override;
    /** Moves the lattice; the first beat stays at or after 0. */
    void shift (double position, double offset) override;
    /** Stretches the tempo about the master downbeat; dragging the master downbeat itself
        stretches by the beat after it. */
    void moveBeat (double position, double offset) override;
    double getPreviousBeat (double position, std::uint8_t resolution, double offset) const ZINDO_REALTIME override;
    double getNextBeat (double position, std::uint8_t resolution, double offset) const ZINDO_REALTIME override;
    juce::String getBeatLabel (double position) const override;
    std::unique_ptr<BeatGridBase> clone() const override;
    /** A constant-tempo grid relative to start whose master downbeat is the range's first
        phrase start. */
    std::unique_ptr<BeatGridBase> extract (double start, double length) const override;
    bool writeData (juce::XmlElement& data) const override;
    bool readData (const juce::XmlElement& data) override;
    void paintBeats (juce::Graphics& g, juce::Rectangle<int> area, double start, double length, int detail,
                     bool bottomSide, bool highlighted, double selectedPosition, bool oneSide) override;
    void paintFirstBeat (juce::Graphics& g, juce::Rectangle<int> area, double start, double length,
                         bool bottomSide, bool highlighted, double selectedPosition, bool oneSide) override;
    void paintBars (juce::Graphics& g, juce::Rectangle<int> area, double start, double length, int mode) override;

private:
    /** Index of the beat a backward (or forward) search starts from; false when the position
        lies too far from the first beat to count beats in it. */
    bool beatIndexOf (double position, double beatLength, bool forwards, std::int64_t& index) const noexcept ZINDO_REALTIME;

    double firstBeat = 0.0;
};

} // namespace tracks
