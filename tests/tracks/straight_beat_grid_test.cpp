#include "tracks/EmptyBeatGrid.h"
#include "tracks/StraightBeatGrid.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using tracks::StraightBeatGrid;
namespace Res = tracks::BeatResolution;

// Bpm 120 gives a beat of 500 ms; with the first beat at 100 the beats lie at ..., -400, 100,
// 600, 1100, 1600, ...
struct Grid120 : StraightBeatGrid
{
    explicit Grid120 (int masterDownBeat = 0) : StraightBeatGrid (120.0, 100.0, 600000.0, 0.0)
    {
        setMasterDownBeat (100.0 + masterDownBeat * 500.0);
    }
};

struct SearchCase
{
    const char* name;
    bool next;
    double position;
    std::uint8_t resolution;
    double offset;
    int masterDownBeat;
    double expected;
};

class StraightGridSearch : public testing::TestWithParam<SearchCase> {};

TEST_P (StraightGridSearch, FindsTheLatticePoint)
{
    const auto& c = GetParam();
    const Grid120 grid (c.masterDownBeat);
    const auto found = c.next ? grid.getNextBeat (c.position, c.resolution, c.offset)
                              : grid.getPreviousBeat (c.position, c.resolution, c.offset);
    EXPECT_DOUBLE_EQ (found, c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Bpm120FirstBeat100, StraightGridSearch,
    testing::Values (
        SearchCase { "previousOnTheBeatIsTheBeat", false, 1100, Res::beat, 0, 0, 1100 },
        SearchCase { "nextOnTheBeatIsTheBeat", true, 1100, Res::beat, 0, 0, 1100 },
        SearchCase { "previousJustBeforeABeat", false, 1099, Res::beat, 0, 0, 600 },
        SearchCase { "nextJustAfterABeat", true, 1101, Res::beat, 0, 0, 1600 },
        SearchCase { "previousHalfNotYetReached", false, 1300, Res::half, 0, 0, 1100 },
        SearchCase { "previousHalfPassed", false, 1400, Res::half, 0, 0, 1350 },
        SearchCase { "nextPhraseFromABeat", true, 1100, Res::phrase, 0, 0, 8100 },
        SearchCase { "previousPhrase", false, 9000, Res::phrase, 0, 0, 8100 },
        SearchCase { "previousEighth", false, 1297.5, Res::eighth, 0, 0, 1287.5 },
        SearchCase { "nextEighth", true, 1297.5, Res::eighth, 0, 0, 1350 },
        SearchCase { "previousQuarter", false, 1300, Res::quarter, 0, 0, 1225 },
        SearchCase { "nextQuarter", true, 1300, Res::quarter, 0, 0, 1350 },
        SearchCase { "previousTwoBeatsFromAnOddBeat", false, 1700, Res::twoBeats, 0, 0, 1100 },
        SearchCase { "nextTwoBeats", true, 1200, Res::twoBeats, 0, 0, 2100 },
        SearchCase { "previousBarFromTheBarAnchor", false, 3000, Res::bar, 0, 1, 2600 },
        SearchCase { "nextBarFromTheBarAnchor", true, 3000, Res::bar, 0, 1, 4600 },
        SearchCase { "previousBeforeTheFirstBeat", false, -650, Res::beat, 0, 0, -900 },
        SearchCase { "nextBeforeTheFirstBeat", true, -650, Res::beat, 0, 0, -400 },
        SearchCase { "previousJustBeforeTheFirstBeat", false, 50, Res::beat, 0, 0, -400 },
        SearchCase { "nextJustBeforeTheFirstBeat", true, 50, Res::beat, 0, 0, 100 },
        SearchCase { "offsetMovesTheLatticeEarlier", false, 1100, Res::beat, 20, 0, 1080 },
        SearchCase { "nextWithAnOffsetSkipsToTheFollowingBeat", true, 1100, Res::beat, 20, 0, 1580 },
        SearchCase { "farFromTheFirstBeat", false, 1.0e9 + 350.0, Res::beat, 0, 0, 1.0e9 + 100.0 },
        SearchCase { "unknownResolutionIsABeat", true, 1101, 42, 0, 0, 1600 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (StraightBeatGrid, NearestBeatHalfwayIsTheLaterOne)
{
    const Grid120 grid;
    EXPECT_DOUBLE_EQ (grid.getNearestBeat (1350.0, Res::beat, 0.0), 1600.0);
    EXPECT_DOUBLE_EQ (grid.getNearestBeat (1349.0, Res::beat, 0.0), 1100.0);
}

TEST (StraightBeatGrid, TempoOfZeroBecomes120ButAnEmptyGridHasNone)
{
    EXPECT_DOUBLE_EQ (StraightBeatGrid (0.0, 0.0, 1000.0, 0.0).getBpm (0.0), 120.0);
    EXPECT_DOUBLE_EQ (tracks::EmptyBeatGrid().getBpm (0.0), 0.0);
    EXPECT_TRUE (tracks::EmptyBeatGrid().isEmpty());
}

TEST (StraightBeatGrid, EmptyWhenGridStartLiesAfterTheFirstBeat)
{
    EXPECT_FALSE (StraightBeatGrid (120.0, 100.0, 1000.0, 100.0).isEmpty());
    EXPECT_TRUE (StraightBeatGrid (120.0, 100.0, 1000.0, 100.5).isEmpty());
}

// A grid from a damaged analysis file: no beat length can be derived from its tempo.
class UnusableTempo : public testing::TestWithParam<double> {};

TEST_P (UnusableTempo, FindsNoBeatsAndIgnoresEdits)
{
    StraightBeatGrid grid (GetParam(), 100.0, 600000.0, 0.0);
    EXPECT_TRUE (grid.isEmpty());

    for (std::uint8_t resolution = 0; resolution <= 6; ++resolution)
    {
        EXPECT_EQ (grid.getPreviousBeat (123456.0, resolution, 0.0), 123456.0);
        EXPECT_EQ (grid.getNextBeat (123456.0, resolution, 0.0), 123456.0);
    }

    const auto before = grid.toXml()->toString();
    grid.setMasterDownBeat (5000.0);
    grid.setBpm (0.0, 128.0);
    grid.shift (0.0, -250.0);
    grid.moveBeat (1000.0, 20.0);
    EXPECT_EQ (grid.toXml()->toString(), before);
}

INSTANTIATE_TEST_SUITE_P (DamagedFiles, UnusableTempo,
                          testing::Values (-128.0, std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN()));

TEST (StraightBeatGrid, TempoZeroReadFromXmlFindsNoBeats)
{
    auto xml = StraightBeatGrid (120.0, 100.0, 600000.0, 0.0).toXml();
    xml->getChildByName ("Info")->setAttribute ("Bpm", "0");
    juce::String error;
    const auto grid = tracks::BeatGridBase::createFromXml (*xml, error);

    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (grid->getBpm (0.0), 0.0);
    EXPECT_TRUE (grid->isEmpty());
    EXPECT_EQ (grid->getNextBeat (1.0e9, Res::beat, 0.0), 1.0e9);
}

TEST (StraightBeatGrid, MasterDownBeatIsKeptWithinAPhrase)
{
    Grid120 grid;
    grid.setMasterDownBeat (100.0 + 20 * 500.0);
    EXPECT_EQ (grid.getMasterDownBeat (0.0), 4);
    grid.setMasterDownBeat (100.0 - 3 * 500.0);
    EXPECT_EQ (grid.getMasterDownBeat (0.0), 13);
}

TEST (StraightBeatGrid, SetBpmIgnoresInvalidAndUnchangedTempi)
{
    for (const auto bpm : { 1000.0, 120.0, 0.0, -60.0 })
    {
        Grid120 grid (4);
        grid.setBpm (0.0, bpm);
        EXPECT_EQ (grid.getBpm (0.0), 120.0) << bpm;
        EXPECT_EQ (grid.getFirstBeat (0.0), 100.0) << bpm;
        EXPECT_EQ (grid.getMasterDownBeat (0.0), 4) << bpm;
    }
}

TEST (StraightBeatGrid, SetBpmKeepsTheMasterDownBeatInPlace)
{
    Grid120 grid (4); // downbeat at 2100
    grid.setBpm (0.0, 100.0); // beats of 600 ms

    EXPECT_DOUBLE_EQ (grid.getMasterDownBeatPosition (0.0), 2100.0);
    EXPECT_DOUBLE_EQ (grid.getFirstBeat (0.0), 300.0); // the earliest beat at or after GridStart 0
    EXPECT_EQ (grid.getMasterDownBeat (0.0), 3);

    // A downbeat within one beat of GridStart becomes the first beat itself.
    Grid120 early (0);
    early.setBpm (0.0, 90.0);
    EXPECT_DOUBLE_EQ (early.getFirstBeat (0.0), 100.0);
    EXPECT_EQ (early.getMasterDownBeat (0.0), 0);
}

TEST (StraightBeatGrid, MoveBeatStretchesAboutTheMasterDownBeat)
{
    Grid120 grid (0);
    grid.moveBeat (1100.0, 100.0); // beat 2 to 1200: beats of 550 ms
    EXPECT_DOUBLE_EQ (grid.getBpm (0.0), 60000.0 / 550.0);
    EXPECT_DOUBLE_EQ (grid.getNextBeat (1150.0, Res::beat, 0.0), 1200.0);
    EXPECT_DOUBLE_EQ (grid.getFirstBeat (0.0), 100.0);
}

TEST (StraightBeatGrid, MovingTheMasterDownBeatItselfStretchesByTheBeatAfterIt)
{
    Grid120 grid (0);
    grid.moveBeat (100.0, 450.0); // beat 1 is taken to 550
    EXPECT_DOUBLE_EQ (grid.getBpm (0.0), 60000.0 / 450.0);
    EXPECT_DOUBLE_EQ (grid.getNextBeat (101.0, Res::beat, 0.0), 550.0);
}

struct ShiftCase
{
    double firstBeat, gridStart;
    int masterDownBeat;
    double offset;
    double expectedFirstBeat, expectedGridStart;
    int expectedMasterDownBeat;
};

TEST (StraightBeatGrid, ShiftKeepsTheFirstBeatAtOrAfterZero)
{
    const ShiftCase cases[] = {
        { 100, 0, 5, 250, 350, 0, 5 },
        { 100, 0, 2, -700, 400, 0, 0 },   // two beats forward
        { 100, 0, 1, -700, 400, 0, 3 },   // the index wraps within the bar
        { 100, 0, 13, -2700, 400, 0, 7 }, // six beats forward
        { 100, 100, 0, -50, 50, 50, 0 },  // GridStart follows the first beat down
    };
    for (const auto& c : cases)
    {
        StraightBeatGrid grid (120.0, c.firstBeat, 600000.0, c.gridStart);
        grid.setMasterDownBeat (c.firstBeat + c.masterDownBeat * 500.0);
        grid.shift (0.0, c.offset);
        EXPECT_DOUBLE_EQ (grid.getFirstBeat (0.0), c.expectedFirstBeat) << c.offset;
        EXPECT_DOUBLE_EQ (grid.getGridStart(), c.expectedGridStart) << c.offset;
        EXPECT_EQ (grid.getMasterDownBeat (0.0), c.expectedMasterDownBeat) << c.offset;
    }
}

TEST (StraightBeatGrid, ExtractIsRelativeToTheRangeWithItsDownBeatOnTheFirstPhrase)
{
    const Grid120 grid (0); // phrases at 100, 8100, 16100, ...
    const auto part = grid.extract (5000.0, 20000.0);
    ASSERT_NE (dynamic_cast<StraightBeatGrid*> (part.get()), nullptr);

    EXPECT_EQ (part->getFlags(), tracks::BeatGridBase::constantTempoFlag);
    EXPECT_DOUBLE_EQ (part->getTrackLength(), 20000.0);
    EXPECT_DOUBLE_EQ (part->getGridStart(), -5000.0);
    EXPECT_DOUBLE_EQ (part->getFirstBeat (0.0), 100.0);             // 5100 in the track
    EXPECT_DOUBLE_EQ (part->getMasterDownBeatPosition (0.0), 3100.0); // 8100 in the track
}

TEST (StraightBeatGrid, RangeCoversGridStartToTrackEnd)
{
    const StraightBeatGrid grid (120.0, 100.0, 10000.0, 50.0);
    const auto inside = grid.getRange (5000.0);
    EXPECT_DOUBLE_EQ (inside.start, 50.0);
    EXPECT_DOUBLE_EQ (inside.length, 9950.0);
    EXPECT_EQ (grid.getRange (10000.0).length, 0.0);
    EXPECT_EQ (grid.getRange (10.0).length, 0.0);
}

TEST (StraightBeatGrid, LabelCountsBeatsFromTheMasterDownBeat)
{
    const Grid120 grid (4); // downbeat at 2100
    EXPECT_EQ (grid.getBeatLabel (2100.0), "0");
    EXPECT_EQ (grid.getBeatLabel (600.0), "-3");
    EXPECT_EQ (grid.getBeatLabel (3100.0), "2");
    EXPECT_EQ (grid.getBeatLabel (3350.0), "");
}

TEST (StraightBeatGrid, MasterDownBeatOnNearestBeatMarksTheGridEdited)
{
    Grid120 grid (0);
    EXPECT_FALSE (grid.isEdited());
    grid.setMasterDownBeatOnNearestBeat (2180.0);
    EXPECT_EQ (grid.getMasterDownBeat (0.0), 4);
    EXPECT_TRUE (grid.isEdited());
}

TEST (StraightBeatGrid, CloneCopiesTheFieldsButNotTheInUseCount)
{
    Grid120 grid (3);
    grid.setDisplayFlag (true);
    grid.acquire();
    const auto copy = grid.clone();
    EXPECT_EQ (copy->toXml()->toString(), grid.toXml()->toString());
    EXPECT_TRUE (copy->getDisplayFlag());
    EXPECT_EQ (copy->getInUseCount(), 0);
    grid.release();
}

} // namespace
