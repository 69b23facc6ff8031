#pragma once

#include "tracks/BeatGridBase.h"

#include <vector>

namespace tracks
{

class StraightBeatGrid;

/** A grid of several tempo sections: an ordered list of owned sub-grids (normally
    constant-tempo ones), each valid from its own first beat until the next one's. Every
    operation is answered by the sub-grid that covers the position it is given.

    Its own tempo counts only while it has no sub-grid; its Flags always carry 0x08. On the
    audio thread the composed grid is acquired as a whole; the sub-grid lookups bisect. */
class ComposedBeatGrid : public BeatGridBase
{
public:
    ComposedBeatGrid (double bpm, double trackLength, double gridStart = 0.0, std::uint8_t flags = composedFlag);
    ~ComposedBeatGrid() override;

    bool isEdited() const override;
    bool isConstantTempo() const override;
    double getBpm (double position) const ZINDO_REALTIME override;
    bool isEmpty() const ZINDO_REALTIME override;
    void clear() override;
    void setMasterDownBeat (double position) override;
    double getMasterDownBeatPosition (double position) const ZINDO_REALTIME override;
    double getFirstBeat (double position) const ZINDO_REALTIME override;
    int getMasterDownBeat (double position) const ZINDO_REALTIME override;
    /** A section that is not of constant tempo is first converted, which asks the user;
        declining leaves the tempo as it is. */
    void setBpm (double position, double bpm) override;
    void shift (double position, double offset) override;
    void moveBeat (double position, double offset) override;
    /** Starts a constant-tempo section at the position with the tempo in effect there (the
        bpm argument counts only for the first section). Nothing when a section already
        starts exactly there. */
    void split (double position, double bpm) override;
    void removeSubGrid (double position) override;
    /** The covering section's range, ending where the next section starts. */
    BeatGridRange getRange (double position) const ZINDO_REALTIME override;
    double getPreviousBeat (double position, std::uint8_t resolution, double offset) const ZINDO_REALTIME override;
    double getNextBeat (double position, std::uint8_t resolution, double offset) const ZINDO_REALTIME override;
    /** The section's letter (A for the first), a blank and the section's own label. */
    juce::String getBeatLabel (double position) const override;
    std::unique_ptr<BeatGridBase> clone() const override;
    std::unique_ptr<BeatGridBase> extract (double start, double length) const override;
    bool writeData (juce::XmlElement& data) const override;
    /** A child other than `SubGrid` fails the whole read and leaves no sections; a section
        that cannot be built is skipped. */
    bool readData (const juce::XmlElement& data) override;
    void paintBeats (juce::Graphics& g, juce::Rectangle<int> area, double start, double length, int detail,
                     bool bottomSide, bool highlighted, double selectedPosition, bool oneSide) override;
    void paintFirstBeat (juce::Graphics& g, juce::Rectangle<int> area, double start, double length,
                         bool bottomSide, bool highlighted, double selectedPosition, bool oneSide) override;
    void paintBars (juce::Graphics& g, juce::Rectangle<int> area, double start, double length, int mode) override;

    /** One constant-tempo grid with the first section's tempo and first beat, its master
        downbeat where this grid's is. */
    std::unique_ptr<StraightBeatGrid> toConstantTempo() const;

    /** Adds a section (never itself a composed grid: one level only) in first-beat order. */
    void addSubGrid (std::unique_ptr<BeatGridBase> section);

    int getNumSubGrids() const noexcept { return static_cast<int> (subGrids.size()); }
    const BeatGridBase* getSubGrid (int index) const noexcept;

    /** Index of the section covering the position: the last one whose first beat is at or
        before it. Before the first section: -1 when strict, else 0. -1 with no sections. */
    int findSubGrid (double position, bool strict) const noexcept ZINDO_REALTIME;

private:
    friend bool makeComposed (std::unique_ptr<BeatGridBase>& gridSlot, double trackLength);

    void sortSubGrids();

    /** Calls paint for each section that meets the view with its part of the area and range. */
    template <typename Paint>
    void forEachSectionInView (juce::Rectangle<int> area, double start, double length, Paint&& paint);

    std::vector<std::unique_ptr<BeatGridBase>> subGrids;
};

} // namespace tracks
