#include "remote_media/OnlineServices.h"
#include "remote_media/RemoteSettings.h"
#include "remote_media/SoundcloudBrowsing.h"

#include "core/AddressText.h"

#include "support/LoopbackHttpStub.h"
#include "support/Signals.h"

#include "remote_media/ServiceManager.h"
#include "remote_media/WebRequests.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using zindo::test::LoopbackHttpStub;

namespace
{

// A request's path and its parameters in the order they were sent.
struct Sent
{
    juce::String path;
    std::vector<std::pair<juce::String, juce::String>> parameters;

    juce::String get (const juce::String& name) const
    {
        for (const auto& [n, v] : parameters)
            if (n == name)
                return v;
        return {};
    }

    bool has (const juce::String& name) const
    {
        for (const auto& p : parameters)
            if (p.first == name)
                return true;
        return false;
    }

    juce::StringArray names() const
    {
        juce::StringArray all;
        for (const auto& p : parameters)
            all.add (p.first);
        return all;
    }
};

Sent parse (const std::string& target)
{
    const juce::String text (target);
    const auto parts = core::splitAddress ("http://stub" + text);
    Sent sent;
    sent.path = text.upToFirstOccurrenceOf ("?", false, false);
    for (int i = 0; i < parts.names.size(); ++i)
        sent.parameters.emplace_back (parts.names[i], parts.values[i]);
    return sent;
}

// The SoundCloud service against the loopback stub, which stands for the API host ("/sc/") and
// the explore host ("/sc2/"), with scripted answers.
struct SoundcloudBrowsing : ::testing::Test
{
    SoundcloudBrowsing()
    {
        remote_media::ServiceConfiguration config;
        config.soundcloud = { "sc-id", "sc-secret" };
        config.serviceRoot = stub.getAddress() + "/auth/";
        config.soundcloudWebHost = config.soundcloudApiHost = stub.getAddress() + "/sc/";
        config.soundcloudExploreHost = stub.getAddress() + "/sc2/";
        remote_media::setServiceConfiguration (config);
        remote_media::RemoteSettings::getInstance()->setToken (remote_media::RemoteSettings::soundcloudToken, {});
        json ("/sc/me.json", R"({"id": 7, "username": "dj-sc"})");
        service = new remote_media::SoundcloudService();
    }

    ~SoundcloudBrowsing() override { remote_media::setServiceConfiguration ({}); }

    void json (const std::string& path, const std::string& body)
    {
        LoopbackHttpStub::Route route;
        route.body = body;
        route.contentType = "application/json";
        stub.setRoute (path, route);
    }

    void logIn()
    {
        service->getOAuthToken().setAccessToken ("sc-token", true);
        ASSERT_EQ (service->getOAuthToken().getUserId(), "7");
        stub.clearRequests();
    }

    remote_media::ListResult browse (const juce::String& path, bool folders, bool tracks, const juce::String& query = {},
                                     int offset = -1, int limit = -1)
    {
        return service->browse (path, folders, tracks, query, offset, limit, nullptr, nullptr);
    }

    std::vector<Sent> sent() const
    {
        std::vector<Sent> all;
        for (const auto& request : stub.getRequests())
            all.push_back (parse (request.path));
        return all;
    }

    std::string host() const { return stub.getAddress().toStdString(); }

    LoopbackHttpStub stub;
    core::Ref<remote_media::SoundcloudService> service;
};

// Two tracks that are listed (one only downloadable) and one that is not.
std::string searchAnswer (const std::string& host)
{
    return R"([
      {"id": 11, "title": "Public", "streamable": true, "downloadable": false, "sharing": "public",
       "stream_url": ")" + host + R"(/sc/tracks/11/stream", "download_url": "unused", "duration": 1500,
       "user": {"username": "dj-a", "avatar_url": "http://a/avatar.jpg"}, "artwork_url": null,
       "created_at": "2013/05/07 21:14:03 +0000", "bpm": 124, "key_signature": "Am", "genre": "House",
       "permalink_url": "https://soundcloud.example/dj-a/public", "release_year": 2012, "label_name": "Lbl"},
      {"id": 12, "title": "Private", "streamable": true, "sharing": "private",
       "stream_url": ")" + host + R"(/sc/tracks/12/stream", "artwork_url": "http://a/12.jpg"},
      {"id": 13, "title": "Download only", "streamable": false, "downloadable": true,
       "download_url": ")" + host + R"(/sc/tracks/13/download"},
      {"id": 14, "title": "Neither", "streamable": false, "downloadable": false, "stream_url": "x"},
      "not an object"
    ])";
}

TEST_F (SoundcloudBrowsing, ASearchSendsItsParametersInOrderWithTheWindowKeptInBoundsAndTheTokenOnlyWhenLoggedIn)
{
    json ("/sc/tracks.json", "[]");

    struct Case
    {
        int offset, limit;
        const char* sentOffset;
        const char* sentLimit;
    };

    for (const auto& c : { Case { 9000, 500, "8000", "200" }, Case { -1, -1, "0", "100" }, Case { 20, 0, "20", "1" },
                           Case { -5, 37, "0", "37" } })
    {
        stub.clearRequests();
        const auto result = browse ("remote-track://SoundCloud/tracks", false, true, "deep house", c.offset, c.limit);
        ASSERT_EQ (sent().size(), 1u);
        const auto request = sent()[0];
        EXPECT_EQ (request.path, "/sc/tracks.json");
        EXPECT_EQ (request.names().joinIntoString (","), "client_id,q,limit,offset,filter");
        EXPECT_EQ (request.get ("client_id"), "sc-id");
        EXPECT_EQ (request.get ("q"), "deep house");
        EXPECT_EQ (request.get ("offset"), c.sentOffset);
        EXPECT_EQ (request.get ("limit"), c.sentLimit);
        EXPECT_EQ (request.get ("filter"), "streamable,downloadable");
        EXPECT_EQ (result.offset, juce::String (c.sentOffset).getIntValue());
        EXPECT_EQ (result.total, -1);
        EXPECT_TRUE (result.error.isEmpty());
    }

    logIn();
    browse ("remote-track://SoundCloud/search/acid", true, false);
    ASSERT_EQ (sent().size(), 1u);
    EXPECT_EQ (sent()[0].names().joinIntoString (","), "client_id,q,limit,offset,filter,oauth_token");
    EXPECT_EQ (sent()[0].get ("q"), "acid");
    EXPECT_EQ (sent()[0].get ("oauth_token"), "sc-token");
}

TEST_F (SoundcloudBrowsing, TheDriveListsItsFiveFoldersOnlyWhenFoldersAreAskedAndUserFoldersNeedALogin)
{
    const auto folders = browse ("remote-track://SoundCloud/", true, false);
    ASSERT_EQ (folders.entries.size(), 5);

    struct Expected
    {
        const char* path;
        const char* name;
        bool storage, folder;
    };

    const Expected expected[] = { { "streams", "Stream", true, false }, { "sets", "Playlists", false, true },
                                  { "favorites", "Favorites", true, false }, { "tracks", "Tracks", true, false },
                                  { "explore", "Explore", false, true } };

    for (int i = 0; i < 5; ++i)
    {
        const auto& entry = folders.entries.getReference (i);
        EXPECT_EQ (entry.fullpath, juce::String ("remote-track://SoundCloud/") + expected[i].path);
        EXPECT_EQ (entry.name, expected[i].name);
        EXPECT_EQ (entry.isStorageFolder, expected[i].storage) << entry.name;
        EXPECT_EQ (entry.isFolder, expected[i].folder) << entry.name;
        EXPECT_EQ (entry.service.get(), service.get());
    }

    EXPECT_TRUE (browse ("remote-track://SoundCloud/", false, true).entries.isEmpty());

    // Logged out, the user's folders list nothing and ask nothing.
    for (const auto* folder : { "tracks", "streams", "sets", "sets/5", "favorites" })
        EXPECT_TRUE (browse (juce::String ("remote-track://SoundCloud/") + folder, true, true).entries.isEmpty()) << folder;
    EXPECT_TRUE (service->authorizeBrowse ("remote-track://SoundCloud/explore"));
    EXPECT_EQ (stub.getRequestCount(), 0u);

    // A query on any folder searches instead of listing it.
    json ("/sc/tracks.json", searchAnswer (host()));
    EXPECT_EQ (browse ("remote-track://SoundCloud/explore", true, false, "acid").entries.size(), 3);
    ASSERT_EQ (sent().size(), 1u);
    EXPECT_EQ (sent()[0].path, "/sc/tracks.json");
}

TEST_F (SoundcloudBrowsing, TracksKeepTheListedOnesWithTheirDownloadAddressesAndStreamWithCredentialsOnlyForSoundcloud)
{
    json ("/sc/tracks.json", searchAnswer (host()));
    const auto out = browse ("remote-track://SoundCloud/search", false, true, "x").entries;
    ASSERT_EQ (out.size(), 3);
    EXPECT_EQ (out[0].downloadId, "remote-track://SoundCloud/" + stub.getAddress() + "/sc/tracks/11/stream");
    EXPECT_EQ (out[2].name, "Download only");
    EXPECT_EQ (out[2].downloadId, "remote-track://SoundCloud/" + stub.getAddress() + "/sc/tracks/13/download");

    logIn();
    const auto in = browse ("remote-track://SoundCloud/search", false, true, "x").entries;
    ASSERT_EQ (in.size(), 3);
    const auto publicId = in[0].downloadId;
    const auto privateId = in[1].downloadId;
    EXPECT_EQ (publicId, "remote-track://7@SoundCloud/" + stub.getAddress() + "/sc/tracks/11/stream");
    EXPECT_EQ (privateId, "remote-track://private:7@SoundCloud/" + stub.getAddress() + "/sc/tracks/12/stream");
    EXPECT_EQ (in[1].internalId, "remote-track://SoundCloud/id/12");
    EXPECT_EQ (in[1].fullpath, "remote-track://SoundCloud/search/12");

    const auto streamOf = [this] (const juce::String& downloadId)
    {
        juce::String headers;
        const auto url = service->getStreamUrl (downloadId, headers);
        EXPECT_TRUE (headers.isEmpty());
        return url.toString (true);
    };

    EXPECT_EQ (streamOf (privateId), stub.getAddress() + "/sc/tracks/12/stream?oauth_token=sc-token&client_id=sc-id");
    EXPECT_EQ (streamOf (publicId), stub.getAddress() + "/sc/tracks/11/stream?client_id=sc-id");
    EXPECT_EQ (streamOf (out[0].downloadId), stub.getAddress() + "/sc/tracks/11/stream?client_id=sc-id");

    // Addresses of other hosts (a restored or shared collection may hold any), the stub under
    // another name, and plain http get nothing.
    const auto port = juce::String (stub.getPort());
    for (const auto& foreign : { juce::String ("https://other.example/a.mp3"), "http://localhost:" + port + "/sc/tracks/12/stream",
                                 juce::String ("http://api.soundcloud.example/tracks/1/stream"),
                                 "https://127.0.0.1:" + port + "/sc/tracks/12/stream" })
        EXPECT_EQ (streamOf ("remote-track://private:7@SoundCloud/" + foreign), foreign);

    // The user prefix of a download address is not part of the folder a browse lists.
    json ("/sc/tracks/12.json", R"({"id": 12, "title": "Private"})");
    stub.clearRequests();
    EXPECT_EQ (browse ("remote-track://private:7@SoundCloud/id/12", false, true).entries.size(), 1);
    ASSERT_EQ (sent().size(), 1u);
    EXPECT_EQ (sent()[0].path, "/sc/tracks/12.json");
    EXPECT_EQ (sent()[0].names().joinIntoString (","), "client_id,filter");
}

TEST_F (SoundcloudBrowsing, EntriesCarryTheTrackValuesAndMissingMembersReadAsEmpty)
{
    json ("/sc/tracks.json", searchAnswer (host()));
    const auto entries = browse ("remote-track://SoundCloud/", false, true, "x").entries;
    ASSERT_EQ (entries.size(), 3);

    const auto& p = entries[0].properties;
    EXPECT_EQ (entries[0].name, "Public");
    EXPECT_EQ (p["artist"].toString(), "dj-a");
    EXPECT_EQ (p["title"].toString(), "Public");
    EXPECT_EQ ((int) p["duration"], 1500);
    EXPECT_EQ ((int) p["bpm"], 124);
    EXPECT_EQ (p["key"].toString(), "Am");
    EXPECT_EQ (p["genre"].toString(), "House");
    EXPECT_EQ (p["permalink"].toString(), "https://soundcloud.example/dj-a/public");
    EXPECT_EQ (p["artworkUrl"].toString(), "http://a/avatar.jpg");   // artwork_url null: the avatar
    EXPECT_EQ ((int) p["year"], 2012);
    EXPECT_EQ (p["label"].toString(), "Lbl");
    EXPECT_EQ ((juce::int64) p["dateCreated"], juce::Time (2013, 4, 7, 21, 14, 3, 0, true).toMilliseconds());
    EXPECT_EQ (entries[1].properties["artworkUrl"].toString(), "http://a/12.jpg");

    const auto& bare = entries[2].properties;
    EXPECT_EQ (bare["artist"].toString(), "");
    EXPECT_TRUE (bare["genre"].isVoid());
    EXPECT_EQ ((juce::int64) bare["dateCreated"], remote_media::soundcloud::parseDate ({}));
}

TEST_F (SoundcloudBrowsing, ExploreWebAddressesAndBrokenAnswers)
{
    json ("/sc2/explore/categories", R"({"music": ["Deep+House%26Tech", "Techno"]})");
    const auto categories = browse ("remote-track://SoundCloud/explore", true, false).entries;
    ASSERT_EQ (categories.size(), 2);
    EXPECT_EQ (categories[0].name, "Deep House&Tech");
    EXPECT_EQ (categories[0].fullpath, "remote-track://SoundCloud/explore/Deep+House%26Tech");
    EXPECT_TRUE (categories[0].isStorageFolder);
    EXPECT_FALSE (categories[0].isFolder);

    json ("/sc2/explore/Techno", R"({"tracks": [{"id": 1, "streamable": true, "stream_url": "https://x/1"},
                                                {"id": 2, "streamable": false}]})");
    stub.clearRequests();
    logIn();
    const auto tracks = browse ("remote-track://SoundCloud/explore/Techno", false, true).entries;
    ASSERT_EQ (tracks.size(), 1);
    EXPECT_EQ (tracks[0].downloadId, "remote-track://SoundCloud/https://x/1");   // no user prefix in explore
    EXPECT_EQ (sent()[0].names().joinIntoString (","), "client_id,limit,offset,filter");

    json ("/sc/resolve.json", R"({"errors": [{"error_message": "404 - Not Found"}]})");
    EXPECT_TRUE (browse ("https://soundcloud.example/nobody/nothing", false, true).entries.isEmpty());
    json ("/sc/resolve.json", R"({"id": 99, "title": "Found", "streamable": false})");
    stub.clearRequests();
    const auto resolved = browse ("https://soundcloud.example/dj/found", false, true).entries;
    ASSERT_EQ (resolved.size(), 1);   // no keep rule for a single track
    EXPECT_EQ (resolved[0].internalId, "remote-track://SoundCloud/id/99");
    EXPECT_EQ (sent()[0].names().joinIntoString (","), "oauth_token,client_id,url");
    EXPECT_EQ (sent()[0].get ("url"), "https://soundcloud.example/dj/found");

    // Answers of the wrong form, or none at all, list nothing.
    for (const auto* answer : { "", "{}", "[1, 2]", R"({"collection": 5})", "[[[[" })
    {
        json ("/sc/me/activities/tracks/affiliated.json", answer);
        json ("/sc/me/favorites.json", answer);
        json ("/sc/me/playlists.json", answer);
        EXPECT_TRUE (browse ("remote-track://SoundCloud/streams", true, true).entries.isEmpty()) << answer;
        EXPECT_TRUE (browse ("remote-track://SoundCloud/favorites", true, true).entries.isEmpty()) << answer;
        EXPECT_TRUE (browse ("remote-track://SoundCloud/sets", true, true).entries.isEmpty()) << answer;
    }
    EXPECT_TRUE (browse ("remote-track://SoundCloud/nowhere", true, true).entries.isEmpty());
}

// A listing that did not come says why, with the service's name and what to do: it is never
// an empty folder.
TEST_F (SoundcloudBrowsing, AListingThatFailsSaysWhyInsteadOfListingNothing)
{
    using Behaviour = LoopbackHttpStub::Behaviour;
    struct Case
    {
        int status;
        std::string body;
        Behaviour behaviour;
        juce::String error;
    };
    const Case cases[] = {
        { 500, "oops", Behaviour::answer, "SoundCloud: the listing failed: the service answered with error 500. Try again later." },
        { 200, "{\"tracks\": [", Behaviour::answer, "SoundCloud: the listing failed: the service's answer could not be read. Try again later." },
        { 200, std::string (10 << 20, ' '), Behaviour::answer,
          "SoundCloud: the listing failed: the service's answer was too large (over 8 megabytes). Try again later." },
        { 200, "", Behaviour::hangUp,
          "SoundCloud: the listing failed: the service could not be reached. Check the network connection and try again." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.error);
        LoopbackHttpStub::Route r;
        r.status = c.status;
        r.body = c.body;
        r.behaviour = c.behaviour;
        stub.setRoute ("/sc2/explore/Techno", r);
        const auto result = browse ("remote-track://SoundCloud/explore/Techno", false, true);
        EXPECT_TRUE (result.entries.isEmpty());
        EXPECT_EQ (result.error, c.error);
    }

    // A track that is gone (the address an "addremotetrack" command names).
    LoopbackHttpStub::Route gone;
    gone.status = 404;
    gone.body = R"({"errors": [{"error_message": "404 - Not Found"}]})";
    stub.setRoute ("/sc/tracks/404.json", gone);
    EXPECT_EQ (browse ("remote-track://SoundCloud/id/404", false, true).error,
               "SoundCloud: finding the track failed: the service answered with error 404. Check that the address is right.");

    // No client id: nothing is sent, and the user is told what is missing.
    remote_media::ServiceConfiguration unconfigured;
    unconfigured.soundcloudWebHost = unconfigured.soundcloudApiHost = stub.getAddress() + "/sc/";
    unconfigured.soundcloudExploreHost = stub.getAddress() + "/sc2/";
    remote_media::setServiceConfiguration (unconfigured);
    core::Ref<remote_media::SoundcloudService> bare (new remote_media::SoundcloudService());
    stub.clearRequests();
    const auto result = bare->browse ("remote-track://SoundCloud/explore/Techno", false, true, {}, -1, -1, nullptr, nullptr);
    EXPECT_TRUE (result.error.startsWith ("SoundCloud is not configured")) << result.error;

    // Logging in, from the login button or the user's Stream folder, says the same.
    juce::StringArray told;
    remote_media::setUserTeller ([&] (const juce::String& title, const juce::String& text) { told.add (title + "|" + text); });
    EXPECT_FALSE (bare->login (true, false));
    EXPECT_FALSE (bare->authorizeBrowse ("remote-track://SoundCloud/streams"));
    remote_media::setUserTeller (nullptr);
    ASSERT_EQ (told.size(), 2);
    EXPECT_EQ (told[0], "SoundCloud|" + remote_media::describeNotConfigured ("SoundCloud"));
    EXPECT_EQ (told[1], told[0]);
    EXPECT_TRUE (stub.getRequests().empty());
}

TEST_F (SoundcloudBrowsing, UserFoldersListStreamsPlaylistsAndFavoritesOfTheLoggedInUser)
{
    logIn();
    json ("/sc/me/activities/tracks/affiliated.json",
          R"({"collection": [{"origin": {"id": 1, "streamable": true, "stream_url": "s1"}}, {"origin": null}, 3]})");
    json ("/sc/me/playlists.json", R"([{"id": 5, "title": "Warm-up", "tracks": [{"id": 2, "downloadable": true, "download_url": "d2"}]},
                                        {"id": 6, "title": "Peak", "tracks": [{"id": 3, "streamable": true, "stream_url": "s3"}]}])");
    json ("/sc/me/favorites.json", R"([{"id": 4, "streamable": true, "stream_url": "s4"}])");
    json ("/sc/me/tracks.json", R"([{"id": 8, "streamable": true, "stream_url": "s8", "sharing": "private"}])");

    const auto stream = browse ("remote-track://SoundCloud/streams", false, true).entries;
    ASSERT_EQ (stream.size(), 1);
    EXPECT_EQ (stream[0].downloadId, "remote-track://7@SoundCloud/s1");
    EXPECT_EQ (sent().back().names().joinIntoString (","), "oauth_token,type,limit,offset,filter");

    const auto sets = browse ("remote-track://SoundCloud/sets", true, false).entries;
    ASSERT_EQ (sets.size(), 2);
    EXPECT_EQ (sets[1].name, "Peak");
    EXPECT_EQ (sets[1].fullpath, "remote-track://SoundCloud/sets/6");
    EXPECT_TRUE (sets[1].isStorageFolder);

    const auto peak = browse ("remote-track://SoundCloud/sets/6", false, true).entries;
    ASSERT_EQ (peak.size(), 1);
    EXPECT_EQ (peak[0].internalId, "remote-track://SoundCloud/id/3");

    EXPECT_EQ (browse ("remote-track://SoundCloud/favorites", false, true).entries[0].downloadId, "remote-track://7@SoundCloud/s4");
    const auto own = browse ("remote-track://SoundCloud/tracks", false, true).entries;
    ASSERT_EQ (own.size(), 1);
    EXPECT_EQ (own[0].downloadId, "remote-track://private:7@SoundCloud/s8");
    EXPECT_EQ (sent().back().path, "/sc/me/tracks.json");
    EXPECT_EQ (sent().back().names().joinIntoString (","), "oauth_token,limit,offset,filter");
}

// A one-second 440 Hz WAV (16-bit, 44.1 kHz), written by JUCE's own writer.
std::string sineWav()
{
    juce::MemoryBlock bytes;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), 44100.0, 1, 16, {}, 0));
        const auto sine = zindo::test::makeSine (440.0, 44100.0, 44100, 0.5);
        const float* channels[] = { sine.data() };
        writer->writeFromFloatArrays (channels, 1, (int) sine.size());
    }
    return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

TEST_F (SoundcloudBrowsing, AListedTrackStreamsThroughTheManagerWithRangeRequestsAndAMissingOneGivesNoStream)
{
    LoopbackHttpStub::Route audio;
    audio.body = sineWav();
    audio.contentType = "audio/wav";
    audio.ranges = true;
    stub.setRoute ("/sc/tracks/11/stream", audio);
    LoopbackHttpStub::Route missing;
    missing.status = 404;
    stub.setRoute ("/sc/tracks/12/stream", missing);
    json ("/sc/tracks.json", searchAnswer (host()));

    logIn();
    const auto entries = browse ("remote-track://SoundCloud/search", false, true, "x").entries;
    ASSERT_EQ (entries.size(), 3);

    remote_media::ServiceManager::PluginList plugins;
    plugins.push_back (std::make_unique<remote_media::ServicePluginImplementation<remote_media::SoundcloudService>>());
    remote_media::ServiceManager manager (std::move (plugins));

    stub.clearRequests();
    int status = 0;
    auto stream = manager.openRemoteTrack (entries[0].downloadId, true, &status);
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (status, 200);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 44100);

    // A seek to the middle reads from there with a Range request.
    juce::AudioBuffer<float> block (1, 4410);
    ASSERT_TRUE (reader->read (&block, 0, 4410, 22050, true, false));
    EXPECT_NEAR (zindo::test::goertzelAmplitude (block.getReadPointer (0), 4410, 440.0, 44100.0), 0.5, 0.01);
    bool ranged = false;
    for (const auto& request : stub.getRequests())
    {
        ranged = ranged || ! request.header ("Range").empty();
        EXPECT_EQ (parse (request.path).get ("client_id"), "sc-id");
        EXPECT_FALSE (parse (request.path).has ("oauth_token")) << "a public track";
    }
    EXPECT_TRUE (ranged);

    // The second track's address answers 404, which the media reader takes for a missing track.
    status = 0;
    manager.openRemoteTrack (entries[1].downloadId, true, &status);
    EXPECT_EQ (status, 404);
}

TEST (SoundcloudDates, CreatedAtIsReadFieldByFieldAsLocalTime)
{
    using remote_media::soundcloud::parseDate;
    EXPECT_EQ (parseDate ("2013/05/07 21:14:03 +0000"), juce::Time (2013, 4, 7, 21, 14, 3, 0, true).toMilliseconds());
    EXPECT_EQ (parseDate ("2020/12/31 00:00:59"), juce::Time (2020, 11, 31, 0, 0, 59, 0, true).toMilliseconds());
    EXPECT_EQ (parseDate ("2013/05x/07y 1a:2b:3c"), juce::Time (2013, 4, 7, 1, 2, 3, 0, true).toMilliseconds());
    EXPECT_EQ (parseDate (""), juce::Time (0, 0, 0, 0, 0, 0, 0, true).toMilliseconds()) << "a missing date is built from zeros";
    EXPECT_EQ (parseDate ("539147706/05/07 21:14:03 +0000"), parseDate ("")) << "a year no date has reads as a missing date";
}

// The conversion is made without mktime; in zones with clock changes it still gives mktime's
// instant for every time that exists once, on both sides of each change and across years.
TEST (SoundcloudDates, LocalTimesMatchMktimeInZonesWithClockChanges)
{
    const auto* before = std::getenv ("TZ");
    const std::string kept = before != nullptr ? before : "";

    for (const auto* zone : { "Europe/Berlin", "America/New_York", "Australia/Sydney", "Asia/Kolkata", "UTC" })
    {
        setenv ("TZ", zone, 1);
        tzset();

        for (int year : { 1969, 1999, 2013, 2024 })
            for (int month = 1; month <= 12; ++month)
                for (int day : { 1, 15, 28 })
                    for (int hour : { 0, 1, 4, 12, 23 })
                    {
                        const auto text = juce::String (year) + "/" + juce::String (month) + "/" + juce::String (day) + " "
                                          + juce::String (hour) + ":30:15 +0000";
                        EXPECT_EQ (remote_media::soundcloud::parseDate (text), juce::Time (year, month - 1, day, hour, 30, 15, 0, true).toMilliseconds())
                            << zone << " " << text;
                    }

        // Fields past their range run on as mktime takes them.
        EXPECT_EQ (remote_media::soundcloud::localMilliseconds (2013, 14, 40, 30, 70, 70),
                   juce::Time (2013, 13, 40, 30, 70, 70, 0, true).toMilliseconds()) << zone;
    }

    if (before != nullptr)
        setenv ("TZ", kept.c_str(), 1);
    else
        unsetenv ("TZ");

    tzset();
}

} // namespace
