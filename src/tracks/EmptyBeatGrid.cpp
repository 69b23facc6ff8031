#include "tracks/EmptyBeatGrid.h"

namespace tracks
{

EmptyBeatGrid::EmptyBeatGrid()
    : BeatGridBase (0.0, 0.0, 0.0, 0)
{
    resetFields();
}

void EmptyBeatGrid::resetFields() noexcept
{
    bpm = 0.0;
    flags = 0;
    masterDownBeat = -1;
    trackLength = 0.0;
    gridStart = 0.0;
}

double EmptyBeatGrid::getBpm (double) const { return 0.0; }
bool EmptyBeatGrid::isEmpty() const { return true; }
void EmptyBeatGrid::clear() {}
void EmptyBeatGrid::setMasterDownBeat (double) {}
double EmptyBeatGrid::getMasterDownBeatPosition (double) const { return 0.0; }
double EmptyBeatGrid::getFirstBeat (double) const { return 0.0; }
int EmptyBeatGrid::getMasterDownBeat (double) const { return masterDownBeat; }
void EmptyBeatGrid::setBpm (double, double) {}
void EmptyBeatGrid::shift (double, double) {}
void EmptyBeatGrid::moveBeat (double, double) {}
BeatGridRange EmptyBeatGrid::getRange (double) const { return {}; }
double EmptyBeatGrid::getPreviousBeat (double position, std::uint8_t, double) const { return position; }
double EmptyBeatGrid::getNextBeat (double position, std::uint8_t, double) const { return position; }
juce::String EmptyBeatGrid::getBeatLabel (double) const { return {}; }

std::unique_ptr<BeatGridBase> EmptyBeatGrid::clone() const
{
    return std::make_unique<EmptyBeatGrid>();
}

std::unique_ptr<BeatGridBase> EmptyBeatGrid::extract (double, double) const
{
    return std::make_unique<EmptyBeatGrid>();
}

bool EmptyBeatGrid::writeData (juce::XmlElement&) const
{
    return true;
}

bool EmptyBeatGrid::readData (const juce::XmlElement&)
{
    resetFields();
    return true;
}

} // namespace tracks
