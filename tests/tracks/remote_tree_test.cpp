#include "remote_media/OnlineServices.h"
#include "remote_media/RemoteSettings.h"
#include "remote_media/ServiceManager.h"
#include "support/GuiTest.h"
#include "remote_media/WebRequests.h"
#include "stuff/Questions.h"
#include "support/LoopbackHttpStub.h"

#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSourceNodes.h"
#include "tracks/TrackStatus.h"
#include "tracks/remote/CloudProperties.h"
#include "tracks/remote/RemotePanels.h"
#include "tracks/remote/RemoteTracks.h"
#include "tracks/TrackSources.h"

#include "stuff/RepositoryRegistry.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::LoopbackHttpStub;
namespace ids = tracks::TrackPropertyIds;

// A service of files (media kinds 32) whose listing the test gives.
struct FileService : remote_media::Service
{
    juce::String getName() const override { return "Files"; }
    int getMediaKinds() const override { return kinds; }
    bool canBrowse() const override { return true; }
    bool canUpload() const override { return false; }
    bool login (bool, bool) override { return true; }

    remote_media::ListResult browse (const juce::String& path, bool, bool, const juce::String& query, int, int,
                                     remote_media::ListingProgressCallback, void*) override
    {
        asked.add (path + "|" + query);
        remote_media::ListResult result;
        for (const auto& name : names)
        {
            remote_media::RemoteEntry entry;
            entry.service = this;
            entry.name = name;
            entry.fullpath = "remote-track://Files/" + name;
            entry.internalId = "remote-track://Files/id/" + name;
            entry.isFolder = name.endsWith ("/");
            result.entries.add (entry);
        }
        return result;
    }

    int kinds = 2;
    juce::StringArray names;
    juce::StringArray asked;
};

// The program's four services, SoundCloud's API host on the loopback stub.
struct RemoteTree : zindo::test::GuiTest
{
    RemoteTree()
    {
        remote_media::ServiceConfiguration config;
        config.soundcloud = { "sc-id", "sc-secret" };
        config.soundcloudApiHost = stub.getAddress() + "/sc/";
        remote_media::setServiceConfiguration (config);
        // Failures the tree tells the user are read here, not left open in alert windows.
        stuff::setNoticeTeller ([this] (const stuff::Notice& notice) { notices.add (notice.text); });
        remote_media::setUserTeller ([this] (const juce::String&, const juce::String& text) { notices.add (text); });
        remote_media::RemoteSettings::getInstance()->setToken (remote_media::RemoteSettings::soundcloudToken, {});
        remote_media::ServiceManager::setPluginFactory ([] { return remote_media::makeOnlineServicePlugins(); });

        // The collection registers the status kinds in the program.
        static const bool registered = [] {
            tracks::TrackStatusFactory::getInstance()->registerItem (new tracks::TrackStatusItem (tracks::TrackStatusItem::remoteTrackKind));
            return true;
        }();
        EXPECT_TRUE (registered);
    }

    ~RemoteTree() override
    {
        stub.clearRequests();
        stuff::setNoticeTeller (nullptr);
        remote_media::setUserTeller (nullptr);
    }

    juce::StringArray notices;

    // One stub and one manager for the process: the manager keeps the services it made (with the
    // configuration of their time) and is made once.
    static inline LoopbackHttpStub stub;
};

TEST_F (RemoteTree, CloudListsTheSoundcloudDriveWhoseFoldersComeFromTheService)
{
    core::Ref<tracks::RemoteTracksRootNode> root (new tracks::RemoteTracksRootNode (nullptr, "*", "*", 1));
    EXPECT_EQ (root->getName(), "Cloud");
    root->loadChildren();

    // Only SoundCloud is provided: "Dropbox" and "Deezer" never appear.
    ASSERT_EQ (root->getNumChildren(), 1);
    auto* drive = dynamic_cast<tracks::RemoteDriveNode*> (root->getChildAt (0).get());
    ASSERT_NE (drive, nullptr);
    EXPECT_EQ (drive->getName(), "SoundCloud");
    EXPECT_EQ (drive->getDisplayName(), "SoundCloud");
    EXPECT_TRUE (drive->isSearchable());
    EXPECT_TRUE (drive->canHaveChildren());
    EXPECT_EQ (drive->getLocation(), "remote-track://SoundCloud/");
    EXPECT_EQ (drive->getId(), lube::Id ((std::uint64_t) juce::String ("remote-track://SoundCloud/").hashCode64()));

    drive->loadChildren();
    juce::StringArray names;
    for (int i = 0; i < drive->getNumChildren(); ++i)
        names.add (drive->getChildAt (i)->getName());
    EXPECT_EQ (names.joinIntoString (","), "Stream,Playlists,Favorites,Tracks,Explore");
    EXPECT_FALSE (drive->getChildAt (0)->canHaveChildren());   // Stream holds tracks only
    EXPECT_TRUE (drive->getChildAt (1)->canHaveChildren());    // Playlists holds folders
    EXPECT_EQ (stub.getRequestCount(), 0u);
}

TEST_F (RemoteTree, ASearchAtTheDriveMakesRowsWithTheirValuesAndCloudProperties)
{
    LoopbackHttpStub::Route route;
    route.contentType = "application/json";
    route.body = R"([{"id": 11, "title": "Tune", "streamable": true, "stream_url": "https://api.example/tracks/11/stream",
                      "duration": 1500, "user": {"username": "dj-a"}, "genre": "House", "bpm": 124.5, "release_year": "2012x",
                      "permalink_url": "https://soundcloud.example/dj-a/tune", "created_at": "2013/05/07 21:14:03 +0000",
                      "artwork_url": "https://i.example/11.jpg", "key_signature": "Am"},
                     {"id": 11, "title": "Tune again", "streamable": true, "stream_url": "s"},
                     {"id": 12, "title": "Gone", "streamable": false}])";
    stub.setRoute ("/sc/tracks.json", route);

    auto service = remote_media::ServiceManager::getInstance()->getService ("SoundCloud", true);
    remote_media::RemoteEntry drive;
    drive.service = service;
    drive.name = "SoundCloud";
    drive.fullpath = "remote-track://SoundCloud/";
    drive.isFolder = true;
    core::Ref<tracks::RemoteDriveNode> node (new tracks::RemoteDriveNode (nullptr, drive));

    auto* rows = dynamic_cast<tracks::RemoteDirectoryTracks*> (node->getRows().get());
    ASSERT_NE (rows, nullptr);
    EXPECT_EQ (rows->getSize(), 0) << "the drive itself lists no tracks";

    rows->setSearchText ("tune");
    rows->refresh();
    ASSERT_EQ (rows->getSize(), 2);
    ASSERT_EQ (stub.getRequestCount(), 1u);

    auto* track = dynamic_cast<tracks::RemoteTrack*> (rows->getRow (0));
    ASSERT_NE (track, nullptr);
    EXPECT_EQ (track->getValue (ids::name).toString(), "Tune");
    EXPECT_EQ (track->getValue (ids::artist).toString(), "dj-a");
    EXPECT_EQ (track->getValue (ids::genre).toString(), "House");
    EXPECT_EQ (track->getValue (ids::year).getInt32(), 2012);
    EXPECT_DOUBLE_EQ (track->getValue (ids::bpm).getDouble(), 124.5);
    EXPECT_DOUBLE_EQ (track->getValue (ids::duration).getDouble(), 1.5);
    EXPECT_EQ (track->getValue (ids::fullpath).toString(), "remote-track://SoundCloud/id/11");
    EXPECT_EQ (track->getValue (ids::artworkUrl).toString(), "https://i.example/11.jpg");
    EXPECT_TRUE (track->getStatus().contains (tracks::TrackStatusItem::remoteTrackKind));

    // Same internal id, same row id.
    EXPECT_EQ (rows->getRow (1)->getId(), track->getId());
    EXPECT_EQ (track->getId(), lube::Id ((std::uint64_t) juce::String ("remote-track://SoundCloud/id/11").hashCode64()));

    const auto document = track->getValue (ids::cloudProperties).toString();
    const auto read = tracks::readCloudProperties (document);
    EXPECT_EQ (read.downloadId, "remote-track://SoundCloud/https://api.example/tracks/11/stream");
    EXPECT_EQ (read.serviceId, "SoundCloud");
    EXPECT_EQ (read.fullpath, "remote-track://SoundCloud//11");   // the drive's path, "/" and the id
    EXPECT_EQ (read.internalId, "remote-track://SoundCloud/id/11");
    EXPECT_EQ (read.permalink, "https://soundcloud.example/dj-a/tune");
    EXPECT_LT (document.indexOf ("downloadID"), document.indexOf ("serviceID"));
    EXPECT_LT (document.indexOf ("fullpath"), document.indexOf ("internalID"));
}

TEST_F (RemoteTree, TheWholeServiceToggleSearchesAgainAtTheDrive)
{
    LoopbackHttpStub::Route route;
    route.contentType = "application/json";
    route.body = R"([{"id": 21, "title": "Acid", "streamable": true, "stream_url": "s21"}])";
    stub.setRoute ("/sc/tracks.json", route);

    tracks::registerTrackSourceSchemes();
    const auto repository = stuff::findRepository (stuff::Uri ("remote-tracks:///").getRoot(), true);
    ASSERT_NE (repository, nullptr);
    const auto drive = stuff::findNode (stuff::Uri ("remote-tracks:///SoundCloud"));
    ASSERT_NE (drive, nullptr) << "the drive is found by its path";
    auto* stream = dynamic_cast<tracks::RemoteTracksNode*> (drive->getChild ("Stream").get());
    ASSERT_NE (stream, nullptr);

    tracks::RemoteSearchOptions options;
    options.setNode (stream);
    EXPECT_EQ (options.root.getButtonText(), "All SoundCloud");
    options.setSearchText ("acid");
    EXPECT_EQ (stub.getRequestCount(), 0u) << "the stream is not searchable: its rows do not search";

    options.root.triggerClick();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return stub.getRequestCount() > 0; }, 5000));
    auto* rows = dynamic_cast<tracks::RemoteDirectoryTracks*> (drive->getRows().get());
    ASSERT_NE (rows, nullptr);
    EXPECT_EQ (rows->getSearchText(), "acid");
    ASSERT_EQ (rows->getSize(), 1);
    EXPECT_EQ (rows->getRow (0)->getValue (ids::name).toString(), "Acid");
    repository->close();
}

TEST_F (RemoteTree, AFolderListingAddsItsTracksAndAFileServiceOnlyImportableOnes)
{
    core::Ref<FileService> service (new FileService());
    service->names = { "sub/", "one.mp3", "two.wav" };

    remote_media::RemoteEntry folder;
    folder.service = service;
    folder.name = "Mix";
    folder.fullpath = "remote-track://Files/mix";
    core::Ref<tracks::RemoteDirectoryNode> node (new tracks::RemoteDirectoryNode (nullptr, folder));
    EXPECT_EQ (node->getRows()->getSize(), 2);
    EXPECT_EQ (service->asked.joinIntoString (";"), "remote-track://Files/mix|");

    service->kinds = 32;
    service->names = { "notes.txt", "LOUD.MP3", "clip.mkv", "back\\slash.mp3x" };
    auto* rows = dynamic_cast<tracks::RemoteDirectoryTracks*> (node->getRows().get());
    rows->refresh();
    ASSERT_EQ (rows->getSize(), 2);
    EXPECT_EQ (rows->getRow (0)->getValue (ids::name).toString(), "LOUD.MP3");
    EXPECT_EQ (rows->getRow (1)->getValue (ids::name).toString(), "clip.mkv");
}

} // namespace
