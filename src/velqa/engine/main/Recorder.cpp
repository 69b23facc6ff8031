#include "velqa/engine/main/Recorder.h"

#include "rec/RecordingFormats.h"
#include "settings/SettingsManager.h"
#include "stuff/Command.h"
#include "stuff/NodeCommandProvider.h"
#include "task/TaskManager.h"
#include "trace/Traces.h"
#include "velqa/core/audio/NoticeWindow.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/ui/desk/SessionComponent.h"

#include <cmath>

namespace velqa
{
namespace
{

juce::CriticalSection& recorderLock()
{
    static juce::CriticalSection lock;
    return lock;
}

std::atomic<Recorder*> recorderInstance { nullptr };

constexpr int masterMixBit = 4;
constexpr int deckBits[] = { 1, 2, 8, 16 };
constexpr int defaultQuality = 3;
constexpr int oggVorbis = 2;

std::unique_ptr<juce::AudioFormat> makeFormat (int format)
{
    switch (format)
    {
        case 0: return std::make_unique<juce::WavAudioFormat>();
        case 1: return std::make_unique<rec::RecordingAiffFormat>();
        case 2: return std::make_unique<juce::OggVorbisAudioFormat>();
        case 3: return std::make_unique<juce::FlacAudioFormat>();
        default: return nullptr;
    }
}

juce::String joinPaths (const juce::StringArray& paths)
{
    juce::StringArray present (paths);
    present.removeEmptyStrings();
    return present.joinIntoString (";");
}

/** Every writer's current file in writer order (A, B, the master mix, C, D, aux), an empty item
    for an input not recorded: the video plug-in finds the master mix's file at index 2. */
juce::String joinWriterPaths (const juce::StringArray& paths)
{
    return paths.joinIntoString (";");
}

} // namespace

Recorder::Recorder (settings::SettingsManager& settingsStore, const juce::File& collectionDataFolder)
    : store (settingsStore), dataFolder (collectionDataFolder)
{
    thread = rec::RecorderThread::getInstance();
    callback = std::make_unique<rec::RecorderCallback> (*thread);
    thread->setPaused (true);
    store.addListener (this);
    store.sendAllSettingsTo (*this);
    thread->addChangeListener (this);
    registerRecorder (this);
}

Recorder::~Recorder()
{
    unregisterRecorder (this);
    thread->removeChangeListener (this);

    if (finishing)
        thread->waitForThreadToExit (-1);

    thread->stopAndDrain();
    thread->setPaused (true);
    thread->closeAllOutputs();
    callback.reset();
    rec::RecorderThread::deleteInstance();
    store.removeListener (this);

    Recorder* self = this;
    recorderInstance.compare_exchange_strong (self, nullptr);
}

Recorder* Recorder::createInstance (settings::SettingsManager& settingsStore, const juce::File& collectionDataFolder)
{
    if (auto* existing = recorderInstance.load())
        return existing;

    const juce::ScopedLock sl (recorderLock());

    if (recorderInstance.load() == nullptr)
        recorderInstance.store (new Recorder (settingsStore, collectionDataFolder));

    return recorderInstance.load();
}

Recorder* Recorder::getInstance()
{
    return recorderInstance.load();
}

void Recorder::deleteInstance()
{
    const juce::ScopedLock sl (recorderLock());
    delete recorderInstance.exchange (nullptr);
}

//==============================================================================
void Recorder::setRecordChannels (juce::uint32 channels)
{
    // The recording thread reads with the buffers this resizes.
    if (thread->isThreadRunning())
    {
        jassertfalse;
        return;
    }

    thread->setRecordChannels (channels);
}

void Recorder::setSampleRate (double sampleRate)
{
    thread->setSampleRate (sampleRate);
}

juce::File Recorder::getBaseFolder() const
{
    const auto path = store.getProperty (static_cast<int> (recBasePath)).getString();

    if (path.isNotEmpty() && juce::File::isAbsolutePath (path))
        return juce::File (path);

    return dataFolder.getChildFile ("Recordings");
}

void Recorder::settingChanged (settings::SettingsManager*, int key)
{
    switch (static_cast<unsigned int> (key))
    {
        case recBasePath: basePathChanged = true; break;
        case recAudioFormat: formatChanged = true; break;
        case recQuality: qualityChanged = true; break;
        case recNamingPattern: patternChanged = true; break;
        case recInput: inputsChanged = true; break;
        case recAutoStart: autoStartChanged = true; break;
        case recAudioFormatIsEnabledToUser: formatEnabledChanged(); break;
        default: return;
    }

    applySettings();
}

void Recorder::formatEnabledChanged()
{
    const bool enabled = store.getProperty (static_cast<int> (recAudioFormatIsEnabledToUser)).getBool();
    const int seen = enabled ? 1 : 0;
    const int lastSeen = std::exchange (formatEnabledToUser, seen);

    auto get = [this] (unsigned int key) { return store.getProperty (static_cast<int> (key)).getInt(); };
    auto set = [this] (unsigned int key, int value) { store.setProperty (static_cast<int> (key), settings::PropertyValue (value)); };

    if (! enabled)
    {
        if (lastSeen != 0)
        {
            set (recInputSaved, get (recInput));
            set (recAudioFormatSaved, get (recAudioFormat));
            set (recQualitySaved, get (recQuality));
        }

        const int forced = get (recAudioFormatIsForcedTo);
        set (recAudioFormat, forced == -1 ? oggVorbis : forced);
        store.resetProperty (static_cast<int> (recQuality));
        set (recInput, get (recInput) | masterMixBit);
    }
    else if (lastSeen == 0)
    {
        // Only a change back from an imposed format restores; the first report at start
        // leaves the user's values alone.
        set (recInput, get (recInputSaved));
        set (recAudioFormat, get (recAudioFormatSaved));
        set (recQuality, get (recQualitySaved));
    }
}

void Recorder::applySettings()
{
    if (std::exchange (basePathChanged, false))
    {
        thread->setBaseFolder (getBaseFolder());
        const auto path = thread->getBaseFolder().getFullPathName();

        for (auto* listener : std::vector<RecorderListener*> (listeners))
            listener->recordPathChanged (path);
    }

    if (std::exchange (formatChanged, false))
    {
        const int format = store.getProperty (static_cast<int> (recAudioFormat)).getInt();

        if (auto made = makeFormat (format))
        {
            audioFormat = format;
            thread->setFormat (std::move (made));
        }
    }

    if (std::exchange (qualityChanged, false))
        thread->setQuality (store.getProperty (static_cast<int> (recQuality)).getInt());

    if (std::exchange (patternChanged, false))
    {
        const auto pattern = store.getProperty (static_cast<int> (recNamingPattern)).getString();
        thread->setNamingPattern (pattern);

        for (auto* listener : std::vector<RecorderListener*> (listeners))
            listener->namingPatternChanged (pattern);
    }

    const bool sendAfter = autoStartChanged || inputsChanged;

    if (std::exchange (autoStartChanged, false))
    {
        autoStart = store.getProperty (static_cast<int> (recAutoStart)).getBool();
        thread->setAutoStart (autoStart);
    }

    if (std::exchange (inputsChanged, false))
        inputs = store.getProperty (static_cast<int> (recInput)).getInt();

    if (sendAfter)
        sendState();
}

//==============================================================================
bool Recorder::channelRecorded (int bit) const noexcept
{
    return (inputs & (bit | masterMixBit)) != 0;
}

bool Recorder::deckTriggers (int deckIndex) const
{
    if (! juce::isPositiveAndBelow (deckIndex, 4) || external[static_cast<size_t> (deckIndex)])
        return false;

    if (! channelRecorded (deckBits[deckIndex]) || deckIndex >= getPlayerCount())
        return false;

    auto* player = getPlayer (deckIndex);
    return player != nullptr && ! player->isIdle();
}

bool Recorder::samplerTriggers (int samplerIndex) const
{
    // The first sampler plays on channel C, the second on channel D.
    const int deck = samplerIndex + 2;

    if (! juce::isPositiveAndBelow (samplerIndex, 2) || external[static_cast<size_t> (deck)])
        return false;

    if (! channelRecorded (deckBits[deck]) || samplerIndex >= getSamplerCount())
        return false;

    for (int slot = 0; slot < getSamplerSlotCount (samplerIndex); ++slot)
        if (auto* pad = getSamplePlayer (samplerIndex, slot); pad != nullptr && ! pad->isIdle())
            return true;

    return false;
}

void Recorder::triggerNow()
{
    armed = false;
    thread->resumeNow();
}

bool Recorder::startRecording()
{
    // A stop still finishing its files ends first: the next recording needs the thread.
    waitUntilStopped();
    applySettings();
    failedFiles.clear();
    continuationsTold = 0;

    if (thread->startWriting (nullptr, inputs))
    {
        const bool wasRunning = thread->isThreadRunning();
        thread->setPaused (autoStart);

        if (! wasRunning)
        {
            thread->beginTaking();
            thread->start();
        }

        if (autoStart)
        {
            bool trigger = false;

            for (int deck = 0; deck < 4 && ! trigger; ++deck)
                trigger = deckTriggers (deck);

            for (int sampler = 0; sampler < 2 && ! trigger; ++sampler)
                trigger = samplerTriggers (sampler);

            if (trigger)
                triggerNow();
            else
                armed = true;
        }

        startHistorySession (true);
    }

    const auto files = joinWriterPaths (thread->getFilePaths());

    for (auto* listener : std::vector<RecorderListener*> (listeners))
        listener->recordingFilesChanged (files);

    sendState();
    return recording;
}

void Recorder::stopRecording()
{
    if (finishing || (! recording && ! armed && ! thread->isThreadRunning()))
        return;

    // What is still in the ring is written before the files close: the end of the set is part
    // of the recording. The recording thread does it, so that a slow disk does not hold up the
    // program; the stop is completed when it reports that it is done.
    if (thread->isThreadRunning())
    {
        finishing = true;
        armed = false;
        thread->finishOnThread();
        sendState();
        return;
    }

    thread->stopAndDrain();
    completeStop();
}

void Recorder::waitUntilStopped()
{
    if (! finishing)
        return;

    thread->waitForThreadToExit (-1);
    completeStop();
}

void Recorder::completeStop()
{
    finishing = false;
    // Read once the thread is done: the ring's tail may have gone on into a next file.
    const auto paths = thread->getFilePaths();
    thread->setPaused (true);
    thread->closeAllOutputs();
    // Read after closing: completing a file is its last write, which can fail too.
    failedFiles = thread->getFailedFiles();
    armed = false;
    endHistorySession();
    sendState();

    juce::StringArray complete;

    // A file that went on in a next one is a part of the recording as well, in order.
    for (const auto& continuation : thread->getContinuations())
        if (! failedFiles.contains (continuation.full))
            complete.add (continuation.full);

    for (const auto& path : paths)
        if (path.isNotEmpty() && ! failedFiles.contains (path))
            complete.add (path);

    for (const auto& failed : failedFiles)
        trace::trace (trace::here(), "The recording file was not completely written and is not imported: " + failed);

    auto* plugins = PluginManager::getInstanceWithoutCreating();
    const bool pluginRecordsVideo = plugins != nullptr && plugins->isVideoRecordingEnabled();

    if (! pluginRecordsVideo && ! complete.isEmpty())
        importRecordedFiles (complete.joinIntoString (";"));
}

bool Recorder::setPaused (bool shouldPause)
{
    thread->setPaused (shouldPause);
    sendState();
    return thread->isPaused();
}

bool Recorder::closeChannelFiles (int writerIndex)
{
    if (recording)
        return false;

    thread->setPaused (true);

    if (writerIndex == -1)
    {
        for (int i = 0; i < rec::RecorderThread::numWriters; ++i)
            thread->closeOutputs (i);
    }
    else
    {
        thread->closeOutputs (writerIndex);
    }

    return true;
}

int Recorder::getRecordedSeconds() const
{
    const double rate = callback->getSampleRate();

    if (rate <= 0.0)
        return 0;

    return static_cast<int> (std::lrint (static_cast<double> (callback->getRecordedSamples()) / rate));
}

bool Recorder::isChannelExternal (const juce::String& channel) const
{
    const int deck = juce::StringArray { "A", "B", "C", "D" }.indexOf (channel);
    return deck >= 0 && external[static_cast<size_t> (deck)];
}

void Recorder::setChannelExternal (const juce::String& channel, bool isExternal)
{
    const int deck = juce::StringArray { "A", "B", "C", "D" }.indexOf (channel);

    if (deck < 0)
        return;

    external[static_cast<size_t> (deck)] = isExternal;
    thread->setExternal (channel, isExternal);

    if (! isExternal && autoStart && armed && channelRecorded (deckBits[deck]))
    {
        const bool trigger = (deck >= 2 && samplerTriggers (deck - 2)) || deckTriggers (deck);

        if (trigger)
        {
            triggerNow();
            sendState();
        }
    }
}

void Recorder::playbackStateChanged (Player* player, int state, bool)
{
    if (armed && (state == 0 || state == 2) && player != nullptr && deckTriggers (player->getDeckIndex()))
        triggerNow();

    sendState();
}

void Recorder::playbackStateChanged (SamplePlayer* pad, int state, bool)
{
    if (armed && state == 0 && pad != nullptr && samplerTriggers (pad->getSamplerIndex()))
        triggerNow();

    sendState();
}

//==============================================================================
void Recorder::startHistorySession (bool recordingSession)
{
    if (collection != nullptr)
        collection->newHistory (recordingSession);
}

void Recorder::endHistorySession()
{
    if (collection == nullptr)
        return;

    sessionHistory = collection->getCurrentHistoryList();
    collection->endHistory();
    collection->newHistory (false);
}

void Recorder::setRecordFileName (const juce::String& text)
{
    recordFileName = text;

    juce::StringArray files;
    for (const auto& part : juce::StringArray::fromTokens (text, ";", {}))
        if (juce::File::isAbsolutePath (part) && juce::File (part).existsAsFile())
            files.add (part);

    if (! files.isEmpty())
        importRecordedFiles (files.joinIntoString (";"));
}

void Recorder::importRecordedFiles (const juce::String& files)
{
    trace::trace (trace::here(), "EOC: End Of Record.");
    trace::trace (trace::here(), files);

    auto paths = juce::StringArray::fromTokens (files, ";", {});
    paths.removeEmptyStrings();

    auto* provider = stuff::getNodeCommandProvider();

    if (provider == nullptr || collection == nullptr || paths.isEmpty())
        return;

    auto* jobs = collection->getTaskManager();

    if (jobs != nullptr)
        jobs->suspendJobs (-1);

    RecordedTracks tracks;
    bool added = false;

    if (auto command = provider->createCommand (collection->getCollectionNode(), paths))
    {
        const auto result = command->execute();
        auto* move = dynamic_cast<stuff::MoveCommand*> (command.get());

        if ((result == nullptr || result->isOk()) && move != nullptr)
        {
            added = true;
            const auto& ids = move->getTargetIds();
            const auto session = sessionHistory.toString();

            for (int i = 0; i < ids.size(); ++i)
            {
                const auto id = ids.getId (i);
                const auto path = collection->markRecorded (id, session);

                if (path.contains (" Channel A")) tracks.channelA = id;
                else if (path.contains (" Channel B")) tracks.channelB = id;
                else if (path.contains (" Channel C")) tracks.channelC = id;
                else if (path.contains (" Channel D")) tracks.channelD = id;
                else if (path.contains (" Aux Input")) tracks.aux = id;
                else if (path.endsWithIgnoreCase (".mov") || path.endsWithIgnoreCase (".webm")) tracks.video = id;
                else tracks.mix = id;
            }
        }
    }

    if (jobs != nullptr)
        jobs->resumeJobs();

    if (added)
        collection->storeRecordedTracks (sessionHistory, tracks);
}

//==============================================================================
void Recorder::addListener (RecorderListener* listener)
{
    if (listener == nullptr || std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
        return;

    listeners.push_back (listener);
    sendFullReport();
}

void Recorder::removeListener (RecorderListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void Recorder::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (finishing && thread->hasFinished())
    {
        // The thread's last act was to say so: it ends at once.
        thread->waitForThreadToExit (-1);
        completeStop();
        return;
    }

    const auto continuations = thread->getContinuations();

    if (continuations.size() > continuationsTold)
    {
        for (auto i = continuationsTold; i < continuations.size(); ++i)
        {
            const auto message = TRANS ("The recording file \"%1\" has reached the largest size its format allows. "
                                        "The recording goes on in \"%2\".")
                                     .replace ("%1", juce::File (continuations[i].full).getFileName())
                                     .replace ("%2", juce::File (continuations[i].next).getFileName());

            if (noticePresenter != nullptr)
                noticePresenter (message);
            else
                showNotice (TRANS ("Recording"), message);
        }

        continuationsTold = continuations.size();
        const auto files = joinWriterPaths (thread->getFilePaths());

        for (auto* listener : std::vector<RecorderListener*> (listeners))
            listener->recordingFilesChanged (files);
    }

    sendState();
}

void Recorder::sendState()
{
    const bool active = thread->isThreadRunning() && ! finishing;
    armed = active && thread->isAutoStart() && ! thread->isTriggered();
    recording = active && ! thread->isPaused();

    const RecorderState state { recording, inputs, autoStart ? armed : false };

    for (auto* listener : std::vector<RecorderListener*> (listeners))
        listener->recorderStateChanged (state);
}

void Recorder::sendFullReport()
{
    sendState();
    const auto path = thread->getBaseFolder().getFullPathName();
    const auto pattern = thread->getNamingPattern();

    for (auto* listener : std::vector<RecorderListener*> (listeners))
    {
        listener->recordPathChanged (path);
        listener->namingPatternChanged (pattern);
    }
}

} // namespace velqa
