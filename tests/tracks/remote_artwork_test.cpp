#include "support/GuiTest.h"
#include "support/LoopbackHttpStub.h"
#include "support/MessageLoop.h"

#include "tracks/ArtworkObject.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/Tracks.h"
#include "tracks/remote/RemoteArtwork.h"

#include "lube/types/ObjectType.h"
#include "task/TaskManager.h"

#include <gtest/gtest.h>

namespace
{

using zindo::test::LoopbackHttpStub;
using zindo::test::runMessageLoopUntil;
namespace ids = tracks::TrackPropertyIds;

std::string encoded (juce::ImageFileFormat& format, int width, int height)
{
    juce::Image picture (juce::Image::RGB, width, height, true);
    picture.clear (picture.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream bytes;
    format.writeImageToStream (picture, bytes);
    return std::string (static_cast<const char*> (bytes.getData()), bytes.getDataSize());
}

// Remote tracks whose artwork addresses point at the loopback stub, with the retrievals on a
// task manager of the test's.
struct RemoteArtwork : zindo::test::GuiTest
{
    RemoteArtwork()
    {
        tracks::RemoteArtworkRetriever::getInstance()->setTaskManager (&jobs);
        tracks::RemoteArtworkCacher::getInstance()->clear();
    }

    ~RemoteArtwork() override
    {
        tracks::RemoteArtworkRetriever::getInstance()->stopAllTasks();
        tracks::RemoteArtworkRetriever::getInstance()->setTaskManager (nullptr);
    }

    void serve (const std::string& path, const std::string& body, int stallMs = 0)
    {
        LoopbackHttpStub::Route route;
        route.body = body;
        route.contentType = "image/png";
        if (stallMs > 0)
        {
            route.stallAfter = 0;
            route.stallMs = stallMs;
        }
        stub.setRoute (path, route);
    }

    core::Ref<tracks::RemoteTrack> track (const juce::String& id, const juce::String& artworkPath)
    {
        remote_media::RemoteEntry entry;
        entry.internalId = "remote-track://SoundCloud/id/" + id;
        entry.name = id;
        entry.properties = juce::var (new juce::DynamicObject());
        if (artworkPath.isNotEmpty())
            entry.properties.getDynamicObject()->setProperty ("artworkUrl", stub.getAddress() + artworkPath);
        return core::Ref<tracks::RemoteTrack> (new tracks::RemoteTrack (&rows, entry));
    }

    static juce::Rectangle<int> shownSize (const tracks::RemoteTrack& t)
    {
        const auto artwork = t.getValue (ids::artwork).getObjectRef<tracks::ArtworkObject>();
        return artwork != nullptr ? artwork->getImage().getBounds() : juce::Rectangle<int>();
    }

    bool isPlaceholder (const tracks::RemoteTrack& t) const
    {
        return t.getValue (ids::artwork).getObjectRef<tracks::ArtworkObject>()
               == tracks::RemoteArtworkRetriever::getInstance()->getPlaceholder().getObjectRef<tracks::ArtworkObject>();
    }

    LoopbackHttpStub stub;
    task::TaskManager jobs { 2 };
    tracks::Tracks rows { nullptr };
};

TEST_F (RemoteArtwork, PicturesAreScaledToFitAHundredPixelsAndTwoReadsStartOneDownload)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    serve ("/art/wide.png", encoded (png, 640, 480), 300);
    serve ("/art/tall.jpg", encoded (jpeg, 300, 600));
    serve ("/art/square.png", encoded (png, 500, 500));

    const auto wide = track ("1", "/art/wide.png"), tall = track ("2", "/art/tall.jpg"), square = track ("3", "/art/square.png");

    // The first read shows the placeholder and starts the download; a second one before it
    // ends starts nothing more.
    EXPECT_TRUE (isPlaceholder (*wide));
    EXPECT_TRUE (isPlaceholder (*wide));
    EXPECT_NE (wide->getPendingArtworkTask(), nullptr);
    tall->getValue (ids::artwork);
    square->getValue (ids::artwork);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! isPlaceholder (*wide) && ! isPlaceholder (*tall) && ! isPlaceholder (*square); }, 10000));
    EXPECT_EQ (shownSize (*wide), juce::Rectangle<int> (0, 0, 100, 75));
    EXPECT_EQ (shownSize (*tall), juce::Rectangle<int> (0, 0, 50, 100));
    EXPECT_EQ (shownSize (*square), juce::Rectangle<int> (0, 0, 100, 100));
    EXPECT_EQ (wide->getPendingArtworkTask(), nullptr);

    int widePictures = 0;
    for (const auto& request : stub.getRequests())
        widePictures += request.path == "/art/wide.png" ? 1 : 0;
    EXPECT_EQ (widePictures, 1);

    // A row with the same internal id shares the cached picture.
    EXPECT_EQ (shownSize (*track ("1", {})), juce::Rectangle<int> (0, 0, 100, 75));
}

TEST_F (RemoteArtwork, NoAddressAnOversizedAnswerOrAnotherFormatLeavesThePlaceholder)
{
    serve ("/art/huge.png", std::string (20 << 20, 'x'));
    serve ("/art/text.png", "GIF89a not a picture of ours");
    const auto none = track ("10", {}), huge = track ("11", "/art/huge.png"), text = track ("12", "/art/text.png");

    for (const auto* t : { none.get(), huge.get(), text.get() })
        t->getValue (ids::artwork);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return none->getPendingArtworkTask() == nullptr && huge->getPendingArtworkTask() == nullptr
                                                   && text->getPendingArtworkTask() == nullptr; }, 15000));
    for (const auto* t : { none.get(), huge.get(), text.get() })
    {
        EXPECT_TRUE (isPlaceholder (*t));
        EXPECT_FALSE (tracks::RemoteArtworkCacher::getInstance()->contains (t->getId()));
    }

    // Without a cached picture a later read tries again (a short task each time).
    none->getValue (ids::artwork);
    EXPECT_NE (none->getPendingArtworkTask(), nullptr);
}

TEST_F (RemoteArtwork, TheCacheKeepsTheNewestFiftyOneOfAHundredAndOnePictures)
{
    auto& cache = *tracks::RemoteArtworkCacher::getInstance();
    EXPECT_EQ (cache.getCapacity(), 100u);
    EXPECT_EQ (cache.getPurgeCount(), 50u);

    std::vector<core::Ref<tracks::RemoteTrack>> made;
    for (int i = 0; i < 101; ++i)
    {
        made.push_back (track ("c" + juce::String (i), {}));
        made.back()->setArtwork (lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                                              core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (juce::Image (juce::Image::RGB, 4, 4, true)))));
    }

    for (int i = 0; i < 101; ++i)
        EXPECT_EQ (cache.contains (made[(size_t) i]->getId()), i >= 50) << i;
}

} // namespace
