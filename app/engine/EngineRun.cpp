#include "engine/EngineRun.h"

#include "control/ControlCenter.h"
#include "control/Modifiers.h"
#include "rec/RecorderThread.h"
#include "settings/SettingsManager.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTables.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/MusicRecords.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/BeatGridBase.h"
#include "tracks/KeyType.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/core/audio/analysis/BpmAnalyser.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/core/audio/VelqaAudioDeviceManager.h"
#include "velqa/engine/main/Recorder.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/main/VirtualAudioIO.h"
#include "velqa/engine/media/CodecFormats.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "velqa/engine/player/BidirectionalBufferingAudioSource.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/engine/player/ui/RecorderControllable.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/mixer/DefaultMixerSkin.h"
#include "velqa/ui/mixer/MixerComponent.h"
#include "velqa/ui/player/DefaultPlayerSkin.h"
#include "velqa/ui/player/PlayerComponent.h"
#include "velqa/ui/sampler/SamplerComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vmod/TrackStatusItems.h"
#include "vmod/VModSettingsProvider.h"
#include "vsp/Vsp.h"

#include <array>
#include <functional>
#include <memory>
#include <thread>

namespace zindo::engine
{

namespace
{
constexpr int loadTimeoutMs = 30000;
// The recorder's thread takes what the ring holds in large blocks; rendering waits while the
// ring is half full, so that no block is ever dropped.
constexpr int maxUnwritten = rec::RecorderThread::ringSize / 2;
// A script block waits for the decks' read-ahead to hold this much around each play position
// (a render runs faster than a sound card, and a loaded machine slows the read-ahead thread):
// what a sound card would have had in time is what the recording gets. Past the longest wait
// the block renders anyway, and what ran dry is counted and reported.
constexpr int readAheadBehind = 4096;
constexpr int readAheadAhead = 16384;
constexpr int readAheadWaitMs = 10000;

/** The recording formats by file extension, as the recorder numbers them. */
int formatForExtension (const juce::String& extension)
{
    const auto e = extension.toLowerCase();
    if (e == ".wav")
        return 0;
    if (e == ".aif" || e == ".aiff")
        return 1;
    if (e == ".ogg")
        return 2;
    if (e == ".flac")
        return 3;
    return -1;
}

juce::BigInteger firstChannels (int count)
{
    juce::BigInteger set;
    set.setRange (0, count, true);
    return set;
}

/** The program's front end with no device type of its own: the tool starts the Silent device
    on it directly. */
struct ToolAudioIOFactory : velqa::AudioIOFactory
{
    std::unique_ptr<velqa::AudioIO> createAudioIO() override
    {
        return std::make_unique<velqa::ConcreteAudioIO> (
            std::make_unique<velqa::VelqaAudioDeviceManager> ([] (juce::OwnedArray<juce::AudioIODeviceType>&) {}),
            [] (const juce::String&) {});
    }
};

/** The sound card's thread for the Silent device in manual mode: it renders the blocks the
    script asks for, or, while free running, one block every block's duration. It waits while
    the recorder's ring is half full, so that no block is ever dropped. */
class AudioThread
{
public:
    AudioThread (velqa::SilentAudioIODevice& deviceToRun, rec::RecorderThread& recorderThread,
                 std::function<bool()> decksReady)
        : device (deviceToRun), recording (recorderThread), ready (std::move (decksReady)), thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        quit.store (true);
        thread.join();
    }

    /** Returns once the thread is between two blocks, in the new mode. */
    void setFreeRunning (bool shouldRun)
    {
        freeRunning.store (shouldRun);
        while (busy.load() != shouldRun)
            std::this_thread::sleep_for (std::chrono::microseconds (100));
    }

    std::atomic<std::int64_t> wanted { 0 }, done { 0 };

private:
    void run()
    {
        const auto blockDuration = std::chrono::microseconds (static_cast<int> (1.0e6 * EngineRun::blockSize / EngineRun::sampleRate));

        while (! quit.load())
        {
            const bool running = freeRunning.load();

            if (! running && done.load() >= wanted.load())
            {
                busy.store (false);
                std::this_thread::sleep_for (std::chrono::microseconds (100));
                continue;
            }

            busy.store (running);

            if (recording.getAvailable() > maxUnwritten)
            {
                std::this_thread::sleep_for (std::chrono::microseconds (200));
                continue;
            }

            if (! running)
            {
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (readAheadWaitMs);
                while (! ready() && std::chrono::steady_clock::now() < until && ! quit.load())
                    std::this_thread::sleep_for (std::chrono::microseconds (200));
            }

            device.renderBlocks (1);

            if (running)
            {
                // Blocks played while free running are not the script's.
                wanted.fetch_add (1);
                std::this_thread::sleep_for (blockDuration);
            }

            done.fetch_add (1);
        }
    }

    velqa::SilentAudioIODevice& device;
    rec::RecorderThread& recording;
    std::function<bool()> ready;
    std::atomic<bool> quit { false }, freeRunning { false }, busy { false };
    std::thread thread;
};

/** Everything the program builds for playing, in the order it builds it, torn down in reverse. */
class Session
{
public:
    explicit Session (const juce::File& recordFolder)
    {
        vsp::initialise();
        velqa::installCodecFormats();
        velqa::MediaFormatManager::getInstance();
        store.registerProvider (settingsProvider);
        store.registerProvider (deckSettingsProvider);
        // As the program starts up: the analysis reads its tempo range from the settings, and
        // tracks take the analysis task's outcome; the decks mark the tracks they hold.
        velqa::initialiseBpmDetection (store);
        tracks_db::setAnalysisTaskProperties (velqa::AnalysisTask::getResultProperty(),
                                              velqa::AnalysisTask::getMissingFileProperty());
        vmod::registerTrackStatusItems();
        store.setProperty (velqa::Recorder::recBasePath, settings::PropertyValue (recordFolder.getFullPathName()));
        store.setProperty (velqa::Recorder::recNamingPattern, settings::PropertyValue (juce::String ("mix")));

        velqa::AudioIOFactory::setInstance (std::make_unique<ToolAudioIOFactory>());
        front = velqa::AudioIO::getInstance();

        velqa::SessionAudioProcessor::Services services;
        services.store = &store;
        services.currentDevice = [this] { return front->getCurrentDevice(); };
        services.pauseAudio = [this] (const std::function<void()>& change) { front->callWithAudioPaused (change); };
        session = std::make_unique<velqa::SessionAudioProcessor> (velqa::AudioIO::numInputChannels,
                                                                  velqa::AudioIO::numOutputChannels, services);
        virtualIO = std::make_unique<velqa::VirtualAudioIO> (velqa::AudioIO::numInputChannels, 12, &store);
        virtualIO->setProcessor (session.get());
        front->setCallback (virtualIO.get());

        recorder = velqa::Recorder::createInstance (store, recordFolder);
        feed = std::make_unique<velqa::RecorderFeed> (*recorder);
        session->setRecorderTap (feed.get());

        for (int d = 0; d < velqa::SessionDecks::numPlayers; ++d)
        {
            auto* player = desk.getPlayer (d);
            player->followSettings (store);
            player->setAudioProcessor (session->getDeck (d));
            // With the program's deck widgets, which hold some of the deck's state (the auto
            // loop's size lives in its display), though no window ever shows them.
            static const char* const names[] = { "playerA", "playerB", "playerC", "playerD" };
            const auto colour = d % 2 == 0 ? juce::Colour (240, 200, 48) : juce::Colour (240, 70, 48);
            decks[static_cast<std::size_t> (d)] = std::make_unique<velqa::PlayerComponent> (*player, static_cast<std::uint8_t> (d + 1),
                                                                                          colour, names[d], deckSkin);
        }

        for (int k = 0; k < velqa::SessionDecks::numSamplers; ++k)
        {
            auto* sampler = session->getSampler (k);
            std::vector<velqa::SamplePlayer*> pads;

            for (int s = 0; s < velqa::SessionDecks::numSlots; ++s)
            {
                auto* pad = desk.getSamplePlayer (k, s);
                pad->followSettings (store);
                pad->setAudioProcessor (sampler->getSamplePlayer (s));
                sampler->getClock().addListener (pad);
                pads.push_back (pad);
            }

            samplers[static_cast<std::size_t> (k)] = std::make_unique<velqa::SamplerComponent> (*sampler, pads, k, &store);
            samplers[static_cast<std::size_t> (k)]->attachPadViews();
        }

        mixer = std::make_unique<velqa::MixerComponent> (&session->getMixer(), std::uint8_t { 1 }, mixerSkin);
        mixer->applyCrossfader (0.5, true, false, false);
        recorderControls.attach();

        // One chain: the decks, the samplers, the mixer, the recorder.
        control::Controllable* next = &recorderControls;
        mixer->setNextControllable (next);
        next = mixer.get();
        for (int k = velqa::SessionDecks::numSamplers - 1; k >= 0; --k)
        {
            samplers[static_cast<std::size_t> (k)]->setNextControllable (next);
            next = samplers[static_cast<std::size_t> (k)].get();
        }
        for (int d = velqa::SessionDecks::numPlayers - 1; d >= 0; --d)
        {
            decks[static_cast<std::size_t> (d)]->setNextControllable (next);
            next = decks[static_cast<std::size_t> (d)].get();
        }
        centre.setHead (next);
        for (auto& deck : decks)
            centre.registerControls (*deck);
        for (auto& sampler : samplers)
            centre.registerControls (*sampler);
        centre.registerControls (*mixer);
        centre.registerControls (recorderControls);
    }

    ~Session()
    {
        audioThread.reset();
        device.stop();
        centre.setHead (nullptr);
        recorderControls.detach();
        mixer.reset();
        for (int k = 0; k < velqa::SessionDecks::numSamplers; ++k)
        {
            samplers[static_cast<std::size_t> (k)].reset();

            for (int s = 0; s < velqa::SessionDecks::numSlots; ++s)
            {
                auto* pad = desk.getSamplePlayer (k, s);
                session->getSampler (k)->getClock().removeListener (pad);
                pad->setAudioProcessor (nullptr);
                pad->stopFollowingSettings();
            }
        }
        for (int d = 0; d < velqa::SessionDecks::numPlayers; ++d)
        {
            decks[static_cast<std::size_t> (d)].reset();
            desk.getPlayer (d)->setAudioProcessor (nullptr);
            desk.getPlayer (d)->stopFollowingSettings();
        }
        session->setRecorderTap (nullptr);
        feed.reset();
        velqa::Recorder::deleteInstance();
        front->setCallback (nullptr);
        virtualIO->setProcessor (nullptr);
        virtualIO.reset();
        session.reset();
        velqa::AudioIO::deleteInstance();
        velqa::AudioIOFactory::setInstance (nullptr);
        velqa::deleteAnalysisPool();
        velqa::shutdownBpmDetection();
        store.unregisterProvider (deckSettingsProvider);
        store.unregisterProvider (settingsProvider);
    }

    juce::String start()
    {
        const auto error = device.open (firstChannels (velqa::AudioIO::numInputChannels),
                                        firstChannels (velqa::AudioIO::numOutputChannels), EngineRun::sampleRate,
                                        EngineRun::blockSize);
        if (error.isNotEmpty())
            return "the Silent device did not open: " + error;

        device.start (front);
        // Called on the audio thread between its blocks, where the decks' media are its own.
        audioThread = std::make_unique<AudioThread> (device, recorder->getRecordingThread(), [this] {
            for (int d = 0; d < velqa::SessionDecks::numPlayers; ++d)
                if (auto* media = session->getDeck (d)->getCurrentMedia())
                    if (auto* readAhead = media->getReadAhead())
                        if (! readAhead->holdsAroundPosition (readAheadBehind, readAheadAhead))
                            return false;
            return true;
        });
        front->startRecording();

        if (! recorder->isRecording())
            return "the recorder did not start (can its folder be written?)";

        return {};
    }

    /** Has the audio thread render that many blocks while the message loop runs here; false
        when the stop query ended it early. */
    bool render (std::int64_t blocks, const EngineRun::StopQuery& stopRequested)
    {
        const auto target = audioThread->wanted.fetch_add (blocks) + blocks;
        const auto dryBefore = velqa::BidirectionalBufferingAudioSource::getTotalUnderrunSamples();
        bool whole = true;

        while (audioThread->done.load() < target)
        {
            if (stopRequested != nullptr && stopRequested())
            {
                audioThread->wanted.store (audioThread->done.load());
                whole = false;
                break;
            }

            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        // Blocks rendered while a deck loads are not recorded: only the script's count.
        while (audioThread->done.load() < audioThread->wanted.load())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        drySamples += velqa::BidirectionalBufferingAudioSource::getTotalUnderrunSamples() - dryBefore;
        return whole;
    }

    /** Loads the file into the deck, analysed first unless its track has an analysis; the
        note says what the deck plays by (tempo, key). */
    juce::String load (int deck, const juce::File& file, juce::String& note)
    {
        if (! file.existsAsFile())
            return "there is no file " + file.getFullPathName();

        auto* player = desk.getPlayer (deck);
        bool inCollection = false;
        const auto track = trackOf (file, inCollection);
        note = prepareAnalysis (*track, inCollection);
        const auto failed = whilePlayingOn ([&] { player->getTrackPort().setValue (track); },
                                            [&]
                                            {
                                                if (player->isLoading() || player->hasReaderRequest())
                                                    return false;
                                                return player->getLoadedTrack() == track || player->getLoadedTrack() == nullptr;
                                            });

        if (failed || player->getLoadedTrack() != track)
            return "deck " + juce::String::charToString (static_cast<juce::juce_wchar> ('A' + deck)) + " did not load "
                   + file.getFullPathName() + " (not a readable audio file?)";
        return {};
    }

    juce::String loadPad (int sampler, int slot, const juce::File& file)
    {
        if (! file.existsAsFile())
            return "there is no file " + file.getFullPathName();

        auto* pad = desk.getSamplePlayer (sampler, slot);
        bool inCollection = false;
        const auto track = trackOf (file, inCollection);
        prepareAnalysis (*track, inCollection);
        const auto loaded = [&] { return pad->getLoadedTrackPort().getValue().get() == track.get(); };
        const auto failed = whilePlayingOn ([&] { pad->getTrackPort().setValue (track); },
                                            [&] { return ! pad->isLoading() && ! pad->hasReaderRequest() && (loaded() || ! pad->isLoaded()); });

        if (failed || ! loaded() || ! pad->isLoaded())
            return "pad " + juce::String (slot + 1) + " of sampler " + juce::String (sampler + 1) + " did not load "
                   + file.getFullPathName() + " (not a readable audio file?)";
        return {};
    }

    /** Opens the collection whose tracks the loads take, with their stored analysis; its file
        must exist. */
    juce::String openCollection (const juce::File& file)
    {
        if (! file.existsAsFile())
            return "there is no collection " + file.getFullPathName();

        collection = std::make_unique<tracks_db::CollectionDatabase> (file);
        bool firstRun = false;

        if (! collection->openCollection (firstRun))
        {
            const auto problem = collection->getOpenProblemText();
            collection.reset();
            return "the collection " + file.getFullPathName() + " did not open: " + problem;
        }

        // The program's own folder of analysis files, where it keeps the collection's grids.
        collectionTracks = std::make_unique<tracks_db::CollectionTracks>();
        collectionTracks->setPeakFilesDirectory (tracks_db::getDefaultPeakFilesDirectory());
        return {};
    }

    /** The file's track: the collection's when it holds the file, else a track of its own, as
        the program's collection makes one for a file it does not know. */
    core::Ref<tracks_db::CollectionTrack> trackOf (const juce::File& file, bool& inCollection)
    {
        inCollection = false;

        if (collection != nullptr)
        {
            auto& table = collection->getTracksTable();
            int id = 0;

            if (table.findIdByPath (file.getFullPathName(), id) && table.select ("id", id))
            {
                core::Ref<tracks_db::CollectionTrack> row (new tracks_db::CollectionTrack (*collectionTracks, true));
                tracks_db::TracksRecord record (*row);
                const bool read = table.readNext (record);
                table.finalizeStatements();

                if (read)
                {
                    inCollection = true;
                    return row;
                }
            }
        }

        core::Ref<tracks_db::CollectionTrack> track (new tracks_db::CollectionTrack (lube::Id (++tracksMade), file.getFileNameWithoutExtension()));
        track->setValue (tracks::TrackPropertyIds::fullpath, lube::Value (file.getFullPathName()));
        return track;
    }

    /** A deck goes by its track's analysis (the grid for sync, quantize and beat loops, the
        key, the gain): a track without one is analysed here, through the program's analysis
        task, before the script goes on. No script time passes meanwhile. Answers what the
        deck will go by. */
    juce::String prepareAnalysis (tracks_db::CollectionTrack& track, bool inCollection)
    {
        auto result = track.getAnalysisResult (false);
        juce::String origin ("the collection's analysis");

        if (result == nullptr || result->isEmpty() || ! result->hasBeatGrid())
        {
            // A track of the collection keeps what is found, as the program's analysis does.
            sqlite_wrapper::Database* database = inCollection ? collection.get() : nullptr;
            velqa::AnalysisTask analysis (database, core::Ref<tracks::Track> (&track), velqa::AnalysisTask::defaultUserFlags);
            analysis.start (nullptr);
            result = track.getAnalysisResult (false);
            origin = "analysed";
        }

        if (result == nullptr || result->isEmpty())
            return {};

        juce::StringArray found;
        found.add (result->hasTempo() ? juce::String (result->getTempo(), 2) + " BPM" : juce::String ("no tempo"));
        if (result->hasBeatGrid())
        {
            std::unique_ptr<tracks::BeatGridBase> grid;
            result->copyBeatGrid (grid);
            if (grid != nullptr && ! grid->isEmpty())
                found.add ("first beat at " + juce::String (grid->getFirstBeat (0.0) / 1000.0, 4) + " s");
        }
        if (result->getKey().isNotEmpty())
            found.add ("key " + tracks::KeyType::getDisplayText (result->getKey(), 1));
        return origin + ": " + found.joinIntoString (", ");
    }

    /** Quad decks mode with deck C and deck D on their lines or not, or dual decks mode. */
    void setDeckMode (bool quad, bool deckC, bool deckD)
    {
        store.setProperty (velqa::SessionAudioProcessor::deckModeSetting, settings::PropertyValue (quad ? 1 : 0));
        store.setProperty (velqa::SessionAudioProcessor::playerCEnabledSetting, settings::PropertyValue (quad && deckC));
        store.setProperty (velqa::SessionAudioProcessor::playerDEnabledSetting, settings::PropertyValue (quad && deckD));
    }

    /** Starts a load and runs the engine at a sound card's pace, out of the recording, until it
        is over; true when it took too long. */
    bool whilePlayingOn (const std::function<void()>& start, const std::function<bool()>& over)
    {
        // The deck controller waits for the engine to take the new source, so the engine plays
        // on while a deck loads: at the pace of a sound card, so that the other decks go on as
        // they would, and left out of the recording.
        session->setRecorderTap (nullptr);
        audioThread->setFreeRunning (true);
        start();

        const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (loadTimeoutMs);
        bool done = false;

        while (juce::Time::getMillisecondCounter() < until)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

            if (over())
            {
                done = true;
                break;
            }
        }

        // Two more blocks carry out what the load asked of the engine.
        const auto seen = audioThread->done.load();
        while (audioThread->done.load() < seen + 2)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        audioThread->setFreeRunning (false);
        session->setRecorderTap (feed.get());
        return ! done;
    }

    bool perform (const control::ControlCommand& command) { return centre.perform (command, modifiers); }

    /** The file the recorder writes; none before the recording starts. */
    juce::File getRecordingFile() const
    {
        for (const auto& path : recorder->getRecordingThread().getFilePaths())
            if (path.isNotEmpty())
                return juce::File (path);
        return {};
    }

    /** Stops the recording, which the recorder wrote into the file. */
    juce::String finish (const juce::File& recording)
    {
        // The last script blocks reach the ring before the recording stops.
        while (audioThread != nullptr && audioThread->done.load() < audioThread->wanted.load())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        // The tool never pauses the recorder; it pauses itself when the disk runs full.
        const bool pausedItself = recorder->getRecordingThread().isPaused();
        const auto seconds = recorder->getRecordedSeconds();
        front->stopRecording();
        front->waitForRecordingFiles();

        if (pausedItself)
            return "the recorder stopped writing after " + juce::String (seconds) + " s (is the disk full?)";
        if (drySamples > 0)
            return "the decks' read-ahead ran dry for " + juce::String (drySamples) + " samples ("
                   + juce::String (static_cast<double> (drySamples) / EngineRun::sampleRate, 3)
                   + " s): the recording has gaps of silence there";
        if (const auto lost = recorder->getRecordingThread().getBlocksLostWhileTaking(); lost > 0)
            return "the recorder lost " + juce::String (lost) + " blocks";
        if (! recorder->getFailedFiles().isEmpty())
            return "the recording could not be written completely: " + recorder->getFailedFiles().joinIntoString (", ");
        if (! recording.existsAsFile())
            return "the recorder wrote no file";
        return {};
    }

    settings::SettingsManager store;

private:
    // Before the decks, which hold its tracks until they go.
    std::unique_ptr<tracks_db::CollectionDatabase> collection;
    std::unique_ptr<tracks_db::CollectionTracks> collectionTracks;
    velqa::BrelvoxSettingsProvider settingsProvider { 0 };
    vmod::VModSettingsProvider deckSettingsProvider;
    control::ControlCenter centre;
    control::Modifiers modifiers;
    velqa::SessionDecks desk;
    velqa::AudioIO* front = nullptr;
    std::unique_ptr<velqa::SessionAudioProcessor> session;
    std::unique_ptr<velqa::VirtualAudioIO> virtualIO;
    velqa::Recorder* recorder = nullptr;
    std::unique_ptr<velqa::RecorderFeed> feed;
    velqa::DefaultPlayerSkin deckSkin;
    std::array<std::unique_ptr<velqa::PlayerComponent>, velqa::SessionDecks::numPlayers> decks;
    std::array<std::unique_ptr<velqa::SamplerComponent>, velqa::SessionDecks::numSamplers> samplers;
    velqa::DefaultMixerSkin mixerSkin;
    std::unique_ptr<velqa::MixerComponent> mixer;
    velqa::RecorderControllable recorderControls;
    velqa::SilentAudioIODevice device { velqa::AudioIO::numInputChannels, velqa::AudioIO::numOutputChannels,
                                        velqa::SilentAudioIODevice::Mode::manual };
    std::unique_ptr<AudioThread> audioThread;
    std::int64_t drySamples = 0;
    std::int64_t tracksMade = 0;
};
} // namespace

juce::String EngineRun::run (const EngineScript& script, const juce::File& output, const Reporter& report,
                             const StopQuery& stopRequested, const juce::File& collectionFile)
{
    const int format = formatForExtension (output.getFileExtension());

    if (format < 0)
        return "the recording's name must end in .wav, .aiff, .ogg or .flac: " + output.getFullPathName();

    if (! output.getParentDirectory().isDirectory())
        return "there is no folder " + output.getParentDirectory().getFullPathName();

    // The recorder names its files itself: it starts the file in a folder of this run's own
    // beside the output, which is then moved beside the output under the name it is known by
    // until the end (the recorder goes on writing it there): a run killed on the way leaves
    // what it recorded where the user looks. At a clean end the file takes the output's name.
    const auto folder = output.getParentDirectory().getChildFile (".zindo-engine-" + juce::Uuid().toString());
    const auto recorded = output.getSiblingFile (output.getFileNameWithoutExtension() + ".partial" + output.getFileExtension());

    if (! folder.createDirectory())
        return "cannot write into " + output.getParentDirectory().getFullPathName();

    juce::String error;

    {
        Session session (folder);
        session.store.setProperty (velqa::Recorder::recAudioFormat, settings::PropertyValue (format));
        if (collectionFile != juce::File())
            error = session.openCollection (collectionFile);
        if (error.isEmpty())
            error = session.start();

        if (error.isEmpty() && ! session.getRecordingFile().moveFileTo (recorded))
            error = "cannot write " + recorded.getFullPathName();

        std::int64_t blocksDone = 0;
        double secondsDone = 0.0;

        for (const auto& step : script.getSteps())
        {
            if (error.isEmpty() && stopRequested != nullptr && stopRequested())
                error = "line " + juce::String (step.line) + ": stopped; the recording holds the script up to here";

            if (error.isNotEmpty())
                break;

            const auto where = "line " + juce::String (step.line) + ": ";

            switch (step.kind)
            {
                case ScriptStep::Kind::wait:
                {
                    // Whole blocks, rounded so that the waits of a script never drift apart.
                    secondsDone += step.seconds;
                    const auto target = static_cast<std::int64_t> (std::llround (secondsDone * sampleRate / blockSize));
                    if (! session.render (target - blocksDone, stopRequested))
                        error = where + "stopped; the recording holds the script up to here";
                    blocksDone = target;
                    break;
                }
                case ScriptStep::Kind::load:
                {
                    juce::String note;
                    if (const auto failed = session.load (step.deck, step.file, note); failed.isNotEmpty())
                        error = where + failed;
                    else
                        report (where + "loaded " + step.file.getFileName() + (note.isNotEmpty() ? " (" + note + ")" : juce::String()));
                    break;
                }
                case ScriptStep::Kind::pad:
                    if (const auto failed = session.loadPad (step.sampler, step.pad, step.file); failed.isNotEmpty())
                        error = where + failed;
                    else
                        report (where + "loaded " + step.file.getFileName() + " on pad " + juce::String (step.pad + 1)
                                + " of sampler " + juce::String (step.sampler + 1));
                    break;
                case ScriptStep::Kind::mode:
                    session.setDeckMode (step.quad, step.deckC, step.deckD);
                    break;
                case ScriptStep::Kind::command:
                    if (! session.perform (step.command))
                        error = where + "no control took " + step.command.toString();
                    break;
            }
        }

        const auto finished = session.finish (recorded);
        if (error.isEmpty())
            error = finished;
    }

    // Only a recording too long for one file leaves more in the folder: its continuation.
    if (const auto rest = folder.findChildFiles (juce::File::findFiles, false); rest.isEmpty())
        folder.deleteRecursively();
    else if (error.isEmpty())
        error = "the recording goes on in " + rest.getFirst().getFullPathName();

    if (recorded.existsAsFile() && ! recorded.moveFileTo (output))
        error = "the recording stays in " + recorded.getFullPathName() + ": it could not be moved to "
                + output.getFullPathName();

    return error;
}

} // namespace zindo::engine

