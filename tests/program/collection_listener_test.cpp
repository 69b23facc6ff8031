#include "program/CollectionListener.h"
#include "program/Program.h"

#include "support/MessageLoop.h"
#include "task/TaskManager.h"
#include "tracks/TrackSources.h"
#include "tracks-db/ArtworkRetrievers.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

using brelvox::CollectionListener;
using tracks_db::AlbumArtworkRetriever;
using tracks_db::TrackArtworkRetriever;
using velqa::AnalysisTaskOwner;
using zindo::test::runMessageLoopUntil;

using CollectionRef = core::Ref<tracks_db::Collection>;
using TrackRef = core::Ref<tracks_db::CollectionTrack>;
using AlbumRef = core::Ref<tracks::AlbumRow>;

/** A program object whose task manager is the tests' pool of two threads. */
class PoolProgram : public program::Program
{
public:
    PoolProgram()
        : Program ("Tester", "Acme", "com.acme.tester", program::Version (1, 0, 0, "Release"),
                   juce::URL ("https://acme.example/products"), juce::URL ("https://acme.example/controllers"))
    {
    }

    int runApplication() override { return 0; }
    task::TaskManager* getTaskManager() override { return &manager; }

    task::TaskManager manager { 2 };
};

/** What a test sees of one piece of gated work; it outlives the work, which its task owns. */
struct Gate
{
    juce::WaitableEvent open { true };
    std::atomic<bool> started { false };
    std::atomic<bool> stopped { false };
};

/** Background work that runs until its gate opens or it is asked to stop, and tells which. */
class GatedWork : public task::Task
{
public:
    explicit GatedWork (std::shared_ptr<Gate> workGate) : Task ("Gated"), gate (std::move (workGate)) {}

    bool launch() override
    {
        gate->started = true;

        while (! gate->open.wait (1))
        {
            if (! shouldContinue())
            {
                gate->stopped = true;
                return false;
            }
        }

        return true;
    }

private:
    const std::shared_ptr<Gate> gate;
};

juce::File collectionFile (const juce::String& name)
{
    // The collection database of these tests never touches its file.
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-collection-listener").getChildFile (name);
}

tracks_db::CollectionDatabase* databaseOf (const CollectionRef& collection)
{
    return &dynamic_cast<tracks_db::CollectionRepository&> (*collection->getRepository()).getDatabase();
}

/** One listener for the whole process: its destructor deletes the current collection address
    for good, so the address can be watched only while it lives (a test of its end runs in a
    process of its own, below). */
class CollectionListening : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        juce::MessageManager::getInstance();
        program = new PoolProgram();
        tracks::registerTrackSourceSchemes();
        tracks_db::registerRepositorySchemes();

        if (listener == nullptr)
        {
            editorPort = new pipes::RefConnectionPort<CollectionRef>();
            listener = new CollectionListener();
            listener->getCollectionPort().connectTo (*editorPort, false);
        }
    }

    static void TearDownTestSuite()
    {
        tracks_db::releaseArtworkRetrievers();
        AnalysisTaskOwner::deleteInstance();
        delete std::exchange (program, nullptr);
        zindo::test::runMessageLoopFor (20);
    }

    void SetUp() override
    {
        AnalysisTaskOwner::getInstance()->setTaskManager (&program->manager);
        first = tracks_db::Collection::create (collectionFile (juce::Uuid().toString() + ".zindodb"));
        second = tracks_db::Collection::create (collectionFile (juce::Uuid().toString() + ".zindodb"));
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        open (first);
    }

    void TearDown() override
    {
        for (auto& gate : gates)
            gate->open.signal();

        open (nullptr);
        ASSERT_TRUE (runMessageLoopUntil ([] { return listener->getCollection() == nullptr; }));
    }

    /** The editor's current collection becomes this one; the listener hears it after the
        current message. */
    static void open (const CollectionRef& collection)
    {
        editorPort->setValue (collection);
        runMessageLoopUntil ([&] { return listener->getCollection() == collection; });

        // The listener binds a collection once its tracks are read, on a thread of their own: a
        // slow machine (or a sanitizer's build) takes its time over that. A collection without
        // Music rows is never bound.
        if (collection != nullptr)
            runMessageLoopUntil ([&]
            {
                const auto rows = collection->getMusicRows();
                return rows == nullptr || (rows->hasListener (listener) && analysis().isDatabaseOpen());
            }, 60000);
    }

    /** Starts gated work for the object in the owner, on the thread given, and waits until it
        runs unless asked not to. */
    template <class Owner, class Object>
    std::shared_ptr<Gate> startWork (Owner& owner, const Object& object, std::int32_t thread, bool waitForStart = true)
    {
        auto gate = gates.emplace_back (std::make_shared<Gate>());
        owner.createTask (object, new GatedWork (gate), 0.5f, thread)->start (&program->manager);

        if (waitForStart)
        {
            EXPECT_TRUE (runMessageLoopUntil ([&gate] { return gate->started.load(); }));
        }

        return gate;
    }

    static TrackArtworkRetriever& trackArtwork() { return *TrackArtworkRetriever::getInstance(); }
    static AlbumArtworkRetriever& albumArtwork() { return *AlbumArtworkRetriever::getInstance(); }
    static AnalysisTaskOwner& analysis() { return *AnalysisTaskOwner::getInstance(); }

    static inline PoolProgram* program = nullptr;
    static inline CollectionListener* listener = nullptr;
    static inline pipes::RefConnectionPort<CollectionRef>* editorPort = nullptr;

    CollectionRef first, second;
    std::vector<std::shared_ptr<Gate>> gates;
};

TEST_F (CollectionListening, TheOpenCollectionIsBoundAndPublished)
{
    EXPECT_EQ (listener->getName(), "CollectionListener");
    EXPECT_TRUE (first->getMusicRows()->hasListener (listener));

    for (auto* database : { trackArtwork().getDatabase(), albumArtwork().getDatabase(), analysis().getDatabase() })
        EXPECT_EQ (database, databaseOf (first));

    EXPECT_TRUE (trackArtwork().isDatabaseOpen());
    EXPECT_TRUE (albumArtwork().isDatabaseOpen());
    EXPECT_TRUE (analysis().isDatabaseOpen());

    ASSERT_NE (brelvox::getCurrentCollectionUri(), nullptr);
    EXPECT_EQ (*brelvox::getCurrentCollectionUri(), first->getRootUri());
}

TEST_F (CollectionListening, SendingTheSameCollectionAgainStopsNothing)
{
    TrackRef track (new tracks_db::CollectionTrack (lube::Id (1)));
    AlbumRef album (new tracks::AlbumRow (lube::Id (2)));
    const auto artwork = startWork (trackArtwork(), track, 1);
    const auto albumWork = startWork (albumArtwork(), album, 1, false);
    const auto analysed = startWork (analysis(), track, 0);

    editorPort->setValue (first);
    zindo::test::runMessageLoopFor (50);

    EXPECT_TRUE (trackArtwork().hasTask (track));
    EXPECT_TRUE (albumArtwork().hasTask (album)) << "still waiting behind the track's artwork";
    EXPECT_TRUE (analysis().hasTask (track));
    EXPECT_FALSE (artwork->stopped || analysed->stopped);

    artwork->open.signal();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return albumWork->started.load(); }));
}

TEST_F (CollectionListening, AnotherCollectionStopsEveryTaskAndEmptiesTheQueueBeforeFollowingIt)
{
    TrackRef track (new tracks_db::CollectionTrack (lube::Id (1)));
    AlbumRef album (new tracks::AlbumRow (lube::Id (2)));
    const auto artwork = startWork (trackArtwork(), track, 1);
    const auto albumWork = startWork (albumArtwork(), album, 1, false);
    const auto analysed = startWork (analysis(), track, 0);

    // Work of no owner here, queued behind the analysis: only emptying the queue stops it.
    auto waiting = gates.emplace_back (std::make_shared<Gate>());
    core::Ref<task::AsyncThreadedTask> queued (new task::AsyncThreadedTask (new GatedWork (waiting), 0.1f, 0));
    queued->start (&program->manager);

    open (second);

    EXPECT_TRUE (artwork->stopped);
    EXPECT_TRUE (analysed->stopped);
    EXPECT_FALSE (trackArtwork().hasTask (track));
    EXPECT_FALSE (albumArtwork().hasTask (album));
    EXPECT_FALSE (analysis().hasTask (track));

    zindo::test::runMessageLoopFor (50);
    EXPECT_FALSE (albumWork->started);
    EXPECT_FALSE (waiting->started) << "the queue was emptied";
    queued->cancel(); // lets the dropped job's task go

    EXPECT_FALSE (first->getMusicRows()->hasListener (listener));
    EXPECT_TRUE (second->getMusicRows()->hasListener (listener));

    for (auto* database : { trackArtwork().getDatabase(), albumArtwork().getDatabase(), analysis().getDatabase() })
        EXPECT_EQ (database, databaseOf (second));

    EXPECT_EQ (*brelvox::getCurrentCollectionUri(), second->getRootUri());
}

TEST_F (CollectionListening, RemovedRowsCancelExactlyTheirOwnTasks)
{
    TrackRef removed (new tracks_db::CollectionTrack (lube::Id (1)));
    TrackRef kept (new tracks_db::CollectionTrack (lube::Id (2)));
    AlbumRef albumOfRemovedId (new tracks::AlbumRow (lube::Id (1)));
    AlbumRef albumKept (new tracks::AlbumRow (lube::Id (4)));

    startWork (analysis(), removed, 0);
    startWork (trackArtwork(), removed, 1);
    startWork (albumArtwork(), albumOfRemovedId, 1, false);
    startWork (albumArtwork(), albumKept, 1, false);
    startWork (analysis(), kept, 0, false);

    const auto rows = first->getMusicRows();
    rows->notifyRowsChanged();

    for (const auto& [owner, object] : { std::pair { "analysis", removed }, std::pair { "analysis", kept } })
        EXPECT_TRUE (analysis().hasTask (object)) << owner << " " << object->getId().getValue() << ": a plain change cancels nothing";

    EXPECT_TRUE (trackArtwork().hasTask (removed));
    EXPECT_TRUE (albumArtwork().hasTask (albumOfRemovedId));

    rows->notifyRowsRemoved (lube::IdSelection { lube::Id (1), lube::Id (9) });

    EXPECT_FALSE (analysis().hasTask (removed));
    EXPECT_FALSE (trackArtwork().hasTask (removed));
    EXPECT_FALSE (albumArtwork().hasTask (albumOfRemovedId)) << "every owner cancels by the same ids";
    EXPECT_TRUE (analysis().hasTask (kept));
    EXPECT_TRUE (albumArtwork().hasTask (albumKept));

    // Rows of a collection that is no longer open are not listened to.
    open (second);
    TrackRef later (new tracks_db::CollectionTrack (lube::Id (5)));
    startWork (analysis(), later, 0);
    rows->notifyRowsRemoved (lube::IdSelection { lube::Id (5) });
    EXPECT_TRUE (analysis().hasTask (later));
}

TEST_F (CollectionListening, WithoutMusicRowsOrWithoutACollectionTheWorkStaysStoppedAndTheBindingStays)
{
    for (const auto& unopened : { CollectionRef (new tracks_db::Collection()), CollectionRef() })
    {
        SCOPED_TRACE (unopened == nullptr ? "no collection" : "no Music rows");
        open (first);

        TrackRef track (new tracks_db::CollectionTrack (lube::Id (1)));
        const auto analysed = startWork (analysis(), track, 0);

        open (unopened);

        EXPECT_TRUE (analysed->stopped);
        EXPECT_FALSE (analysis().hasTask (track));
        EXPECT_FALSE (first->getMusicRows()->hasListener (listener));
        EXPECT_EQ (trackArtwork().getDatabase(), databaseOf (first));
        EXPECT_EQ (analysis().getDatabase(), databaseOf (first));
        EXPECT_EQ (*brelvox::getCurrentCollectionUri(), first->getRootUri());
    }
}

TEST (CollectionListenerLifetime, ItsEndDeletesTheCurrentCollectionAddressForGood)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // In a process of its own: the address cannot come back in this one.
    EXPECT_EXIT (
        {
            juce::MessageManager::getInstance();
            auto* address = brelvox::getCurrentCollectionUri();
            delete new CollectionListener();
            std::exit (address != nullptr && brelvox::getCurrentCollectionUri() == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

} // namespace
