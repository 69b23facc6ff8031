#include "EngineSettings.h"

#include "rec/RecordingFormats.h"
#include "stuff/Command.h"
#include "stuff/NodeCommandProvider.h"
#include "trace/Traces.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/engine/main/Recorder.h"
#include "velqa/ui/desk/SessionComponent.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>

#include <sys/resource.h>

using velqa::Recorder;

namespace
{

enum Bits { channelA = 1, masterMix = 4 };

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-collection-" + juce::Uuid().toString()) };
};

/** The open collection as the recorder sees it: it keeps the history commands it receives, the
    tracks the add command created and the ids stored in the history record. */
struct FakeCollection : velqa::RecorderCollection
{
    void newHistory (bool recordingSession) override { calls.add (recordingSession ? "new recording history" : "new history"); }
    void endHistory() override { calls.add ("end history"); }
    stuff::Uri getCurrentHistoryList() override { return stuff::Uri ("history://sessions/7"); }
    stuff::Uri getCollectionNode() override { return stuff::Uri ("collection://tracks/"); }

    juce::String markRecorded (lube::Id track, const juce::String& session) override
    {
        marked.add (juce::String (static_cast<juce::int64> (track.getValue())) + " " + session);
        return paths[track.getValue()];
    }

    void storeRecordedTracks (const stuff::Uri& history, const velqa::RecordedTracks& tracks) override
    {
        storedIn = history.toString();
        stored = tracks;
        ++stores;
    }

    juce::StringArray calls, marked;
    std::map<std::uint64_t, juce::String> paths;
    juce::String storedIn;
    velqa::RecordedTracks stored;
    int stores = 0;
};

/** The collection's add-files command: every file becomes a track numbered from 1. */
struct AddFiles : stuff::MoveCommand
{
    AddFiles (FakeCollection& c, juce::StringArray files) : collection (c), arguments (std::move (files)) {}
    juce::String getName() const override { return "Add files"; }

    std::unique_ptr<lube::CommandResult> execute() override
    {
        for (const auto& file : arguments)
        {
            const auto id = static_cast<std::uint64_t> (collection.paths.size() + 1);
            collection.paths[id] = file;
            targetIds.add (lube::Id (id));
        }

        return nullptr;
    }

    FakeCollection& collection;
    juce::StringArray arguments;
};

struct AddFilesProvider : stuff::NodeCommandProvider
{
    explicit AddFilesProvider (FakeCollection& c) : collection (c) {}

    std::unique_ptr<stuff::Command> createCommand (const stuff::Uri& node, const juce::StringArray& arguments) override
    {
        nodes.add (node.toString());
        requests.add (arguments.joinIntoString (";"));
        return std::make_unique<AddFiles> (collection, arguments);
    }

    FakeCollection& collection;
    juce::StringArray nodes, requests;
};

struct TraceLines : trace::Trace
{
    TraceLines() { trace::addTrace (this); }
    ~TraceLines() override { trace::removeTrace (this); }
    void write (const trace::TraceEntry& entry) override
    {
        const juce::ScopedLock sl (lock);
        lines.add (entry.message);
    }
    juce::CriticalSection lock;
    juce::StringArray lines;
};

struct StateLog : velqa::RecorderListener
{
    void recorderStateChanged (const velqa::RecorderState& state) override { last = state; ++states; }
    void recordPathChanged (const juce::String& path) override { folder = path; }
    void namingPatternChanged (const juce::String& p) override { pattern = p; }
    void recordingFilesChanged (const juce::String& f) override
    {
        announced = f;
        auto written = juce::StringArray::fromTokens (f, ";", {});
        written.removeEmptyStrings();
        files = written.joinIntoString (";");
    }

    velqa::RecorderState last;
    int states = 0;
    // As told (one item per writer), and the files written.
    juce::String folder, pattern, announced, files;
};

struct RecorderTest : ::testing::Test
{
    RecorderTest()
    {
        recorder = std::make_unique<Recorder> (settings.store, data.folder);
        recorder->setCollection (&collection);
        recorder->getAudioCallback().prepare (44100.0);
        recorder->addListener (&log);
    }

    ~RecorderTest() override
    {
        recorder.reset();
        stuff::setNodeCommandProvider (nullptr);
    }

    /** One second of the mix at a quarter of full scale, deck A at half. */
    void play (int blocks = 1)
    {
        juce::AudioBuffer<float> channels (12, 44100);
        channels.clear();
        for (int ch : { 0, 1 })
            juce::FloatVectorOperations::fill (channels.getWritePointer (ch), 0.5f, 44100);
        for (int ch : { 4, 5 })
            juce::FloatVectorOperations::fill (channels.getWritePointer (ch), 0.25f, 44100);
        for (int i = 0; i < blocks; ++i)
            recorder->getAudioCallback().audioDeviceIOCallbackWithContext (channels.getArrayOfReadPointers(), 12, nullptr, 0, 44100, {});
    }

    int setting (unsigned int key) { return settings.getInt (key); }

    /** Stops and waits until the recording thread completed the files, as the program's
        shutdown does. */
    void stop()
    {
        recorder->stopRecording();
        recorder->waitUntilStopped();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    TempFolder data;
    zindo::test::EngineStore settings;
    velqa::SessionDecks desk;
    FakeCollection collection;
    StateLog log;
    std::unique_ptr<Recorder> recorder;
};

TEST_F (RecorderTest, ByDefaultOnlyTheMasterMixIsRecordedAsWavIntoRecordings)
{
    EXPECT_EQ (log.folder, data.folder.getChildFile ("Recordings").getFullPathName());
    EXPECT_EQ (log.pattern, "%Y %m %D - ");

    ASSERT_TRUE (recorder->startRecording());
    EXPECT_TRUE (log.last.recording);
    EXPECT_EQ (log.last.inputs, masterMix);
    const juce::File mix (log.files);
    EXPECT_EQ (mix.getParentDirectory(), data.folder.getChildFile ("Recordings"));
    EXPECT_TRUE (mix.getFileName().endsWith (" - Master Mix.wav")) << log.files;
    // One item per writer, the master mix third (where the video plug-in takes its audio file).
    EXPECT_EQ (log.announced, ";;" + mix.getFullPathName() + ";;;");

    play (2);
    EXPECT_EQ (recorder->getRecordedSeconds(), 2);
    stop();
    EXPECT_FALSE (log.last.recording);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (mix.loadFileAsData (bytes));
    EXPECT_EQ (juce::String (static_cast<const char*> (bytes.getData()), 4), "RIFF");
    EXPECT_EQ (juce::String (static_cast<const char*> (bytes.getData()) + 8, 4), "WAVE");
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::MemoryInputStream (bytes, false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 2 * 44100);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (data.folder.getChildFile ("Recordings").getNumberOfChildFiles (juce::File::findFiles), 1);

    // Without a node command provider nothing is imported; the history still turned over.
    EXPECT_EQ (collection.calls.joinIntoString (", "), "new recording history, end history, new history");
    EXPECT_EQ (collection.stores, 0);
    EXPECT_EQ (recorder->getSessionHistory().toString(), "history://sessions/7");

    const auto elsewhere = data.folder.getChildFile ("elsewhere");
    settings.set (Recorder::recBasePath, elsewhere.getFullPathName());
    settings.set (Recorder::recNamingPattern, juce::String ("%H"));
    EXPECT_EQ (log.folder, elsewhere.getFullPathName());
    EXPECT_EQ (log.pattern, "%H");
    settings.set (Recorder::recBasePath, juce::String ("relative/folder"));
    EXPECT_EQ (log.folder, data.folder.getChildFile ("Recordings").getFullPathName()) << "only a full path is taken";
}

TEST_F (RecorderTest, AutoStartRecordsAtOnceWhenARecordedDeckPlaysAndOtherwiseArms)
{
    settings.set (Recorder::recAutoStart, true);
    settings.set (Recorder::recInput, channelA | masterMix);

    ASSERT_FALSE (recorder->startRecording());
    EXPECT_TRUE (recorder->isArmed());
    EXPECT_TRUE (log.last.armed);
    EXPECT_FALSE (log.last.recording);

    velqa::getPlayer (1)->setBusy (true);
    recorder->playbackStateChanged (velqa::getPlayer (1), 1, true);
    EXPECT_TRUE (log.last.armed) << "a paused deck is no trigger";
    recorder->playbackStateChanged (velqa::getPlayer (1), 0, true);
    EXPECT_TRUE (log.last.recording) << "deck B plays on the recorded master mix";
    stop();

    velqa::getPlayer (1)->setBusy (false);
    velqa::getPlayer (0)->setBusy (true);
    recorder->setChannelExternal ("A", true);
    recorder->setChannelExternal ("B", false);
    settings.set (Recorder::recInput, channelA);
    EXPECT_FALSE (recorder->startRecording()) << "deck A is switched to an external input";
    EXPECT_TRUE (log.last.armed);

    // Switched back to the deck, which plays: the recording starts.
    recorder->setChannelExternal ("A", false);
    EXPECT_FALSE (log.last.armed);
    EXPECT_TRUE (log.last.recording);
    stop();

    EXPECT_TRUE (recorder->startRecording());
    EXPECT_FALSE (log.last.armed);
    EXPECT_TRUE (log.last.recording);
    stop();
}

TEST_F (RecorderTest, AFormatImposedByAPlugInSwitchesToOggVorbisAndGivesBackTheUsersChoice)
{
    settings.set (Recorder::recInput, channelA);
    settings.set (Recorder::recAudioFormat, 3);
    settings.set (Recorder::recQuality, 6);

    settings.set (Recorder::recAudioFormatIsEnabledToUser, false);
    EXPECT_EQ (setting (Recorder::recAudioFormat), 2);
    EXPECT_EQ (setting (Recorder::recQuality), 3);
    EXPECT_EQ (recorder->getRecordingThread().getQuality(), 3);
    EXPECT_EQ (setting (Recorder::recInput), channelA | masterMix);
    EXPECT_NE (dynamic_cast<juce::OggVorbisAudioFormat*> (recorder->getRecordingThread().getFormat()), nullptr);

    ASSERT_TRUE (recorder->startRecording());
    EXPECT_TRUE (log.files.contains (".ogg"));
    stop();

    settings.set (Recorder::recAudioFormatIsEnabledToUser, true);
    EXPECT_EQ (setting (Recorder::recInput), channelA);
    EXPECT_EQ (setting (Recorder::recAudioFormat), 3);
    EXPECT_EQ (setting (Recorder::recQuality), 6);
    EXPECT_EQ (recorder->getRecordingThread().getQuality(), 6);
    EXPECT_NE (dynamic_cast<juce::FlacAudioFormat*> (recorder->getRecordingThread().getFormat()), nullptr);
}

TEST_F (RecorderTest, ImportedFilesAreLinkedToTheHistoryByTheirNames)
{
    core::Ref<AddFilesProvider> provider (new AddFilesProvider (collection));
    stuff::setNodeCommandProvider (provider.get());
    TraceLines traces;

    recorder->importRecordedFiles ("/r/x Aux Input.wav;/r/y.webm;/r/z Channel A.webm;/r/mix.wav;/r/Channel D.wav");

    EXPECT_TRUE (traces.lines.contains ("EOC: End Of Record."));
    EXPECT_EQ (provider->nodes.joinIntoString (","), "collection://tracks/");
    EXPECT_EQ (collection.stores, 1);
    EXPECT_EQ (collection.stored.aux.getValue(), 1u);
    EXPECT_EQ (collection.stored.video.getValue(), 2u);
    EXPECT_EQ (collection.stored.channelA.getValue(), 3u);
    EXPECT_EQ (collection.stored.mix.getValue(), 5u) << "the last unsuffixed file wins the mix slot";
    EXPECT_TRUE (collection.stored.channelB.isInvalid());
    EXPECT_EQ (collection.marked.size(), 5);
}

TEST_F (RecorderTest, ANewRecordingOfTheMixAloneReportsAndImportsOnlyTheNewFile)
{
    core::Ref<AddFilesProvider> provider (new AddFilesProvider (collection));
    stuff::setNodeCommandProvider (provider.get());

    settings.set (Recorder::recInput, channelA | masterMix);
    settings.set (Recorder::recNamingPattern, juce::String ("set"));
    ASSERT_TRUE (recorder->startRecording());
    play();
    stop();
    ASSERT_EQ (provider->requests.size(), 1);
    EXPECT_EQ (juce::StringArray::fromTokens (provider->requests[0], ";", {}).size(), 2);

    settings.set (Recorder::recInput, masterMix);
    ASSERT_TRUE (recorder->startRecording());
    const auto newMix = data.folder.getChildFile ("Recordings/set Master Mix (2).wav").getFullPathName();
    EXPECT_EQ (log.files, newMix);
    play();
    stop();

    ASSERT_EQ (provider->requests.size(), 2);
    EXPECT_EQ (provider->requests[1], newMix);
    EXPECT_EQ (collection.stored.mix.getValue(), 3u);
    EXPECT_TRUE (collection.stored.channelA.isInvalid());
}

TEST_F (RecorderTest, AFileAtItsFormatsSizeLimitGoesOnInANextFileThatIsToldAndImportedWithIt)
{
    core::Ref<AddFilesProvider> provider (new AddFilesProvider (collection));
    stuff::setNodeCommandProvider (provider.get());
    juce::StringArray notices;
    recorder->setNoticePresenter ([&] (const juce::String& text) { notices.add (text); });

    // AIFF, with a limit of half a second of the mix standing for its 4 GiB; two seconds fit
    // the recorder's ring whatever the recording thread has taken yet. How many files that
    // makes depends on the blocks the thread takes; every one holds at most the limit.
    constexpr juce::uint32 limit = 44100u * 2u;
    settings.set (Recorder::recAudioFormat, 1);
    settings.set (Recorder::recNamingPattern, juce::String ("set"));
    recorder->getRecordingThread().setFormat (std::make_unique<rec::RecordingAiffFormat> (limit));
    ASSERT_TRUE (recorder->startRecording());
    play (2);

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return notices.size() >= 2; }, 5000)) << notices.joinIntoString ("|");
    EXPECT_TRUE (notices[0].contains ("\"set Master Mix.aiff\"")) << notices[0];
    EXPECT_TRUE (notices[0].contains ("goes on in \"set Master Mix (2).aiff\"")) << notices[0];
    EXPECT_TRUE (log.files.endsWith (")" ".aiff")) << "listeners hear of the file now written: " << log.files;
    EXPECT_TRUE (log.last.recording) << "the recording itself goes on";
    stop();
    zindo::test::runMessageLoopFor (50);

    ASSERT_EQ (provider->requests.size(), 1);
    const auto imported = juce::StringArray::fromTokens (provider->requests[0], ";", {});
    ASSERT_GE (imported.size(), 3) << provider->requests[0];
    EXPECT_EQ (notices.size(), imported.size() - 1) << "one notice per file that went on in the next";

    juce::int64 frames = 0;
    juce::AiffAudioFormat aiff;
    for (int i = 0; i < imported.size(); ++i)
    {
        const auto expectedName = i == 0 ? juce::String ("set Master Mix.aiff") : "set Master Mix (" + juce::String (i + 1) + ").aiff";
        EXPECT_EQ (juce::File (imported[i]).getFileName(), expectedName) << "imported in recording order";
        std::unique_ptr<juce::AudioFormatReader> reader (aiff.createReaderFor (juce::File (imported[i]).createInputStream().release(), true));
        ASSERT_NE (reader, nullptr) << imported[i];
        EXPECT_LE (reader->lengthInSamples * 4, static_cast<juce::int64> (limit)) << imported[i];
        frames += reader->lengthInSamples;
    }
    EXPECT_EQ (frames, 2 * 44100) << "not a sample lost between the files";
}

namespace
{
/** WAV whose writers note the thread that completes their file. */
struct NotedWav : juce::WavAudioFormat
{
    struct Writer : juce::AudioFormatWriter
    {
        Writer (juce::AudioFormatWriter* w, std::shared_ptr<juce::String> where)
            : juce::AudioFormatWriter (nullptr, "WAV file", w->getSampleRate(), 2, 16), inner (w), completedOn (std::move (where))
        {
        }

        ~Writer() override
        {
            inner.reset();
            auto* current = juce::Thread::getCurrentThread();
            *completedOn = current != nullptr ? current->getThreadName() : juce::String ("message thread");
        }

        bool write (const int** samples, int count) override { return inner->write (samples, count); }
        bool flush() override { return inner->flush(); }

        std::unique_ptr<juce::AudioFormatWriter> inner;
        std::shared_ptr<juce::String> completedOn;
    };

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* out, double rate, unsigned int channels, int bits,
                                              const juce::StringPairArray& metadata, int quality) override
    {
        auto* inner = juce::WavAudioFormat::createWriterFor (out, rate, channels, bits, metadata, quality);
        return inner != nullptr ? new Writer (inner, completedOn) : nullptr;
    }

    std::shared_ptr<juce::String> completedOn = std::make_shared<juce::String>();
};
} // namespace

TEST_F (RecorderTest, AStopCompletesTheFilesOnTheRecordingThreadAndThenOnTheMessageThreadImports)
{
    core::Ref<AddFilesProvider> provider (new AddFilesProvider (collection));
    stuff::setNodeCommandProvider (provider.get());
    auto format = std::make_unique<NotedWav>();
    const auto completedOn = format->completedOn;
    recorder->getRecordingThread().setFormat (std::move (format));

    ASSERT_TRUE (recorder->startRecording());
    const juce::File mix (log.files);
    play (2);
    recorder->stopRecording();

    // The stop returns at once: the user sees it stopped while the thread writes the rest.
    EXPECT_FALSE (log.last.recording);
    EXPECT_TRUE (recorder->isFinishing());
    EXPECT_TRUE (provider->requests.isEmpty());

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! recorder->isFinishing(); }, 5000));
    EXPECT_EQ (*completedOn, "Recorder") << "the file was completed, and its queue written, off the message thread";
    ASSERT_EQ (provider->requests.size(), 1);
    EXPECT_EQ (provider->requests[0], mix.getFullPathName());

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (mix.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 2 * 44100) << "the ring's tail is in the file";

    // A start meanwhile waits for the stop to end first; here there is none left to wait for.
    ASSERT_TRUE (recorder->startRecording());
    stop();
}

TEST_F (RecorderTest, ChannelFilesCannotBeClosedWhileRecording)
{
    ASSERT_TRUE (recorder->startRecording());
    const juce::File mix (log.files);
    EXPECT_FALSE (recorder->closeChannelFiles (-1));
    EXPECT_TRUE (mix.existsAsFile());

    EXPECT_TRUE (recorder->setPaused (true));
    EXPECT_FALSE (log.last.recording);
    EXPECT_TRUE (recorder->closeChannelFiles (-1));
    EXPECT_FALSE (mix.exists()) << "nothing was written to it";
    stop();
}

TEST_F (RecorderTest, FullDiskPausesAndTheStateReachesListeners)
{
    recorder->getRecordingThread().setFreeSpaceQuery ([] (const juce::File&) { return juce::int64 (500000); });
    ASSERT_TRUE (recorder->startRecording());
    play (1);

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([this] { return ! log.last.recording; }, 5000));
    EXPECT_TRUE (recorder->getRecordingThread().isPaused());
    stop();
}

TEST_F (RecorderTest, AFileWhoseWritingFailedStaysOnDiskButIsNotImported)
{
    core::Ref<AddFilesProvider> provider (new AddFilesProvider (collection));
    stuff::setNodeCommandProvider (provider.get());
    TraceLines traces;

    ASSERT_TRUE (recorder->startRecording());
    const juce::File mix (log.files);

    {
        // The disk refuses the file's growth past 100 kB, as a full disk would.
        rlimit saved {};
        getrlimit (RLIMIT_FSIZE, &saved);
        auto* previous = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = 100000;
        setrlimit (RLIMIT_FSIZE, &limit);

        play (1);
        stop();

        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previous);
    }

    EXPECT_EQ (recorder->getFailedFiles(), juce::StringArray (mix.getFullPathName()));
    EXPECT_TRUE (mix.existsAsFile());
    EXPECT_GT (mix.getSize(), 0);
    EXPECT_TRUE (provider->requests.isEmpty());
    EXPECT_TRUE (traces.lines.contains ("The recording file was not completely written and is not imported: " + mix.getFullPathName()));
}

} // namespace

namespace
{

std::unique_ptr<velqa::ConcreteAudioIO> frontEnd (bool withCard)
{
    static std::vector<velqa::AudioDeviceValidator*> noValidators;
    auto manager = std::make_unique<velqa::VelqaAudioDeviceManager> (
        [=] (juce::OwnedArray<juce::AudioIODeviceType>& types)
        {
            if (withCard)
            {
                velqa::SilentAudioIODeviceType::Options options;
                options.numInputs = 6;
                options.numOutputs = 8;
                options.mode = velqa::SilentAudioIODevice::Mode::manual;
                types.add (new velqa::SilentAudioIODeviceType (options));
            }
        },
        &noValidators);
    return std::make_unique<velqa::ConcreteAudioIO> (std::move (manager), [] (const juce::String&) {});
}

} // namespace

TEST_F (RecorderTest, TheFrontEndStartsAndStopsTheRegisteredRecorderOnItsDevice)
{
    EXPECT_EQ (velqa::MixRecorder::getRegistered(), recorder.get());

    auto io = frontEnd (true);
    ASSERT_NE (io->getCurrentDevice(), nullptr);
    EXPECT_TRUE (io->startRecording());
    EXPECT_TRUE (recorder->isRecording());
    EXPECT_EQ (recorder->getRecordingThread().getSampleRate(), io->getCurrentDevice()->getCurrentSampleRate());
    EXPECT_EQ (recorder->getAudioCallback().getSampleRate(), io->getCurrentDevice()->getCurrentSampleRate());
    EXPECT_TRUE (io->startRecording()) << "recording already: nothing to do";

    // Stopped through the front end, the recording keeps its end: the blocks still waiting in
    // the recorder's ring are written before the file closes.
    play (2);
    io->stopRecording();
    EXPECT_FALSE (recorder->isRecording());
    io->waitForRecordingFiles();
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (juce::File (log.files).createInputStream().release(), true));
        ASSERT_NE (reader, nullptr) << log.files;
        EXPECT_EQ (reader->lengthInSamples, 2 * 44100);
    }
    EXPECT_FALSE (recorder->isArmed());
    io->stopRecording();   // nothing runs: nothing happens

    // Without a device the recorder is only prepared, at 44.1 kHz.
    auto deviceless = frontEnd (false);
    ASSERT_EQ (deviceless->getCurrentDevice(), nullptr);
    EXPECT_TRUE (deviceless->startRecording());
    EXPECT_FALSE (recorder->isRecording());
    EXPECT_EQ (recorder->getRecordingThread().getSampleRate(), 44100.0);

    // Gone, the recorder is no longer the front end's: a start answers false.
    recorder.reset();
    EXPECT_EQ (velqa::MixRecorder::getRegistered(), nullptr);
    EXPECT_FALSE (io->startRecording());
}
