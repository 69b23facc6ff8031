#include "video/SourceCamera.h"
#include "video/SourceFactory.h"
#include "video/BlockCache.h"
#include "video/SourceVideoClientThreaded.h"

#include <gtest/gtest.h>

namespace
{

// What each address gives, without opening or activating (no engine here).
TEST (SourceFactory, TheAddressDecidesTheKindOfSource)
{
    const auto folder = juce::File::createTempFile ("sources");
    ASSERT_TRUE (folder.createDirectory());
    for (const auto* name : { "a.MP4", "clipavi", "still.png", "sound.mp4" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));
    ASSERT_TRUE (folder.getChildFile ("folder.avi").createDirectory());
    const auto path = [&] (const char* name) { return folder.getChildFile (name).getFullPathName(); };

    const struct
    {
        juce::String uri;
        const char* type; // nullptr: no source
    } cases[] = {
        { "", "SourceEmpty" },
        { "device://cam2", "SourceCamera" },
        { "DeViCe://cam2", "SourceCamera" },
        { path ("a.MP4"), "SourceVideoClientThreaded" },
        { path ("missing.MP4"), nullptr },
        { path ("folder.avi"), nullptr },
        { path ("clipavi"), "SourceVideoClientThreaded" },
        { path ("still.png"), "SourceVideoClientThreaded" },
        { path ("sound.mp4"), "SourceVideoClientThreaded" },
        { "x.m4a", nullptr },
        { "X.FLAC", nullptr },
        { "remote-track://1", nullptr },
        { "noise:foo", "SourceNoise" },
        { "something else", nullptr },
    };

    for (const auto& c : cases)
    {
        const auto source = video::createSource (c.uri, 0, false, false, nullptr, nullptr);
        if (c.type == nullptr)
            EXPECT_EQ (source, nullptr) << c.uri;
        else
            EXPECT_EQ (source != nullptr ? source->getTypeName() : juce::String ("null"), c.type) << c.uri;
    }

    folder.deleteRecursively();
}

TEST (SourceFactory, VideoClientsGetTheChannelsFrameMemoryAndOpenedSourcesTheirAddress)
{
    const auto file = juce::File::createTempFile (".avi");
    ASSERT_TRUE (file.replaceWithText ("x"));
    video::BlockCache firstCache (1 << 16, 0, video::BlockCache::memory);
    video::BlockCache secondCache (1 << 16, 0, video::BlockCache::memory);
    auto* first = &firstCache;
    auto* second = &secondCache;

    auto client = video::createSource (file.getFullPathName(), 0, true, false, first, second);
    ASSERT_NE (client, nullptr);
    auto* threaded = dynamic_cast<video::SourceVideoClientThreaded*> (client.get());
    ASSERT_NE (threaded, nullptr);
    EXPECT_EQ (threaded->getBlockCacheA(), first);
    EXPECT_EQ (threaded->getBlockCacheB(), second);
    EXPECT_EQ (client->getUri(), file.getFullPathName());

    auto alone = video::createSource (file.getFullPathName(), 0, false, false, nullptr, second);
    EXPECT_EQ (dynamic_cast<video::SourceVideoClientThreaded*> (alone.get())->getBlockCacheB(), nullptr)
        << "without the first cache neither is handed over";
    file.deleteFile();
}

// The capture layer lists no device yet: every camera fails to open, and a number that does not
// fit an int names no device instead of wrapping round to one.
TEST (SourceFactory, CamerasOpenByTheirTrailingNumber)
{
    EXPECT_EQ (video::SourceCamera::deviceIndexOf ("cam2"), 1);
    EXPECT_EQ (video::SourceCamera::deviceIndexOf ("cam"), std::nullopt) << "no digits: index -1";
    EXPECT_EQ (video::SourceCamera::deviceIndexOf ("cam-3"), std::nullopt);
    EXPECT_EQ (video::SourceCamera::deviceIndexOf ("2147483647"), 2147483646);
    EXPECT_EQ (video::SourceCamera::deviceIndexOf ("2147483648"), std::nullopt);
    EXPECT_EQ (video::SourceCamera::deviceIndexOf ("4294967297"), std::nullopt) << "would wrap to 1";
    EXPECT_EQ (video::SourceCamera::deviceIndexOf ("99999999999999999999999"), std::nullopt);

    for (const auto* uri : { "device://cam2", "DEVICE://cam1", "device://4294967297" })
    {
        auto camera = video::createSource (uri, 0, true, false, nullptr, nullptr);
        ASSERT_NE (camera, nullptr);
        auto* source = dynamic_cast<video::SourceCamera*> (camera.get());
        EXPECT_FALSE (source->isDeviceOpen()) << uri;
        EXPECT_FALSE (source->openSource (uri, 0)) << uri;
        EXPECT_FALSE (source->activate (uri));
        EXPECT_FALSE (source->isReusable());
    }
}

} // namespace
