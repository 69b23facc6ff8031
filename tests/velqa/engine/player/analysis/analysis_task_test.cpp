#include "support/MediaSettingsProvider.h"
#include "velqa/engine/player/AnalysisTask.h"

#include "lube/types/ObjectType.h"
#include "media/FfmpegAudioFormat.h"
#include "remote_media/ServiceManager.h"
#include "support/FakeOnlineService.h"
#include "settings/SettingsManager.h"
#include "sqlite_wrapper/Statement.h"
#include "support/MessageLoop.h"
#include "task/AsyncThreadedTask.h"
#include "task/TaskManager.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/EmptyBeatGrid.h"
#include "tracks/KeyType.h"
#include "tracks/StraightBeatGrid.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/core/audio/analysis/BpmAnalyser.h"
#include "velqa/core/audio/analysis/GainAnalyser.h"
#include "velqa/core/audio/analysis/SpectrumFft.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSettings.h"
#include "vsp/Vsp.h"
#include "vmod/TrackStatusItems.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>


// The program-wide service manager takes its plug-ins from the test slots.
[[maybe_unused]] const bool fakeServicesInstalled = zindo::test::FakeServiceSlots::install();

namespace
{

using velqa::AnalysisTask;
using TrackRef = core::Ref<tracks_db::CollectionTrack>;

constexpr int rate = 44100;

class AnalysisEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        vsp::initialise();
        juce::MessageManager::getInstance();
        // Remote tracks are read through the FFmpeg format, as in the program.
        velqa::MediaFormatManager::FormatPlugIns formats;
        formats.createVideoFormat = [] { return std::make_unique<ffmpegutils::FfmpegAudioFormat>(); };
        formats.openRemoteStream = [] (juce::AudioFormat& format, juce::InputStream* stream, bool deleteIfFailed) {
            return static_cast<ffmpegutils::FfmpegAudioFormat&> (format).createReaderForRemoteStream (stream, deleteIfFailed);
        };
        velqa::MediaFormatManager::setFormatPlugIns (std::move (formats));
        velqa::setBpmDetectionRange (75, 150);
        velqa::buildSquareRootTable();
    }

    void TearDown() override
    {
        velqa::deleteAnalysisPool();
        velqa::MediaFormatManager::deleteInstance();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new AnalysisEnvironment());

//==============================================================================
// Fixtures: audio generated here and written as WAV files.

/** Decaying noise bursts on every beat over a quiet noise bed, so that no window is silent. */
juce::AudioBuffer<float> clicks (double bpm, double seconds, int channels = 2)
{
    const int frames = static_cast<int> (seconds * rate);
    juce::AudioBuffer<float> audio (channels, frames);
    juce::Random random (42);

    for (int i = 0; i < frames; ++i)
    {
        const float bed = 0.01f * (random.nextFloat() - 0.5f);
        for (int c = 0; c < channels; ++c)
            audio.setSample (c, i, bed);
    }

    const int burst = static_cast<int> (0.060 * rate);
    for (double t = 0.0; t < seconds; t += 60.0 / bpm)
    {
        const int start = static_cast<int> (std::llround (t * rate));
        for (int i = 0; i < burst && start + i < frames; ++i)
        {
            const float v = 0.8f * (random.nextFloat() * 2.0f - 1.0f) * std::exp (-static_cast<float> (i) / (0.012f * rate));
            for (int c = 0; c < channels; ++c)
                audio.addSample (c, i + start, v);
        }
    }
    return audio;
}

juce::AudioBuffer<float> sine (double amplitude, double seconds)
{
    const int frames = static_cast<int> (seconds * rate);
    juce::AudioBuffer<float> audio (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        const auto v = static_cast<float> (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * i / rate));
        audio.setSample (0, i, v);
        audio.setSample (1, i, v);
    }
    return audio;
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, int bits = 16)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), rate, static_cast<unsigned> (audio.getNumChannels()), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

/** Records every SQL text the connection runs, as written (before binding). */
class SqlLog
{
public:
    explicit SqlLog (sqlite3* db) : connection (db)
    {
        sqlite3_trace_v2 (connection, SQLITE_TRACE_STMT,
                          [] (unsigned, void* context, void* statement, void*) -> int
                          {
                              auto& log = *static_cast<SqlLog*> (context);
                              const std::lock_guard<std::mutex> guard (log.lock);
                              log.texts.add (sqlite3_sql (static_cast<sqlite3_stmt*> (statement)));
                              return 0;
                          },
                          this);
    }

    ~SqlLog() { sqlite3_trace_v2 (connection, 0, nullptr, nullptr); }

    juce::StringArray get()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return texts;
    }

private:
    sqlite3* connection;
    std::mutex lock;
    juce::StringArray texts;
};

/** What a running analysis told its listeners, on the analysis's own thread. */
class Recorder : public task::TaskListener
{
public:
    struct Publication
    {
        float progress;
        core::Ref<tracks_db::AnalysisResult> result;
    };

    void taskAborted (task::Task*) override {}
    void taskFinished (task::Task*) override {}

    void taskStarted (task::Task* t) override
    {
        if (cancelOnStart)
            t->requestCancel();
    }

    void taskPropertyChanged (task::Task* t, const lube::Id& key) override
    {
        lube::Value value;
        if (! t->getProperty (key, value))
            return;

        const std::lock_guard<std::mutex> guard (lock);
        if (key == AnalysisTask::getResultProperty())
            publications.push_back ({ t->getProgress(), value.getObject<tracks_db::AnalysisResult>() });
        else if (key == AnalysisTask::getMissingFileProperty())
            missing = value.getBool();
    }

    std::vector<Publication> publications;
    bool missing = false;
    bool cancelOnStart = false;
    std::mutex lock;
};

class AnalysisTaskTest : public ::testing::Test
{
protected:
    AnalysisTaskTest()
    {
        // The missing and remote marks exist only once registered, as the collection modules do.
        vmod::registerTrackStatusItems();
        // Tests of this program run side by side in separate processes: each takes a folder of its own.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-analysis-task-" + juce::Uuid().toString());
        folder.createDirectory();
        database = std::make_unique<tracks_db::CollectionDatabase> (folder.getChildFile ("main.zindodb"));
        bool firstRun = false;
        opened = database->openCollection (firstRun);
    }

    ~AnalysisTaskTest() override
    {
        database.reset();
        folder.deleteRecursively();
    }

    /** A Music row for the path with the status "QU"; its id. */
    std::int64_t addRow (const juce::File& file) { return addRow (file.getFullPathName()); }

    std::int64_t addRow (const juce::String& location)
    {
        sqlite_wrapper::Statement insert (*database, "INSERT INTO Music (fullpath, analysisStatus) VALUES (?, 'QU');");
        EXPECT_TRUE (database->prepare (insert));
        insert.bindText (location);
        EXPECT_TRUE (insert.step());
        insert.finalize();
        return sqlite3_last_insert_rowid (database->getConnection());
    }

    struct Row
    {
        juce::String status, key;
        double bpm = std::nan (""), gainDb = std::nan ("");
    };

    Row readRow (std::int64_t id)
    {
        sqlite_wrapper::Statement select (*database, "SELECT id, analysisStatus, bpm, gainDb, key FROM Music WHERE id=?;");
        EXPECT_TRUE (database->prepare (select));
        select.bindInt64 (id);
        Row row;
        if (select.step() && select.hasRow())
        {
            row.status = select.readText();
            row.bpm = select.readDoubleOrNaN();
            row.gainDb = select.readDoubleOrNaN();
            row.key = select.readText();
        }
        select.finalize();
        return row;
    }

    TrackRef makeTrack (const juce::File& file, lube::Id id = lube::Id (1)) { return makeTrack (file.getFullPathName(), id); }

    TrackRef makeTrack (const juce::String& location, lube::Id id = lube::Id (1))
    {
        TrackRef track (new tracks_db::CollectionTrack (id));
        track->setValue (tracks::TrackPropertyIds::fullpath, lube::Value (location));
        return track;
    }

    std::int64_t countRows (const juce::String& status)
    {
        sqlite_wrapper::Statement count (*database, "SELECT COUNT(*) FROM Music WHERE analysisStatus=?;");
        EXPECT_TRUE (database->prepare (count));
        count.bindText (status);
        const auto n = count.step() ? count.getInt64() : -1;
        count.finalize();
        return n;
    }

    /** Runs the analysis on this thread, as a pool thread would. */
    bool analyse (AnalysisTask& analysis, Recorder* recorder = nullptr)
    {
        if (recorder != nullptr)
            analysis.addListener (recorder);
        const bool answer = analysis.start (nullptr);
        if (recorder != nullptr)
            analysis.removeListener (recorder);
        return answer;
    }

    juce::File folder;
    std::unique_ptr<tracks_db::CollectionDatabase> database;
    bool opened = false;
};

//==============================================================================
TEST_F (AnalysisTaskTest, AFullAnalysisStoresTempoGainKeyAndStatusThroughBoundStatementsAndGivesTheTrackItsResult)
{
    ASSERT_TRUE (opened);
    const auto file = folder.getChildFile ("Click 128.wav");
    const auto audio = clicks (128.0, 20.3);
    writeWav (file, audio);
    const auto id = addRow (file);
    const auto track = makeTrack (file);
    SqlLog sql (database->getConnection());

    AnalysisTask analysis (database.get(), track, 111);
    EXPECT_EQ (analysis.getStatusText(), "Analysis 'Click 128'");
    Recorder recorder;
    EXPECT_TRUE (analyse (analysis, &recorder));
    const auto texts = sql.get();

    const auto row = readRow (id);
    EXPECT_EQ (row.status, "EX");
    EXPECT_NEAR (row.bpm, 128.0, 0.05);
    EXPECT_TRUE (std::isfinite (row.gainDb));
    EXPECT_GE (row.gainDb, -12.0);
    EXPECT_LE (row.gainDb, 12.0);

    const auto result = track->getAnalysisResult (false);
    EXPECT_NEAR (result->getTempo(), row.bpm, 1e-9);
    EXPECT_NEAR (result->getGainDb(), row.gainDb, 1e-5);
    // Beside the loudness, the loudest sample: the most gain a deck may apply to the track.
    const double peakDb = 20.0 * std::log10 (audio.getMagnitude (0, audio.getNumSamples()));
    EXPECT_NEAR (result->getPeakDb(), peakDb, 0.01);
    {
        tracks_db::AnalysisResult readBack;
        ASSERT_TRUE (readBack.loadFromXml (*result->createXml()));
        EXPECT_FLOAT_EQ (readBack.getPeakDb(), result->getPeakDb()) << "the analysis file keeps it";
    }
    EXPECT_EQ (result->getKey(), row.key);
    EXPECT_TRUE (result->hasBeatGrid());
    EXPECT_NEAR (result->getLength(), static_cast<int> (20.3 * rate) / static_cast<double> (rate), 1e-9);
    ASSERT_TRUE (result->hasPeaks());
    EXPECT_EQ (result->getPeaks()->entryCount, (static_cast<int> (20.3 * rate) + 220) / 221);

    // The texts exactly, with every value bound: the path and the figures never enter them.
    const juce::StringArray expected { "SELECT id FROM Music WHERE fullpath=? LIMIT 1",
                                       "UPDATE Music SET analysisStatus=? WHERE id IS ?;",
                                       "UPDATE Music SET bpm=?, gainDb=?, key=?, analysisStatus=? WHERE id IS ?;" };
    EXPECT_EQ (texts.joinIntoString ("\n"), expected.joinIntoString ("\n"));

    EXPECT_EQ (analysis.getRowId(), id);
    EXPECT_EQ (analysis.getPosition(), analysis.getLength()) << "the short last chunk is read whole";
    EXPECT_EQ (analysis.getLength(), static_cast<std::int64_t> (20.3 * rate));
    EXPECT_FALSE (recorder.missing);
}

TEST_F (AnalysisTaskTest, TheBackgroundAnalysisKeepsTheGridTempoAndKeyATrackHoldsAndAnAskedOneReplacesThem)
{
    ASSERT_TRUE (opened);
    const auto audio = clicks (128.0, 20.3);

    // What an imported library gave the track: a grid at 100 BPM from 500 ms, its tempo and key.
    const auto held = [&] (const juce::File& file)
    {
        writeWav (file, audio);
        auto track = makeTrack (file);
        track->setBeatGrid (tracks::StraightBeatGrid (100.0, 500.0, 20300.0, 500.0), true);
        track->setValue (tracks::TrackPropertyIds::bpm, lube::Value (100.0));
        track->setValue (tracks::TrackPropertyIds::key, lube::Value (std::in_place_type<tracks::KeyType>, juce::String ("Dm")));
        return track;
    };

    // The background analysis of a new track (the user's choice of flags) fills only the rest.
    {
        const auto file = folder.getChildFile ("Click 128 held.wav");
        const auto track = held (file);
        const auto id = addRow (file);
        AnalysisTask analysis (database.get(), track, AnalysisTask::userChoice);
        EXPECT_TRUE (analyse (analysis));
        const auto result = track->getAnalysisResult (false);
        ASSERT_TRUE (result->hasBeatGrid());
        std::unique_ptr<tracks::BeatGridBase> grid;
        result->copyBeatGrid (grid);
        EXPECT_NEAR (grid->getFirstBeat (0.0), 500.0, 1e-6);
        EXPECT_NEAR (grid->getBpm (1000.0), 100.0, 1e-6);
        EXPECT_NEAR (readRow (id).bpm, 100.0, 1e-9);
        EXPECT_TRUE (result->getKey().isEmpty()) << result->getKey();
        EXPECT_EQ (readRow (id).status, "EX");
        EXPECT_TRUE (result->hasPeaks()) << "what the track lacked is filled";
    }

    // An analysis asked for with its own flags (Analyse, the grid editor) replaces them.
    {
        const auto file = folder.getChildFile ("Click 128 asked.wav");
        const auto track = held (file);
        const auto id = addRow (file);
        AnalysisTask analysis (database.get(), track, 111);
        EXPECT_TRUE (analyse (analysis));
        EXPECT_NEAR (readRow (id).bpm, 128.0, 0.05);
        EXPECT_NEAR (track->getAnalysisResult (false)->getTempo(), 128.0, 0.05);
    }
}

TEST_F (AnalysisTaskTest, PartialResultsCarryThePeaksReadSoFarAndArePublishedAtMost101Times)
{
    ASSERT_TRUE (opened);
    // 110 chunks of 32768 samples, so that the rounded progress changes less often than chunks.
    const auto file = folder.getChildFile ("long.wav");
    writeWav (file, clicks (120.0, 110.0 * 32768 / rate - 0.3, 1));
    const auto track = makeTrack (file);

    AnalysisTask analysis (database.get(), track, AnalysisTask::lengthFlag | AnalysisTask::peaksFlag);
    Recorder recorder;
    EXPECT_TRUE (analyse (analysis, &recorder));

    const auto& published = recorder.publications;
    ASSERT_FALSE (published.empty());
    EXPECT_LE (published.size(), 101u);
    EXPECT_GE (published.size(), 95u) << "every rounded percent is published";
    EXPECT_FLOAT_EQ (published.back().progress, 100.0f);
    EXPECT_EQ (analysis.getPosition(), analysis.getLength());

    const double length = static_cast<double> (analysis.getLength());
    const int window = 221;
    long previous = -1;
    for (const auto& p : published)
    {
        EXPECT_GT (std::lround (p.progress), previous) << "one publication per rounded percent";
        previous = std::lround (p.progress);

        const auto peaks = p.result->getPeaks();
        ASSERT_NE (peaks, nullptr);
        // The band channels of an entry are final once it is written: count how far they reach.
        int filled = 0;
        for (int e = 0; e < peaks->entryCount; ++e)
            if (peaks->channels[2][(size_t) e] != 0 || peaks->channels[3][(size_t) e] != 0 || peaks->channels[4][(size_t) e] != 0)
                filled = e + 1;

        const double read = p.progress / 100.0 * length; // samples before the chunk just fed
        EXPECT_GE (filled, static_cast<int> (read / window)) << "at " << p.progress << "%";
        EXPECT_LE (filled, static_cast<int> ((read + 32768.0) / window) + 2) << "at " << p.progress << "%";
    }
}

TEST_F (AnalysisTaskTest, MissingCancelledAndRowlessTracksLeaveTheStatusTheyShould)
{
    ASSERT_TRUE (opened);
    const auto present = folder.getChildFile ("present.wav");
    writeWav (present, clicks (100.0, 3.0));
    const auto absent = folder.getChildFile ("absent.wav");

    // Missing: "MI", the missing-file property, the track marked missing, and still a success.
    {
        const auto id = addRow (absent);
        const auto track = makeTrack (absent);
        AnalysisTask analysis (database.get(), track, 111);
        Recorder recorder;
        EXPECT_TRUE (analyse (analysis, &recorder));
        EXPECT_EQ (readRow (id).status, "MI");
        EXPECT_TRUE (recorder.missing);
        EXPECT_TRUE (tracks_db::hasTrackStatusFlag (*track, tracks::TrackStatusItem::missingKind));
        EXPECT_TRUE (recorder.publications.empty());
    }

    // Cancelled: false, and the status stays "ST".
    {
        const auto id = addRow (present);
        const auto track = makeTrack (present);
        AnalysisTask analysis (database.get(), track, 111);
        Recorder recorder;
        recorder.cancelOnStart = true;
        EXPECT_FALSE (analyse (analysis, &recorder));
        EXPECT_EQ (readRow (id).status, "ST");
        EXPECT_FALSE (track->getAnalysisResult (false)->hasPeaks()) << "nothing reached the track";
        EXPECT_FALSE (tracks_db::hasTrackStatusFlag (*track, tracks::TrackStatusItem::missingKind));
    }

    // Without a row: analysed with id -1, and no row of the table changes.
    {
        const auto other = folder.getChildFile ("rowless.wav");
        writeWav (other, clicks (100.0, 3.0));
        const auto track = makeTrack (other);
        AnalysisTask analysis (database.get(), track, 111);
        EXPECT_TRUE (analyse (analysis));
        EXPECT_EQ (analysis.getRowId(), -1);
        EXPECT_TRUE (track->getAnalysisResult (false)->hasTempo()) << "the track still gets its result";

        EXPECT_EQ (countRows ("EX"), 0);
    }

    // A file without samples cannot be opened: no result, no missing mark, the status stays "ST".
    {
        const auto empty = folder.getChildFile ("empty.wav");
        writeWav (empty, juce::AudioBuffer<float> (2, 0));
        const auto id = addRow (empty);
        const auto track = makeTrack (empty);
        AnalysisTask analysis (database.get(), track, 111);
        Recorder recorder;
        EXPECT_TRUE (analyse (analysis, &recorder));
        EXPECT_EQ (readRow (id).status, "ST");
        EXPECT_FALSE (recorder.missing);
        EXPECT_TRUE (recorder.publications.empty());
        EXPECT_FALSE (track->getAnalysisResult (false)->isModified());
    }

    // Only the video analysis, and no plug-in to do it: nothing is read; the track gets the
    // cleared result, published once, and the status stays "ST".
    {
        const auto id = addRow (folder.getChildFile ("video.wav"));
        const auto track = makeTrack (folder.getChildFile ("video.wav"));
        writeWav (folder.getChildFile ("video.wav"), clicks (100.0, 3.0));
        AnalysisTask analysis (database.get(), track, AnalysisTask::videoFlag);
        Recorder recorder;
        EXPECT_TRUE (analyse (analysis, &recorder));
        EXPECT_EQ (readRow (id).status, "ST");
        EXPECT_EQ (recorder.publications.size(), 1u);
        EXPECT_EQ (analysis.getPosition(), 0);
        EXPECT_TRUE (track->getAnalysisResult (false)->isModified());
        EXPECT_FALSE (track->getAnalysisResult (false)->hasPeaks());
    }
}

TEST_F (AnalysisTaskTest, ARemoteTrackIsReadFromItsServiceStreamUnderItsDownloadId)
{
    ASSERT_TRUE (opened);
    // FLAC names its length in its header, which FFmpeg reads from a stream it cannot seek.
    juce::MemoryBlock flacBytes;
    {
        const auto audio = clicks (128.0, 12.0);
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            flac.createWriterFor (new juce::MemoryOutputStream (flacBytes, false), rate, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    juce::StringArray asked;
    int answer = 200;
    zindo::test::openRemoteTracksOf ("store", [&] (const juce::String& location, bool, int& httpStatus) {
        asked.add (location);
        httpStatus = answer;
        return std::unique_ptr<juce::InputStream> (new juce::MemoryInputStream (flacBytes, true));
    });

    const juce::String location ("remote-track://store/track-7");
    const auto id = addRow (location);
    const auto track = makeTrack (location);
    track->setValue (tracks::TrackPropertyIds::cloudProperties,
                     lube::Value (juce::String (R"(<PROPERTIES><VALUE name="downloadID" val="remote-track://store/dl-7"/></PROPERTIES>)")));

    AnalysisTask analysis (database.get(), track, 111);
    EXPECT_EQ (analysis.getLocation(), location);
    EXPECT_TRUE (analyse (analysis));
    EXPECT_EQ (asked, juce::StringArray { "remote-track://store/dl-7" });
    EXPECT_EQ (readRow (id).status, "EX");
    EXPECT_NEAR (readRow (id).bpm, 128.0, 0.05);

    // A service that answers 404 has no such track: nothing is read and the status stays "ST".
    answer = 404;
    const juce::String gone ("remote-track://store/gone");
    const auto goneId = addRow (gone);
    const auto goneTrack = makeTrack (gone);
    AnalysisTask missing (database.get(), goneTrack, 111);
    Recorder recorder;
    EXPECT_TRUE (analyse (missing, &recorder));
    EXPECT_EQ (asked[asked.size() - 1], gone) << "without a download id the location itself";
    EXPECT_EQ (readRow (goneId).status, "ST");
    EXPECT_TRUE (recorder.publications.empty());
    EXPECT_FALSE (recorder.missing);

    zindo::test::FakeServiceSlots::clear();
}

TEST_F (AnalysisTaskTest, TheStoredGainIsLimitedToTheGainPropertyRange)
{
    ASSERT_TRUE (opened);
    struct Case
    {
        const char* name;
        double amplitude;
        double stored;
    };
    // A 32-bit float file may hold samples far beyond full scale: ReplayGain then asks for a cut
    // far below -12 dB. A sine at -66 dBFS asks for a boost far above +12 dB.
    const Case cases[] { { "loud", 300.0, -12.0 }, { "quiet", 0.0005, 12.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (juce::String (c.name) + ".wav");
        const auto audio = sine (c.amplitude, 12.0);
        writeWav (file, audio, 32);

        velqa::GainAnalyser raw (1, rate, 2);
        raw.process (juce::AudioSourceChannelInfo (const_cast<juce::AudioBuffer<float>*> (&audio), 0, audio.getNumSamples()));
        ASSERT_TRUE (raw.isValid());
        EXPECT_GT (std::abs (raw.getGainDb()), 20.0) << "the fixture lies well outside the range";

        const auto id = addRow (file);
        const auto track = makeTrack (file);
        AnalysisTask analysis (database.get(), track, AnalysisTask::gainFlag);
        EXPECT_TRUE (analyse (analysis));

        const auto row = readRow (id);
        EXPECT_EQ (row.status, "EX");
        EXPECT_DOUBLE_EQ (row.gainDb, c.stored);
        EXPECT_TRUE (std::isnan (row.bpm)) << "only the gain was asked for";
        EXPECT_FLOAT_EQ (track->getAnalysisResult (false)->getGainDb(), static_cast<float> (c.stored));
    }
}

TEST_F (AnalysisTaskTest, TheUsersChoiceComesFromTheSettingLimitedToOneTo111)
{
    ASSERT_TRUE (opened);
    settings::SettingsManager store;
    zindo::test::MediaSettingsProvider provider;
    store.registerProvider (provider);
    AnalysisTask::setUserSettings (&store);

    const auto file = folder.getChildFile ("choice.wav");
    writeWav (file, clicks (128.0, 12.0));
    const auto track = makeTrack (file);

    struct Case
    {
        int setting;
        std::uint32_t flags;
    };
    for (const auto& c : { Case { 0, 1 }, Case { 500, 111 }, Case { 64, 64 }, Case { -3, 1 } })
    {
        store.setProperty (velqa::MediaSettings::userAnalysisFlags, settings::PropertyValue (c.setting));
        EXPECT_EQ (AnalysisTask (database.get(), track, 255).getFlags(), c.flags) << c.setting;
    }
    EXPECT_EQ (AnalysisTask (database.get(), track, 4).getFlags(), 4u) << "explicit flags stay";

    // 0 analyses the length alone: the whole file is read, nothing else is computed.
    store.setProperty (velqa::MediaSettings::userAnalysisFlags, settings::PropertyValue (0));
    const auto id = addRow (file);
    AnalysisTask analysis (database.get(), track, 255);
    EXPECT_TRUE (analyse (analysis));
    AnalysisTask::setUserSettings (nullptr);

    const auto result = track->getAnalysisResult (false);
    EXPECT_NEAR (result->getLength(), 12.0, 1e-9);
    EXPECT_FALSE (result->hasTempo());
    EXPECT_FALSE (result->hasPeaks());
    EXPECT_FALSE (result->hasGain());
    EXPECT_FALSE (result->hasKey());
    EXPECT_EQ (analysis.getPosition(), analysis.getLength());
    const auto row = readRow (id);
    EXPECT_EQ (row.status, "EX");
    EXPECT_TRUE (std::isnan (row.bpm));
}

TEST_F (AnalysisTaskTest, TwoAnalysesOnThePoolsTwoThreadsRunAtOnceAndFindWhatEachFindsAlone)
{
    ASSERT_TRUE (opened);
    const auto fast = folder.getChildFile ("fast.wav"), slow = folder.getChildFile ("slow.wav");
    writeWav (fast, clicks (128.0, 15.0));
    writeWav (slow, clicks (90.0, 15.0, 1));

    // Alone first, one after the other.
    std::vector<core::Ref<tracks_db::AnalysisResult>> alone;
    for (const auto& file : { fast, slow })
    {
        const auto track = makeTrack (file);
        AnalysisTask analysis (database.get(), track, 111);
        EXPECT_TRUE (analyse (analysis));
        alone.emplace_back (track->getAnalysisResult (false)->clone());
    }

    // Then both at once, each on its own thread of the task manager.
    const auto poolBefore = velqa::getAnalysisPool().size();
    task::TaskManager manager (2);
    std::vector<TrackRef> tracks { makeTrack (fast, lube::Id (1)), makeTrack (slow, lube::Id (2)) };
    std::vector<core::Ref<task::AsyncThreadedTask>> running;
    for (int i = 0; i < 2; ++i)
    {
        running.emplace_back (new task::AsyncThreadedTask (new AnalysisTask (database.get(), tracks[(size_t) i], 111), 0.5f, i));
        running.back()->start (&manager);
    }
    ASSERT_TRUE (zindo::test::runMessageLoopUntil (
        [&] { return ! running[0]->isRunning() && ! running[1]->isRunning(); }, 60000));
    EXPECT_EQ (velqa::getAnalysisPool().size(), std::max<std::size_t> (poolBefore, 2))
        << "the second analysis found the first one's worker busy";

    for (size_t i = 0; i < 2; ++i)
    {
        const auto together = tracks[i]->getAnalysisResult (false);
        EXPECT_DOUBLE_EQ (together->getTempo(), alone[i]->getTempo());
        EXPECT_EQ (together->getKey(), alone[i]->getKey());
        EXPECT_FLOAT_EQ (together->getGainDb(), alone[i]->getGainDb());
        ASSERT_TRUE (together->hasPeaks());
        EXPECT_EQ (together->getPeaks()->channels, alone[i]->getPeaks()->channels);
    }
    EXPECT_NEAR (tracks[0]->getAnalysisResult (false)->getTempo(), 128.0, 0.05);
    EXPECT_NEAR (tracks[1]->getAnalysisResult (false)->getTempo(), 90.0, 0.05);
}

//==============================================================================
TEST (AnalysisResult, SettersMarkTheirChangeBitOnlyForANewValueAndListenersHearOnTheMessageThread)
{
    struct Listener : tracks_db::AnalysisResultListener
    {
        void analysisResultChanged (tracks_db::AnalysisResult*, int aspects) override
        {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            heard |= aspects;
            ++calls;
        }
        int heard = 0, calls = 0;
    } listener;

    core::Ref<tracks_db::AnalysisResult> result (new tracks_db::AnalysisResult());
    result->addListener (&listener);
    EXPECT_EQ (result->getChanges(), 0u);
    EXPECT_FALSE (result->hasGain());

    std::thread writer ([&] {
        result->setTempo (128.0);
        result->setKey ("Am");
        result->setGainDb (-3.5f);
        result->setLength (200.0);
    });
    writer.join();
    EXPECT_EQ (result->getChanges(), 4u | 64u | 8u | 16u);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return listener.calls > 0; }));
    zindo::test::runMessageLoopFor (20);
    EXPECT_EQ (listener.calls, 1) << "the changes between two deliveries arrive together";
    EXPECT_EQ (listener.heard, 4 | 64 | 8 | 16);

    result->clearChanges();
    result->setTempo (128.0);
    result->setKey ("Am");
    EXPECT_EQ (result->getChanges(), 0u) << "equal values change nothing";
    EXPECT_FALSE (result->isModified());

    const std::uint8_t bytes[5][3] = { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 }, { 1, 1, 1 }, { 2, 2, 2 } };
    const std::uint8_t* channels[5] = { bytes[0], bytes[1], bytes[2], bytes[3], bytes[4] };
    result->setBeatGrid (tracks::EmptyBeatGrid());
    EXPECT_EQ (result->getChanges(), 0u) << "an empty grid over the empty grid";
    result->setPeaks (channels, 3, 5.0);
    EXPECT_FALSE (result->isEmpty()) << "peaks alone make a result";
    result->setBeatGrid (tracks::StraightBeatGrid (128.0, 10.0, 200000.0, 0.0));
    EXPECT_EQ (result->getChanges(), 2u | 1u);
    listener.heard = 0;
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return listener.heard == 3; }));

    result->clearChanges();
    result->setPeaks (channels, 3, 5.0);
    result->setBeatGrid (tracks::StraightBeatGrid (128.0, 10.0, 200000.0, 0.0));
    EXPECT_EQ (result->getChanges(), 0u) << "the same peaks and grid again";
    const std::uint8_t other[3] = { 1, 2, 4 };
    const std::uint8_t* changed[5] = { bytes[0], bytes[1], bytes[2], bytes[3], other };
    result->setPeaks (changed, 3, 5.0);
    result->setBeatGrid (tracks::StraightBeatGrid (128.0, 12.0, 200000.0, 0.0));
    EXPECT_EQ (result->getChanges(), 2u | 1u) << "one byte, one beat position";

    // A track takes a new result whole and tells the listeners of its own result, unless asked
    // not to; a listener removed hears nothing more.
    TrackRef track (new tracks_db::CollectionTrack (lube::Id (9)));
    const auto held = track->getAnalysisResult (false);
    Listener trackListener;
    held->addListener (&trackListener);
    track->updateAnalysis (result.get(), false);
    zindo::test::runMessageLoopFor (20);
    EXPECT_EQ (trackListener.calls, 0);
    EXPECT_NEAR (held->getTempo(), 128.0, 1e-9);
    EXPECT_EQ (held->getChanges(), result->getChanges() | 4u | 8u | 16u | 64u);
    core::Ref<tracks_db::AnalysisResult> later (result->clone());
    later->setTempo (100.0);
    track->updateAnalysis (later.get(), true);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return trackListener.calls == 1; }));
    EXPECT_EQ (trackListener.heard, tracks_db::AnalysisResult::tempoChange);
    held->removeListener (&trackListener);
    later->setTempo (90.0);
    track->updateAnalysis (later.get(), true);
    zindo::test::runMessageLoopFor (20);
    EXPECT_EQ (trackListener.calls, 1);

    std::unique_ptr<tracks::BeatGridBase> grid;
    result->copyBeatGrid (grid);
    ASSERT_NE (grid, nullptr);
    EXPECT_NEAR (grid->getBpm (0.0), 128.0, 1e-9);

    result->clear();
    EXPECT_EQ (result->getChanges(), 0x7Fu);
    EXPECT_TRUE (result->isEmpty());
    EXPECT_FALSE (result->hasTempo() || result->hasGain() || result->hasKey());
    EXPECT_EQ (result->getLength(), 0.0);
    result->removeListener (&listener);
    zindo::test::runMessageLoopFor (20);
}

} // namespace

namespace
{
TEST_F (AnalysisTaskTest, AWavHeaderThatClaimsMoreThanTheFileHoldsIsAnalysedForWhatItHoldsOrRefused)
{
    ASSERT_TRUE (opened);
    const auto file = folder.getChildFile ("claims.wav");
    writeWav (file, clicks (120.0, 3.0));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    auto* header = static_cast<std::uint8_t*> (bytes.getData());
    std::size_t data = 12;
    while (data + 8 < 512 && std::memcmp (header + data, "data", 4) != 0)
        ++data;
    ASSERT_LT (data + 8, 512u);
    // 2^31 frames of stereo 16-bit claimed in the sizes.
    for (int i = 0; i < 4; ++i)
        header[4 + i] = header[data + 4 + i] = static_cast<std::uint8_t> (0xfffffff0u >> (8 * i));

    // The length is the file's three seconds, not the header's half a day.
    file.replaceWithData (bytes.getData(), bytes.getSize());
    {
        const auto track = makeTrack (file);
        AnalysisTask analysis (database.get(), track, 111);
        EXPECT_TRUE (analyse (analysis));
        EXPECT_NEAR (track->getAnalysisResult (false)->getLength(), 3.0, 0.01);
    }

    // The header alone holds no sound: no tempo, gain or key is made up for it.
    file.replaceWithData (bytes.getData(), data + 8);
    {
        const auto id = addRow (file);
        const auto track = makeTrack (file, lube::Id (2));
        AnalysisTask analysis (database.get(), track, 111);
        analyse (analysis);
        const auto row = readRow (id);
        EXPECT_NE (row.status, "EX");
        EXPECT_TRUE (std::isnan (row.bpm));
        EXPECT_TRUE (std::isnan (row.gainDb));
        EXPECT_FALSE (track->getAnalysisResult (false)->hasTempo());
    }
}
} // namespace
