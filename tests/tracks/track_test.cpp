#include "StatusKinds.h"

#include "lube/IdRegistry.h"
#include "lube/types/StringTypes.h"
#include "support/TestTree.h"
#include "tracks/list/TrackListTrack.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackStatusType.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>

#include <map>
#include <thread>
#include <vector>

namespace
{

namespace Ids = tracks::TrackPropertyIds;

/** A track whose properties live in a map: the least a concrete track needs. */
class MapTrack : public tracks::Track
{
public:
    explicit MapTrack (stuff::Rows* owner = nullptr, lube::Id rowId = 7) : Track (owner), id (rowId) {}

    lube::Id getId() const override { return id; }
    void getDisplayText (juce::String& text) const override { text = getValue (Ids::name).toString(); }
    bool isPropertyEditable (lube::Id property) const override { return property != Ids::status; }

    const lube::Value& getValue (lube::Id property) const override
    {
        if (property == Ids::status)
            return getIdValue();

        const auto it = values.find (property);
        return it != values.end() ? it->second : getUndefinedValue();
    }

    bool doSetValue (lube::Id property, const lube::Value& value) override
    {
        if (property == Ids::status)
            return false;

        values[property] = value;
        return true;
    }

    void setText (lube::Id property, const juce::String& text)
    {
        values[property] = lube::Value (std::in_place_type<lube::StringType>, text);
    }

private:
    lube::Id id;
    std::map<lube::Id, lube::Value> values;
};

/** Everything a track announces to its row listeners, in order. */
struct RowLog : stuff::RowListener
{
    void rowPropertyAboutToChange (stuff::Row*, lube::Id property) override { events.add ("about " + juce::String (property.getValue())); }

    void rowPropertyChanged (stuff::Row*, lube::Id property, const lube::Value& value) override
    {
        events.add ("changed " + juce::String (property.getValue()) + " " + value.toString());
    }

    juce::StringArray events;
};

struct RowsLog : stuff::RowsListener
{
    void rowsChanged (stuff::Rows*) override {}
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override {}
    void rowChanged (stuff::Rows*, stuff::Row*, const lube::Id& property) override { properties.push_back (property.getValue()); }

    std::vector<std::uint64_t> properties;
};

class TrackTest : public testing::Test
{
protected:
    void SetUp() override { tracks_test::registerStatusKinds(); }
};

TEST_F (TrackTest, TheFileIsTheFullPathUnlessThatIsEmptyOrRemote)
{
    MapTrack track;
    EXPECT_EQ (track.getFile(), juce::File());

    for (const auto& [path, expected] : { std::pair { "", juce::File() },
                                          std::pair { "remote-track://service/123", juce::File() },
                                          std::pair { "relative/a.mp3", juce::File() },
                                          std::pair { "/music/a.mp3", juce::File ("/music/a.mp3") },
                                          std::pair { "/music/Remote-Track://x.mp3", juce::File ("/music/Remote-Track://x.mp3") } })
    {
        track.setText (Ids::fullpath, path);
        EXPECT_EQ (track.getFile(), expected) << path;
    }

    EXPECT_FALSE (track.hasAnalysis());
    EXPECT_EQ (track.getCueLoops(), nullptr);
}

TEST_F (TrackTest, StoringAnEqualStatusSendsNoNotice)
{
    // The set hears only of rows it holds.
    core::Ref<zindo::test::TestRows> rows (new zindo::test::TestRows());
    RowsLog rowsLog;
    rows->addListener (&rowsLog);

    core::Ref<MapTrack> held (new MapTrack (rows.get()));
    rows->addRow (held);
    auto& track = *held;
    RowLog log;
    track.addRowListener (&log);

    track.setStatus (track.getStatus());
    track.clearStatusFlag (1);
    EXPECT_TRUE (log.events.isEmpty());

    track.setStatusValue (1, 0.0f);
    track.setStatus (track.getStatus());
    track.clearStatusFlag (1);
    track.clearStatusFlag (1);

    EXPECT_EQ (log.events, juce::StringArray ({ "changed 1 Missing", "changed 1 " }));
    EXPECT_EQ (rowsLog.properties, (std::vector<std::uint64_t> { 1, 1 }));

    track.removeRowListener (&log);
    rows->removeListener (&rowsLog);
}

TEST_F (TrackTest, ARefusedChangeIsOnlyAnnouncedAsComing)
{
    // The set hears only of rows it holds.
    core::Ref<zindo::test::TestRows> rows (new zindo::test::TestRows());
    RowsLog rowsLog;
    rows->addListener (&rowsLog);

    core::Ref<MapTrack> held (new MapTrack (rows.get()));
    rows->addRow (held);
    auto& track = *held;
    RowLog log;
    track.addRowListener (&log);

    EXPECT_FALSE (track.setValue (Ids::status, lube::Value ("Missing")));
    EXPECT_TRUE (track.setValue (Ids::name, lube::Value ("Intro")));

    EXPECT_EQ (log.events, juce::StringArray ({ "about 1", "about 2", "changed 2 Intro" }));
    EXPECT_EQ (rowsLog.properties, (std::vector<std::uint64_t> { 2 }));
    track.removeRowListener (&log);
    rows->removeListener (&rowsLog);
}

TEST_F (TrackTest, RowFlagsMarkEveryTrackAndMissingOnes)
{
    MapTrack track;
    EXPECT_EQ (track.getRowFlags(), 0x40u | 0x80u);

    track.setStatusValue (1, 0.0f);
    EXPECT_EQ (track.getRowFlags(), 0x40u | 0x80u | 0x4000u);

    track.setStatusValue (4, 0.0f);
    track.clearStatusFlag (1);
    EXPECT_EQ (track.getRowFlags(), 0x40u | 0x80u);
}

TEST_F (TrackTest, UpdatingAFlagValueChangesTheItemInPlaceAndAnnounces)
{
    MapTrack track;
    track.setStatusValue (3, 10.0f);
    const auto before = track.getStatus();

    RowLog log;
    track.addRowListener (&log);
    track.updateStatusFlagValue (3, 55.0f);
    track.updateStatusFlagValue (2, 1.0f);

    EXPECT_EQ (before.getItem (3)->getValue(), 55.0f);
    EXPECT_FALSE (track.getStatus().contains (2));
    EXPECT_EQ (log.events, juce::StringArray ({ "changed 1 Task is Running" }));
    track.removeRowListener (&log);
}

TEST_F (TrackTest, StatusChangesFromSeveralThreadsAreNeverLost)
{
    MapTrack track;
    constexpr int perThread = 200;
    tracks_test::registerExtraStatusKinds (1000, perThread);
    tracks_test::registerExtraStatusKinds (2000, perThread);

    auto addKinds = [&track] (int first) {
        for (int kind = first; kind < first + perThread; ++kind)
            track.setStatusValue (kind, 1.0f);
    };

    std::thread a (addKinds, 1000), b (addKinds, 2000);
    a.join();
    b.join();

    EXPECT_EQ (track.getStatus().size(), 2 * perThread);
}

TEST_F (TrackTest, StatusSetFromEightThreadsIsAnnouncedOnTheMessageThreadOncePerChange)
{
    juce::MessageManager::getInstance();

    struct Counter : stuff::RowListener
    {
        void rowPropertyAboutToChange (stuff::Row*, lube::Id) override {}

        void rowPropertyChanged (stuff::Row*, lube::Id property, const lube::Value& value) override
        {
            if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++offThread;

            if (property == Ids::status)
                sizes.push_back (tracks::TrackStatusType::statusOf (value.getData()).size());
        }

        int offThread = 0;
        std::vector<int> sizes;
    };

    {
        MapTrack track;
        Counter counter;
        track.addRowListener (&counter);

        constexpr int threads = 8;
        constexpr int perThread = 100;
        for (int t = 0; t < threads; ++t)
            tracks_test::registerExtraStatusKinds (1000 * (t + 1), perThread);
        std::atomic<int> done { 0 };
        std::vector<std::thread> workers;

        for (int t = 0; t < threads; ++t)
            workers.emplace_back ([&track, &done, t] {
                for (int kind = 0; kind < perThread; ++kind)
                    track.setStatusValue (1000 * (t + 1) + kind, 1.0f);
                ++done;
            });

        // The listener runs meanwhile, on this thread only.
        zindo::test::runMessageLoopUntil ([&] { return done == threads && counter.sizes.size() == threads * perThread; },
                                          20000);

        for (auto& worker : workers)
            worker.join();

        zindo::test::runMessageLoopFor (20);

        EXPECT_EQ (counter.offThread, 0);
        ASSERT_EQ (counter.sizes.size(), std::size_t { threads * perThread });

        // Each change is announced with the status it made: every kind added grows it by one.
        for (std::size_t i = 0; i < counter.sizes.size(); ++i)
            EXPECT_EQ (counter.sizes[i], static_cast<int> (i) + 1) << i;

        track.removeRowListener (&counter);
    }

    juce::MessageManager::deleteInstance();
}

TEST (TrackPropertyNames, AreRegisteredInTheStartUpOrder)
{
    const auto& names = tracks::getTrackPropertyNames();
    juce::String order;
    for (const auto& [id, name] : names)
        order << juce::String (id.getValue()) << " ";

    EXPECT_EQ (order.trim(), "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 50 28 29 30 31 32 33 34 35 "
                             "47 36 37 38 39 40 41 42 43 44 45 46 48 49 51");

    lube::IdRegistry registry;
    tracks::registerTrackPropertyNames (registry);
    EXPECT_EQ (registry.getId ("fullpath"), Ids::fullpath);
    EXPECT_EQ (registry.getId ("artworkUrl"), Ids::artworkUrl);
    EXPECT_EQ (registry.getName (Ids::trackNo), "trackNo");
    EXPECT_EQ (registry.getName (Ids::cloudProperties), "cloudProperties");
}

//==============================================================================
class TrackListTrackTest : public TrackTest
{
protected:
    struct Entry : tracks::TrackListTrack
    {
        using TrackListTrack::TrackListTrack;

        void storePosition (std::int32_t position) override { positions.push_back (position); }

        std::vector<std::int32_t> positions;
    };

    core::Ref<MapTrack> source { new MapTrack() };

    core::Ref<Entry> makeEntry (std::int32_t id, std::int32_t position)
    {
        auto entry = std::make_unique<tracks::TrackListTrackModel>();
        entry->entryId = id;
        entry->position.setInt32 (position);
        return core::Ref<Entry> (new Entry (nullptr, source.get(), std::move (entry)));
    }
};

TEST_F (TrackListTrackTest, AnswersItsOwnIdStatusAndPositionAndTheSourcesOtherProperties)
{
    source->setText (Ids::name, "Intro");
    source->setStatusValue (1, 0.0f);
    const auto entry = makeEntry (-3, 5);

    EXPECT_EQ (entry->getId(), lube::Id (static_cast<std::uint64_t> (-3)));
    EXPECT_EQ (entry->getPosition(), 5);
    EXPECT_EQ (&entry->getValue (Ids::status), &entry->getIdValue());
    EXPECT_EQ (&entry->getValue (Ids::name), &source->getValue (Ids::name));
    EXPECT_EQ (entry->getSourceTrack(), source.get());
    EXPECT_FALSE (entry->isPropertyEditable (Ids::trackNo));
    EXPECT_TRUE (entry->isPropertyEditable (Ids::name));
    EXPECT_TRUE (entry->getStatus().contains (1));

    juce::String text;
    entry->getDisplayText (text);
    EXPECT_EQ (text, "Intro");
}

TEST_F (TrackListTrackTest, OnlyInheritedKindsFollowTheSourcesStatus)
{
    const auto entry = makeEntry (1, 1);
    entry->setStatusValue (8, 0.0f); // auto-playing: the entry's own
    RowLog log;
    entry->addRowListener (&log);

    source->setStatusValue (1, 0.0f);
    EXPECT_TRUE (entry->getStatus().contains (1));
    EXPECT_TRUE (entry->getStatus().contains (8));

    source->clearStatusFlag (1);
    EXPECT_FALSE (entry->getStatus().contains (1));
    EXPECT_TRUE (entry->getStatus().contains (8));
    EXPECT_FALSE (source->getStatus().contains (8));

    EXPECT_EQ (log.events, juce::StringArray ({ "changed 1 Missing", "changed 1 " }));
    entry->removeRowListener (&log);
}

TEST_F (TrackListTrackTest, SettingThePositionToItsValueIsTakenWithoutANotice)
{
    const auto entry = makeEntry (1, 4);

    EXPECT_TRUE (entry->setValue (Ids::trackNo, lube::Value (std::int32_t (4))));
    EXPECT_TRUE (entry->positions.empty());

    EXPECT_TRUE (entry->setValue (Ids::trackNo, lube::Value (std::int32_t (9))));
    EXPECT_EQ (entry->positions, (std::vector<std::int32_t> { 9 }));
    EXPECT_EQ (entry->getPosition(), 9);
}

TEST_F (TrackListTrackTest, OtherPropertiesChangeTheSourceAndAreAnnouncedAgain)
{
    const auto entry = makeEntry (1, 1);
    RowLog sourceLog, entryLog;
    source->addRowListener (&sourceLog);
    entry->addRowListener (&entryLog);

    EXPECT_TRUE (entry->setValue (Ids::artist, lube::Value ("Someone")));

    EXPECT_EQ (source->getValue (Ids::artist).toString(), "Someone");
    EXPECT_EQ (sourceLog.events, juce::StringArray ({ "about 3", "changed 3 Someone" }));
    // The source's notice comes back through the entry, then the entry's own set reports too.
    EXPECT_EQ (entryLog.events, juce::StringArray ({ "about 3", "changed 3 Someone", "changed 3 Someone" }));

    entryLog.events.clear();
    source->setValue (Ids::album, lube::Value ("Best of"));
    EXPECT_EQ (entryLog.events, juce::StringArray ({ "changed 4 Best of" }));

    source->removeRowListener (&sourceLog);
    entry->removeRowListener (&entryLog);
}

TEST_F (TrackListTrackTest, AnEntryStopsListeningWhenItGoes)
{
    {
        const auto entry = makeEntry (1, 1);
    }

    // The entry is gone; a change of the source must reach nobody.
    source->setStatusValue (1, 0.0f);
    source->setValue (Ids::artist, lube::Value ("x"));
    SUCCEED();
}

} // namespace
