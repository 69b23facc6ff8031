#include "GridFixtures.h"

#include "tracks/ComposedBeatGrid.h"
#include "tracks/EmptyBeatGrid.h"
#include "tracks/GenericBeatGrid.h"
#include "tracks/StraightBeatGrid.h"

#include <gtest/gtest.h>


namespace
{

using tracks::BeatGridBase;

std::unique_ptr<juce::XmlElement> parse (const char* text)
{
    return juce::parseXML (juce::String (text));
}

TEST (BeatGridXml, DoublesAreWrittenWithNineSignificantDigits)
{
    const std::pair<double, const char*> cases[] = {
        { 128.0, "128" },          { 1.0 / 3.0, "0.333333333" }, { 0.1, "0.1" },
        { -2.5, "-2.5" },          { 123456.789, "123456.789" }, { 1234567890123.0, "1.23456789e+12" },
        { 0.0, "0" },              { 60000.0 / 7.0, "8571.42857" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (tracks::formatGridDouble (value), text);
}

TEST (BeatGridXml, InfoCarriesItsAttributesInOrder)
{
    tracks::StraightBeatGrid grid (128.0, 1000.0 / 3.0, 240000.0, 1.0 / 3.0);
    grid.setMasterDownBeat (1000.0 / 3.0);
    const auto xml = grid.toXml();

    ASSERT_EQ (xml->getTagName(), "BeatGrid");
    ASSERT_EQ (xml->getNumChildElements(), 2);
    const auto* info = xml->getChildElement (0);
    EXPECT_EQ (info->getTagName(), "Info");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "Data");

    const char* names[] = { "Bpm", "TrackLength", "GridStart", "MasterDownBeat", "Flags" };
    const char* values[] = { "128", "240000", "0.333333333", "0", "1" };
    ASSERT_EQ (info->getNumAttributes(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (info->getAttributeName (i), names[i]);
        EXPECT_EQ (info->getAttributeValue (i), values[i]);
    }
    EXPECT_EQ (xml->getChildElement (1)->getChildElement (0)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<FirstBeat Position=\"333.333333\"/>");
}

// Every kind survives the trip through its XML text unchanged.
std::vector<std::unique_ptr<BeatGridBase>> oneOfEachKind()
{
    std::vector<std::unique_ptr<BeatGridBase>> grids;
    grids.push_back (std::make_unique<tracks::EmptyBeatGrid>());

    auto straight = std::make_unique<tracks::StraightBeatGrid> (126.5, 212.25, 301234.5, 12.0);
    straight->setMasterDownBeatOnNearestBeat (5000.0);
    grids.push_back (std::move (straight));

    grids.push_back (zindo::test::perBeatGrid (zindo::test::evenBeats (64, 80.0, 60000.0 / 123.4, 3), 3, 0x14, 123.4));

    auto composed = std::make_unique<tracks::ComposedBeatGrid> (0.0, 400000.0);
    composed->split (150.0, 128.0);
    composed->split (120000.0, 0.0);
    composed->setBpm (130000.0, 131.0);
    grids.push_back (std::move (composed));
    return grids;
}

TEST (BeatGridXml, EveryKindRoundTripsTextIdentically)
{
    for (const auto& grid : oneOfEachKind())
    {
        const auto text = grid->toXml()->toString();
        juce::String error = "not cleared";
        const auto copy = BeatGridBase::createFromXml (*parse (text.toRawUTF8()), error);

        EXPECT_TRUE (error.isEmpty());
        EXPECT_EQ (typeid (*copy), typeid (*grid));
        EXPECT_EQ (copy->toXml()->toString(), text);
    }
}

TEST (BeatGridXml, ComposedGridNestsItsSectionsAsSubGrids)
{
    const auto grids = oneOfEachKind();
    const auto xml = grids.back()->toXml();
    const auto* data = xml->getChildByName ("Data");
    ASSERT_EQ (data->getNumChildElements(), 2);
    for (const auto* subGrid : data->getChildIterator())
    {
        EXPECT_EQ (subGrid->getTagName(), "SubGrid");
        EXPECT_NE (subGrid->getChildByName ("Info"), nullptr);
        EXPECT_NE (subGrid->getChildByName ("Data")->getChildByName ("FirstBeat"), nullptr);
    }
    EXPECT_EQ (data->getChildElement (1)->getChildByName ("Info")->getStringAttribute ("Bpm"), "131");
}

TEST (BeatGridXml, FactoryChoosesTheKindByFlags)
{
    struct Case { int flags; const char* data; const std::type_info& kind; };
    const Case cases[] = {
        { 0x00, "", typeid (tracks::EmptyBeatGrid) },
        { 0x01, "<FirstBeat Position=\"10\"/>", typeid (tracks::StraightBeatGrid) },
        { 0x05, "<FirstBeat Position=\"10\"/>", typeid (tracks::StraightBeatGrid) },
        { 0x02, "<Beat Position=\"10\" Flags=\"1\"/>", typeid (tracks::GenericBeatGrid) },
        { 0x04, "<Beat Position=\"10\" Flags=\"1\"/>", typeid (tracks::GenericBeatGrid) },
        { 0x10, "<Beat Position=\"10\" Flags=\"1\"/>", typeid (tracks::GenericBeatGrid) },
        { 0x09, "", typeid (tracks::ComposedBeatGrid) },
        { 0x1f, "", typeid (tracks::ComposedBeatGrid) },
        { 0x109, "", typeid (tracks::ComposedBeatGrid) }, // only the low byte counts
    };
    for (const auto& c : cases)
    {
        const auto text = juce::String ("<BeatGrid><Info Bpm=\"128\" TrackLength=\"1000\" GridStart=\"0\" "
                                         "MasterDownBeat=\"0\" Flags=\"")
                          + juce::String (c.flags) + "\"/><Data>" + c.data + "</Data></BeatGrid>";
        juce::String error;
        const auto grid = BeatGridBase::createFromXml (*juce::parseXML (text), error);
        EXPECT_TRUE (error.isEmpty()) << c.flags;
        EXPECT_EQ (typeid (*grid), c.kind) << c.flags;
        EXPECT_EQ (grid->getFlags(), c.flags & 0xff) << c.flags;
    }
}

TEST (BeatGridXml, UnusableElementsGiveAnEmptyGridAndAnError)
{
    const char* cases[] = {
        // tags are compared with their letter case
        "<beatgrid><Info Bpm=\"128\" Flags=\"1\"/><Data><FirstBeat Position=\"10\"/></Data></beatgrid>",
        "<BeatGrid><info Bpm=\"128\" Flags=\"1\"/><Data><FirstBeat Position=\"10\"/></Data></BeatGrid>",
        "<BeatGrid><Data><FirstBeat Position=\"10\"/></Data></BeatGrid>",
        "<BeatGrid><Info Bpm=\"128\" Flags=\"1\"/></BeatGrid>",
        "<BeatGrid><Info Bpm=\"128\" Flags=\"1\"/><Data><FirstBeat/></Data></BeatGrid>",
        "<BeatGrid><Info Bpm=\"128\" Flags=\"1\"/><Data><FirstBeat Position=\"-5\"/></Data></BeatGrid>",
        "<BeatGrid><Info Bpm=\"128\" Flags=\"1\"/><Data/></BeatGrid>",
        "<BeatGrid><Info Bpm=\"128\" Flags=\"8\"/><Data><Beat Position=\"10\"/></Data></BeatGrid>",
    };
    for (const auto* text : cases)
    {
        juce::String error;
        const auto grid = BeatGridBase::createFromXml (*parse (text), error);
        EXPECT_EQ (error, "Error") << text;
        EXPECT_EQ (typeid (*grid), typeid (tracks::EmptyBeatGrid)) << text;
        EXPECT_EQ (grid->getBpm (0.0), 0.0) << text;
    }
}

TEST (BeatGridXml, FromXmlOnAForeignRootChangesNothing)
{
    tracks::StraightBeatGrid grid (128.0, 10.0, 1000.0, 0.0);
    const auto before = grid.toXml()->toString();
    EXPECT_FALSE (grid.fromXml (*parse ("<beatgrid><Info Bpm=\"90\" Flags=\"1\"/><Data><FirstBeat Position=\"50\"/></Data></beatgrid>")));
    EXPECT_EQ (grid.toXml()->toString(), before);
}

TEST (BeatGridXml, MissingInfoAttributesReadAsZero)
{
    juce::String error;
    const auto grid = BeatGridBase::createFromXml (*parse ("<BeatGrid><Info Flags=\"1\"/><Data><FirstBeat Position=\"10\"/></Data></BeatGrid>"),
                                                   error);
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (grid->getBpm (0.0), 0.0);
    EXPECT_EQ (grid->getMasterDownBeat (0.0), 0);
    EXPECT_EQ (grid->getTrackLength(), 0.0);
}

} // namespace

TEST (BeatGridXml, ComposedSectionsInsideAComposedGridAreRefusedAndSearchesAnswer)
{
    for (const int depth : { 1, 40 })
    {
        const auto root = juce::parseXML (zindo::test::nestedComposedGrid (depth));
        ASSERT_NE (root, nullptr);

        juce::String error;
        const auto grid = BeatGridBase::createFromXml (*root, error);

        for (int i = 0; i < 1000; ++i)
            grid->getNextBeat (1234.5 + i, 1, 0.0);

        EXPECT_EQ (error, "Error") << depth;
        EXPECT_TRUE (grid->isEmpty()) << depth;
    }
}
