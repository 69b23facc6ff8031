// Recordings that survive a crash: a child process records and is killed (SIGKILL) mid-way;
// the file must then read, with sox and with the program's own readers, up to the last few
// seconds. And formats that cannot grow a file any further: the recording goes on in a next one.

#include "rec/RecorderThread.h"
#include "core/ProgramFile.h"
#include "rec/RecordingFormats.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

constexpr int masterMix = 4;
constexpr int pairMix = 2;
constexpr double rate = 44100.0;
constexpr const char* folderVariable = "ZINDO_TEST_CRASH_FOLDER";
constexpr const char* formatVariable = "ZINDO_TEST_CRASH_FORMAT";

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-crash-" + juce::Uuid().toString()) };
};

std::unique_ptr<juce::AudioFormat> formatNamed (const juce::String& name, juce::uint64 aiffLimit = rec::RecordingAiffFormat::defaultMaximumAudioBytes)
{
    if (name == "aiff")
        return std::make_unique<rec::RecordingAiffFormat> (aiffLimit);

    return std::make_unique<juce::WavAudioFormat>();
}

/** The twelve recorder channels with a ramp on the master mix that goes on from block to block:
    sample k is (k mod 32768) / 32768, so every recorded sample tells where it belongs. */
struct RampSource
{
    juce::AudioBuffer<float> block { 12, 512 };
    juce::int64 next = 0;

    void pushTo (rec::RecorderCallback& callback)
    {
        block.clear();

        for (int i = 0; i < block.getNumSamples(); ++i, ++next)
            for (int side = 0; side < 2; ++side)
                block.setSample (2 * pairMix + side, i, static_cast<float> (next % 32768) / 32768.0f);

        callback.audioDeviceIOCallbackWithContext (block.getArrayOfReadPointers(), 12, nullptr, 0, block.getNumSamples(), {});
    }
};

struct ReadBack
{
    juce::int64 length = -1;
    bool rampHolds = false;
};

/** Reads the whole file with JUCE's readers, which the program's format manager uses for WAV and
    AIFF, and checks the ramp. */
ReadBack readWithTheProgram (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ReadBack result;

    if (reader == nullptr)
        return result;

    result.length = reader->lengthInSamples;
    juce::AudioBuffer<float> samples (2, static_cast<int> (juce::jmax<juce::int64> (1, result.length)));
    reader->read (&samples, 0, static_cast<int> (result.length), 0, true, true);
    result.rampHolds = result.length > 0;

    for (int i = 0; i < static_cast<int> (result.length) && result.rampHolds; ++i)
    {
        const auto expected = static_cast<int> (std::lrint ((i % 32768) / 32768.0 * 32767.0));
        result.rampHolds = std::abs (static_cast<int> (std::lrint (samples.getSample (0, i) * 32768.0f)) - expected) <= 1;
    }

    return result;
}

/** What sox says: the number of samples, or -1 when it cannot read the file. */
juce::int64 samplesBySox (const juce::File& file)
{
    juce::ChildProcess sox;

    if (! sox.start (juce::StringArray { "soxi", "-s", file.getFullPathName() }))
        return -1;

    const auto text = sox.readAllProcessOutput().trim();
    return sox.getExitCode() == 0 && text.containsOnly ("0123456789") && text.isNotEmpty() ? text.getLargeIntValue() : -1;
}

juce::File progressFile (const juce::File& folder)
{
    return folder.getChildFile ("progress");
}

} // namespace

// The child: records the ramp at several times real time until it is killed. Runs only when
// the parent test starts this executable with the folder and format in its environment.
TEST (RecordingCrashChild, RecordsUntilKilled)
{
    const char* folderText = std::getenv (folderVariable);

    if (folderText == nullptr)
        GTEST_SKIP() << "started by RecordingCrash only";

    const juce::File folder (folderText);
    rec::RecorderThread thread;
    thread.setBaseFolder (folder);
    thread.setNamingPattern ("take");
    thread.setFreeSpaceQuery ([] (const juce::File&) { return juce::int64 (1) << 40; });
    thread.setSampleRate (rate);
    thread.setRecordChannels (0xfffu);
    rec::RecorderCallback callback { thread };
    callback.prepare (rate);

    ASSERT_TRUE (thread.startWriting (formatNamed (std::getenv (formatVariable)), masterMix));
    thread.beginTaking();
    thread.start();

    RampSource source;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);

    while (std::chrono::steady_clock::now() < deadline)
    {
        for (int i = 0; i < 8; ++i)
            source.pushTo (callback);

        progressFile (folder).replaceWithText (juce::String (thread.getRecordedSamples()));
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

class RecordingCrash : public ::testing::TestWithParam<const char*>
{
};

TEST_P (RecordingCrash, AKilledRecordingReadsWithSoxAndTheProgramUpToItsLastSeconds)
{
    const juce::String formatName (GetParam());
    TempFolder temp;

    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        environment.emplace_back (*variable);
    environment.push_back (std::string (folderVariable) + "=" + temp.folder.getFullPathName().toStdString());
    environment.push_back (std::string (formatVariable) + "=" + formatName.toStdString());
    std::vector<char*> envp;
    for (auto& text : environment)
        envp.push_back (text.data());
    envp.push_back (nullptr);

    const auto executable = core::getProgramFile().getFullPathName().toStdString();
    std::string filter = "--gtest_filter=RecordingCrashChild.RecordsUntilKilled";
    char* argv[] = { const_cast<char*> (executable.c_str()), filter.data(), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    ASSERT_EQ (posix_spawn (&child, executable.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy (&actions);

    // Killed once ten seconds of audio went through the recording thread.
    const auto target = static_cast<juce::int64> (10 * rate);
    zindo::test::waitUntil ([&] { return progressFile (temp.folder).loadFileAsString().getLargeIntValue() >= target; }, 30000);
    const auto recorded = progressFile (temp.folder).loadFileAsString().getLargeIntValue();
    ::kill (child, SIGKILL);
    int status = 0;
    ::waitpid (child, &status, 0);
    ASSERT_GE (recorded, target) << "the child did not record";

    const auto file = temp.folder.getChildFile (formatName == "aiff" ? "take Master Mix.aiff" : "take Master Mix.wav");
    ASSERT_TRUE (file.existsAsFile());

    // At most the header interval, a recording block and the writing thread's pause are lost.
    const auto lostAtMost = static_cast<juce::int64> ((rec::RecorderThread::headerRefreshSeconds + 1.0) * rate)
                          + rec::RecorderThread::blockSize;
    const auto bySox = samplesBySox (file);
    EXPECT_GE (bySox, recorded - lostAtMost) << formatName;

    const auto byProgram = readWithTheProgram (file);
    EXPECT_GE (byProgram.length, recorded - lostAtMost) << formatName;
    EXPECT_EQ (byProgram.length, bySox) << "both read the length the header gives";
    EXPECT_TRUE (byProgram.rampHolds) << "every sample the header counts is the recorded one";
}

INSTANTIATE_TEST_SUITE_P (WavAndAiff, RecordingCrash, ::testing::Values ("wav", "aiff"));

TEST (RecordingLimits, AnAiffFileAtItsSizeLimitGoesOnInANextFileWithoutLosingASample)
{
    TempFolder temp;
    rec::RecorderThread thread;
    thread.setBaseFolder (temp.folder);
    thread.setNamingPattern ("take");
    thread.setFreeSpaceQuery ([] (const juce::File&) { return juce::int64 (1) << 40; });
    thread.setRecordChannels (0xfffu);
    rec::RecorderCallback callback { thread };
    callback.prepare (rate);

    // A limit of 40000 frames (4 bytes each) stands for AIFF's 4 GiB.
    ASSERT_TRUE (thread.startWriting (formatNamed ("aiff", 160000u), masterMix));
    thread.beginTaking();

    RampSource source;
    for (int i = 0; i < 200; ++i)   // 102400 frames: two full files and a third
        source.pushTo (callback);
    thread.stopAndDrain();

    const auto continuations = thread.getContinuations();
    const auto lastFile = juce::File (thread.getFilePaths()[pairMix]);
    thread.closeAllOutputs();

    ASSERT_EQ (continuations.size(), 2u);
    EXPECT_EQ (juce::File (continuations[0].full).getFileName(), "take Master Mix.aiff");
    EXPECT_EQ (juce::File (continuations[0].next).getFileName(), "take Master Mix (2).aiff");
    EXPECT_EQ (continuations[1].next, lastFile.getFullPathName());
    EXPECT_EQ (lastFile.getFileName(), "take Master Mix (3).aiff");
    EXPECT_TRUE (thread.getFailedFiles().isEmpty());

    juce::int64 total = 0;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto& path : { continuations[0].full, continuations[1].full, lastFile.getFullPathName() })
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (path)));
        ASSERT_NE (reader, nullptr) << path;
        EXPECT_LE (reader->lengthInSamples * 4, 160000) << path;
        EXPECT_EQ (reader->sampleRate, rate) << path;
        EXPECT_EQ (reader->numChannels, 2u) << path;
        EXPECT_EQ (samplesBySox (juce::File (path)), reader->lengthInSamples) << path;

        // Each file starts where the one before ended.
        juce::AudioBuffer<float> firstSample (2, 1);
        reader->read (&firstSample, 0, 1, 0, true, true);
        EXPECT_NEAR (firstSample.getSample (0, 0) * 32768.0f, static_cast<float> (total % 32768) * 32767.0f / 32768.0f, 1.0f) << path;
        total += reader->lengthInSamples;
    }

    EXPECT_EQ (total, 200 * 512);
}

namespace
{
/** What a CountingStream saw; it outlives the stream, which the writer deletes. */
struct Seen
{
    std::array<char, 64> head {};
    juce::int64 size = 0;
};

/** A seekable stream that keeps only its first bytes and counts the rest: a file of any size
    without the disk. */
class CountingStream : public juce::OutputStream
{
public:
    explicit CountingStream (Seen& target) : seen (target) {}

    void flush() override {}
    bool setPosition (juce::int64 newPosition) override { position = newPosition; return true; }
    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t numBytes) override
    {
        const auto* bytes = static_cast<const char*> (data);
        for (size_t i = 0; i < numBytes && position + static_cast<juce::int64> (i) < static_cast<juce::int64> (seen.head.size()); ++i)
            seen.head[static_cast<size_t> (position) + i] = bytes[i];
        position += static_cast<juce::int64> (numBytes);
        seen.size = juce::jmax (seen.size, position);
        return true;
    }

private:
    Seen& seen;
    juce::int64 position = 0;
};
} // namespace

TEST (RecordingLimits, AWavRecordingPastFourGibibytesBecomesRf64AndKeepsEverySample)
{
    Seen seen;
    auto* stream = new CountingStream (seen);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream, rate, 2, 16, {}, 0));
    ASSERT_NE (writer, nullptr);

    std::vector<int> words (1 << 16, 0x12340000);
    const int* channels[3] = { words.data(), words.data(), nullptr };
    const juce::int64 frames = (juce::int64 (1) << 30) + 4096;   // 4 GiB of 16-bit stereo and a little more

    for (juce::int64 written = 0; written < frames;)
    {
        const auto n = static_cast<int> (juce::jmin<juce::int64> (static_cast<juce::int64> (words.size()), frames - written));
        ASSERT_TRUE (writer->write (channels, n));
        written += n;
    }

    writer.reset();   // the header is written at the end

    EXPECT_EQ (juce::String (seen.head.data(), 4), "RF64");
    EXPECT_EQ (juce::String (seen.head.data() + 12, 4), "ds64");
    EXPECT_GT (seen.size, frames * 4);
}
