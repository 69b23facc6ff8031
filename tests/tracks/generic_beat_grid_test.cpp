#include "GridFixtures.h"

#include "tracks/BeatGridConversions.h"
#include "tracks/GenericBeatGrid.h"
#include "tracks/StraightBeatGrid.h"

#include <gtest/gtest.h>


namespace
{

using tracks::GenericBeatGrid;
using zindo::test::evenBeats;
using zindo::test::perBeatGrid;
namespace Res = tracks::BeatResolution;

std::vector<double> positionsOf (const GenericBeatGrid& grid)
{
    std::vector<double> positions;
    for (const auto& beat : grid.getBeats())
        positions.push_back (beat.position);
    return positions;
}

std::vector<int> flagsOf (const GenericBeatGrid& grid)
{
    std::vector<int> flags;
    for (const auto& beat : grid.getBeats())
        flags.push_back (beat.flags);
    return flags;
}

TEST (GenericBeatGrid, ReadSkipsNegativePositionsAndSorts)
{
    const auto grid = perBeatGrid ({ { 300, 0 }, { -5, 2 }, { 100, 1 }, { 200, 8 } }, 0);
    EXPECT_EQ (positionsOf (*grid), (std::vector<double> { 100, 200, 300 }));
    EXPECT_EQ (flagsOf (*grid), (std::vector<int> { 1, 8, 0 }));
}

TEST (GenericBeatGrid, NoBeatsIsAnEmptyGrid)
{
    const auto grid = perBeatGrid ({}, 0);
    EXPECT_TRUE (grid->getBeats().empty());
    EXPECT_TRUE (grid->isEmpty());
    EXPECT_EQ (grid->getFirstBeat (0.0), 0.0);
    EXPECT_EQ (grid->getNextBeat (500.0, Res::beat, 0.0), 500.0);
}

TEST (GenericBeatGrid, ConstructorKeepsOnlyThePerBeatKindBits)
{
    EXPECT_EQ (GenericBeatGrid (120.0, 1000.0, 0.0, 0xff).getFlags(), 0x16);
}

TEST (GenericBeatGrid, MasterDownBeatBetweenBeatsChangesNothing)
{
    auto grid = perBeatGrid (evenBeats (8, 0, 500, 0), 0);
    const auto before = grid->toXml()->toString();
    grid->setMasterDownBeat (1250.0);
    EXPECT_EQ (grid->toXml()->toString(), before);
}

TEST (GenericBeatGrid, NewMasterDownBeatRelabelsEveryBeat)
{
    // Stale labels everywhere and the old master downbeat on beat 0.
    std::vector<std::pair<double, int>> beats;
    for (int i = 0; i < 32; ++i)
        beats.emplace_back (i * 500.0, i == 0 ? 0x1f : 0x1e);
    auto grid = perBeatGrid (beats, 0);

    grid->setMasterDownBeat (2500.0); // beat 5

    // Beat j is labelled from r = j - 5: bar start 0x02 (r mod 4 = 0), middle of the bar 0x08
    // (r mod 4 = 2), 0x10 (r mod 8 = 0), phrase start 0x04 (r mod 16 = 0).
    const std::vector<int> expected {
        0x00, 0x02, 0x00, 0x08, 0x00, 0x17, 0x00, 0x08, 0x00, 0x02, 0x00, 0x08, 0x00, 0x12, 0x00, 0x08,
        0x00, 0x02, 0x00, 0x08, 0x00, 0x16, 0x00, 0x08, 0x00, 0x02, 0x00, 0x08, 0x00, 0x12, 0x00, 0x08,
    };
    EXPECT_EQ (flagsOf (*grid), expected);
    EXPECT_EQ (grid->getMasterDownBeat (0.0), 5);
    EXPECT_DOUBLE_EQ (grid->getMasterDownBeatPosition (0.0), 2500.0);
}

TEST (GenericBeatGrid, MasterDownBeatOutsideTheListIsNone)
{
    for (const auto index : { -1, 8, 1000 })
    {
        auto grid = perBeatGrid (evenBeats (8, 100, 500, 0), index);
        EXPECT_EQ (grid->getMasterDownBeatPosition (0.0), 0.0) << index;
        EXPECT_FALSE (grid->hasMasterDownBeat()) << index;

        grid->setMasterDownBeat (600.0); // must not touch a beat at the stale index
        EXPECT_EQ (grid->getMasterDownBeat (0.0), 1) << index;
        EXPECT_EQ (grid->getBeats()[1].flags & GenericBeatGrid::masterDownBeatFlag, 1) << index;
    }
}

TEST (GenericBeatGrid, TempoFollowsTheBeatIntervals)
{
    const auto grid = perBeatGrid ({ { 0, 0 }, { 500, 0 }, { 1100, 0 }, { 1800, 0 } }, 0, 0x04, 100.0);
    EXPECT_DOUBLE_EQ (grid->getBpm (250.0), 120.0);
    EXPECT_DOUBLE_EQ (grid->getBpm (500.0), 100.0);
    EXPECT_DOUBLE_EQ (grid->getBpm (1500.0), 60000.0 / 700.0);
    EXPECT_DOUBLE_EQ (grid->getBpm (1800.0), 60000.0 / 700.0); // the last beat: the interval before it
    EXPECT_DOUBLE_EQ (grid->getBpm (0.0), 100.0);               // at or before the first beat
    EXPECT_DOUBLE_EQ (grid->getBpm (1800.5), 100.0);            // after the last beat
}

struct SearchCase
{
    bool next;
    double position;
    std::uint8_t resolution;
    double expected;
};

TEST (GenericBeatGrid, SearchesFollowTheBeatList)
{
    // Beats every 500 ms from 0 (bar starts at 0, 2000, 4000, ...), then a slower last bar.
    auto beats = evenBeats (12, 0, 500, 0);
    beats.emplace_back (6600, 0);
    const auto grid = perBeatGrid (beats, 0);

    const SearchCase cases[] = {
        { false, 1250, Res::beat, 1000 },   { true, 1250, Res::beat, 1500 },
        { false, 1000, Res::beat, 1000 },   { true, 1000, Res::beat, 1000 },
        { false, 1300, Res::half, 1250 },   { false, 1200, Res::half, 1000 },
        { true, 1100, Res::quarter, 1125 }, { false, 1100, Res::quarter, 1000 },
        { false, 1190, Res::eighth, 1187.5 }, { true, 1190, Res::eighth, 1250 },
        { false, 3100, Res::bar, 2000 },    { true, 3100, Res::bar, 4000 },
        { false, 3000, Res::bar, 3000 },    // a beat exactly at the position answers at any resolution
        { false, 3700, Res::twoBeats, 3000 }, { true, 2100, Res::twoBeats, 3000 },
        { true, 5900, Res::half, 6050 },    // half of the last, longer interval
        { false, 7000, Res::beat, 7000 },   // after the last beat: no previous beat either
        { true, 7000, Res::beat, 7000 },
        { false, -10, Res::beat, 0 },       // before the first beat the first beat answers
        { true, -10, Res::beat, 0 },
    };
    for (const auto& c : cases)
    {
        const auto found = c.next ? grid->getNextBeat (c.position, c.resolution, 0.0)
                                  : grid->getPreviousBeat (c.position, c.resolution, 0.0);
        EXPECT_DOUBLE_EQ (found, c.expected) << (c.next ? "next " : "previous ") << c.position << " at "
                                             << int (c.resolution);
    }
}

TEST (GenericBeatGrid, ExtractGivesNoGrid)
{
    EXPECT_EQ (perBeatGrid (evenBeats (8, 0, 500, 0), 0)->extract (0.0, 1000.0), nullptr);
}

TEST (GenericBeatGrid, MoveBeatMovesTheNearestBeatBetweenItsNeighbours)
{
    auto grid = perBeatGrid (evenBeats (4, 0, 500, 0), 0, 0x02);
    grid->moveBeat (980.0, 30.0); // the beat at 1000
    EXPECT_EQ (positionsOf (*grid), (std::vector<double> { 0, 500, 1030, 1500 }));
    EXPECT_TRUE (grid->isEdited());

    grid->moveBeat (1030.0, 470.0); // onto its neighbour: refused
    grid->moveBeat (0.0, -10.0);    // before the track: refused
    EXPECT_EQ (positionsOf (*grid), (std::vector<double> { 0, 500, 1030, 1500 }));
}

TEST (GenericBeatGrid, LabelIsTheIndexFromTheMasterDownBeat)
{
    const auto grid = perBeatGrid (evenBeats (8, 0, 500, 2), 2);
    EXPECT_EQ (grid->getBeatLabel (1000.0), "0");
    EXPECT_EQ (grid->getBeatLabel (0.0), "-2");
    EXPECT_EQ (grid->getBeatLabel (3500.0), "5");
    EXPECT_EQ (grid->getBeatLabel (3400.0), "");
}

// With the constant-tempo flag, which only a grid read directly (not through the factory)
// carries, the tempo edits re-space the beats.
TEST (GenericBeatGrid, ConstantFlagSetBpmRespacesAboutTheMasterDownBeat)
{
    auto grid = perBeatGrid (evenBeats (6, 100, 500, 2), 2, 0x01);
    grid->setBpm (0.0, 100.0);
    EXPECT_EQ (positionsOf (*grid), (std::vector<double> { -100, 500, 1100, 1700, 2300, 2900 }));
    EXPECT_TRUE (grid->isEdited());
}

TEST (GenericBeatGrid, ConstantFlagShiftBackFillsTheTrackEnd)
{
    // Beats 1000..4500 of a 5000 ms track, master downbeat on the first beat.
    auto grid = perBeatGrid (evenBeats (8, 1000, 500, 0), 0, 0x01, 120.0, 5000.0);
    grid->shift (0.0, -1100.0);

    // 1000 is dropped and three beats are added at the end; the first bar start among the
    // first four beats left (1500, 2000, 2500, 3000) becomes the master downbeat.
    EXPECT_EQ (positionsOf (*grid), (std::vector<double> { 400, 900, 1400, 1900, 2400, 2900, 3400, 3900, 4400, 4900 }));
    EXPECT_EQ (grid->getMasterDownBeat (0.0), 3);
    const auto flags = flagsOf (*grid);
    EXPECT_EQ (flags[7], 0x02); // the added beats are labelled from the new master downbeat
    EXPECT_EQ (flags[8], 0x00);
    EXPECT_EQ (flags[9], 0x08);
    EXPECT_DOUBLE_EQ (grid->getGridStart(), 0.0);
    EXPECT_TRUE (grid->isEdited());
}

TEST (GenericBeatGrid, ConstantFlagShiftForwardFillsFromGridStart)
{
    auto grid = perBeatGrid (evenBeats (8, 1000, 500, 0), 0, 0x01, 120.0, 5000.0);
    grid->shift (0.0, 600.0);

    // 4500 would pass the end; three beats are added before 1000 down to GridStart 0.
    EXPECT_EQ (positionsOf (*grid), (std::vector<double> { 100, 600, 1100, 1600, 2100, 2600, 3100, 3600, 4100, 4600 }));
    EXPECT_EQ (grid->getMasterDownBeat (0.0), 3);
    const auto flags = flagsOf (*grid);
    EXPECT_EQ (flags[3], 0x01 | 0x02 | 0x04); // no 0x10 on a phrase start after this relabelling
    EXPECT_EQ (flags[7], 0x02);
    EXPECT_EQ (flags[5], 0x08);
}

TEST (GenericBeatGrid, ShiftWithoutTheConstantFlagDoesNothing)
{
    auto grid = perBeatGrid (evenBeats (8, 1000, 500, 0), 0, 0x04);
    const auto before = grid->toXml()->toString();
    grid->shift (0.0, 600.0);
    EXPECT_EQ (grid->toXml()->toString(), before);
}

TEST (GenericBeatGrid, ToConstantTempoKeepsTheMasterDownBeat)
{
    // Beats 500 ms apart from 100, except that the downbeat (index 5) came 40 ms late.
    auto beats = evenBeats (16, 100, 500, 5);
    for (size_t i = 5; i < beats.size(); ++i)
        beats[i].first += 40.0;
    const auto grid = perBeatGrid (beats, 5);

    const auto constant = grid->toConstantTempo();
    EXPECT_DOUBLE_EQ (constant->getBpm (0.0), 120.0);
    EXPECT_DOUBLE_EQ (constant->getMasterDownBeatPosition (0.0), 2640.0);
    EXPECT_DOUBLE_EQ (constant->getFirstBeat (0.0), 140.0);
    EXPECT_TRUE (constant->isConstantTempo());
}

TEST (GenericBeatGrid, ToConstantTempoWithoutMasterDownBeatKeepsTheFirstBeat)
{
    const auto grid = perBeatGrid (evenBeats (16, 180, 500, 0), -1);
    const auto constant = grid->toConstantTempo();
    EXPECT_DOUBLE_EQ (constant->getFirstBeat (0.0), 180.0);
    EXPECT_DOUBLE_EQ (constant->getNextBeat (1000.0, Res::beat, 0.0), 1180.0);
}

} // namespace

namespace
{
TEST (GenericBeatGrid, BarSearchesWithoutBarMarksAnswerTheBeat)
{
    // A million beats and no bar marks, as a damaged record may hold.
    std::vector<std::pair<double, int>> beats;
    for (int i = 0; i < 1000000; ++i)
        beats.emplace_back (i * 500.0, 0);
    const auto grid = perBeatGrid (beats, -1, 0x04, 120.0, 1.0e9);

    double sum = 0.0;
    for (int i = 0; i < 1000; ++i)
        sum += grid->getPreviousBeat (4.0e8 + i * 7.0, Res::bar, 0.0) + grid->getNextBeat (4.0e8 + i * 7.0, Res::twoBeats, 0.0);
    EXPECT_GT (sum, 0.0);

    EXPECT_DOUBLE_EQ (grid->getPreviousBeat (4.0e8 + 100.0, Res::bar, 0.0), 4.0e8);
    EXPECT_DOUBLE_EQ (grid->getNextBeat (4.0e8 + 100.0, Res::bar, 0.0), 4.0e8 + 500.0);
}
} // namespace
