#include "CollectionFixture.h"

#include "tracks-db/SampleTracks.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::musicRow;
using tracks_db::SampleTrack;
using tracks_db::SampleTracks;

constexpr std::uint64_t warpMode = 12288, padIndex = 12289, type = 12290, instrument = 12291, rollingFrequency = 12292,
                        playbackMode = 12293;

// Twelve tracks, and banks made through the collection's "SampleBanks" node.
class SampleBanks : public collection_files::OpenCollection
{
protected:
    SampleBanks()
    {
        juce::StringArray seed;
        for (int id = 1; id <= 12; ++id)
            seed.add (musicRow (id));
        open (seed);
    }

    core::Ref<stuff::Node> root() const { return collection->getRootNode()->getChild ("SampleBanks"); }

    SampleTracks& bank (const juce::String& name)
    {
        auto node = root()->getChild (name);
        if (node == nullptr)
        {
            stuff::ChildRequest request;
            request.name = name;
            node = root()->createChild (request);
        }
        EXPECT_NE (node, nullptr);
        auto* rows = dynamic_cast<SampleTracks*> (node->getRows().get());
        EXPECT_NE (rows, nullptr);
        return *rows;
    }

    static SampleTrack& entry (SampleTracks& rows, int position) { return dynamic_cast<SampleTrack&> (*rows.getRow (position)); }

    static juce::String padsOf (SampleTracks& rows)
    {
        juce::StringArray pads;
        for (int p = 0; p < rows.getSize(); ++p)
            pads.add (juce::String (entry (rows, p).getValue (lube::Id (padIndex)).getInt32()));
        return pads.joinIntoString (" ");
    }

    juce::String storedPads() { return sql ("SELECT ifnull(padIndex, 'NULL') FROM SampleTracks ORDER BY id").joinIntoString (" "); }
};

TEST_F (SampleBanks, NineDroppedTracksTakePadsOneToEightAndTheNinthNone)
{
    auto& drums = bank ("Drums");
    for (int id = 1; id <= 9; ++id)
        ASSERT_TRUE (insert (drums, track (id)));

    EXPECT_EQ (padsOf (drums), "1 2 3 4 5 6 7 8 0");
    EXPECT_EQ (storedPads(), "1 2 3 4 5 6 7 8 NULL") << "no pad is stored as NULL";
    EXPECT_EQ (drums.findEntryOnPad (3), &entry (drums, 2));
    EXPECT_EQ (drums.getTotalDuration().inSeconds(), 540.0);

    // Read back in a bank of its own: the pads come back, NULL as 0, and the table's order.
    const auto bankId = (int) root()->getChild ("Drums")->getId().getValue();
    core::Ref<tracks_db::SampleBankModel> model (new tracks_db::SampleBankModel (database, nullptr));
    model->setIdentifier (lube::Id ((std::uint64_t) bankId));
    SampleTracks reread (nullptr, collection->getMusicRows(), model);
    EXPECT_EQ (padsOf (reread), "1 2 3 4 5 6 7 8 0");
    EXPECT_EQ (reread.getPads()[7], entry (drums, 7).getPad().entryId);
    juce::StringArray positions;
    for (int p = 0; p < reread.getSize(); ++p)
        positions.add (juce::String (entry (reread, p).getValue (tracks::TrackPropertyIds::trackNo).getInt32()));
    EXPECT_EQ (positions.joinIntoString (" "), "1 2 3 4 5 6 7 8 9") << "numbered from 1 as loaded";

    // The six settings are columns of the bank, with their defaults, and the user edits them.
    auto& columns = reread.getColumns();
    for (const auto [property, expected] : { std::pair { warpMode, 1 }, std::pair { padIndex, 0 }, std::pair { rollingFrequency, 11 },
                                              std::pair { playbackMode, 0 } })
    {
        ASSERT_NE (columns.getColumnValue (lube::Id (property)), nullptr) << property;
        EXPECT_EQ (columns.getColumnValue (lube::Id (property))->getInt32(), expected) << property;
        EXPECT_TRUE (entry (reread, 0).isPropertyEditable (lube::Id (property))) << property;
    }
    for (const auto property : { type, instrument })
        EXPECT_TRUE (columns.hasColumn (lube::Id (property))) << property;
    EXPECT_FALSE (entry (reread, 0).isPropertyEditable (tracks::TrackPropertyIds::trackNo));
}

TEST_F (SampleBanks, APadHoldsOneEntryAndATakenPadSendsItsEntryToNone)
{
    auto& drums = bank ("Drums");
    for (int id = 1; id <= 4; ++id)
        ASSERT_TRUE (insert (drums, track (id)));

    // The fourth entry moves to pad 3: the third goes to no pad, in memory and in the table.
    EXPECT_TRUE (entry (drums, 3).setValue (lube::Id (padIndex), lube::Value (3)));
    EXPECT_EQ (padsOf (drums), "1 2 0 3");
    EXPECT_EQ (storedPads(), "1 2 NULL 3");
    EXPECT_EQ (drums.findEntryOnPad (3), &entry (drums, 3));

    // Pad 9 does not exist: nothing changes.
    EXPECT_FALSE (entry (drums, 0).setValue (lube::Id (padIndex), lube::Value (9)));
    EXPECT_EQ (padsOf (drums), "1 2 0 3");
    EXPECT_EQ (storedPads(), "1 2 NULL 3");

    // 0 or less takes an entry off its pad, and the freed pad is the next new entry's.
    EXPECT_TRUE (entry (drums, 1).setValue (lube::Id (padIndex), lube::Value (-2)));
    EXPECT_EQ (padsOf (drums), "1 0 0 3");
    ASSERT_TRUE (insert (drums, track (5)));
    EXPECT_EQ (padsOf (drums), "1 0 0 3 2");
}

TEST_F (SampleBanks, DeletingTheEntryOnAPadFreesThePad)
{
    auto& drums = bank ("Drums");
    for (int id = 1; id <= 8; ++id)
        ASSERT_TRUE (insert (drums, track (id)));

    const core::Ref<stuff::Row> onFive (&entry (drums, 4));
    drums.beginRemove();
    ASSERT_TRUE (drums.removeAndNotify ({ onFive, {} }, true));
    drums.endRemove();
    EXPECT_EQ (drums.findEntryOnPad (5), nullptr);
    EXPECT_EQ (sql ("SELECT count(*) FROM SampleTracks WHERE padIndex = 5"), juce::StringArray ("0"));

    ASSERT_TRUE (insert (drums, track (9)));
    EXPECT_EQ (padsOf (drums), "1 2 3 4 6 7 8 5");
}

TEST_F (SampleBanks, ACopyFromAnotherBankKeepsItsSettingsAndItsPadWhereThatIsFree)
{
    auto& drums = bank ("Drums");
    for (int id = 1; id <= 2; ++id)
        ASSERT_TRUE (insert (drums, track (id)));
    auto& source = entry (drums, 1);
    ASSERT_EQ (source.getValue (lube::Id (padIndex)).getInt32(), 2);
    const std::pair<std::uint64_t, lube::Value> settings[] = {
        { warpMode, lube::Value (2) }, { rollingFrequency, lube::Value (7) }, { playbackMode, lube::Value (1) },
        { type, lube::Value (juce::String ("Loop")) }, { instrument, lube::Value (juce::String ("Kick")) } };
    for (const auto& [property, value] : settings)
        ASSERT_TRUE (source.setValue (lube::Id (property), value));
    EXPECT_EQ (sql ("SELECT warpMode || rollingFrequency || playbackMode || type || instrument FROM SampleTracks WHERE id = "
                    + juce::String (source.getPad().entryId)),
               juce::StringArray ("271LoopKick")) << "each setting is written at once";

    auto& free = bank ("Free");
    ASSERT_TRUE (insert (free, core::Ref<tracks::Track> (&source)));
    EXPECT_EQ (padsOf (free), "2") << "pad 2 is free there";

    auto& taken = bank ("Taken");
    for (int id = 3; id <= 5; ++id)
        ASSERT_TRUE (insert (taken, track (id)));
    ASSERT_TRUE (entry (taken, 0).setValue (lube::Id (padIndex), lube::Value (0)));
    ASSERT_TRUE (insert (taken, core::Ref<tracks::Track> (&source)));
    EXPECT_EQ (padsOf (taken), "0 2 3 1") << "pad 2 is taken: the first free one";

    for (auto* copy : { &entry (free, 0), &entry (taken, 3) })
    {
        for (const auto& setting : settings)
            EXPECT_TRUE (copy->getValue (lube::Id (setting.first)) == source.getValue (lube::Id (setting.first))) << setting.first;
        EXPECT_EQ (copy->getSourceTrack(), track (2).get()) << "the copy stands for the collection track";
    }
    EXPECT_EQ (sql ("SELECT count(*) FROM SampleTracks WHERE trackID = 2 AND warpMode = 2 AND rollingFrequency = 7 "
                    "AND playbackMode = 1 AND type = 'Loop' AND instrument = 'Kick'"),
               juce::StringArray ("3"));
}

TEST_F (SampleBanks, TheBanksNodeNamesNewBanksUniquelyAndGivesBankNodes)
{
    bank ("Bank");
    stuff::ChildRequest request;
    request.name = "Bank";
    const auto second = root()->createChild (request);
    const auto third = root()->createChild (request);
    ASSERT_NE (second, nullptr);
    ASSERT_NE (third, nullptr);
    EXPECT_EQ (second->getName(), "Bank (1)");
    EXPECT_EQ (third->getName(), "Bank (2)");
    EXPECT_NE (dynamic_cast<tracks_db::SampleBankNode*> (second.get()), nullptr);
    EXPECT_EQ (root()->getDisplayName(), "Sample Banks");

    // A pad-less bank gives its entries no pad.
    dynamic_cast<tracks_db::SampleBankNode&> (*third).setPadLess (true);
    auto& rows = dynamic_cast<SampleTracks&> (*third->getRows());
    ASSERT_TRUE (insert (rows, track (1)));
    EXPECT_EQ (padsOf (rows), "0");
}

} // namespace
