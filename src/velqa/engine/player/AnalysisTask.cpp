#include "velqa/engine/player/AnalysisTask.h"

#include "core/OutsideXml.h"
#include "lube/types/ObjectType.h"
#include "remote_media/ServiceManager.h"
#include "settings/SettingsManager.h"
#include "sqlite_wrapper/Database.h"
#include "sqlite_wrapper/Statement.h"
#include "tracks-db/Collection.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/remote/CloudProperties.h"
#include "velqa/core/audio/analysis/BpmAnalyser.h"
#include "velqa/core/audio/analysis/GainAnalyser.h"
#include "velqa/core/audio/analysis/KeyAnalyser.h"
#include "velqa/core/audio/analysis/PeakAnalyser.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSettings.h"

#include <atomic>
#include <cmath>
#include <deque>

namespace velqa
{

namespace
{

constexpr const char* remotePrefix = "remote-track://";
constexpr int analyserBlockSize = 8192;
constexpr double peakResolutionMs = 5.0;
constexpr int chunkPauseMs = 2;
// The value range of the gain property.
constexpr float lowestGainDb = -12.0f;
constexpr float highestGainDb = 12.0f;
constexpr double lowestPeakDb = -200.0;

AnalysisPool* pool = nullptr;   // guarded by AnalysisPool::getLock
std::atomic<settings::SettingsManager*> userSettings { nullptr };

std::uint32_t userFlags()
{
    auto* store = userSettings.load();
    int chosen = static_cast<int> (AnalysisTask::defaultUserFlags);

    if (store != nullptr && store->hasProperty (MediaSettings::userAnalysisFlags))
        chosen = store->getProperty (MediaSettings::userAnalysisFlags).getInt();

    return static_cast<std::uint32_t> (juce::jlimit (1, static_cast<int> (AnalysisTask::defaultUserFlags), chosen));
}

void handPeaks (const PeakAnalyser& analyser, tracks_db::AnalysisResult& result)
{
    const auto& peaks = analyser.getPeaks();

    if (peaks.getNumChannels() < tracks_db::AnalysisResult::peakChannels)
        return;

    const std::uint8_t* channels[tracks_db::AnalysisResult::peakChannels];

    for (int c = 0; c < tracks_db::AnalysisResult::peakChannels; ++c)
        channels[c] = peaks.getChannel (c);

    result.setPeaks (channels, analyser.getEntryCount(), analyser.getResolutionMs());
}

} // namespace

//==============================================================================
AnalysisContext::AnalysisContext() : result (new tracks_db::AnalysisResult())
{
}

AnalysisContext::~AnalysisContext() { releaseReader(); }

std::recursive_mutex& AnalysisPool::getLock()
{
    static std::recursive_mutex lock;
    return lock;
}

AnalysisContext* AnalysisPool::acquire()
{
    const std::lock_guard<std::recursive_mutex> guard (getLock());

    for (auto it = contexts.begin(); it != contexts.end(); ++it)
    {
        if ((*it)->task == nullptr)
        {
            auto idle = std::move (*it);
            contexts.erase (it);
            contexts.push_back (std::move (idle));
            return contexts.back().get();
        }
    }

    contexts.push_back (std::make_unique<AnalysisContext>());
    return contexts.back().get();
}

std::size_t AnalysisPool::size() const
{
    const std::lock_guard<std::recursive_mutex> guard (getLock());
    return contexts.size();
}

AnalysisPool::~AnalysisPool()
{
    const std::lock_guard<std::recursive_mutex> guard (getLock());

    // A context's analysers may still hold the reader's buffers: the reader goes back first.
    for (auto& context : contexts)
        context->releaseReader();

    contexts.clear();
}

AnalysisPool& getAnalysisPool()
{
    const std::lock_guard<std::recursive_mutex> guard (AnalysisPool::getLock());

    if (pool == nullptr)
        pool = new AnalysisPool();

    return *pool;
}

AnalysisPool* getAnalysisPoolWithoutCreating()
{
    const std::lock_guard<std::recursive_mutex> guard (AnalysisPool::getLock());
    return pool;
}

void deleteAnalysisPool()
{
    const std::lock_guard<std::recursive_mutex> guard (AnalysisPool::getLock());
    delete pool;
    pool = nullptr;
}

bool AnalysisContext::openTrack (AnalysisTask& owner)
{
    const std::lock_guard<std::recursive_mutex> guard (AnalysisPool::getLock());
    releaseReader();

    auto* manager = MediaFormatManager::getInstance();

    if (manager == nullptr)
        return false;

    const auto& track = *owner.track;
    const bool isVideo = tracks::isVideoMedia (track);
    bool opened = false;

    if (owner.location.startsWith (remotePrefix))
    {
        auto downloadLocation = getRemoteDownloadId (track);

        if (downloadLocation.isEmpty())
            downloadLocation = owner.location;

        // A reader the manager already shares for the address comes first.
        opened = openStream (downloadLocation, nullptr, isVideo, owner.flags);

        if (! opened)
        {
            auto* services = remote_media::ServiceManager::getInstance();
            int httpStatus = 0;
            auto stream = services != nullptr ? services->openRemoteTrack (downloadLocation, true, &httpStatus)
                                              : std::unique_ptr<juce::InputStream>();

            if (stream == nullptr || httpStatus == 404)
                return false;

            opened = openStream (downloadLocation, stream.release(), isVideo, owner.flags);
        }
    }
    else
    {
        reader = manager->openFileReader (juce::File (owner.location), isVideo);
        // The decks' own test: a file they refuse is not analysed into a tempo and a gain.
        opened = reader != nullptr && MediaFormatManager::isUsable (*reader) && prepareAnalysers (owner.flags);
    }

    if (! opened)
    {
        releaseReader();
        return false;
    }

    position = 0;
    result->clear();
    task = &owner;
    return true;
}

bool AnalysisContext::openStream (const juce::String& address, juce::InputStream* stream, bool isVideo, std::uint32_t flags)
{
    const std::lock_guard<std::recursive_mutex> guard (AnalysisPool::getLock());
    auto* manager = MediaFormatManager::getInstance();

    if (manager == nullptr)
    {
        delete stream;
        return false;
    }

    if (reader != nullptr)
    {
        manager->disposeReader (reader);
        reader = nullptr;
    }

    reader = manager->openStreamReader (address, stream, isVideo);

    if (reader != nullptr && (! MediaFormatManager::isUsable (*reader) || ! prepareAnalysers (flags)))
    {
        manager->disposeReader (reader);
        reader = nullptr;
    }

    return reader != nullptr;
}

bool AnalysisContext::prepareAnalysers (std::uint32_t flags)
{
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return false;

    bpmAnalyser.reset();
    peakAnalyser.reset();
    gainAnalyser.reset();
    samplePeak.reset();
    keyAnalyser.reset();

    length = reader->lengthInSamples;
    const double rate = reader->sampleRate;
    const int channels = static_cast<int> (reader->numChannels);

    if ((flags & AnalysisTask::peaksFlag) != 0)
        peakAnalyser = std::make_unique<PeakAnalyser> (length, rate, peakResolutionMs);
    if ((flags & AnalysisTask::tempoFlag) != 0)
        bpmAnalyser = std::make_unique<BpmAnalyser> (*reader, analyserBlockSize);
    if ((flags & AnalysisTask::gainFlag) != 0)
    {
        gainAnalyser = std::make_unique<GainAnalyser> (juce::jlimit (0, 4, gainMode), rate, channels);
        samplePeak = std::make_unique<GainAnalyser> (0, rate, channels);
    }
    if ((flags & AnalysisTask::keyFlag) != 0)
        keyAnalyser = std::make_unique<KeyAnalyser> (keyMode, *reader, analyserBlockSize);

    return true;
}

void AnalysisContext::releaseReader()
{
    const std::lock_guard<std::recursive_mutex> guard (AnalysisPool::getLock());

    if (reader != nullptr)
    {
        if (auto* manager = MediaFormatManager::getInstanceWithoutCreating())
            manager->disposeReader (reader);
        else
            delete reader;

        reader = nullptr;
    }

    if (task != nullptr)
        task->context = nullptr;

    task = nullptr;
}

//==============================================================================
AnalysisTask::AnalysisTask (sqlite_wrapper::Database* connection, const core::Ref<tracks::Track>& analysed,
                            std::uint32_t requestedFlags)
    : task::Task ("Analysis"), database (connection), track (analysed),
      flags (requestedFlags == userChoice ? userFlags() : requestedFlags),
      fillsOnlyEmpty (requestedFlags == userChoice)
{
    if (track != nullptr)
    {
        const auto fullpath = track->getValue (tracks::TrackPropertyIds::fullpath).toString();
        location = fullpath.startsWith (remotePrefix) ? fullpath : track->getFile().getFullPathName();
    }

    const auto name = location.startsWith (remotePrefix)
                          ? location.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false)
                          : juce::File (location.isNotEmpty() ? location : juce::String ("/")).getFileNameWithoutExtension();
    setStatusText ("Analysis '" + name + "'", true);
}

AnalysisTask::~AnalysisTask() { dropContext(); }

void AnalysisTask::setUserSettings (settings::SettingsManager* store) noexcept { userSettings.store (store); }

lube::Id AnalysisTask::getResultProperty()
{
    static const lube::Id key (task::Task::newUniqueId());
    return key;
}

lube::Id AnalysisTask::getMissingFileProperty()
{
    static const lube::Id key (task::Task::newUniqueId());
    return key;
}

void AnalysisTask::dropContext()
{
    const std::lock_guard<std::recursive_mutex> guard (AnalysisPool::getLock());

    if (context != nullptr)
        context->releaseReader();
}

bool AnalysisTask::launch()
{
    const bool finished = run();

    if (context != nullptr)
    {
        finalPosition = context->position;
        finalLength = context->length;
    }

    dropContext();
    return finished;
}

bool AnalysisTask::run()
{
    finalPosition = finalLength = 0;
    findRow();
    writeStatus ("ST");
    setProgress (0.0f, true);
    notifyStarted();

    // The collection's own row, when the program can find it, is the one its views show.
    auto row = tracks_db::findCollectionTrack (lube::Id (rowId));

    if (row == nullptr)
        row = track;

    if (row != nullptr)
        tracks_db::checkTrackAvailability (*row);

    const bool remote = location.startsWith (remotePrefix);

    if (! remote && ! (juce::File::isAbsolutePath (location) && juce::File (location).exists()))
    {
        writeStatus ("MI");
        reportMissing();
        return true;
    }

    {
        const std::lock_guard<std::recursive_mutex> guard (AnalysisPool::getLock());

        if (context == nullptr)
        {
            auto* acquired = getAnalysisPool().acquire();
            acquired->gainMode = 1;
            acquired->keyMode = 0;

            if (! acquired->openTrack (*this))
                return true;

            context = acquired;

            if (! shouldContinue())
                return false;
        }
    }

    auto& w = *context;
    constexpr std::uint32_t readFlags = lengthFlag | peaksFlag | tempoFlag | gainFlag | keyFlag;
    const float base = 0.0f;

    // Analysis by the video plug-in is left to a loaded plug-in; none takes it yet, so flag 32
    // reads nothing here.
    if ((flags & readFlags) == 0)
    {
        track->updateAnalysis (w.result.get(), true);
        publish (*w.result);
        return true;
    }

    if ((flags & lengthFlag) != 0 && w.reader->sampleRate > 0.0)
        w.result->setLength (static_cast<double> (w.length) / w.reader->sampleRate);

    while (w.position < w.length)
    {
        if (! shouldContinue())
            return false;

        const auto count = static_cast<int> (std::min<std::int64_t> (w.length - w.position, AnalysisContext::chunkSamples));

        // A track still arriving from its stream is read only where its data already is.
        if (auto* extended = dynamic_cast<ExtendedAudioFormatReader*> (w.reader))
        {
            bool complete = true;
            extended->getLoadedRange (complete);

            if (! complete)
            {
                const auto loaded = extended->getLoadedSampleRange();

                if (w.position < loaded.getStart() || w.position + count > loaded.getEnd())
                {
                    juce::Thread::sleep (chunkPauseMs);
                    continue;
                }
            }
        }

        if (! readChunk (w, count))
        {
            writeStatus ("MI");
            reportMissing();
            return true;
        }

        const juce::AudioSourceChannelInfo info (&w.buffer, 0, count);

        if (w.bpmAnalyser != nullptr)
            w.bpmAnalyser->process (info);
        if (w.gainAnalyser != nullptr)
            w.gainAnalyser->process (info);
        if (w.samplePeak != nullptr)
            w.samplePeak->process (info);
        if (w.keyAnalyser != nullptr)
            w.keyAnalyser->process (info);
        if (w.peakAnalyser != nullptr)
        {
            // The gain analysis has weighted the block already: the overview takes its result.
            int leftCount = 0, rightCount = 0;
            const float* left = w.gainAnalyser != nullptr ? w.gainAnalyser->getWeighted (0, leftCount) : nullptr;
            const float* right = w.gainAnalyser != nullptr ? w.gainAnalyser->getWeighted (1, rightCount) : nullptr;
            if (left != nullptr && right != nullptr && leftCount == count && rightCount == count)
                w.peakAnalyser->process (info, left, right);
            else
                w.peakAnalyser->process (info);
        }

        const auto progress = base + static_cast<float> (static_cast<double> (w.position) * (100.0 - base)
                                                         / static_cast<double> (w.length));

        if (std::lround (progress) != std::lround (getProgress()))
        {
            // The overview so far goes out with each step of progress, not after every chunk:
            // a copy of the whole per chunk made the cost grow with the square of the length.
            if (w.peakAnalyser != nullptr)
                handPeaks (*w.peakAnalyser, *w.result);
            setProgress (progress, true);
            publish (*w.result);
        }

        w.position += count;
        juce::Thread::sleep (chunkPauseMs);
    }

    finishAnalysers (w);

    setProgress (100.0f, true);
    publish (*w.result);
    track->updateAnalysis (w.result.get(), true);
    writeResult (*w.result);
    return true;
}

bool AnalysisTask::readChunk (AnalysisContext& w, int count)
{
    int* destinations[2] = { reinterpret_cast<int*> (w.buffer.getWritePointer (0)),
                             reinterpret_cast<int*> (w.buffer.getWritePointer (1)) };

    // An extended reader takes its asynchronous reader's read lock inside, so a deck reading
    // the same shared reader is never read under at the same time. A mono reader fills both.
    if (! w.reader->read (destinations, 2, w.position, count, true))
        return false;

    if (! w.reader->usesFloatingPointData)
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::convertFixedToFloat (w.buffer.getWritePointer (c), destinations[c],
                                                              1.0f / static_cast<float> (0x7fffffff), count);

    return true;
}

void AnalysisTask::finishAnalysers (AnalysisContext& w)
{
    auto& result = *w.result;

    // What the track holds is the DJ's (an imported library's grid, tempo and key, an edit):
    // the background analysis fills only what is empty.
    std::unique_ptr<tracks::BeatGridBase> heldGrid;
    double heldTempo = 0.0;
    bool heldKey = false;
    if (fillsOnlyEmpty && track != nullptr)
    {
        if (const auto held = track->getAnalysisResult (false); held != nullptr && held->hasBeatGrid())
            held->copyBeatGrid (heldGrid);
        if (heldGrid != nullptr && heldGrid->isEmpty())
            heldGrid.reset();
        const auto tempo = track->getValue (tracks::TrackPropertyIds::bpm).toDouble();
        heldTempo = std::isfinite (tempo) && tempo > 0.0 ? tempo : 0.0;
        heldKey = track->getValue (tracks::TrackPropertyIds::key).toString().isNotEmpty();
    }

    if (w.bpmAnalyser != nullptr)
    {
        w.bpmAnalyser->computeBpm();

        if (heldGrid != nullptr)
        {
            result.setBeatGrid (*heldGrid);
            if (heldTempo > 0.0)
                result.setTempo (heldTempo);
        }
        else
        {
            if (heldTempo > 0.0)
                result.setTempo (heldTempo);
            else if (w.bpmAnalyser->isValid())
                result.setTempo (w.bpmAnalyser->getBpm());
            if (w.bpmAnalyser->hasBeatGrid())
                result.setBeatGrid (w.bpmAnalyser->getBeatGrid());
        }
    }

    if (w.peakAnalyser != nullptr)
    {
        w.peakAnalyser->finish();
        handPeaks (*w.peakAnalyser, result);
    }

    if (w.gainAnalyser != nullptr)
    {
        if (w.gainAnalyser->isValid())
            result.setGainDb (static_cast<float> (w.gainAnalyser->getGainDb()));

        if (result.hasGain())
            result.setGainDb (juce::jlimit (lowestGainDb, highestGainDb, result.getGainDb()));
    }

    if (w.samplePeak != nullptr)
    {
        // Digital silence has no peak level; it is stored as the floor, which limits nothing.
        const double peakDb = -w.samplePeak->getGainDb();
        result.setPeakDb (static_cast<float> (std::isfinite (peakDb) ? std::max (peakDb, lowestPeakDb) : lowestPeakDb));
    }

    if (w.keyAnalyser != nullptr)
    {
        // The grid's bars tell the key where the phrases start.
        if (w.bpmAnalyser != nullptr && w.bpmAnalyser->hasBeatGrid() && w.bpmAnalyser->getBpm() > 0.0)
        {
            const auto& grid = w.bpmAnalyser->getBeatGrid();
            const double first = grid.getFirstBeat (0.0);
            // The first bar line: back from the master downbeat bar by bar (a grid of the beats
            // themselves gives its first beat as the bar line before or after any position before
            // its first bar, whichever beat of a bar that is: a step much shorter than a bar).
            double downbeat = grid.getMasterDownBeatPosition (0.0);
            const double barAtMaster = grid.getNextBeat (downbeat + 1.0, tracks::BeatResolution::bar, 0.0) - downbeat;
            for (double earlier = grid.getPreviousBeat (downbeat - 1.0, tracks::BeatResolution::bar, 0.0);
                 barAtMaster > 0.0 && earlier >= first - 1.0 && downbeat - earlier > 0.75 * barAtMaster;
                 earlier = grid.getPreviousBeat (downbeat - 1.0, tracks::BeatResolution::bar, 0.0))
                downbeat = earlier;
            // A bar of the grid's own length (a waltz's holds three beats), as its mean over the
            // track: the bars of a grid that follows a drifting band differ a little, and the
            // first one alone would lead the bar lines counted from it off the band's by the end.
            // A straight grid goes on past the track's end.
            const double endMs = w.reader->sampleRate > 0.0 ? static_cast<double> (w.length) * 1000.0 / w.reader->sampleRate : 0.0;
            int bars = 0;
            double lastBar = downbeat;
            for (double next = grid.getNextBeat (lastBar + 1.0, tracks::BeatResolution::bar, 0.0); next > lastBar + 1.0 && next <= endMs;
                 next = grid.getNextBeat (lastBar + 1.0, tracks::BeatResolution::bar, 0.0))
            {
                lastBar = next;
                ++bars;
            }
            const double bar = bars > 0 ? (lastBar - downbeat) / bars / 1000.0 : 4.0 * 60.0 / w.bpmAnalyser->getBpm();
            if (downbeat >= first - 1.0)
                w.keyAnalyser->setBars (downbeat / 1000.0, bar);
        }
        w.keyAnalyser->computeKey();

        if (w.keyAnalyser->isValid() && ! heldKey)
            result.setKey (w.keyAnalyser->getKeyText());
    }
}

void AnalysisTask::publish (const tracks_db::AnalysisResult& result)
{
    setProperty (getResultProperty(), lube::Value (std::in_place_type<lube::ObjectValType<tracks_db::AnalysisResult>>, result),
                 true);
}

void AnalysisTask::reportMissing() { setProperty (getMissingFileProperty(), lube::Value (true), true); }

//==============================================================================
void AnalysisTask::findRow()
{
    rowId = -1;

    if (database == nullptr || ! database->isOpen())
        return;

    sqlite_wrapper::Statement select (*database, "SELECT id FROM Music WHERE fullpath=? LIMIT 1");

    if (database->prepare (select) && select.bindText (location) && select.step() && select.hasRow())
        rowId = select.getInt64();

    select.finalize();
}

void AnalysisTask::writeStatus (const juce::String& statusText)
{
    if (database == nullptr || ! database->isOpen())
        return;

    sqlite_wrapper::Statement update (*database, "UPDATE Music SET analysisStatus=? WHERE id IS ?;");

    if (database->prepare (update) && update.bindText (statusText) && update.bindInt64 (rowId))
        update.step();

    update.finalize();
}

void AnalysisTask::writeResult (const tracks_db::AnalysisResult& result)
{
    if (database == nullptr || ! database->isOpen())
        return;

    const bool tempo = result.hasTempo();
    const bool gain = result.hasGain();
    const bool key = result.hasKey();

    juce::String sql ("UPDATE Music SET ");

    if (tempo)
        sql << "bpm=?, ";
    if (gain)
        sql << "gainDb=?, ";
    if (key)
        sql << "key=?, ";

    sql << "analysisStatus=? WHERE id IS ?;";

    sqlite_wrapper::Statement update (*database, sql);

    if (database->prepare (update))
    {
        bool bound = true;

        if (tempo)
            bound = bound && update.bindDouble (result.getTempo());
        if (gain)
            bound = bound && update.bindDouble (static_cast<double> (result.getGainDb()));
        if (key)
            bound = bound && update.bindText (result.getKey());

        if (bound && update.bindText ("EX") && update.bindInt64 (rowId))
            update.step();
    }

    update.finalize();
}

/** The "downloadID" of a remote track's cloud properties (property 51), or empty. */
juce::String getRemoteDownloadId (const tracks::Track& track)
{
    return tracks::readCloudProperties (track.getValue (tracks::TrackPropertyIds::cloudProperties).toString()).downloadId;
}

} // namespace velqa
