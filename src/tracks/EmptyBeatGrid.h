#pragma once

#include "tracks/BeatGridBase.h"

namespace tracks
{

/** The grid of a track whose tempo is not known: no beats, tempo 0, nothing to paint. Every
    search answers the position it is given. */
class EmptyBeatGrid : public BeatGridBase
{
public:
    EmptyBeatGrid();

    double getBpm (double position) const ZINDO_REALTIME override;
    bool isEmpty() const ZINDO_REALTIME override;
    void clear() override;
    void setMasterDownBeat (double position) override;
    double getMasterDownBeatPosition (double position) const ZINDO_REALTIME override;
    double getFirstBeat (double position) const ZINDO_REALTIME override;
    int getMasterDownBeat (double position) const ZINDO_REALTIME override;
    void setBpm (double position, double bpm) override;
    void shift (double position, double offset) override;
    void moveBeat (double position, double offset) override;
    BeatGridRange getRange (double position) const ZINDO_REALTIME override;
    double getPreviousBeat (double position, std::uint8_t resolution, double offset) const ZINDO_REALTIME override;
    double getNextBeat (double position, std::uint8_t resolution, double offset) const ZINDO_REALTIME override;
    juce::String getBeatLabel (double position) const override;
    std::unique_ptr<BeatGridBase> clone() const override;
    std::unique_ptr<BeatGridBase> extract (double start, double length) const override;
    bool writeData (juce::XmlElement& data) const override;
    /** Reads nothing, and keeps the empty grid's fixed fields whatever `Info` said. */
    bool readData (const juce::XmlElement& data) override;
    void paintBeats (juce::Graphics&, juce::Rectangle<int>, double, double, int, bool, bool, double, bool) override {}
    void paintFirstBeat (juce::Graphics&, juce::Rectangle<int>, double, double, bool, bool, double, bool) override {}
    void paintBars (juce::Graphics&, juce::Rectangle<int>, double, double, int) override {}

private:
    void resetFields() noexcept;
};

} // namespace tracks
