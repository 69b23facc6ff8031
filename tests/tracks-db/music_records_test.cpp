#include "CollectionFiles.h"

#include "lube/objects/ColourLabelObject.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/AnalysisStatus.h"
#include "tracks-db/KeyerObject.h"
#include "tracks-db/MusicRecords.h"
#include "tracks/ArtworkObject.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/VideoTrackLink.h"
#include "tracks/list/RecordSessionPathType.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/TrackQualityType.h"
#include "tracks/TrackStatus.h"
#include "vmod/TrackStatusItems.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace collection_files;
using tracks_db::CollectionTrack;
namespace ids = tracks::TrackPropertyIds;

namespace
{

int collectStatements (unsigned, void* context, void* statement, void*)
{
    auto* expanded = sqlite3_expanded_sql (static_cast<sqlite3_stmt*> (statement));
    static_cast<juce::StringArray*> (context)->add (juce::String::fromUTF8 (expanded));
    sqlite3_free (expanded);
    return 0;
}

struct MusicRecords : ::testing::Test
{
    void SetUp() override
    {
        bool firstRun = false;
        ASSERT_TRUE (database.openCollection (firstRun));
    }

    // Loads row id into a new track, as the collection's tracks do.
    core::Ref<CollectionTrack> load (int id, bool withTable = true)
    {
        core::Ref<CollectionTrack> track (new CollectionTrack (lube::Id()));
        tracks_db::TracksRecord record (*track, withTable ? &music() : nullptr);
        EXPECT_TRUE (music().select ("id", id));
        EXPECT_TRUE (music().readNext (record));
        return track;
    }

    // The SQL statements run while the body runs, with their values.
    template <typename Body>
    juce::StringArray statementsOf (Body&& body)
    {
        juce::StringArray statements;
        sqlite3_trace_v2 (database.getConnection(), SQLITE_TRACE_STMT, collectStatements, &statements);
        body();
        sqlite3_trace_v2 (database.getConnection(), 0, nullptr, nullptr);
        return statements;
    }

    tracks_db::TracksTable& music() { return database.getTracksTable(); }
    juce::String answer (const juce::String& sql) { return query (database, sql).joinIntoString ("|"); }

    TempFolder temp;
    tracks_db::CollectionDatabase database { temp.file ("main.zindodb") };
};

} // namespace

TEST_F (MusicRecords, aTrackGoesInAndComesBackWithItsValuesStoredAsTheFileKeepsThem)
{
    core::Ref<CollectionTrack> track (new CollectionTrack (lube::Id(), "Deep One"));
    const juce::Time added (1'700'000'000'123);
    track->setValue (ids::genre, lube::Value (std::in_place_type<tracks::GenreType>, "House"));
    track->setValue (ids::year, lube::Value (std::in_place_type<tracks::YearType>, 2021));
    track->setValue (ids::bpm, lube::Value (std::in_place_type<tracks::TempoType>, 124.5));
    track->setValue (ids::disc, lube::Value (std::in_place_type<tracks::DiscType>, (std::int16_t) 2));
    track->setValue (ids::size, lube::Value (std::in_place_type<lube::BytesType>, (std::int64_t) 9'000'000'000));
    track->setValue (ids::fullpath, lube::Value (std::in_place_type<tracks::FilePathType>, "/music/deep.mp3"));
    track->setValue (ids::videoTrackMeta, lube::Value (std::in_place_type<tracks::VideoTrackType>,
                                                       tracks::writeVideoTrackMeta ("Clip", "Kilo", "/v.mp4", 2, 0.0, 1.0)));
    track->setValue (lube::Id (57), lube::Value (std::in_place_type<lube::DateAndTimeType>, added));
    track->setValue (ids::dateReleased, lube::Value (std::in_place_type<lube::DateType>, juce::Time (1'600'000'000'000)));
    track->setValue (ids::duration, lube::Value (std::in_place_type<lube::RelativeTimeType>, juce::RelativeTime (312.25)));
    track->setValue (ids::gainDb, lube::Value (std::in_place_type<tracks::GainType>, -2.5f));
    track->setValue (ids::isSample, lube::Value (std::in_place_type<lube::PrettyBoolSelectorType>, true));
    track->setValue (lube::Id (55), lube::Value (std::in_place_type<lube::ObjectValType<lube::ColourLabelObject>>,
                                                 lube::ColourLabelObject (juce::Colour (0x0f336699))));
    juce::Image picture (juce::Image::RGB, 4, 4, true);
    track->setValue (ids::artwork, lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                                                core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (picture))));

    tracks_db::TracksRecord record (*track);
    ASSERT_TRUE (music().insert (record));
    EXPECT_EQ (track->getId(), lube::Id (1));

    EXPECT_EQ (answer ("SELECT name || ',' || genre || ',' || year || ',' || bpm || ',' || disc || ',' || size || ',' || dateAdded "
                       "|| ',' || duration || ',' || gainDb || ',' || isSample || ',' || color FROM Music"),
               "Deep One,House,2021,124.5,2,9000000000,1700000000123,312.25,-2.5,1,f336699");
    EXPECT_EQ (answer ("SELECT typeof(artwork) || typeof(artworkStatus) || typeof(comments) || typeof(cueLoops) FROM Music"),
               "nullnullnullnull") << "a new row carries no artwork, and empty texts are NULL";

    const auto loaded = load (1);
    for (auto property : { ids::name, ids::genre, ids::year, ids::bpm, ids::disc, ids::size, lube::Id (57), ids::duration,
                           ids::gainDb, ids::isSample, ids::fullpath })
        EXPECT_EQ (loaded->getValue (property).toDisplayString(), track->getValue (property).toDisplayString())
            << property.getValue();
    EXPECT_EQ (loaded->getValue (lube::Id (57)).get<lube::DateAndTimeType>(), added);
    EXPECT_TRUE (loaded->getValue (ids::dateReleased).isType<lube::DateType>());
    EXPECT_EQ (loaded->getValue (ids::dateReleased).get<lube::DateType>(), 1'600'000'000'000);
    EXPECT_TRUE (loaded->getValue (ids::size).isType<lube::BytesType>());
    EXPECT_TRUE (loaded->getValue (ids::videoTrackId).isType<lube::Int64Type>());

    // The video link and the recording path come back as their own types, which edit them.
    EXPECT_TRUE (loaded->getValue (ids::videoTrackMeta).isType<tracks::VideoTrackType>());
    EXPECT_EQ (loaded->getValue (ids::videoTrackMeta).toString(), "Kilo - Clip");
    EXPECT_EQ (tracks::readVideoTrackFields (loaded->getValue (ids::videoTrackMeta).getString()).syncMode, 2);
    EXPECT_TRUE (loaded->getValue (ids::recordedSessionPath).isType<tracks::RecordSessionPathType>());

    // A whole-row update writes the track's values to its own row.
    loaded->setValue (ids::name, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, "Renamed"));
    tracks_db::TracksRecord whole (*loaded);
    ASSERT_TRUE (music().update (whole));
    EXPECT_EQ (answer ("SELECT id || ' ' || name || ' ' || fullpath FROM Music"), "1 Renamed /music/deep.mp3");

    // Artwork goes in by its own update, as PNG bytes; no artwork is NULL.
    tracks_db::TrackUpdateRecord artwork (*loaded, ids::artwork, track->getValue (ids::artwork));
    ASSERT_TRUE (music().updateColumn (artwork));
    EXPECT_EQ (answer ("SELECT hex(substr(artwork, 1, 4)) FROM Music"), "89504E47");
    const lube::Value noPicture (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                                 core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (juce::Image())));
    tracks_db::TrackUpdateRecord none (*loaded, ids::artwork, noPicture);
    ASSERT_TRUE (music().updateColumn (none));
    EXPECT_EQ (answer ("SELECT typeof(artwork) FROM Music"), "null");
    EXPECT_EQ (loaded->getValue (lube::Id (55)).getObjectRef<lube::ColourLabelObject>()->getColour(), juce::Colour (0x0f336699));
    EXPECT_TRUE (loaded->getValue (ids::artwork).isUndefined()) << "artwork is never read into the track";
}

TEST_F (MusicRecords, storedPathsAreRepairedOnLoadAndForeignOnesLeftAlone)
{
    // The remote and missing marks exist only once registered, as the collection modules do.
    vmod::registerTrackStatusItems();
    const auto beside = temp.file ("a.mp3").getFullPathName();
    struct Case { const char* stored; juce::String loaded; bool remote; };
    const Case cases[] = {
        { "remote-track://soundcloud/123", "remote-track://soundcloud/123", true },
        { "a.mp3", beside, false },
        { "/x/remote-track:\\\\soundcloud\\123", "remote-track://soundcloud/123", true },
        { "/x/remote-track://soundcloud/124", "remote-track://soundcloud/124", true },
        { "C:\\Music\\a.mp3", "C:\\Music\\a.mp3", false },
        { "\\\\server\\share\\a.mp3", "\\\\server\\share\\a.mp3", false },
        { "/music/remote-track:x.mp3", "/music/remote-track:x.mp3", false },
        { "/music/remote-track:\\x.mp3", "/music/remote-track:\\x.mp3", false },
        { "/x/remote-track:", "/x/remote-track:", false },
        { "/x/remote-track:\\", "/x/remote-track:\\", false },
        { "/music/b.mp3", "/music/b.mp3", false },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (music().removeAll());
        sqlite_wrapper::Statement insert (database, "INSERT INTO Music (id, fullpath) VALUES (7, ?)");
        ASSERT_TRUE (database.prepare (insert));
        ASSERT_TRUE (insert.bindText (c.stored));
        ASSERT_TRUE (insert.step());

        core::Ref<CollectionTrack> track (new CollectionTrack (lube::Id()));
        track->setStatusValue (tracks::TrackStatusItem::missingKind, 1.0f);
        tracks_db::TracksRecord record (*track, &music());
        ASSERT_TRUE (music().select ("id", 7));
        ASSERT_TRUE (music().readNext (record));
        EXPECT_EQ (track->getValue (ids::fullpath).getString(), c.loaded) << c.stored;
        EXPECT_EQ (answer ("SELECT fullpath FROM Music"), c.loaded) << c.stored << ": the row holds what was loaded";
        EXPECT_EQ (track->getStatus().contains (tracks::TrackStatusItem::remoteTrackKind), c.remote) << c.stored;
        EXPECT_EQ (track->getStatus().contains (tracks::TrackStatusItem::missingKind), ! c.remote) << c.stored;
    }

    // Without the table the repaired path still loads; the row keeps the old one until next time.
    ASSERT_TRUE (database.exec ("UPDATE Music SET fullpath = 'a.mp3'"));
    EXPECT_EQ (load (7, false)->getValue (ids::fullpath).getString(), beside);
    EXPECT_EQ (answer ("SELECT fullpath FROM Music"), "a.mp3");
}

TEST_F (MusicRecords, booleansAreOneAndNoGainIsNull)
{
    ASSERT_TRUE (database.exec ("INSERT INTO Music (id, fullpath, isSample, isRecording, gainDb) VALUES (1, '/1.mp3', 2, 1, NULL)"));
    ASSERT_TRUE (database.exec ("INSERT INTO Music (id, fullpath, isSample, gainDb) VALUES (2, '/2.mp3', 1, 0.0)"));
    const auto first = load (1);
    EXPECT_FALSE (first->getValue (ids::isSample).getBool()) << "only 1 is true";
    EXPECT_TRUE (first->getValue (ids::isRecording).getBool());
    EXPECT_TRUE (std::isnan (first->getValue (ids::gainDb).get<lube::FloatType>()));
    const auto second = load (2);
    EXPECT_TRUE (second->getValue (ids::isSample).getBool());
    EXPECT_EQ (second->getValue (ids::gainDb).get<lube::FloatType>(), 0.0f) << "a stored 0 dB is a gain";

    first->setValue (ids::fullpath, lube::Value (std::in_place_type<tracks::FilePathType>, "/3.mp3"));
    tracks_db::TracksRecord record (*first);
    ASSERT_TRUE (music().insert (record));
    EXPECT_EQ (answer ("SELECT typeof(gainDb) FROM Music WHERE fullpath = '/3.mp3'"), "null");
    tracks_db::TrackUpdateRecord noGain (lube::Id (2), ids::gainDb, first->getValue (ids::gainDb));
    ASSERT_TRUE (music().updateColumn (noGain));
    EXPECT_EQ (answer ("SELECT typeof(gainDb) FROM Music WHERE id = 2"), "null");
}

TEST_F (MusicRecords, updatesWriteOneStatementInPropertyOrderAndNothingForColumnsMusicLacks)
{
    ASSERT_TRUE (database.exec ("INSERT INTO Music (id, fullpath, name, bpm) VALUES (1, '/1.mp3', 'Old', 120)"));

    tracks_db::TrackUpdateSeveralColumnsRecord both (lube::Id (1), ids::bpm, lube::Value (std::in_place_type<tracks::TempoType>, 126.0));
    both.add (ids::name, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, "First"));
    both.add (ids::name, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, "New"));
    const auto statements = statementsOf ([&] { EXPECT_TRUE (music().updateColumns (both)); });
    EXPECT_EQ (statements, juce::StringArray ({ "UPDATE Music SET \"name\"='New', \"bpm\"=126.0 WHERE id=1;" }));

    // trackNo and the status live elsewhere: false, and the row stays as it was.
    const auto trackNo = lube::Value (std::in_place_type<lube::Int32Type>, 4);
    tracks_db::TrackUpdateRecord single (lube::Id (1), ids::trackNo, trackNo);
    EXPECT_TRUE (statementsOf ([&] { EXPECT_FALSE (music().updateColumn (single)); }).isEmpty());
    tracks_db::TrackUpdateSeveralColumnsRecord mixed (lube::Id (1), ids::name, lube::Value ("Never"));
    mixed.add (ids::trackNo, trackNo);
    EXPECT_TRUE (statementsOf ([&] { EXPECT_FALSE (music().updateColumns (mixed)); }).isEmpty());
    EXPECT_EQ (answer ("SELECT name FROM Music"), "New");

    // Durations are real seconds in both forms.
    const lube::Value start (std::in_place_type<lube::RelativeTimeType>, juce::RelativeTime (1.5));
    tracks_db::TrackUpdateRecord sampleStart (lube::Id (1), ids::sampleStart, start);
    ASSERT_TRUE (music().updateColumn (sampleStart));
    EXPECT_EQ (answer ("SELECT typeof(sampleStart) || ' ' || sampleStart FROM Music"), "real 1.5");
    tracks_db::TrackUpdateSeveralColumnsRecord durations (lube::Id (1), ids::originalDuration,
                                                          lube::Value (std::in_place_type<lube::RelativeTimeType>, juce::RelativeTime (200.0)));
    durations.add (ids::sampleStart, lube::Value (std::in_place_type<lube::RelativeTimeType>, juce::RelativeTime (2.25)));
    ASSERT_TRUE (music().updateColumns (durations));
    EXPECT_EQ (answer ("SELECT typeof(originalDuration) || ' ' || originalDuration || ' ' || sampleStart FROM Music"), "real 200.0 2.25");

    // artworkUrl is written only from a plain text.
    tracks_db::TrackUpdateSeveralColumnsRecord url (lube::Id (1), ids::artworkUrl, lube::Value ("https://img/1.png"));
    ASSERT_TRUE (music().updateColumns (url));
    EXPECT_EQ (answer ("SELECT artworkUrl FROM Music"), "https://img/1.png");
    tracks_db::TrackUpdateSeveralColumnsRecord notText (lube::Id (1), ids::artworkUrl, lube::Value (3));
    ASSERT_TRUE (music().updateColumns (notText));
    EXPECT_EQ (answer ("SELECT typeof(artworkUrl) FROM Music"), "null");
}

TEST (KeyerObject, textFormReadsBackAndKeyersOrderByColourThenTypeThenValues)
{
    tracks_db::KeyerObject none;
    EXPECT_EQ (none.toText(), "") << "no keying";
    EXPECT_EQ (none.getValue (0), 0.1f);
    EXPECT_EQ (none.getValue (1), 0.31f);

    tracks_db::KeyerObject green;
    green.setColour (juce::Colour (0xff00ff00));
    green.setKeyType (2);
    EXPECT_EQ (green.toText(), "\"ff00ff00,2,0.100000001,0.310000002\"");
    const tracks_db::KeyerObject read (green.toText());
    EXPECT_EQ (read.compareTo (green), 0);
    EXPECT_EQ (read.getColour(), green.getColour());

    struct Case { const char* text; juce::uint32 argb; int type; float first, second; };
    for (const auto& c : { Case { "ff0000ff,1", 0xff0000ff, 1, 0.1f, 0.31f }, Case { "ff0000ff,x,,0.5", 0xff0000ff, 0, 0.1f, 0.5f },
                           Case { "", 0, 0, 0.1f, 0.31f }, Case { "\"80ff0000,3,0.25,0.75\"", 0x80ff0000, 3, 0.25f, 0.75f } })
    {
        const tracks_db::KeyerObject keyer { juce::String (c.text) };
        EXPECT_EQ (keyer.getColour().getARGB(), c.argb) << c.text;
        EXPECT_EQ (keyer.getKeyType(), c.type) << c.text;
        EXPECT_EQ (keyer.getValue (0), c.first) << c.text;
        EXPECT_EQ (keyer.getValue (1), c.second) << c.text;
    }

    const auto keyer = [] (juce::uint32 argb, int type, float first) {
        tracks_db::KeyerObject k;
        k.setColour (juce::Colour (argb));
        k.setKeyType (type);
        k.setValue (0, first);
        return k;
    };
    EXPECT_LT (keyer (0x80ffffff, 9, 1).compareTo (keyer (0xff000000, 0, 0)), 0) << "alpha first";
    EXPECT_LT (keyer (0xffff0000, 9, 1).compareTo (keyer (0xff00ff00, 0, 0)), 0) << "then hue: red before green";
    EXPECT_GT (keyer (0xff00ff00, 2, 0).compareTo (keyer (0xff00ff00, 1, 1)), 0) << "then the key type";
    EXPECT_LT (keyer (0xff00ff00, 1, 0.2f).compareTo (keyer (0xff00ff00, 1, 0.3f)), 0) << "then the values";
    EXPECT_FALSE (keyer (0, 0, 0).canCompareWith (lube::ColourLabelObject()));
}

TEST_F (MusicRecords, theKeyerColumnLoadsAsAKeyerAndNoKeyingIsStoredAsNull)
{
    ASSERT_TRUE (database.exec ("INSERT INTO Music (id, fullpath, keyer) VALUES (1, '/1.mp4', '\"ff00ff00,2,0.5,0.25\"')"));
    const auto track = load (1);
    const auto keyer = track->getValue (lube::Id (58)).getObjectRef<tracks_db::KeyerObject>();
    ASSERT_NE (keyer, nullptr);
    EXPECT_EQ (keyer->getColour(), juce::Colour (0xff00ff00));
    EXPECT_EQ (keyer->getValue (0), 0.5f);

    keyer->setValue (1, 0.75f);
    tracks_db::TrackUpdateRecord changed (*track, lube::Id (58), track->getValue (lube::Id (58)));
    ASSERT_TRUE (music().updateColumn (changed));
    EXPECT_EQ (answer ("SELECT keyer FROM Music"), "\"ff00ff00,2,0.5,0.75\"");

    const lube::Value noKeying (std::in_place_type<lube::ObjectRefType<tracks_db::KeyerObject>>,
                                core::Ref<tracks_db::KeyerObject> (new tracks_db::KeyerObject()));
    tracks_db::TrackUpdateRecord none (*track, lube::Id (58), noKeying);
    ASSERT_TRUE (music().updateColumn (none));
    EXPECT_EQ (answer ("SELECT typeof(keyer) FROM Music"), "null");
}

TEST_F (MusicRecords, qualitiesAreStoredByTheirCodes)
{
    ASSERT_TRUE (database.exec ("INSERT INTO Music (id, fullpath, quality) VALUES (1, '/1.mp3', 'GO'), (2, '/2.mp3', 'ZZ'), (3, '/3.mp3', 'PE')"));
    EXPECT_EQ (load (1)->getValue (lube::Id (53)).getInt32(), 5);
    EXPECT_EQ (load (2)->getValue (lube::Id (53)).getInt32(), 0) << "no quality of that code";
    const auto perfect = load (3);
    EXPECT_TRUE (perfect->getValue (lube::Id (53)).isType<tracks::TrackQualityType>());
    EXPECT_EQ (perfect->getValue (lube::Id (53)).getInt32(), 7);

    tracks_db::TrackUpdateRecord unknown (lube::Id (1), lube::Id (53), lube::Value (std::in_place_type<tracks::TrackQualityType>, 1));
    ASSERT_TRUE (music().updateColumn (unknown));
    tracks_db::TrackUpdateRecord none (lube::Id (3), lube::Id (53), lube::Value (std::in_place_type<tracks::TrackQualityType>, 0));
    ASSERT_TRUE (music().updateColumn (none));
    EXPECT_EQ (answer ("SELECT ifnull(quality, '-') FROM Music ORDER BY id"), "UN|ZZ|-");
}

TEST_F (MusicRecords, theAnalysisStatusLoadsAsAStatusAndIsStoredByItsCode)
{
    ASSERT_TRUE (database.exec ("INSERT INTO Music (id, fullpath, analysisStatus) VALUES (1, '/1.mp3', 'EX'), (2, '/2.mp3', 'xx'), (3, '/3.mp3', NULL)"));

    const auto existing = load (1);
    const auto& status = existing->getValue (lube::Id (54));
    ASSERT_TRUE (status.isType<tracks_db::AnalysisStatusType>());
    EXPECT_EQ (tracks_db::AnalysisStatusType::statusOf (status.getData()).getCode(), 5);
    EXPECT_EQ (existing->getAnalysisStatus(), tracks_db::analysisExisting);

    EXPECT_EQ (tracks_db::AnalysisStatusType::statusOf (load (2)->getValue (lube::Id (54)).getData()).toText(), "MI")
        << "an unknown code reads as Missing";
    EXPECT_EQ (load (3)->getAnalysisStatus(), 0) << "a track never analysed has no status";

    tracks_db::AnalysisStatus crashing;
    crashing.setCode (4);
    tracks_db::TrackUpdateRecord changed (lube::Id (3), lube::Id (54), lube::Value (std::in_place_type<tracks_db::AnalysisStatusType>, crashing));
    ASSERT_TRUE (music().updateColumn (changed));
    EXPECT_EQ (answer ("SELECT ifnull(analysisStatus, '-') FROM Music ORDER BY id"), "EX|xx|CR");
}
