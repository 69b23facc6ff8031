#include "MediaTesting.h"

#include "remote_media/ServiceManager.h"
#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSettings.h"
#include "velqa/engine/media/SilentAudioReader.h"

#include <gtest/gtest.h>

#include <thread>

using velqa::MediaFormatManager;

namespace
{

struct Delivery
{
    int calls = 0;
    juce::AudioFormatReader* reader = nullptr;
    int status = -1;

    static void receive (void* self, juce::AudioFormatReader* reader, int status)
    {
        auto* delivery = static_cast<Delivery*> (self);
        ++delivery->calls;
        delivery->reader = reader;
        delivery->status = status;
    }
};

class FixedMemory : public velqa::MemoryStatus
{
public:
    FixedMemory (std::uint64_t addressSpace, std::uint64_t physical) : total (addressSpace), available (physical) {}
    std::uint64_t getTotalAddressSpace() const override { return total; }
    std::uint64_t getAvailablePhysicalMemory() const override { return available; }

private:
    std::uint64_t total, available;
};

class FormatManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = MediaFormatManager::getInstance();
        ASSERT_NE (manager, nullptr);
        manager->addFormat (&counting);
    }

    void TearDown() override { manager->removeFormat (&counting); }

    /** Requests the reader and waits for the callback. */
    Delivery load (const juce::String& location, double startMs = -1.0, double lengthMs = 0.0, bool restrict = true)
    {
        Delivery delivery;
        int status = -1;
        bool silent = false, subsection = false;
        std::int64_t handle = 0;
        auto* shared = manager->createReaderAsync (location, status, false, silent, subsection, startMs, lengthMs, restrict,
                                                   Delivery::receive, &delivery, handle);
        if (shared != nullptr)
        {
            delivery.calls = 1;
            delivery.reader = shared;
            delivery.status = status;
            return delivery;
        }
        if (handle == 0)
        {
            delivery.status = status;
            return delivery;
        }
        zindo::test::runMessageLoopUntil ([&] { return delivery.calls > 0; }, 10000);
        return delivery;
    }

    mediatest::TempFolder temp;
    mediatest::CountingFormat counting;
    MediaFormatManager* manager = nullptr;
};

TEST_F (FormatManagerTest, TwoLoadsOfOneFileShareOneInMemoryReaderUntilBothReleaseIt)
{
    const auto file = mediatest::writeRampFile (temp.folder.getChildFile ("shared.cnt"), 44100.0, 2, 44100);

    auto first = load (file.getFullPathName());
    ASSERT_EQ (first.calls, 1);
    ASSERT_EQ (first.status, 0);
    int status = -1;
    auto* extended = manager->createExtendedReader (file.getFullPathName(), first.reader, status, false, -1.0, 0.0);
    ASSERT_NE (extended, nullptr);
    EXPECT_EQ (first.reader, nullptr);
    EXPECT_TRUE (extended->isInMemory());

    // The second load finds the first one's reader in the table, at once and without a job.
    auto second = load (file.getFullPathName());
    EXPECT_EQ (second.reader, extended);
    EXPECT_EQ (counting.creations.load(), 1);

    manager->releaseReader (extended);
    EXPECT_EQ (counting.deletions.load(), 0);
    manager->releaseReader (second.reader);
    EXPECT_EQ (counting.deletions.load(), 1);

    // Gone from the table: a third load opens the file again.
    auto third = load (file.getFullPathName());
    EXPECT_EQ (counting.creations.load(), 2);
    manager->releaseReader (third.reader);
}

TEST_F (FormatManagerTest, StatusCodesAndTheirTexts)
{
    const auto garbage = temp.folder.getChildFile ("broken.wav");
    garbage.replaceWithText ("RIFF this is not audio at all");
    auto* services = remote_media::ServiceManager::getInstance();
    const auto wav = mediatest::writeRampFile (temp.folder.getChildFile ("remote.wav"), 44100.0, 2, 1000);
    services->setRemoteTrackOpener ([wav] (const juce::String& location, bool, int& httpStatus) -> std::unique_ptr<juce::InputStream> {
        if (location.endsWith ("/missing"))
        {
            httpStatus = 404;
            return wav.createInputStream();
        }
        return nullptr;
    });

    struct Case
    {
        juce::String location;
        int status;
        const char* text;
    };
    const Case cases[] = {
        { "", 3, "Invalid File" },
        { temp.folder.getChildFile ("nothing-here.wav").getFullPathName(), 5, "File not found" },
        { garbage.getFullPathName(), 2, "Unknown Format" },
        { "remote-track://service/offline", 7, "Unreachable remote stream. Check your internet connection" },
        { "remote-track://service/missing", 8, "Remote stream not found (404)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.location.toStdString());
        auto delivery = load (c.location);
        EXPECT_EQ (delivery.status, c.status);
        EXPECT_EQ (delivery.reader, nullptr);
        EXPECT_EQ (MediaFormatManager::getErrorText (c.status), juce::String (c.text));
    }
    services->setRemoteTrackOpener ({});

    EXPECT_EQ (MediaFormatManager::getErrorText (0), "No Error");
    EXPECT_EQ (MediaFormatManager::getErrorText (1), "File too big to be loaded into memory");
    EXPECT_EQ (MediaFormatManager::getErrorText (4), "Unspecified Error");
    EXPECT_EQ (MediaFormatManager::getErrorText (6), "Check your audio settings");
    EXPECT_EQ (MediaFormatManager::getErrorText (9), "User canceled");
    for (int other : { -1, 10, 42 })
        EXPECT_EQ (MediaFormatManager::getErrorText (other), "Unspecified Error");
}

TEST_F (FormatManagerTest, AMissingFileCreatesNoJob)
{
    Delivery delivery;
    int status = -1;
    bool silent = false, subsection = false;
    std::int64_t handle = 0;
    EXPECT_EQ (manager->createReaderAsync (temp.folder.getChildFile ("gone.wav").getFullPathName(), status, false, silent,
                                           subsection, -1.0, 0.0, true, Delivery::receive, &delivery, handle),
               nullptr);
    EXPECT_EQ (status, 5);
    EXPECT_EQ (handle, 0);
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (delivery.calls, 0);
}

TEST_F (FormatManagerTest, ACancelledRequestNeverCallsBackAndGivesBackItsReader)
{
    const auto file = mediatest::writeRampFile (temp.folder.getChildFile ("cancel.cnt"), 44100.0, 2, 44100);

    // Cancelled before it ran: nothing is opened and nobody hears.
    {
        Delivery delivery;
        int status = -1;
        bool silent = false, subsection = false;
        std::int64_t handle = 0;
        manager->createReaderAsync (file.getFullPathName(), status, false, silent, subsection, -1.0, 0.0, true,
                                    Delivery::receive, &delivery, handle);
        ASSERT_NE (handle, 0);
        manager->cancelReaderRequest (handle);
        zindo::test::runMessageLoopFor (100);
        EXPECT_EQ (delivery.calls, 0);
        EXPECT_EQ (counting.creations.load(), counting.deletions.load());
    }

    // Cancelled while the job waits for this thread to take its reader: the cancel must not
    // wait for the job (that would never end), and the reader it made is given back.
    {
        Delivery delivery;
        int status = -1;
        bool silent = false, subsection = false;
        std::int64_t handle = 0;
        const int createdBefore = counting.creations.load();
        manager->createReaderAsync (file.getFullPathName(), status, false, silent, subsection, -1.0, 0.0, true,
                                    Delivery::receive, &delivery, handle);
        for (int i = 0; i < 200 && counting.creations.load() == createdBefore; ++i)
            juce::Thread::sleep (5);
        juce::Thread::sleep (50);
        ASSERT_GT (counting.creations.load(), createdBefore);

        const auto started = juce::Time::getMillisecondCounter();
        manager->cancelReaderRequest (handle);
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1000u);

        zindo::test::runMessageLoopUntil ([&] { return counting.deletions.load() == counting.creations.load(); }, 3000);
        EXPECT_EQ (delivery.calls, 0);
        EXPECT_EQ (counting.deletions.load(), counting.creations.load());
    }
}

TEST_F (FormatManagerTest, WithTheCacheLimitAtZeroALocalFileIsStreamed)
{
    settings::SettingsManager store;
    velqa::MediaSettingsProvider provider;
    store.registerProvider (provider);
    manager->followSettings (store);
    EXPECT_EQ (manager->getCachePercent(), 60);

    store.setProperty (velqa::MediaSettingsProvider::audioCacheLimit, settings::PropertyValue (0));
    EXPECT_EQ (manager->getCachePercent(), 0);

    const auto file = mediatest::writeRampFile (temp.folder.getChildFile ("streamed.wav"), 44100.0, 2, 44100);
    auto delivery = load (file.getFullPathName());
    int status = -1;
    auto* extended = manager->createExtendedReader (file.getFullPathName(), delivery.reader, status, false, -1.0, 0.0);
    ASSERT_NE (extended, nullptr);
    EXPECT_NE (dynamic_cast<velqa::ExtendedStreamedAudioFormatReader*> (extended), nullptr);
    EXPECT_FALSE (extended->isInMemory());
    bool complete = false;
    EXPECT_EQ (extended->getLoadedRange (complete), juce::Range<double>());
    EXPECT_TRUE (complete);
    EXPECT_EQ (mediatest::readChannel (*extended, 30000, 3), (std::vector<int> { -15000, -14999, -14998 }));

    // Streamed readers stay out of the table: a second load opens the file again.
    auto again = load (file.getFullPathName());
    EXPECT_NE (again.reader, extended);
    manager->releaseReader (again.reader);
    manager->releaseReader (extended);

    store.setProperty (velqa::MediaSettingsProvider::audioCacheLimit, settings::PropertyValue (60));
    EXPECT_EQ (manager->getCachePercent(), 60);
    manager->stopFollowingSettings();
}

TEST_F (FormatManagerTest, ARemoteTrackTooBigForMemoryFailsAndLocalOnesFallBackToStreaming)
{
    const auto file = mediatest::writeRampFile (temp.folder.getChildFile ("big.cnt"), 44100.0, 2, 44100);

    // 44100 stereo samples need 176400 bytes: 60 % of 200000 does not hold them.
    manager->setMemoryStatus (std::make_unique<FixedMemory> (200000, 1u << 30));
    EXPECT_FALSE (manager->canLoadInMemory (44100, 2, true));
    EXPECT_TRUE (manager->canLoadInMemory (20000, 2, true));
    // A mono file counts as stereo; more channels count each.
    EXPECT_FALSE (manager->canLoadInMemory (44100, 1, true));
    EXPECT_FALSE (manager->canLoadInMemory (20000, 6, true));

    int status = -1;
    juce::AudioFormatReader* reader = counting.createReaderFor (file.createInputStream().release(), true);
    EXPECT_EQ (manager->createExtendedReader ("remote-track://service/big", reader, status, false, -1.0, 0.0), nullptr);
    EXPECT_EQ (status, 1);
    EXPECT_EQ (reader, nullptr);
    EXPECT_EQ (counting.deletions.load(), 1);

    // A local WAV file that does not fit is streamed instead.
    juce::AudioFormatReader* wav = juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true);
    auto* streamed = manager->createExtendedReader (file.getFullPathName(), wav, status, false, -1.0, 0.0);
    EXPECT_NE (dynamic_cast<velqa::ExtendedStreamedAudioFormatReader*> (streamed), nullptr);
    manager->releaseReader (streamed);

    // Little physical memory refuses as well.
    manager->setMemoryStatus (std::make_unique<FixedMemory> (1ull << 40, 1000));
    EXPECT_FALSE (manager->canLoadInMemory (44100, 2, false));
    manager->setMemoryStatus (std::make_unique<velqa::SystemMemoryStatus>());
}

TEST_F (FormatManagerTest, SegmentsAreKeyedAndReadAsTheirPartOfTheFile)
{
    EXPECT_EQ (MediaFormatManager::makeSegmentKey ("/music/a.wav", 1000.0, 2500.5),
               juce::String ("/music/a.wav?start=") + juce::String (1000.0) + "&lengthInMs=" + juce::String (2500.5));

    const auto file = mediatest::writeRampFile (temp.folder.getChildFile ("segment.wav"), 44100.0, 2, 44100 * 3);

    // Samples 44100 to 88200: the file's sample 44100 is the segment's sample 0.
    auto part = load (file.getFullPathName(), 1000.0, 1000.0, true);
    ASSERT_NE (part.reader, nullptr);
    EXPECT_NE (dynamic_cast<velqa::DecoratedAudioSubsectionReader*> (part.reader), nullptr);
    EXPECT_EQ (part.reader->lengthInSamples, 44100);
    EXPECT_EQ (mediatest::readChannel (*part.reader, 0, 2), (std::vector<int> { mediatest::rampValue (44100), mediatest::rampValue (44101) }));

    // Filed under its segment key, it is shared only with the same segment.
    int status = -1;
    auto* extended = manager->createExtendedReader (file.getFullPathName(), part.reader, status, false, 1000.0, 1000.0);
    ASSERT_NE (extended, nullptr);
    EXPECT_EQ (load (file.getFullPathName(), 1000.0, 1000.0, true).reader, extended);
    auto other = load (file.getFullPathName(), 1000.0, 500.0, true);
    EXPECT_NE (other.reader, extended);
    auto whole = load (file.getFullPathName());
    EXPECT_NE (whole.reader, extended);
    manager->releaseReader (extended);
    manager->releaseReader (extended);
    delete other.reader;
    delete whole.reader;

    // A segment longer than the file plays the whole file.
    auto longer = load (file.getFullPathName(), 1000.0, 60000.0, true);
    ASSERT_NE (longer.reader, nullptr);
    EXPECT_EQ (longer.reader->lengthInSamples, 44100 * 3);
    delete longer.reader;
}

TEST_F (FormatManagerTest, AnUnrestrictedSegmentIsSilenceInTheFilesFormat)
{
    const auto file = mediatest::writeRampFile (temp.folder.getChildFile ("video-audio.wav"), 48000.0, 2, 48000);

    Delivery delivery;
    int status = -1;
    bool silent = false, subsection = true;
    std::int64_t handle = 0;
    manager->createReaderAsync (file.getFullPathName(), status, false, silent, subsection, 0.0, 10000.0, false,
                                Delivery::receive, &delivery, handle);
    EXPECT_TRUE (silent);
    EXPECT_FALSE (subsection);
    zindo::test::runMessageLoopUntil ([&] { return delivery.calls > 0; }, 10000);

    auto* reader = dynamic_cast<velqa::SilentAudioReader*> (delivery.reader);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, 480000);
    bool ok = false;
    EXPECT_EQ (mediatest::readChannel (*reader, 1000, 3, &ok), (std::vector<int> { 0, 0, 0 }));
    EXPECT_TRUE (ok);

    juce::AudioFormatReader* handed = reader;
    auto* extended = manager->createExtendedReader (file.getFullPathName(), handed, status, true, 0.0, 10000.0);
    ASSERT_NE (extended, nullptr);
    EXPECT_EQ (extended->lengthInSamples, 480000);
    manager->releaseReader (extended);
}

TEST_F (FormatManagerTest, AnyPngOpensAsAShortSilentImageTrack)
{
    const auto picture = temp.folder.getChildFile ("cover.png");
    picture.replaceWithText ("not a picture");

    for (bool isVideo : { false, true })
    {
        auto* reader = isVideo ? manager->openFileReader (picture, false) : load (picture.getFullPathName()).reader;
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->getFormatName(), "Image Audio format");
        EXPECT_EQ (reader->lengthInSamples, 1323);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        bool ok = false;
        EXPECT_EQ (mediatest::readChannel (*reader, 0, 2, &ok), (std::vector<int> { 0, 0 }));
        EXPECT_TRUE (ok);
        delete reader;
    }
}

TEST_F (FormatManagerTest, LosslessFormatsDecodeBitIdentical)
{
    const int length = 100000;
    for (const char* extension : { ".wav", ".aiff", ".flac" })
    {
        SCOPED_TRACE (extension);
        const auto file = mediatest::writeRampFile (temp.folder.getChildFile (juce::String ("lossless") + extension), 44100.0, 2, length);
        std::unique_ptr<juce::AudioFormatReader> reader (manager->openFileReader (file, false));
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->lengthInSamples, length);
        const auto values = mediatest::readChannel (*reader, 0, length);
        int mismatches = 0;
        for (int i = 0; i < length; ++i)
            mismatches += values[static_cast<std::size_t> (i)] != mediatest::rampValue (i) ? 1 : 0;
        EXPECT_EQ (mismatches, 0);

        // Through the whole-track copy as well.
        juce::AudioFormatReader* handed = reader.release();
        int status = -1;
        auto* extended = manager->createExtendedReader (file.getFullPathName() + "#copy", handed, status, false, -1.0, 0.0);
        ASSERT_NE (extended, nullptr);
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] {
            bool complete = false;
            extended->getLoadedRange (complete);
            return complete;
        }));
        const auto copied = mediatest::readChannel (*extended, 0, length);
        EXPECT_EQ (copied, values);
        manager->releaseReader (extended);
    }
}

TEST_F (FormatManagerTest, DamagedFilesAreRefusedOrReadWithoutHarm)
{
    juce::Random random (7);
    for (const char* extension : { ".wav", ".aiff", ".flac", ".ogg", ".mp3", ".m4a", ".xyz" })
    {
        const auto good = mediatest::writeRampFile (temp.folder.getChildFile (juce::String ("good") + extension), 44100.0, 2,
                                                    20000);
        juce::MemoryBlock valid;
        good.loadFileAsData (valid);

        juce::MemoryBlock noise (4096);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        juce::MemoryBlock truncated (valid.getData(), valid.getSize() / 3);
        juce::MemoryBlock headerOnly (valid.getData(), std::min<std::size_t> (valid.getSize(), 60));
        juce::MemoryBlock bent (valid);
        for (std::size_t i = 4; i < std::min<std::size_t> (bent.getSize(), 200); i += 7)
            static_cast<char*> (bent.getData())[i] ^= 0x5a;

        int variant = 0;
        const juce::MemoryBlock* variants[] = { &noise, &truncated, &headerOnly, &bent, nullptr };
        for (const auto* bytes : variants)
        {
            const auto file = temp.folder.getChildFile ("damaged" + juce::String (variant++) + extension);
            if (bytes != nullptr)
                file.replaceWithData (bytes->getData(), bytes->getSize());
            else
                file.create();
            SCOPED_TRACE (file.getFileName().toStdString());

            auto delivery = load (file.getFullPathName());
            ASSERT_EQ (delivery.calls, 1);
            if (delivery.reader == nullptr)
            {
                EXPECT_EQ (delivery.status, 2);
                continue;
            }
            EXPECT_EQ (delivery.status, 0);
            int status = -1;
            auto* extended = manager->createExtendedReader (file.getFullPathName(), delivery.reader, status, false, -1.0, 0.0);
            if (extended == nullptr)
                continue;
            zindo::test::runMessageLoopUntil ([&] {
                bool complete = false;
                extended->getLoadedRange (complete);
                return complete;
            });
            mediatest::readChannel (*extended, 0, static_cast<int> (std::min<juce::int64> (extended->lengthInSamples, 100000)));
            manager->releaseReader (extended);
        }
    }
}

TEST_F (FormatManagerTest, APreviewOfARemoteTrackOnADeckSharesItsReader)
{
    const auto wav = mediatest::writeRampFile (temp.folder.getChildFile ("remote-source.wav"), 44100.0, 2, 20000);
    auto* services = remote_media::ServiceManager::getInstance();
    services->setRemoteTrackOpener ([wav] (const juce::String&, bool, int& httpStatus) -> std::unique_ptr<juce::InputStream> {
        httpStatus = 200;
        return wav.createInputStream();
    });

    const juce::String location ("remote-track://service/track-1");
    juce::AudioFormatReader* reader = juce::WavAudioFormat().createReaderFor (wav.createInputStream().release(), true);
    int status = -1;
    auto* onDeck = manager->createExtendedReader (location, reader, status, false, -1.0, 0.0);
    ASSERT_NE (onDeck, nullptr);
    EXPECT_TRUE (onDeck->isInMemory());

    std::int64_t handle = 0;
    auto* preview = manager->createPreviewReaderAsync (location, false, nullptr, nullptr, handle);
    EXPECT_EQ (preview, onDeck);
    manager->releaseReader (preview);
    manager->releaseReader (onDeck);
    services->setRemoteTrackOpener ({});
}

TEST_F (FormatManagerTest, StreamsOpenThroughTheFormatListButNeverAsPictures)
{
    const auto wav = mediatest::writeRampFile (temp.folder.getChildFile ("stream.wav"), 44100.0, 2, 5000);
    std::unique_ptr<juce::AudioFormatReader> reader (
        manager->openStreamReader (wav.getFullPathName(), wav.createInputStream().release(), false));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), "WAV file");
    EXPECT_EQ (reader->lengthInSamples, 5000);

    // Bytes no format reads: nothing, not a silent picture track.
    auto* garbage = new juce::MemoryInputStream ("no audio in here at all", 23, true);
    EXPECT_EQ (manager->openStreamReader ("/music/unknown.png", garbage, false), nullptr);
    EXPECT_EQ (manager->openStreamReader ("/music/none.wav", nullptr, false), nullptr);

    // The previewer's synchronous opening streams.
    auto* streamed = manager->openStreamedFileReader (wav, false);
    EXPECT_NE (dynamic_cast<velqa::ExtendedStreamedAudioFormatReader*> (streamed), nullptr);
    manager->releaseReader (streamed);
}

TEST_F (FormatManagerTest, OggVorbisMatchesTheCommandLineDecoder)
{
    const auto ffmpeg = juce::File ("/usr/bin/ffmpeg");
    if (! ffmpeg.existsAsFile())
        GTEST_SKIP() << "ffmpeg is not installed";

    // A sine (lossy coders keep it well) rather than the ramp.
    const auto file = temp.folder.getChildFile ("tone.ogg");
    {
        auto stream = file.createOutputStream();
        juce::OggVorbisAudioFormat ogg;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            ogg.createWriterFor (stream.release(), 44100.0, 2, 16, {}, ogg.getQualityOptions().size() - 1));
        ASSERT_NE (writer, nullptr);
        juce::AudioBuffer<float> tone (2, 44100);
        for (int i = 0; i < 44100; ++i)
            for (int c = 0; c < 2; ++c)
                tone.setSample (c, i, 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * static_cast<float> (i) / 44100.0f));
        writer->writeFromAudioSampleBuffer (tone, 0, 44100);
    }

    const auto raw = temp.folder.getChildFile ("tone.raw");
    juce::ChildProcess decoder;
    ASSERT_TRUE (decoder.start (juce::StringArray { ffmpeg.getFullPathName(), "-v", "error", "-i", file.getFullPathName(),
                                                    "-f", "s16le", "-ac", "2", "-y", raw.getFullPathName() }));
    ASSERT_TRUE (decoder.waitForProcessToFinish (20000));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (raw.loadFileAsData (bytes));
    const auto* reference = static_cast<const std::int16_t*> (bytes.getData());
    const int frames = static_cast<int> (bytes.getSize() / 4);

    std::unique_ptr<juce::AudioFormatReader> reader (manager->openFileReader (file, false));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, frames);
    const auto ours = mediatest::readChannel (*reader, 0, frames, nullptr, true);
    double signal = 0.0, noise = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const double expected = reference[2 * i];
        signal += expected * expected;
        const double difference = ours[static_cast<std::size_t> (i)] - expected;
        noise += difference * difference;
    }
    EXPECT_GT (10.0 * std::log10 (signal / std::max (noise, 1e-9)), 80.0);
}

} // namespace
