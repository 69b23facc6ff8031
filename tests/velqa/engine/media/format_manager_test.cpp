#include "support/MediaSettingsProvider.h"
#include "MediaTesting.h"

#include "core/AudioFileChunks.h"
#include "remote_media/ServiceManager.h"
#include "support/FakeOnlineService.h"
#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MP3AudioFormatMPG123.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSettings.h"
#include "velqa/engine/media/SilentAudioReader.h"

#include <gtest/gtest.h>

#include <thread>

using velqa::MediaFormatManager;


// The program-wide service manager takes its plug-ins from the test slots.
[[maybe_unused]] const bool fakeServicesInstalled = zindo::test::FakeServiceSlots::install();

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
    const auto wav = mediatest::writeRampFile (temp.folder.getChildFile ("remote.wav"), 44100.0, 2, 1000);
    zindo::test::openRemoteTracksOf ("service", [wav] (const juce::String& location, bool, int& httpStatus) -> std::unique_ptr<juce::InputStream> {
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
    zindo::test::FakeServiceSlots::clear();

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

        // A cancel that waited for the job would wait for ever (the test's timeout shows it).
        manager->cancelReaderRequest (handle);

        zindo::test::runMessageLoopUntil ([&] { return counting.deletions.load() == counting.creations.load(); }, 3000);
        EXPECT_EQ (delivery.calls, 0);
        EXPECT_EQ (counting.deletions.load(), counting.creations.load());
    }
}

TEST_F (FormatManagerTest, WithTheCacheLimitAtZeroALocalFileIsStreamed)
{
    settings::SettingsManager store;
    zindo::test::MediaSettingsProvider provider;
    store.registerProvider (provider);
    manager->followSettings (store);
    EXPECT_EQ (manager->getCachePercent(), 60);

    store.setProperty (velqa::MediaSettings::audioCacheLimit, settings::PropertyValue (0));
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

    store.setProperty (velqa::MediaSettings::audioCacheLimit, settings::PropertyValue (60));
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

TEST_F (FormatManagerTest, HeadersThatWouldRunTheFrameworksReadersAwayAreRefusedUnread)
{
    // An extensible format chunk claiming 7938 channels: JUCE's reader would name them by
    // counting far past the kinds of channel it knows.
    juce::MemoryOutputStream bytes;
    bytes.write ("RIFF", 4);
    bytes.writeInt (4 + 48 + 8 + 64);
    bytes.write ("WAVEfmt ", 8);
    bytes.writeInt (40);
    bytes.writeShort ((short) 0xfffe);
    bytes.writeShort (7938);
    for (int i = 0; i < 36; i += 4)
        bytes.writeInt (i == 12 ? 0x3f : 16);
    bytes.write ("data", 4);
    bytes.writeInt (64);
    for (int i = 0; i < 16; ++i)
        bytes.writeInt (0);
    const auto crafted = temp.folder.getChildFile ("channels.wav");
    ASSERT_TRUE (crafted.replaceWithData (bytes.getData(), bytes.getDataSize()));

    juce::MemoryInputStream stream (bytes.getData(), bytes.getDataSize(), false);
    EXPECT_TRUE (core::hasUnplayableFrames (stream, velqa::MediaFormatManager::maximumChannels));
    juce::WavAudioFormat wav;
    ASSERT_TRUE (stream.setPosition (0));
    EXPECT_FALSE (velqa::MediaFormatManager::mayOpen (wav, stream));
    EXPECT_EQ (stream.getPosition(), 0) << "the check leaves the stream where it was";
    const auto delivery = load (crafted.getFullPathName());
    EXPECT_EQ (delivery.reader, nullptr);
    EXPECT_EQ (delivery.status, 2);

    // Frames of less than a byte (JUCE's readers divide by their size) or of more than 64 bits
    // a sample (its WAV reader then takes the frame's size from the byte rate).
    const auto plainWav = [] (int channels, int bits) {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (4 + 24 + 8 + 16);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short) channels);
        out.writeInt (44100);
        out.writeInt (44100 * channels * bits / 8);
        out.writeShort ((short) (channels * bits / 8));
        out.writeShort ((short) bits);
        out.write ("data", 4);
        out.writeInt (16);
        for (int i = 0; i < 4; ++i)
            out.writeInt (0);
        return out.getMemoryBlock();
    };
    for (const auto& [channels, bits, refused] : { std::tuple (1, 4, true), std::tuple (0, 16, true), std::tuple (2, 16, false),
                                                  std::tuple (32, 32, false), std::tuple (33, 16, true), std::tuple (2, 65, true) })
    {
        const auto block = plainWav (channels, bits);
        juce::MemoryInputStream in (block, false);
        EXPECT_EQ (core::hasUnplayableFrames (in, velqa::MediaFormatManager::maximumChannels), refused) << channels << " x " << bits;
    }

    // An AIFF file whose marker list claims 65535 markers in a chunk of four bytes: JUCE's
    // reader would file each of them, reading on past the file.
    juce::MemoryOutputStream aiff;
    aiff.write ("FORM", 4);
    aiff.writeIntBigEndian (4 + 26 + 12);
    aiff.write ("AIFFCOMM", 8);
    aiff.writeIntBigEndian (18);
    aiff.writeShortBigEndian (1);
    aiff.writeIntBigEndian (0);
    aiff.writeShortBigEndian (16);
    const std::uint8_t rate[10] = { 0x40, 0x0e, 0xac, 0x44 };
    aiff.write (rate, 10);
    aiff.write ("MARK", 4);
    aiff.writeIntBigEndian (4);
    aiff.writeShortBigEndian ((short) 0xffff);
    aiff.writeShortBigEndian (0);
    juce::MemoryInputStream markers (aiff.getData(), aiff.getDataSize(), false);
    EXPECT_TRUE (core::hasAiffListsPastTheirChunks (markers));
    juce::AiffAudioFormat aiffFormat;
    ASSERT_TRUE (markers.setPosition (0));
    EXPECT_FALSE (velqa::MediaFormatManager::mayOpen (aiffFormat, markers));
    // A chunk size past the file's end holds no more than the file.
    juce::MemoryBlock pastTheFile (aiff.getData(), aiff.getDataSize());
    const std::uint8_t hugeSize[4] = { 0x43, 0x4f, 0x4d, 0x54 };
    pastTheFile.copyFrom (hugeSize, 42, 4);
    juce::MemoryInputStream pastStream (pastTheFile, false);
    EXPECT_TRUE (core::hasAiffListsPastTheirChunks (pastStream));

    // A metadata chunk claiming 171 MB in a file of a few hundred bytes: JUCE's reader would
    // allocate and read all of it. A sound chunk cut short is a cut recording, which opens.
    juce::MemoryOutputStream sampler;
    sampler.write ("RIFF", 4);
    sampler.writeInt (100);
    sampler.write ("WAVEsmpl", 8);
    sampler.writeInt (171061876);
    for (int i = 0; i < 9; ++i)
        sampler.writeInt (0);
    juce::MemoryInputStream samplerStream (sampler.getData(), sampler.getDataSize(), false);
    EXPECT_TRUE (core::hasChunkPastTheFile (samplerStream));
    const auto recording = mediatest::writeRampFile (temp.folder.getChildFile ("cut.wav"), 44100.0, 2, 10000);
    juce::MemoryBlock cut;
    ASSERT_TRUE (recording.loadFileAsData (cut));
    cut.setSize (cut.getSize() / 2);
    juce::MemoryInputStream cutStream (cut, false);
    EXPECT_FALSE (core::hasChunkPastTheFile (cutStream));

    // An Apple Loops category chunk, which JUCE's AIFF reader reads past its end, is hidden
    // from it: the file still opens, and only the chunk's name changed.
    const auto loop = mediatest::writeRampFile (temp.folder.getChildFile ("loop.aiff"), 44100.0, 2, 1000);
    juce::MemoryBlock withCategories;
    ASSERT_TRUE (loop.loadFileAsData (withCategories));
    const char cate[] = "cate\0\0\0\x07\0\0\0\0Dru\0";
    withCategories.append (cate, 16);
    auto* form = static_cast<std::uint8_t*> (withCategories.getData());
    const auto formSize = juce::ByteOrder::bigEndianInt (form + 4) + 16;
    for (int i = 0; i < 4; ++i)
        form[4 + i] = (std::uint8_t) (formSize >> (24 - 8 * i));
    auto hidden = core::hideUnusedChunks (std::make_unique<juce::MemoryInputStream> (withCategories, false));
    juce::MemoryBlock seen;
    hidden->readIntoMemoryBlock (seen);
    ASSERT_EQ (seen.getSize(), withCategories.getSize());
    const auto tagAt = withCategories.getSize() - 16;
    EXPECT_EQ (juce::String (static_cast<const char*> (seen.getData()) + tagAt, 4), "    ");
    EXPECT_EQ (std::memcmp (seen.getData(), withCategories.getData(), tagAt), 0);
    const std::unique_ptr<juce::AudioFormatReader> opened (
        manager->readerForStream (std::make_unique<juce::MemoryInputStream> (withCategories, false)));
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (opened->lengthInSamples, 1000);

    // An extensible format whose channel mask has its "any speaker" bit set, which JUCE's WAV
    // reader takes for a negative number: the bit is cleared on the way, the file opens.
    juce::MemoryOutputStream anySpeaker;
    anySpeaker.write ("RIFF", 4);
    anySpeaker.writeInt (4 + 48 + 8 + 4000);
    anySpeaker.write ("WAVEfmt ", 8);
    anySpeaker.writeInt (40);
    anySpeaker.writeShort ((short) 0xfffe);
    anySpeaker.writeShort (2);
    anySpeaker.writeInt (44100);
    anySpeaker.writeInt (44100 * 4);
    anySpeaker.writeShort (4);
    anySpeaker.writeShort (16);
    anySpeaker.writeShort (22);
    anySpeaker.writeShort (16);
    anySpeaker.writeInt ((int) 0x80000003u);
    const std::uint8_t pcm[16] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
    anySpeaker.write (pcm, 16);
    anySpeaker.write ("data", 4);
    anySpeaker.writeInt (4000);
    anySpeaker.writeRepeatedByte (0, 4000);
    juce::MemoryBlock anySpeakerSeen;
    core::hideUnusedChunks (std::make_unique<juce::MemoryInputStream> (anySpeaker.getData(), anySpeaker.getDataSize(), false))
        ->readIntoMemoryBlock (anySpeakerSeen);
    EXPECT_EQ (static_cast<const std::uint8_t*> (anySpeakerSeen.getData())[43], 0u) << "the mask's top byte";
    EXPECT_EQ (std::memcmp (anySpeakerSeen.getData(), anySpeaker.getData(), 43), 0);
    const std::unique_ptr<juce::AudioFormatReader> anySpeakerReader (
        manager->readerForStream (std::make_unique<juce::MemoryInputStream> (anySpeaker.getData(), anySpeaker.getDataSize(), true)));
    ASSERT_NE (anySpeakerReader, nullptr);
    EXPECT_EQ (anySpeakerReader->numChannels, 2u);
    EXPECT_EQ (anySpeakerReader->lengthInSamples, 1000);

    // A plain stereo file is counted and opens.
    const auto good = mediatest::writeRampFile (temp.folder.getChildFile ("stereo.wav"), 44100.0, 2, 1000);
    juce::FileInputStream goodStream (good);
    EXPECT_FALSE (core::hasUnplayableFrames (goodStream, velqa::MediaFormatManager::maximumChannels));
    const auto goodAiff = mediatest::writeRampFile (temp.folder.getChildFile ("stereo.aiff"), 44100.0, 2, 1000);
    juce::FileInputStream goodAiffStream (goodAiff);
    EXPECT_TRUE (velqa::MediaFormatManager::mayOpen (aiffFormat, goodAiffStream));
}

TEST_F (FormatManagerTest, APreviewOfARemoteTrackOnADeckSharesItsReader)
{
    const auto wav = mediatest::writeRampFile (temp.folder.getChildFile ("remote-source.wav"), 44100.0, 2, 20000);
    zindo::test::openRemoteTracksOf ("service", [wav] (const juce::String&, bool, int& httpStatus) -> std::unique_ptr<juce::InputStream> {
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
    zindo::test::FakeServiceSlots::clear();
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

namespace
{
using velqa::MediaFormatManager;

TEST_F (FormatManagerTest, AFileIsReadAsWhatItsBytesAnnounceWhateverItsName)
{
    const int length = 20000;
    for (const char* real : { ".wav", ".flac", ".aiff" })
    {
        SCOPED_TRACE (real);
        const auto made = mediatest::writeRampFile (temp.folder.getChildFile (juce::String ("named") + real), 44100.0, 2, length);
        const auto misnamed = temp.folder.getChildFile (juce::String ("really") + juce::String (real).substring (1) + ".mp3");
        ASSERT_TRUE (made.copyFileTo (misnamed));
        std::unique_ptr<juce::AudioFormatReader> reader (manager->openFileReader (misnamed, false));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, length);
        EXPECT_EQ (mediatest::readChannel (*reader, 0, 100), mediatest::readChannel (*reader, 0, 100));
        const auto values = mediatest::readChannel (*reader, 0, length);
        int mismatches = 0;
        for (int i = 0; i < length; ++i)
            mismatches += values[static_cast<std::size_t> (i)] != mediatest::rampValue (i) ? 1 : 0;
        EXPECT_EQ (mismatches, 0);
    }
}

TEST_F (FormatManagerTest, AnUncompressedFileLastsNoLongerThanItsBytes)
{
    const int length = 90000;
    const auto good = mediatest::writeRampFile (temp.folder.getChildFile ("whole.wav"), 44100.0, 2, length);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (good.loadFileAsData (bytes));

    // Cut off after a third of its data: it ends where its data ends.
    const auto cut = temp.folder.getChildFile ("cut.wav");
    cut.replaceWithData (bytes.getData(), 44 + (bytes.getSize() - 44) / 3);
    {
        std::unique_ptr<juce::AudioFormatReader> reader (manager->openFileReader (cut, false));
        ASSERT_NE (reader, nullptr);
        // A few frames of the header's own chunks may count as data: no more.
        EXPECT_NEAR (static_cast<double> (reader->lengthInSamples), length / 3, 32.0);
    }

    // A data size of 2^31 frames written over a short file.
    juce::MemoryBlock claiming (bytes);
    auto* header = static_cast<std::uint8_t*> (claiming.getData());
    std::size_t data = 12;
    while (data + 8 < 512 && std::memcmp (header + data, "data", 4) != 0)
        ++data;
    ASSERT_LT (data + 8, 512u);
    const std::uint32_t huge = 0xfffffff0u;
    for (int i = 0; i < 4; ++i)
        header[4 + i] = header[data + 4 + i] = static_cast<std::uint8_t> (huge >> (8 * i));
    const auto overclaiming = temp.folder.getChildFile ("claims.wav");
    overclaiming.replaceWithData (claiming.getData(), claiming.getSize());
    {
        std::unique_ptr<juce::AudioFormatReader> reader (manager->openFileReader (overclaiming, false));
        ASSERT_NE (reader, nullptr);
        EXPECT_NEAR (static_cast<double> (reader->lengthInSamples), length, 32.0);
    }

    // The header alone holds no audio: the file is refused, not played as minutes of silence.
    const auto headerOnly = temp.folder.getChildFile ("header.wav");
    headerOnly.replaceWithData (claiming.getData(), data + 8);
    const auto delivery = load (headerOnly.getFullPathName());
    EXPECT_EQ (delivery.reader, nullptr);
    EXPECT_EQ (delivery.status, 2);
}

TEST_F (FormatManagerTest, ACutOffFlacLastsAsFarAsItsFramesDecode)
{
    const int length = 90000;
    const auto whole = mediatest::writeRampFile (temp.folder.getChildFile ("whole.flac"), 44100.0, 2, length);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (whole.loadFileAsData (bytes));
    {
        std::unique_ptr<juce::AudioFormatReader> reader (manager->openFileReader (whole, false));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, length) << "a whole file keeps its length";
    }

    const auto cut = temp.folder.getChildFile ("cut.flac");
    cut.replaceWithData (bytes.getData(), bytes.getSize() / 3);
    std::unique_ptr<juce::AudioFormatReader> reader (manager->openFileReader (cut, false));
    ASSERT_NE (reader, nullptr);
    const auto kept = static_cast<int> (reader->lengthInSamples);
    EXPECT_GT (kept, length / 5);
    EXPECT_LT (kept, length / 2);
    // What is left is the track, to its last sample: no silence stands in for the lost part.
    const auto values = mediatest::readChannel (*reader, 0, kept);
    int mismatches = 0;
    for (int i = 0; i < kept; ++i)
        mismatches += values[static_cast<std::size_t> (i)] != mediatest::rampValue (i) ? 1 : 0;
    EXPECT_EQ (mismatches, 0);
}

TEST_F (FormatManagerTest, AnMp3WithADamagedStretchPlaysOnAfterIt)
{
    const auto ffmpeg = juce::File ("/usr/bin/ffmpeg");
    if (! ffmpeg.existsAsFile())
        GTEST_SKIP() << "ffmpeg is not installed";

    const auto file = temp.folder.getChildFile ("damaged.mp3");
    juce::ChildProcess encoder;
    ASSERT_TRUE (encoder.start (juce::StringArray { ffmpeg.getFullPathName(), "-v", "error", "-f", "lavfi", "-i",
                                                    "sine=frequency=440:sample_rate=44100:duration=30", "-ac", "2",
                                                    "-b:a", "192k", "-y", file.getFullPathName() }));
    ASSERT_TRUE (encoder.waitForProcessToFinish (30000));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    ASSERT_GT (bytes.getSize(), 600000u);

    // From the middle on, 40 kB (a second and a half) lost to zeros, then 8 kB of garbage, as
    // a broken copy leaves them.
    auto* middle = static_cast<char*> (bytes.getData()) + bytes.getSize() / 2;
    std::memset (middle, 0, 40000);
    juce::Random random (11);
    random.fillBitsRandomly (middle + 40000, 8000);
    file.replaceWithData (bytes.getData(), bytes.getSize());

    velqa::MP3AudioFormatMPG123 mp3;
    std::unique_ptr<juce::AudioFormatReader> reader (mp3.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    const auto length = static_cast<int> (reader->lengthInSamples);
    EXPECT_GT (length, 27 * 44100);
    // Read the way the loading thread reads, front to back in chunks.
    juce::AudioBuffer<float> all (2, length);
    for (int at = 0; at < length; at += 65536)
        reader->read (&all, at, std::min (65536, length - at), at, true, true);
    const int lastSeconds = 8 * 44100;
    const double before = all.getRMSLevel (0, 44100, lastSeconds);
    const double after = all.getRMSLevel (0, length - lastSeconds - 44100, lastSeconds);
    EXPECT_GT (before, 0.03);
    EXPECT_NEAR (after, before, 0.1 * before) << "the track goes on after the damage";
}
} // namespace
