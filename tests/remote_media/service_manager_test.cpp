#include "support/FakeOnlineService.h"
#include "support/MessageLoop.h"

#include "remote_media/ServiceTask.h"
#include "task/DecoratedTask.h"
#include "transcode/Manager.h"

#include <gtest/gtest.h>

using zindo::test::FakeServiceScript;
using zindo::test::makeFakePlugins;
using zindo::test::makeFakeService;
using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;

namespace
{

class Services : public ::testing::Test
{
protected:
    Services()
        : soundcloud (makeFakeService ("SoundCloud", { "mp3", "m4a", "aiff" }, 2)),
          mixcloud (makeFakeService ("Mixcloud", { "mp3" }, 2)),
          youtube (makeFakeService ("Youtube", { "mp4", "mov" }, 4)),
          photos (makeFakeService ("Photos", { "wav" }, 1)),
          manager (makeFakePlugins ({ soundcloud, mixcloud, youtube, photos }))
    {
    }

    ~Services() override
    {
        for (auto* script : { soundcloud.get(), mixcloud.get(), youtube.get(), photos.get() })
            script->release = true;
    }

    static std::vector<juce::String> namesOf (const std::vector<remote_media::ShareTarget>& targets)
    {
        std::vector<juce::String> names;
        for (const auto& target : targets)
            names.push_back (target.name);
        return names;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<FakeServiceScript> soundcloud, mixcloud, youtube, photos;
    remote_media::ServiceManager manager;
};

// Records every notification of the uploads it is attached to.
struct UploadLog : task::TaskListener
{
    void taskProgressChanged (task::Task* t, float progress) override { progresses.push_back ({ t, progress }); }
    void taskFinished (task::Task*) override { ++finished; }
    void taskAborted (task::Task*) override { ++aborted; }

    std::vector<std::pair<task::Task*, float>> progresses;
    int finished = 0, aborted = 0;
};

} // namespace

//==============================================================================
TEST_F (Services, NamesMatchWhateverTheirCaseAndEveryAskMakesANewInstance)
{
    // Outside addresses ("service=soundcloud") spell names as they like.
    const auto spelt = manager.getService ("soundcloud", false);
    ASSERT_NE (spelt, nullptr);
    EXPECT_EQ (spelt->getName(), "SoundCloud");
    EXPECT_EQ (manager.getService ("Nowhere", true), nullptr);

    const auto first = manager.getService ("SoundCloud", true);
    const auto second = manager.getService ("SoundCloud", true);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first, second);
    ASSERT_EQ (manager.getLiveServices().size(), 2u);
    EXPECT_EQ (manager.getLiveServices()[0], first);
    EXPECT_EQ (manager.getLiveServices()[1], second);

    const auto passing = manager.getService ("Mixcloud", false);
    ASSERT_NE (passing, nullptr);
    EXPECT_EQ (manager.getLiveServices().size(), 2u);

    // A queued release takes the instance out of the live list on the message thread.
    manager.releaseLater (first.get());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return manager.getLiveServices().size() == 1; }));
    EXPECT_EQ (manager.getLiveServices()[0], second);
}

TEST (ServiceNames, AreReadFromRemoteTrackAddressesAndSoundCloudPages)
{
    const std::pair<const char*, const char*> cases[] = {
        { "remote-track://private:12@SoundCloud/https://api.soundcloud.com/tracks/12/stream", "SoundCloud" },
        { "remote-track://SoundCloud/id/12345", "SoundCloud" },
        { "remote-track://Mixcloud/favorites", "Mixcloud" },
        { "https://soundcloud.com/artist/track", "SoundCloud" },
        { "https://www.youtube.com/watch?v=x", "" },
        { "remote-track://", "" },
        { "", "" },
        { "C:/music/track.mp3", "" },
    };

    for (const auto& [uri, name] : cases)
        EXPECT_EQ (remote_media::serviceNameFromUri (uri), name) << uri;
}

TEST_F (Services, AcceptedFilesIgnoreTheCaseOfTheExtensionAndCompareADotlessNameWhole)
{
    const auto service = manager.getService ("SoundCloud", false);
    EXPECT_TRUE (service->acceptsFile ("/music/Set.MP3"));
    EXPECT_TRUE (service->acceptsFile ("set.Aiff"));
    EXPECT_TRUE (service->acceptsFile ("mp3"));
    EXPECT_FALSE (service->acceptsFile ("mp3.wav"));
    EXPECT_FALSE (service->acceptsFile ("set.mp"));
    EXPECT_FALSE (service->acceptsFile ("setmp3"));
    EXPECT_EQ (service->getWildcards(), "*.mp3;*.m4a;*.aiff;");
}

TEST_F (Services, ShareTargetsListDirectServicesFirstThenThoseTheTranscoderServes)
{
    auto* transcoder = transcode::Manager::getInstance();
    ASSERT_NE (transcoder, nullptr);
    const bool wavToMp3 = transcoder->canTranscode (".wav", ".mp3") || transcoder->canTranscode (".wav", ".m4a")
                          || transcoder->canTranscode (".wav", ".aiff");

    // Kinds 6: audio and video services; the base-kind one never shows.
    EXPECT_EQ (namesOf (manager.getShareTargets ("/sets/Set.mp3", 6)), (std::vector<juce::String> { "SoundCloud", "Mixcloud" }));
    // A video goes to the video service directly, and to the audio services that take what the
    // transcoder makes of it, after it.
    std::vector<juce::String> forVideo { "Youtube" };
    if (transcoder->canTranscode (".mov", ".mp3") || transcoder->canTranscode (".mov", ".m4a") || transcoder->canTranscode (".mov", ".aiff"))
        forVideo.push_back ("SoundCloud");
    if (transcoder->canTranscode (".mov", ".mp3"))
        forVideo.push_back ("Mixcloud");
    EXPECT_EQ (namesOf (manager.getShareTargets ("/sets/Set.mov", 6)), forVideo);
    EXPECT_EQ (namesOf (manager.getShareTargets ("/sets/Set.wav", 1)), (std::vector<juce::String> { "Photos" }));

    // Nothing converts a text file: no service at all.
    EXPECT_TRUE (manager.getShareTargets ("/sets/notes.txt", 6).empty());

    // A service that takes the file directly comes before one that needs a conversion.
    mixcloud->formats = { "wav" };
    remote_media::ServiceManager mixed (makeFakePlugins ({ soundcloud, mixcloud, youtube }));
    const auto targets = namesOf (mixed.getShareTargets ("/sets/Set.WAV", 6));
    ASSERT_FALSE (targets.empty());
    EXPECT_EQ (targets.front(), "Mixcloud");
    if (wavToMp3)
        EXPECT_EQ (targets, (std::vector<juce::String> { "Mixcloud", "SoundCloud" }));

    EXPECT_EQ (manager.getServiceList().size(), 4u);
    EXPECT_EQ (manager.getServiceList()[2].name, "Youtube");
}

TEST_F (Services, AnAddressGoesToTheLiveServicesFirstAndToThePrototypesOnlyWhenNoneTookIt)
{
    const auto kept = manager.getService ("SoundCloud", true);
    const auto keptToo = manager.getService ("Mixcloud", true);

    // Nobody takes it: every live service, then every prototype is asked.
    EXPECT_FALSE (manager.handleUrl ("zindo://auth/soundcloud/?code=1"));
    EXPECT_EQ (soundcloud->offered, juce::StringArray ({ "instance 1: zindo://auth/soundcloud/?code=1", "prototype: zindo://auth/soundcloud/?code=1" }));
    EXPECT_EQ (mixcloud->offered, juce::StringArray ({ "instance 1: zindo://auth/soundcloud/?code=1", "prototype: zindo://auth/soundcloud/?code=1" }));
    EXPECT_EQ (youtube->offered, juce::StringArray ({ "prototype: zindo://auth/soundcloud/?code=1" }));

    // The first live service takes it: the second is still asked, no prototype is.
    for (auto* script : { soundcloud.get(), mixcloud.get(), youtube.get() })
        script->offered.clear();
    soundcloud->takesUrl = [] (const juce::String& url) { return url.contains ("soundcloud"); };

    EXPECT_TRUE (manager.handleUrl ("zindo://auth/soundcloud/?code=2"));
    EXPECT_EQ (soundcloud->offered, juce::StringArray ({ "instance 1: zindo://auth/soundcloud/?code=2" }));
    EXPECT_EQ (mixcloud->offered, juce::StringArray ({ "instance 1: zindo://auth/soundcloud/?code=2" }));
    EXPECT_TRUE (youtube->offered.isEmpty());
}

TEST_F (Services, ARemoteTrackOpensThroughATemporaryInstanceOfItsService)
{
    juce::String asked;
    soundcloud->opener = [&] (const juce::String& uri, bool seekable, int* status) -> std::unique_ptr<juce::InputStream>
    {
        asked = uri + (seekable ? " seekable" : " plain");
        if (status != nullptr)
            *status = 200;
        return std::make_unique<juce::MemoryInputStream> ("audio", 5, true);
    };

    int status = 0;
    auto stream = manager.openRemoteTrack ("remote-track://SoundCloud/id/7", true, &status);
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (asked, "remote-track://SoundCloud/id/7 seekable");
    EXPECT_EQ (status, 200);
    EXPECT_TRUE (manager.getLiveServices().empty());

    EXPECT_EQ (manager.openRemoteTrack ("remote-track://Nowhere/id/7", true, &status), nullptr);
    EXPECT_EQ (manager.openRemoteTrack ("remote-track://Mixcloud/id/7", false, nullptr), nullptr);
}

//==============================================================================
TEST_F (Services, AnUploadReportsItsStatusLineAndTheEndPoolKeepsHowItEnded)
{
    UploadLog log;
    manager.addUploadListener (&log);

    const auto service = manager.getService ("SoundCloud", true);
    soundcloud->setStatus (40.0f, "transcoding");
    manager.startUpload (service);
    ASSERT_TRUE (manager.hasTask (service));
    const auto upload = manager.getTask (service);
    EXPECT_FALSE (log.progresses.empty()) << "a listener hears of a new upload at once";

    // A second upload of the same instance changes nothing.
    manager.startUpload (service);
    EXPECT_EQ (manager.getTask (service), upload);
    EXPECT_EQ (manager.getUploads().size(), 1u);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager.getStatusText (service.get()) == "SoundCloud: 40%:transcoding"; }))
        << manager.getStatusText (service.get());
    soundcloud->setStatus (62.5f, "uploading");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager.getStatusText (service.get()) == "SoundCloud: 62.5%:uploading"; }))
        << manager.getStatusText (service.get());

    auto* uploadTask = dynamic_cast<task::DecoratedTask*> (upload.get())->getDecoratedTask();
    ASSERT_NE (dynamic_cast<remote_media::ServiceTask*> (uploadTask), nullptr);
    EXPECT_EQ (uploadTask->getTitle(), "SoundCloud Upload");

    soundcloud->release = true;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager.getResultCount() == 1; }));
    EXPECT_EQ (manager.getResults().at (uploadTask), "Finished SoundCloud");
    EXPECT_EQ (log.finished, 1);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! manager.hasTask (service); }));
    EXPECT_EQ (manager.getStatusText (service.get()), "");

    // The result window goes with its entry.
    auto window = std::make_unique<juce::Component>();
    window->setVisible (true);
    auto* shown = window.get();
    manager.setResultComponent (uploadTask, std::move (window));
    EXPECT_EQ (manager.getResultComponent (uploadTask), shown);

    juce::Component::SafePointer<juce::Component> watch (shown);
    manager.removeResult (uploadTask);
    EXPECT_EQ (manager.getResultCount(), 0);
    EXPECT_EQ (watch.getComponent(), nullptr) << "deleted with its entry";
    manager.removeResult (uploadTask);   // no entry: nothing happens

    manager.removeUploadListener (&log);
}

TEST_F (Services, AStoppedUploadIsCancelledAndItsInstanceLeavesTheLiveList)
{
    const auto service = manager.getService ("Mixcloud", true);
    mixcloud->setStatus (10.0f, "uploading");
    manager.startUpload (service);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mixcloud->running.load() && manager.getStatusText (service.get()).isNotEmpty(); }));

    auto* uploadTask = dynamic_cast<remote_media::ServiceTask*> (dynamic_cast<task::DecoratedTask*> (manager.getTask (service).get())->getDecoratedTask());
    ASSERT_NE (uploadTask, nullptr);
    uploadTask->stop();

    EXPECT_TRUE (uploadTask->isStopped());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager.getResultCount() == 1; }));
    EXPECT_EQ (manager.getResults().begin()->second, "Cancelled Mixcloud");
    EXPECT_TRUE (runMessageLoopUntil ([&] { return manager.getLiveServices().empty(); }));
}

TEST_F (Services, AnUploadThatRanWhileThePoolWasSuspendedEndsWithoutAName)
{
    const auto service = manager.getService ("SoundCloud", true);
    // Progress only: a status text would be relayed at once from the pool thread.
    soundcloud->setStatus (50.0f, {});

    // Suspended at the start: no status line, so the end pool learns no name.
    manager.getPool().suspendJobs (0);
    manager.startUpload (service);
    EXPECT_EQ (manager.getStatusText (service.get()), "");
    manager.getPool().resumeJobs();

    // The upload starts; its news wait for the message loop, which runs only once the pool is
    // suspended again (an upload is never interrupted by a suspension).
    for (int i = 0; i < 500 && ! soundcloud->running; ++i)
        juce::Thread::sleep (10);
    ASSERT_TRUE (soundcloud->running.load());
    manager.getPool().suspendJobs (0);
    soundcloud->release = true;

    ASSERT_TRUE (runMessageLoopUntil ([&] { return manager.getResultCount() == 1; }));
    EXPECT_EQ (manager.getResults().begin()->second, "Finished ");
    manager.getPool().resumeJobs();
}
