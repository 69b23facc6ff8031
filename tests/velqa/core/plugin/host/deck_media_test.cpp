#include "velqa/core/plugin/host/DeckMedia.h"
#include "velqa/core/plugin/host/PluginEventRelay.h"
#include "velqa/core/plugin/host/PluginLoader.h"
#include "velqa/core/plugin/host/PluginShellHost.h"

#include "support/TestTrack.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/VideoTrackLink.h"
#include "tracks/VirtualTrack.h"

#include "CollectionFiles.h"
#include "DeckEngines.h"
#include "FakePluginLog.h"

#include "core/ProgramFile.h"
#include "lube/IdRegistry.h"
#include "pluginsdk/BoundaryText.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/RepositoryRegistry.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "tracks-db/Collection.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackSources.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionPanelSingletons.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
juce::String fakeHostPath()
{
    return core::getProgramFile().getParentDirectory().getChildFile ("FakeHost.so").getFullPathName();
}

/** The framework's provider, keeping the files it was asked to import (and importing none). */
struct ImportRequests : stuff::NodeCommandProvider
{
    std::unique_ptr<lube::Command> getImportFilesCommand (const stuff::Uri&, const juce::StringArray& paths) override
    {
        requested.addArray (paths);
        return nullptr;
    }
    juce::StringArray requested;
};
} // namespace

TEST (DeckMedia, MediaTimeFollowsTheMappingAndStaysInsideTheLength)
{
    struct Case
    {
        const char* what;
        double position, length;
        bool mapped;
        double scale, offset, expected;
    };
    const Case cases[] = {
        { "raw position", 1500, 60000, false, 1, 0, 1500 },
        { "raw past the end: the length", 61000, 60000, false, 2, 500, 60000 },
        { "below -1: -1", -5, 60000, false, 1, 0, -1 },
        { "-1 itself stays", -1, 60000, false, 1, 0, -1 },
        { "mapped", 1000, 60000, true, 1.5, 250, 1750 },
        { "mapped past the mapped length", 50000, 10000, true, 2, 100, 20100 },
        { "mapped negative position: 0", -5, 60000, true, 1, -100, 0 },
        { "mapped length not above -1 gives -1", 10, 100, true, 0, -1, -1 },
        { "no separate video ignores the mapping", 1000, 60000, false, 3, 900, 1000 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (velqa::mapMediaTime (c.position, c.length, c.mapped, c.scale, c.offset), c.expected) << c.what;
}

TEST (DeckMedia, ChannelsWithoutMediaAndOutsideTheTenAnswerZero)
{
    velqa::ChannelMediaTimes times;
    times.set (0, true, 1200, 5000, false, 1, 0);
    for (int channel = 2; channel < 10; ++channel)
        times.set (channel, true, 100.0 * channel, 500, false, 1, 0);

    EXPECT_DOUBLE_EQ (times.get (0), 1200);
    EXPECT_DOUBLE_EQ (times.get (1), 0) << "one deck only";
    EXPECT_DOUBLE_EQ (times.get (10), 0);
    EXPECT_DOUBLE_EQ (times.get (-1), 0);
    for (int channel = 2; channel < 10; ++channel)
        EXPECT_DOUBLE_EQ (times.get (channel), std::min (100.0 * channel, 500.0)) << channel;

    times.clear (0);
    EXPECT_DOUBLE_EQ (times.get (0), 0);
}

TEST (DeckMedia, TheRenderThreadNeverReadsHalfAnUpdate)
{
    // Each update keeps position == length, so a torn read would answer something else.
    velqa::ChannelMediaTimes times;
    times.set (3, true, 1, 1, false, 1, 0);
    std::atomic<bool> running { true };
    std::atomic<int> torn { 0 };

    std::thread render ([&] {
        while (running.load())
        {
            const double value = times.get (3);
            if (value != std::floor (value))
                torn.fetch_add (1);
        }
    });
    for (int i = 0; i < 200000; ++i)
        times.set (3, true, i + 0.0, i + 0.0, (i % 2) == 0, 1.0, 0.0);
    running.store (false);
    render.join();
    EXPECT_EQ (torn.load(), 0);
}

TEST (DeckMedia, RequestedFilePathsAreDecodedAndChecked)
{
    struct Case
    {
        const char* text;
        const char* expected; // null: refused
    };
    const Case cases[] = {
        { "/home/u/My%20Clip.mp4", "/home/u/My Clip.mp4" },
        { "/home/u/My+Clip.mp4", "/home/u/My Clip.mp4" },
        { "/home/u/a\\\\b.mp4", "/home/u/a\\b.mp4" },
        { "%2Fhome%2Fu%2F%C3%A9.mp4", "/home/u/\xC3\xA9.mp4" },
        { "/home/u/100%.mp4", "/home/u/100%.mp4" },
        { "/home/u/%zz.mp4", "/home/u/%zz.mp4" },
        { "%C3%28.mp4", nullptr },
        { "/home/u/%C3%28.mp4", nullptr },
        { "/home/u/a%00b.mp4", nullptr },
        { "clips/My%20Clip.mp4", nullptr },
        { "", nullptr },
        { "file:///home/u/x.mp4", nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto decoded = velqa::decodeDeckFilePath (c.text);
        ASSERT_EQ (decoded.has_value(), c.expected != nullptr);
        if (c.expected != nullptr)
            EXPECT_EQ (*decoded, juce::String::fromUTF8 (c.expected));
    }
}

TEST (DeckMedia, HostAnswersWithoutDecksAndRefusedPathsImportNothing)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    fakeplugin::clearLog();
    velqa::PluginLoader loader (fakeHostPath());
    auto& host = *loader.getHostObject();

    core::Ref<ImportRequests> provider (new ImportRequests());
    stuff::setNodeCommandProvider (provider.get());

    host.refreshMediaTimes();
    EXPECT_DOUBLE_EQ (host.getChannelMediaTime (0), 0);
    EXPECT_DOUBLE_EQ (host.getChannelMediaTime (1), 0);
    EXPECT_DOUBLE_EQ (host.getChannelMediaTime (10), 0);

    for (const char* refused : { "%C3%28.mp4", "/a%00b.mp4", "relative.mp4" })
        host.loadFileInDeck (0, refused);
    EXPECT_TRUE (provider->requested.isEmpty());

    // The invalid id answers at once, with the deck's number.
    fakeplugin::takeLog();
    host.lookupTrack (0, lube::Id (0));
    host.lookupTrack (1, lube::Id());
    EXPECT_EQ (fakeplugin::takeLog(), (std::vector<std::string> { "answerTrackLookup 1 '' ''", "answerTrackLookup 2 '' ''" }));

    // Without a deck: audio cannot replace anything, video only while the plug-in shows none.
    fakeplugin::setAnswer ("videoInUse", 1);
    EXPECT_FALSE (host.canReplaceDeckAMedia (false));
    EXPECT_FALSE (host.canReplaceDeckAMedia (true));
    EXPECT_TRUE (host.canReplaceDeckBMedia (true));
    EXPECT_FALSE (host.canReplaceDeckBMedia (false));

    stuff::setNodeCommandProvider (nullptr);
}

namespace
{
/** A collection track in memory with its file, and optionally a video link and its id. */
std::unique_ptr<zindo::test::TestTrack> track (std::uint64_t id, const juce::String& file, const juce::String& linkPath = {},
                                               std::int64_t linkedId = 0)
{
    namespace Ids = tracks::TrackPropertyIds;
    auto made = std::make_unique<zindo::test::TestTrack> (id);
    made->setValue (Ids::fullpath, lube::Value (std::in_place_type<lube::StringType>, file));
    if (linkPath.isNotEmpty())
        made->setValue (Ids::videoTrackMeta, lube::Value (std::in_place_type<tracks::VideoTrackType>,
                                                          tracks::writeVideoTrackMeta ("Clip", "Band", linkPath, 1, 0.0, 1.0)));
    if (linkedId != 0)
        made->setValue (Ids::videoTrackId, lube::Value (linkedId));
    return made;
}
} // namespace

TEST (DeckMedia, ThePluginHearsTheVideoADeckShowsAndWhetherItsTrackLinksIt)
{
    const auto audio = track (7, "/m/a.mp3");
    const auto clip = track (8, "/v/c.mp4");
    const auto linking = track (7, "/m/a.mp3", "/v/c.mp4", 8);
    const auto linkingAnother = track (7, "/m/a.mp3", "/v/old.mp4", 8);

    struct Case
    {
        const char* what;
        const tracks::Track *deckTrack, *videoTrack;
        const char* path;
        std::int64_t id;
        bool replaced, link;
    };
    const Case cases[] = {
        { "empty deck", nullptr, nullptr, "", 0, false, false },
        { "plain audio", audio.get(), nullptr, "/m/a.mp3", 7, false, false },
        { "a video file on its own", clip.get(), clip.get(), "/v/c.mp4", 8, false, false },
        { "audio with its linked video", linking.get(), clip.get(), "/v/c.mp4", 8, true, true },
        { "audio whose linked video is not loaded", linking.get(), nullptr, "/v/c.mp4", 8, true, true },
        { "a video other than the linked one", linkingAnother.get(), clip.get(), "/v/c.mp4", 8, true, false },
    };
    for (const auto& c : cases)
    {
        const auto info = velqa::describeDeckTracks (c.deckTrack, c.videoTrack);
        EXPECT_EQ (info.path, juce::String (c.path)) << c.what;
        EXPECT_EQ (info.trackId, c.id) << c.what;
        EXPECT_EQ (info.replaced, c.replaced) << c.what;
        EXPECT_EQ (info.link, c.link) << c.what;
    }
}

TEST (DeckMedia, ATracksVideoIsItsLinkItsVirtualTracksVideoOrItsOwnFile)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto virtualFile = folder.getChildFile (juce::String ("segment") + tracks::VirtualTrack::fileExtension);
    tracks::VirtualTrack segment ("/m/long.mp3", 1000.0, 30000.0);
    segment.setVideo ("/v/long.mp4", 2500.0, 1.0);
    ASSERT_TRUE (segment.write (virtualFile));

    struct Case
    {
        const char* what;
        std::unique_ptr<zindo::test::TestTrack> track;
        const char* path;
        double start, end;
    };
    Case cases[] = {
        { "ordinary audio", track (1, "/m/a.mp3"), "/m/a.mp3", 0.0, -1.0 },
        { "linked video", track (2, "/m/a.mp3", "/v/c.mp4"), "/v/c.mp4", 0.0, -1.0 },
        { "virtual track", track (3, virtualFile.getFullPathName()), "/v/long.mp4", 2500.0, 30000.0 },
    };
    for (const auto& c : cases)
    {
        const auto source = velqa::findVideoSource (*c.track);
        EXPECT_EQ (source.path, juce::String (c.path)) << c.what;
        EXPECT_DOUBLE_EQ (source.start, c.start) << c.what;
        EXPECT_DOUBLE_EQ (source.end, c.end) << c.what;
    }

    // A deck playing a virtual track shows its video file.
    const auto segmentTrack = track (4, virtualFile.getFullPathName());
    EXPECT_EQ (velqa::describeDeckTracks (segmentTrack.get(), nullptr).path, "/v/long.mp4");

    // A deck asked about a virtual-track file compares its audio file.
    EXPECT_EQ (velqa::resolveAudioPath (virtualFile.getFullPathName()), "/m/long.mp3");
    EXPECT_EQ (velqa::resolveAudioPath ("/m/a.mp3"), "/m/a.mp3");
    folder.deleteRecursively();
}

TEST (DeckMedia, ACueLoopsOutTimeCarriesTheStartOffsetOfADeckPlayingASegmentOnly)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto song = zindo::test::writeSilence (folder.getChildFile ("song.wav"));
    const auto segmentFile = folder.getChildFile (juce::String ("segment") + tracks::VirtualTrack::fileExtension);
    ASSERT_TRUE (tracks::VirtualTrack (song.getFullPathName(), 200.0, 500.0).write (segmentFile));

    zindo::test::DeckEngines decks;
    velqa::ProgramRelaySources sources ([] { return 1; });
    EXPECT_EQ (sources.getCueLoopOutOffset (nullptr), 0.0);

    // Both tracks carry the same video sync: only the segment's deck offsets its out time.
    const auto meta = tracks::writeVideoTrackMeta ("Clip", "Band", song.getFullPathName(), 1, 0.25, 1.0);
    for (const auto& [file, expected] : std::vector<std::pair<juce::File, double>> { { segmentFile, 0.25 }, { song, 0.0 } })
    {
        core::Ref<tracks::Track> loaded (track (9, file.getFullPathName()).release());
        loaded->setValue (tracks::TrackPropertyIds::videoTrackMeta, lube::Value (std::in_place_type<tracks::VideoTrackType>, meta));
        ASSERT_TRUE (decks.load (0, loaded)) << file.getFileName();
        EXPECT_DOUBLE_EQ (sources.getCueLoopOutOffset (&decks.deck (0)), expected) << file.getFileName();
        decks.deck (0).unloadTrack();
    }
    folder.deleteRecursively();
}

TEST (DeckMedia, AVideoLinkCarriesTheVideoTracksNamesThePathAndTheMapping)
{
    namespace Ids = tracks::TrackPropertyIds;
    zindo::test::TestTrack video (9);
    video.setValue (Ids::name, lube::Value (std::in_place_type<lube::StringType>, juce::String ("Clip")));
    video.setValue (Ids::artist, lube::Value (std::in_place_type<lube::StringType>, juce::String::fromUTF8 ("Bj\xc3\xb6rk")));

    const auto link = velqa::makeDeckVideoLink (video, "/v/My Clip.mp4", 2, 1.25, 300.0);
    const auto fields = tracks::readVideoTrackFields (link);
    EXPECT_EQ (fields.title, "Clip");
    EXPECT_EQ (fields.artist, juce::String::fromUTF8 ("Bj\xc3\xb6rk"));
    EXPECT_EQ (fields.path, "/v/My Clip.mp4");
    EXPECT_EQ (fields.syncMode, 2);
    EXPECT_DOUBLE_EQ (fields.startOffset, 300.0);
    EXPECT_DOUBLE_EQ (fields.tempoRatio, 1.25);
    EXPECT_EQ (tracks::extractPath (link), "/v/My Clip.mp4");
}

namespace
{
vmod::CollectionInputPort* programCollection = nullptr;

/** The host object of the fake plug-in over a real collection file, opened as the program's
    collection with the collection's own command provider, and the session's decks A and B
    with engines running. */
class DeckLoadsOfThePlugin : public zindo::test::GuiTest
{
protected:
    DeckLoadsOfThePlugin()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        vmod::createCollectionPanelSingletons();
        programCollection = &input;
        vmod::setCollectionInputHooks ({ [] { return programCollection; }, nullptr });
        collection = tracks_db::Collection::create (databaseFile);
        input.setValue (collection);
        fakeplugin::clearLog();
    }

    ~DeckLoadsOfThePlugin() override
    {
        input.setValue (nullptr);
        vmod::setCollectionInputHooks ({});
        programCollection = nullptr;
        stuff::setNodeCommandProvider (nullptr);
        if (auto imports = stuff::findRepository ({ "imports-tracks", {} }, false))
            imports->close();
    }

    velqa::PluginShellHost& host() { return *loader.getHostObject(); }

    /** The collection's track of the file, imported now. */
    core::Ref<tracks::Track> imported (const juce::File& file)
    {
        vmod::importFiles ({ file });
        for (int row = 0; row < collection->getMusicRows()->getSize(); ++row)
            if (auto track = collection->findTrack (collection->getMusicRows()->getRow (row)->getId()))
                if (track->getValue (tracks::TrackPropertyIds::fullpath).toString() == file.getFullPathName())
                    return track;
        return nullptr;
    }

    collection_files::TempFolder folder;
    const juce::File databaseFile = folder.file ("main.zindodb");
    vmod::CollectionInputPort input;
    core::Ref<tracks_db::Collection> collection;
    zindo::test::DeckEngines decks;
    velqa::PluginLoader loader { fakeHostPath() };
};
} // namespace

TEST_F (DeckLoadsOfThePlugin, AFileThePluginNamesIsImportedLoadedAndTold)
{
    const auto folderPath = folder.folder.getFullPathName();

    struct Case
    {
        int deck;
        juce::String text, file;
    };
    const Case cases[] = {
        { 0, folderPath + "/My%20Clip.wav", "My Clip.wav" },
        { 1, folderPath + "/My+Other%20Clip.wav", "My Other Clip.wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto file = zindo::test::writeSilence (folder.file (c.file));
        const int before = collection->getMusicRows()->getSize();
        fakeplugin::takeLog();

        host().loadFileInDeck (c.deck, c.text);

        ASSERT_EQ (collection->getMusicRows()->getSize(), before + 1);
        const auto id = collection->getMusicRows()->getRow (before)->getId();
        auto track = collection->findTrack (id);
        ASSERT_NE (track, nullptr);
        EXPECT_EQ (track->getValue (tracks::TrackPropertyIds::fullpath).toString(), file.getFullPathName());
        EXPECT_TRUE (track->getStatus().contains (13));
        EXPECT_EQ (fakeplugin::takeLog(),
                   (std::vector<std::string> { "deckTrackLoaded " + std::to_string (c.deck) + " " + std::to_string (id.getValue()),
                                               "deckMediaChanged " + std::to_string (c.deck + 1) }));
        EXPECT_TRUE (decks.waitForTrack (c.deck, track));
    }

    // A deck that refuses the load, playing under the security mode, keeps its track, and the
    // plug-in hears nothing of the file it imported.
    {
        auto& playing = decks.deck (1);
        const auto held = playing.getLoadedTrack();
        playing.play();
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return playing.isPlaying(); }, 10000));
        zindo::test::writeSilence (folder.file ("Refused.wav"));
        fakeplugin::takeLog();
        host().loadFileInDeck (1, folderPath + "/Refused.wav");
        EXPECT_TRUE (fakeplugin::takeLog().empty());
        zindo::test::runMessageLoopFor (200);
        EXPECT_EQ (playing.getLoadedTrack(), held);
        // The second of silence plays to its end.
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! playing.isPlaying(); }, 10000));
    }

    // A refused path imports nothing and tells nothing; the deck is set back to the item it
    // holds, silently.
    auto& deck = decks.deck (0);
    const int syncs = deck.getSyncLoadedItemCount();
    for (const char* refused : { "%C3%28.wav", "/a%00b.wav", "My%20Clip.wav" })
        host().loadFileInDeck (0, refused);
    EXPECT_EQ (collection->getMusicRows()->getSize(), 3);
    EXPECT_TRUE (fakeplugin::takeLog().empty());
    EXPECT_EQ (deck.getSyncLoadedItemCount(), syncs + 3);
    EXPECT_EQ (deck.getState(), 5);
}

std::int64_t idOf (const lube::Value& value)
{
    return static_cast<std::int64_t> (value.toDouble());
}

TEST_F (DeckLoadsOfThePlugin, AVideoLinkIsWrittenIntoTheDeckTracksTwoProperties)
{
    namespace Ids = tracks::TrackPropertyIds;
    auto song = imported (zindo::test::writeSilence (folder.file ("Song.wav")));
    auto clip = imported (zindo::test::writeSilence (folder.file ("Clip.wav")));
    ASSERT_NE (song, nullptr);
    ASSERT_NE (clip, nullptr);
    clip->setValue (Ids::name, lube::Value (juce::String ("Clip")));
    clip->setValue (Ids::artist, lube::Value (juce::String::fromUTF8 ("Bj\xc3\xb6rk")));
    const auto songId = static_cast<std::int64_t> (song->getId().getValue());
    const auto clipId = static_cast<std::int64_t> (clip->getId().getValue());

    // Without media there is nothing to link to.
    EXPECT_FALSE (host().writeDeckVideoLink (0, "/v/c.mp4", clipId));
    EXPECT_FALSE (host().writeDeckVideoLink (7, "/v/c.mp4", clipId));

    ASSERT_TRUE (decks.load (0, song));
    fakeplugin::setAnswer ("syncMode", 2);
    ASSERT_TRUE (host().writeDeckVideoLink (0, "/v/My Clip.mp4", clipId));

    const auto fields = tracks::readVideoTrackFields (song->getValue (Ids::videoTrackMeta).getString());
    EXPECT_EQ (fields.title, "Clip");
    EXPECT_EQ (fields.artist, juce::String::fromUTF8 ("Bj\xc3\xb6rk"));
    EXPECT_EQ (fields.path, "/v/My Clip.mp4");
    EXPECT_EQ (fields.syncMode, 2);
    // A deck without a separate video maps its time as it is.
    EXPECT_DOUBLE_EQ (fields.startOffset, 0.0);
    EXPECT_DOUBLE_EQ (fields.tempoRatio, 1.0);
    EXPECT_EQ (idOf (song->getValue (Ids::videoTrackId)), clipId);
    EXPECT_TRUE (clip->getValue (Ids::videoTrackMeta).getString().isEmpty());
    // Both reach the collection file (its writer runs on a thread of its own).
    const auto stored = [&] (const char* column) {
        return collection_files::queryFile (databaseFile, juce::String ("SELECT ") + column + " FROM Music WHERE id = "
                                                              + juce::String (songId)).joinIntoString ("|");
    };
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return stored ("videoTrackId") == juce::String (clipId); }, 10000))
        << stored ("videoTrackId");
    EXPECT_EQ (stored ("videoTrackMeta"), song->getValue (Ids::videoTrackMeta).getString());

    // The deck's own id, none, or an id the collection does not hold clear the link.
    for (const std::int64_t other : { songId, std::int64_t (0), clipId + 1000 })
    {
        SCOPED_TRACE (other);
        ASSERT_TRUE (host().writeDeckVideoLink (0, "/v/My Clip.mp4", clipId));
        ASSERT_TRUE (host().writeDeckVideoLink (0, "/v/other.mp4", other));
        EXPECT_EQ (song->getValue (Ids::videoTrackMeta).getString(), "");
        EXPECT_EQ (idOf (song->getValue (Ids::videoTrackId)), 0);
    }
    fakeplugin::setAnswer ("syncMode", 0);
}

TEST_F (DeckLoadsOfThePlugin, ADroppedTracksVideoIsItsLinkOrItsOwnFile)
{
    namespace Ids = tracks::TrackPropertyIds;
    const auto file = zindo::test::writeSilence (folder.file ("Song.wav"));
    auto song = imported (file);
    ASSERT_NE (song, nullptr);

    // The plug-in names the track as a browser drag does: a selection of the collection's rows.
    lube::IdSelection selection;
    selection.add (song->getId());
    stuff::Uri rows;
    collection->getMusicRows()->selectIds (rows, selection);

    struct Answer
    {
        juce::String path;
        double start = 5, end = 5;
        std::int64_t trackId = -5;
    };
    const auto ask = [this] (const juce::String& text) {
        Answer answer;
        pluginsdk::WideText path = nullptr;
        host().getTrackVideoSource (text, &path, &answer.start, &answer.end, &answer.trackId);
        answer.path = path != nullptr ? pluginsdk::boundaryText (path) : juce::String ("(none)");
        return answer;
    };

    const auto plain = ask (rows.toString());
    EXPECT_EQ (plain.path, file.getFullPathName());
    EXPECT_DOUBLE_EQ (plain.start, 0.0);
    EXPECT_DOUBLE_EQ (plain.end, -1.0);
    EXPECT_EQ (plain.trackId, static_cast<std::int64_t> (song->getId().getValue()));

    song->setValue (Ids::videoTrackMeta, lube::Value (std::in_place_type<tracks::VideoTrackType>,
                                                      tracks::writeVideoTrackMeta ("Clip", "Band", "/v/My Clip.mp4", 1, 250.0, 1.5)));
    const auto linked = ask (rows.toString());
    EXPECT_EQ (linked.path, "/v/My Clip.mp4");
    EXPECT_DOUBLE_EQ (linked.start, 0.0);
    EXPECT_DOUBLE_EQ (linked.end, -1.0);
    EXPECT_EQ (linked.trackId, plain.trackId);

    // A text that names no row of the collection writes nothing.
    const auto unknown = ask ("not a node address");
    EXPECT_EQ (unknown.path, "(none)");
    EXPECT_DOUBLE_EQ (unknown.start, 5.0);
    EXPECT_EQ (unknown.trackId, -5);
}
