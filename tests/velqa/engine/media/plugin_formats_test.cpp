#include "MediaTesting.h"

#include "core/FrameGranularity.h"
#include "remote_media/ServiceManager.h"
#include "support/FakeOnlineService.h"
#include "support/MessageLoop.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/SparseAudioFormatReader.h"

#include <gtest/gtest.h>


// The program-wide service manager takes its plug-ins from the test slots.
[[maybe_unused]] const bool fakeServicesInstalled = zindo::test::FakeServiceSlots::install();

namespace
{

/** Stands for a decoder of another module: claims its extensions, and opens only streams whose
    bytes start with its tag (so that a claimed file it cannot read goes to the next format). */
class TaggedFormat : public juce::AudioFormat
{
public:
    TaggedFormat (const juce::String& name, juce::StringArray extensions, juce::String bytesTag, int frame)
        : juce::AudioFormat (name, extensions), tag (std::move (bytesTag)), frameLength (frame)
    {
    }

    juce::Array<int> getPossibleSampleRates() override { return { 44100 }; }
    juce::Array<int> getPossibleBitDepths() override { return { 16 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&,
                                              int) override
    {
        return nullptr;
    }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override
    {
        char head[8] = {};
        stream->read (head, tag.length());
        if (juce::String (head, static_cast<std::size_t> (tag.length())) != tag)
        {
            if (deleteStreamIfOpeningFails)
                delete stream;
            return nullptr;
        }
        delete stream;
        return new Reader (getFormatName(), frameLength);
    }

private:
    class Reader : public mediatest::RampReader, public core::FrameGranularity
    {
    public:
        Reader (const juce::String& name, int frame) : mediatest::RampReader (100000, 2, 44100.0, name), frameLength (frame) {}
        int getFrameGranularity() const noexcept override { return frameLength; }

    private:
        int frameLength;
    };

    juce::String tag;
    int frameLength;
};

class PluginEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        velqa::MediaFormatManager::FormatPlugIns plugIns;
        plugIns.createVideoFormat = [] {
            return std::make_unique<TaggedFormat> ("FFMPEG Audio format", juce::StringArray { ".mp4", ".m4a" }, "VIDEO", 0);
        };
        plugIns.openRemoteStream = [] (juce::AudioFormat& video, juce::InputStream* stream, bool deleteOnFailure) {
            return video.createReaderFor (stream, deleteOnFailure);
        };
        plugIns.createCodecKitFormat = [] {
            return std::make_unique<TaggedFormat> ("Seekable UMC file", juce::StringArray { ".m4a", ".mp4" }, "AAC", 1024);
        };
        plugIns.createMp3Format = [] {
            return std::make_unique<TaggedFormat> ("velqa MP3 file (mpg123)", juce::StringArray { ".mp3" }, "MP3", 1152);
        };
        velqa::MediaFormatManager::setFormatPlugIns (std::move (plugIns));
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new PluginEnvironment());

juce::File writeTagged (const juce::File& file, const char* bytes)
{
    file.replaceWithText (bytes);
    return file;
}

TEST (PluginFormats, JoinTheFormatListInItsOrder)
{
    auto* manager = velqa::MediaFormatManager::getInstance();
    ASSERT_NE (manager, nullptr);
    juce::StringArray names;
    for (auto* format : manager->getFormatList())
        names.add (format->getFormatName());
    EXPECT_EQ (names.joinIntoString ("|"), "FFMPEG Audio format|Image Audio format|WAV file|AIFF file|FLAC file|"
                                           "Ogg-Vorbis file|Seekable UMC file|velqa MP3 file (mpg123)");
    EXPECT_EQ (manager->getVideoFormat()->getFormatName(), "FFMPEG Audio format");
    for (auto* format : manager->getFormatList())
        EXPECT_TRUE (manager->canStream (format)) << format->getFormatName();
}

TEST (PluginFormats, AFileTwoFormatsClaimGoesToTheFirstThatOpensIt)
{
    auto* manager = velqa::MediaFormatManager::getInstance();
    mediatest::TempFolder temp;
    struct Case
    {
        const char* name;
        const char* bytes;
        const char* format;
    };
    const Case cases[] = { { "video.m4a", "VIDEO...", "FFMPEG Audio format" },
                           { "music.m4a", "AAC.....", "Seekable UMC file" },
                           { "song.mp3", "MP3.....", "velqa MP3 file (mpg123)" },
                           { "noise.m4a", "????????", "" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::unique_ptr<juce::AudioFormatReader> reader (manager->openFileReader (writeTagged (temp.folder.getChildFile (c.name), c.bytes), false));
        EXPECT_EQ (reader != nullptr ? reader->getFormatName() : juce::String(), juce::String (c.format));
    }
}

TEST (PluginFormats, AStreamedMp3GetsBlocksOnItsFrames)
{
    auto* manager = velqa::MediaFormatManager::getInstance();
    mediatest::TempFolder temp;
    auto* streamed = manager->openStreamedFileReader (writeTagged (temp.folder.getChildFile ("song.mp3"), "MP3....."), false);
    ASSERT_NE (streamed, nullptr);
    auto* sparse = dynamic_cast<velqa::SparseAudioFormatReader*> (streamed->getAsynchronousReader().getInner());
    ASSERT_NE (sparse, nullptr);
    EXPECT_EQ (sparse->getBlockSize(), 32256);
    EXPECT_EQ (mediatest::readChannel (*streamed, 40000, 1)[0], mediatest::rampValue (40000));
    manager->releaseReader (streamed);
}

TEST (PluginFormats, RemoteTracksOpenThroughTheVideoFormatsRemoteEntry)
{
    auto* manager = velqa::MediaFormatManager::getInstance();
    zindo::test::openRemoteTracksOf ("service", 
        [] (const juce::String&, bool, int& httpStatus) -> std::unique_ptr<juce::InputStream> {
            httpStatus = 200;
            return std::make_unique<juce::MemoryInputStream> ("VIDEO...", 8, true);
        });

    struct Delivery
    {
        juce::AudioFormatReader* reader = nullptr;
        int status = -1;
        bool done = false;
    } delivery;
    int status = -1;
    bool silent = false, subsection = false;
    std::int64_t handle = 0;
    manager->createReaderAsync ("remote-track://service/42", status, false, silent, subsection, -1.0, 0.0, true,
                                [] (void* self, juce::AudioFormatReader* reader, int result) {
                                    auto* d = static_cast<Delivery*> (self);
                                    d->reader = reader;
                                    d->status = result;
                                    d->done = true;
                                },
                                &delivery, handle);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return delivery.done; }));
    EXPECT_EQ (delivery.status, 0);
    ASSERT_NE (delivery.reader, nullptr);
    EXPECT_EQ (delivery.reader->getFormatName(), "FFMPEG Audio format");

    // Remote tracks never stream: it goes into memory.
    auto* extended = manager->createExtendedReader ("remote-track://service/42", delivery.reader, status, false, -1.0, 0.0);
    ASSERT_NE (extended, nullptr);
    EXPECT_TRUE (extended->isInMemory());
    manager->releaseReader (extended);
    zindo::test::FakeServiceSlots::clear();
}

} // namespace
