#include "GridFixtures.h"

#include "tracks/BeatGridConversions.h"
#include "tracks/ComposedBeatGrid.h"
#include "tracks/EmptyBeatGrid.h"
#include "tracks/StraightBeatGrid.h"

#include <gtest/gtest.h>

namespace
{

using tracks::BeatGridBase;
using tracks::ComposedBeatGrid;
using tracks::StraightBeatGrid;
namespace Res = tracks::BeatResolution;

/** Answers the conversion question from a script and remembers what was asked. */
struct ScriptedQuestion
{
    explicit ScriptedQuestion (bool answerToGive) : answer (answerToGive)
    {
        tracks::setBeatGridQuestion ([this] (const juce::String& title, const juce::String& message)
                                     {
                                         titles.add (title);
                                         messages.add (message);
                                         return answer;
                                     });
    }
    ~ScriptedQuestion() { tracks::setBeatGridQuestion ({}); }

    bool answer;
    juce::StringArray titles, messages;
};

// Sections: 120 bpm from 0, 100 bpm from 10000, 140 bpm from 20000; track of 60 s.
std::unique_ptr<ComposedBeatGrid> threeSections()
{
    auto grid = std::make_unique<ComposedBeatGrid> (0.0, 60000.0);
    grid->split (0.0, 120.0);
    grid->split (10000.0, 0.0);
    grid->setBpm (10000.0, 100.0);
    grid->split (20000.0, 0.0);
    grid->setBpm (20000.0, 140.0);
    return grid;
}

TEST (ComposedBeatGrid, SectionsAnswerForTheirPositions)
{
    const auto grid = threeSections();
    ASSERT_EQ (grid->getNumSubGrids(), 3);

    EXPECT_DOUBLE_EQ (grid->getBpm (9999.0), 120.0);
    EXPECT_DOUBLE_EQ (grid->getBpm (10000.0), 100.0);
    EXPECT_DOUBLE_EQ (grid->getBpm (59000.0), 140.0);
    EXPECT_DOUBLE_EQ (grid->getBpm (-500.0), 120.0); // before every section: the first one

    EXPECT_DOUBLE_EQ (grid->getNextBeat (10001.0, Res::beat, 0.0), 10600.0);
    EXPECT_DOUBLE_EQ (grid->getPreviousBeat (9999.0, Res::beat, 0.0), 9500.0);
    EXPECT_DOUBLE_EQ (grid->getFirstBeat (15000.0), 10000.0);

    EXPECT_EQ (grid->findSubGrid (-1.0, true), -1);
    EXPECT_EQ (grid->findSubGrid (-1.0, false), 0);
    EXPECT_EQ (grid->findSubGrid (19999.0, true), 1);
    EXPECT_EQ (grid->findSubGrid (20000.0, true), 2);
}

TEST (ComposedBeatGrid, SplitAtTheFirstBeatOfASectionAddsNothing)
{
    auto grid = threeSections();
    grid->split (10000.0, 90.0);
    EXPECT_EQ (grid->getNumSubGrids(), 3);

    grid->split (15000.0, 90.0); // the tempo in effect there, not the argument
    ASSERT_EQ (grid->getNumSubGrids(), 4);
    EXPECT_DOUBLE_EQ (grid->getBpm (15000.0), 100.0);
    EXPECT_EQ (grid->getMasterDownBeat (15000.0), 0);
}

TEST (ComposedBeatGrid, LabelNamesTheSection)
{
    const auto grid = threeSections();
    EXPECT_TRUE (grid->getBeatLabel (20000.0 + 60000.0 / 140.0).startsWith ("C "));
    EXPECT_EQ (grid->getBeatLabel (10600.0), "B 1");
    EXPECT_EQ (grid->getBeatLabel (-10.0), "");
}

TEST (ComposedBeatGrid, EditedAndConstantFollowTheSections)
{
    ComposedBeatGrid grid (0.0, 60000.0);
    EXPECT_FALSE (grid.isEdited());
    EXPECT_FALSE (grid.isConstantTempo());

    grid.split (0.0, 120.0);
    EXPECT_TRUE (grid.isConstantTempo());
    EXPECT_FALSE (grid.isEdited());
    grid.setMasterDownBeatOnNearestBeat (1000.0); // isEdited answers for the section, not for the own flags
    EXPECT_FALSE (grid.isEdited());

    grid.split (5000.0, 0.0);
    EXPECT_FALSE (grid.isConstantTempo());
    EXPECT_TRUE (grid.isEdited());
}

TEST (ComposedBeatGrid, ReadFailsOnAForeignChildAndSkipsSectionsThatCannotBeBuilt)
{
    auto grid = threeSections();
    const auto data = juce::parseXML ("<Data><SubGrid><Info Bpm=\"120\" Flags=\"1\"/><Data><FirstBeat Position=\"0\"/></Data></SubGrid>"
                                      "<Beat Position=\"10\"/></Data>");
    EXPECT_FALSE (grid->readData (*data));
    EXPECT_EQ (grid->getNumSubGrids(), 0);

    const auto mixed = juce::parseXML ("<Data>"
                                       "<SubGrid><Info Bpm=\"120\" Flags=\"1\"/><Data><FirstBeat Position=\"0\"/></Data></SubGrid>"
                                       "<SubGrid><Info Bpm=\"100\" Flags=\"1\"/><Data><FirstBeat/></Data></SubGrid>"
                                       "<SubGrid><Data/></SubGrid>"
                                       "<SubGrid><Info Bpm=\"90\" Flags=\"1\"/><Data><FirstBeat Position=\"30000\"/></Data></SubGrid>"
                                       "</Data>");
    EXPECT_TRUE (grid->readData (*mixed));
    ASSERT_EQ (grid->getNumSubGrids(), 2);
    EXPECT_DOUBLE_EQ (grid->getBpm (40000.0), 90.0);
}

TEST (ComposedBeatGrid, ReadKeepsSectionsInOrderOfFirstBeat)
{
    auto grid = threeSections();
    const auto xml = grid->toXml();
    auto* data = xml->getChildByName ("Data");
    auto* last = data->getChildElement (2);
    data->removeChildElement (last, false);
    data->insertChildElement (last, 0);

    juce::String error;
    const auto read = BeatGridBase::createFromXml (*xml, error);
    EXPECT_EQ (read->toXml()->toString(), grid->toXml()->toString());
}

TEST (ComposedBeatGrid, RangeEndsWhereTheNextSectionStarts)
{
    const auto grid = threeSections();
    const auto middle = grid->getRange (15000.0);
    EXPECT_DOUBLE_EQ (middle.start, 10000.0);
    EXPECT_DOUBLE_EQ (middle.length, 10000.0);

    const auto last = grid->getRange (30000.0);
    EXPECT_DOUBLE_EQ (last.start, 20000.0);
    EXPECT_DOUBLE_EQ (last.length, 40000.0);

    EXPECT_EQ (grid->getRange (-1.0).length, 0.0);
    EXPECT_EQ (grid->getRange (60000.0).length, 0.0);
}

TEST (ComposedBeatGrid, RemoveSubGridDropsTheCoveringSection)
{
    auto grid = threeSections();
    grid->removeSubGrid (12000.0);
    EXPECT_EQ (grid->getNumSubGrids(), 2);
    EXPECT_DOUBLE_EQ (grid->getBpm (12000.0), 120.0);
}

TEST (ComposedBeatGrid, ShiftMovesOneSectionAndKeepsTheOrder)
{
    auto grid = threeSections();
    grid->shift (12000.0, 250.0);
    EXPECT_DOUBLE_EQ (grid->getFirstBeat (12000.0), 10250.0);
    EXPECT_DOUBLE_EQ (grid->getSubGrid (1)->getGridStart(), 10250.0);
    EXPECT_DOUBLE_EQ (grid->getBpm (10100.0), 120.0); // still the first section there
}

TEST (ComposedBeatGrid, ExtractTakesTheSectionsInTheRange)
{
    const auto grid = threeSections();
    const auto part = grid->extract (8000.0, 12000.0);
    const auto* composed = dynamic_cast<const ComposedBeatGrid*> (part.get());
    ASSERT_NE (composed, nullptr);

    EXPECT_EQ (part->getFlags(), BeatGridBase::composedFlag);
    EXPECT_DOUBLE_EQ (part->getTrackLength(), 12000.0);
    EXPECT_DOUBLE_EQ (part->getGridStart(), 0.0);

    // The covering section, the one from 10000 and the one starting right at the range end.
    ASSERT_EQ (composed->getNumSubGrids(), 3);
    EXPECT_DOUBLE_EQ (composed->getSubGrid (0)->getFirstBeat (0.0), 0.0);
    EXPECT_DOUBLE_EQ (composed->getSubGrid (1)->getFirstBeat (0.0), 2000.0);
    EXPECT_DOUBLE_EQ (composed->getSubGrid (2)->getFirstBeat (0.0), 12000.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (composed->getSubGrid (i)->isEmpty()) << i;

    EXPECT_DOUBLE_EQ (part->getBpm (0.0), 120.0);
    EXPECT_DOUBLE_EQ (part->getBpm (3000.0), 100.0);
    EXPECT_DOUBLE_EQ (part->getNextBeat (2001.0, Res::beat, 0.0), 2600.0);
}

TEST (ComposedBeatGrid, MakeComposedWrapsTheGrid)
{
    std::unique_ptr<BeatGridBase> slot = std::make_unique<tracks::EmptyBeatGrid>();
    EXPECT_TRUE (tracks::makeComposed (slot, 300000.0));
    EXPECT_TRUE (slot->isComposed());
    EXPECT_DOUBLE_EQ (slot->getBpm (0.0), 120.0);
    EXPECT_EQ (slot->getGridStart(), 0.0);
    EXPECT_EQ (slot->getFlags(), 0x08);
    EXPECT_TRUE (slot->isEmpty());

    auto* before = slot.get();
    EXPECT_TRUE (tracks::makeComposed (slot, 1.0));
    EXPECT_EQ (slot.get(), before); // already composed: kept

    slot = std::make_unique<StraightBeatGrid> (126.0, 300.0, 200000.0, 100.0);
    const auto sectionXml = slot->toXml()->toString();
    EXPECT_TRUE (tracks::makeComposed (slot, 1.0));
    const auto* composed = dynamic_cast<const ComposedBeatGrid*> (slot.get());
    ASSERT_NE (composed, nullptr);
    ASSERT_EQ (composed->getNumSubGrids(), 1);
    EXPECT_EQ (composed->getSubGrid (0)->toXml()->toString(), sectionXml);
    EXPECT_DOUBLE_EQ (slot->getTrackLength(), 200000.0);
    EXPECT_TRUE (slot->isConstantTempo());
}

TEST (ConvertToConstantTempo, AsksWithTheStandardQuestion)
{
    ScriptedQuestion question (false);
    std::unique_ptr<BeatGridBase> slot = zindo::test::perBeatGrid (zindo::test::evenBeats (16, 100, 500, 0), 0);
    const auto before = slot->toXml()->toString();

    EXPECT_FALSE (tracks::convertToConstantTempo (slot, false, {}, {}));
    ASSERT_EQ (question.titles.size(), 1);
    EXPECT_EQ (question.titles[0], "Convert Beatgrid");
    EXPECT_EQ (question.messages[0], "The current Beatgrid's bpm needs to be made constant. Are you sure you want to continue?");
    EXPECT_EQ (slot->toXml()->toString(), before);

    question.answer = true;
    EXPECT_TRUE (tracks::convertToConstantTempo (slot, false, "Own title", "Own text"));
    EXPECT_EQ (question.titles[1], "Own title");
    EXPECT_EQ (question.messages[1], "Own text");
    ASSERT_NE (dynamic_cast<StraightBeatGrid*> (slot.get()), nullptr);
    EXPECT_DOUBLE_EQ (slot->getFirstBeat (0.0), 100.0);
    EXPECT_DOUBLE_EQ (slot->getMasterDownBeatPosition (0.0), 100.0);
}

TEST (ConvertToConstantTempo, AsksOnlyWhenTheGridChanges)
{
    ScriptedQuestion question (true);
    struct Case { std::unique_ptr<BeatGridBase> grid; bool acceptComposed; bool result; };
    std::vector<Case> cases;
    cases.push_back ({ std::make_unique<StraightBeatGrid> (120.0, 0.0, 1000.0, 0.0), false, true });
    cases.push_back ({ threeSections(), true, true });
    cases.push_back ({ std::make_unique<tracks::EmptyBeatGrid>(), false, false });
    cases.push_back ({ zindo::test::perBeatGrid ({}, 0), false, false });
    cases.push_back ({ std::make_unique<ComposedBeatGrid> (0.0, 1000.0), false, false });

    for (auto& c : cases)
    {
        auto* before = c.grid.get();
        EXPECT_EQ (tracks::convertToConstantTempo (c.grid, c.acceptComposed, {}, {}), c.result);
        EXPECT_EQ (c.grid.get(), before);
    }
    EXPECT_EQ (question.titles.size(), 0);
}

TEST (ConvertToConstantTempo, ComposedGridBecomesItsFirstSection)
{
    ScriptedQuestion question (true);
    std::unique_ptr<BeatGridBase> slot = threeSections();
    slot->setMasterDownBeat (3000.0);
    EXPECT_TRUE (tracks::convertToConstantTempo (slot, false, {}, {}));
    EXPECT_EQ (question.titles.size(), 1);
    ASSERT_NE (dynamic_cast<StraightBeatGrid*> (slot.get()), nullptr);
    EXPECT_DOUBLE_EQ (slot->getBpm (30000.0), 120.0);
    EXPECT_DOUBLE_EQ (slot->getMasterDownBeatPosition (0.0), 3000.0);
    EXPECT_DOUBLE_EQ (slot->getGridStart(), 0.0);
}

TEST (ComposedBeatGrid, SetBpmOnAPerBeatSectionAsksFirst)
{
    const auto xml = juce::parseXML ("<BeatGrid><Info Bpm=\"120\" TrackLength=\"60000\" Flags=\"8\"/><Data>"
                                     "<SubGrid><Info Bpm=\"120\" TrackLength=\"60000\" MasterDownBeat=\"0\" Flags=\"4\"/><Data>"
                                     "<Beat Position=\"0\" Flags=\"23\"/><Beat Position=\"500\" Flags=\"0\"/>"
                                     "<Beat Position=\"1000\" Flags=\"8\"/><Beat Position=\"1500\" Flags=\"0\"/>"
                                     "</Data></SubGrid></Data></BeatGrid>");
    juce::String error;
    auto grid = BeatGridBase::createFromXml (*xml, error);
    ASSERT_TRUE (error.isEmpty());

    {
        ScriptedQuestion question (false);
        grid->setBpm (700.0, 100.0);
        EXPECT_EQ (question.titles.size(), 1);
        EXPECT_DOUBLE_EQ (grid->getBpm (700.0), 120.0);
        EXPECT_DOUBLE_EQ (grid->getNextBeat (700.0, Res::beat, 0.0), 1000.0);
    }
    {
        ScriptedQuestion question (true);
        grid->setBpm (700.0, 100.0);
        EXPECT_EQ (question.titles.size(), 1);
        EXPECT_DOUBLE_EQ (grid->getBpm (700.0), 100.0);
        EXPECT_DOUBLE_EQ (grid->getNextBeat (700.0, Res::beat, 0.0), 1200.0);
        EXPECT_TRUE (grid->isConstantTempo());
    }
}

} // namespace
