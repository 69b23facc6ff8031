#pragma once

#include "rec/RecorderThread.h"

#include "lube/Id.h"
#include "settings/SettingsListener.h"
#include "stuff/Uri.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/player/PlayerListener.h"
#include "velqa/engine/sampler/SamplePlayerListener.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace settings { class SettingsManager; }
namespace task { class TaskManager; }

namespace velqa
{

/** What listeners are told: whether the files are being fed, the recorded channels ("recInput"
    bits) and whether the recorder waits for a trigger (false whenever auto start is off). */
struct RecorderState
{
    bool recording = false;
    int inputs = 0;
    bool armed = false;
};

/** Hears the recorder, on the message thread. */
class RecorderListener
{
public:
    virtual ~RecorderListener() = default;
    virtual void recorderStateChanged (const RecorderState& state) = 0;
    virtual void recordPathChanged (const juce::String&) {}
    virtual void namingPatternChanged (const juce::String&) {}
    /** The full paths of the files being written, joined by ";". */
    virtual void recordingFilesChanged (const juce::String&) {}
};

/** The track ids a recording session's history list keeps: the invalid id where nothing was
    recorded. */
struct RecordedTracks
{
    lube::Id video, mix, channelA, channelB, channelC, channelD, aux;
};

/** What the recorder asks of the open collection and of the collection panel: history sessions,
    the node that recorded files are added to, the marking of added tracks and the history
    list's record. The program shell hands the recorder one while a collection is open; without
    one, history commands and imports do nothing and the files stay on disk. Message thread. */
class RecorderCollection
{
public:
    virtual ~RecorderCollection() = default;

    /** Runs the collection's new-history command. */
    virtual void newHistory (bool recordingSession) = 0;
    /** Runs the collection's end-history command. */
    virtual void endHistory() = 0;
    /** The collection panel's current history list; empty when there is none. */
    virtual stuff::Uri getCurrentHistoryList() = 0;
    /** The node of the open collection. */
    virtual stuff::Uri getCollectionNode() = 0;
    /** Sets the added track's recording flag and recorded-session text; answers its full path. */
    virtual juce::String markRecorded (lube::Id track, const juce::String& session) = 0;
    /** Stores the ids in the history list's record and saves it, when the node is a history
        list. */
    virtual void storeRecordedTracks (const stuff::Uri& history, const RecordedTracks& tracks) = 0;
    /** The pool whose jobs pause while files are added; none by default. */
    virtual task::TaskManager* getTaskManager() { return nullptr; }
};

/** Records the mix, and on request each deck channel and the auxiliary input, to one file per
    channel while the DJ plays; arms itself to wait for a playing deck or a signal when auto
    start is on; adds the files to the collection when a recording ends.

    One per process (createInstance, getInstance, deleteInstance, under a lock of their own).
    Everything is message thread except the audio callback: getAudioCallback() answers the
    rec::RecorderCallback whose audioDeviceIOCallbackWithContext the session processor calls on
    the audio thread with the twelve recorder channels (pairs: deck A, deck B, master mix,
    deck C, deck D, aux input). Not copyable. */
class Recorder : public MixRecorder,
                 public settings::SettingsListener,
                 public juce::ChangeListener,
                 public PlayerListener,
                 public SamplePlayerListener
{
public:
    enum SettingKey : unsigned int
    {
        recBasePath = 0xff020025,
        recAudioFormatIsEnabledToUser = 0xff020026,
        recAudioFormatIsForcedTo = 0xff020027,
        recAudioFormat = 0xff020028,
        recQuality = 0xff020029,
        recNamingPattern = 0xff02002a,
        recInput = 0xff02002b,
        recAutoStart = 0xff02002c,
        recInputSaved = 0xff02002d,
        recAudioFormatSaved = 0xff02002e,
        recQualitySaved = 0xff02002f
    };

    /** dataFolder: the collection's data folder; with an empty "recBasePath" recordings go
        into its "Recordings" folder. Reads every recording setting at once. */
    Recorder (settings::SettingsManager& store, const juce::File& dataFolder);
    ~Recorder() override;

    /** Creates the recorder when none exists (under the recorder lock). */
    static Recorder* createInstance (settings::SettingsManager& store, const juce::File& dataFolder);
    /** The recorder, or null before createInstance. */
    static Recorder* getInstance();
    static void deleteInstance();

    bool isRecording() const noexcept override { return recording; }
    bool isArmed() const noexcept override { return armed; }

    /** The callback the session processor feeds and the audio input/output prepares. */
    rec::RecorderCallback& getAudioCallback() noexcept override { return *callback; }
    rec::RecorderThread& getRecordingThread() noexcept { return *thread; }

    /** Which of the callback's channels are buffered; the audio input/output passes 0 to 11
        (the default). Ignored while a recording runs. */
    void setRecordChannels (juce::uint32 channels) override;
    void setSampleRate (double sampleRate) override;

    /** Opens the files and starts (or arms); answers whether it records now. */
    bool startRecording() override;
    /** Closes the files, ends the history session and adds the files to the collection. */
    /** Stops a running or armed recording. The recording thread writes what is left and
        completes the files; the stop (history, import) is completed on the message thread when
        it is done, or by waitUntilStopped. Reports "not recording" at once. */
    void stopRecording() override;

    /** Waits until a stop's files are complete and completes the stop; nothing when none
        is finishing. */
    void waitUntilStopped() override;
    bool isFinishing() const noexcept { return finishing; }
    /** Answers the paused state. */
    bool setPaused (bool shouldPause) override;
    /** Closes one channel's files (writer index 0 to 5, -1 for all); refused (false) while
        recording. */
    bool closeChannelFiles (int writerIndex);
    int getRecordedSeconds() const;

    /** Channel "A" to "D" is switched to an external input (the mixer strips tell). */
    void setChannelExternal (const juce::String& channel, bool external);
    bool isChannelExternal (const juce::String& channel) const;

    void setCollection (RecorderCollection* collectionToUse) noexcept { collection = collectionToUse; }
    void startHistorySession (bool recordingSession);
    void endHistorySession();
    const stuff::Uri& getSessionHistory() const noexcept { return sessionHistory; }

    /** Adds the ";"-joined files to the collection and links them to the session history. */
    void importRecordedFiles (const juce::String& files);
    /** The final recording text of a plug-in that records the video itself (its information,
        the audio file and the video file, joined by ";"): kept, and the parts that name
        existing files by absolute path are imported as importRecordedFiles does. */
    void setRecordFileName (const juce::String& text);
    const juce::String& getRecordFileName() const noexcept { return recordFileName; }

    /** Files whose writing failed in the last recording; they stay on disk, unimported. */
    const juce::StringArray& getFailedFiles() const noexcept { return failedFiles; }

    /** Shows what the user must know while recording (a file that reached its format's size
        and went on in a next one); by default a notice window that does not wait. */
    using NoticePresenter = std::function<void (const juce::String& message)>;
    void setNoticePresenter (NoticePresenter presenter) { noticePresenter = std::move (presenter); }

    void addListener (RecorderListener* listener);
    void removeListener (RecorderListener* listener);

    //==============================================================================
    void settingChanged (settings::SettingsManager* manager, int key) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void trackChanged (Player*) override {}
    void positionChanged (Player*, double) override {}
    void directionChanged (Player*, bool) override {}
    void playbackStateChanged (Player* player, int state, bool hasMedia) override;
    void pitchChanged (Player*, double, double, bool) override {}
    void pitchModeChanged (Player*, int) override {}
    void vinylModeChanged (Player*, int) override {}
    void loopActivated (Player*) override {}
    void loopDeactivated (Player*) override {}
    void activeLoopChanged (Player*, Loop) override {}
    void bpmChanged (Player*, double) override {}

    void sampleChanged (SamplePlayer*) override {}
    void positionChanged (SamplePlayer*, double) override {}
    void playbackStateChanged (SamplePlayer* player, int state, bool hasMedia) override;
    void pitchChanged (SamplePlayer*, float, double) override {}
    void warpModeChanged (SamplePlayer*, int) override {}
    void loopActivated (SamplePlayer*) override {}
    void loopDeactivated (SamplePlayer*) override {}
    void activeLoopChanged (SamplePlayer*, Loop) override {}
    void bpmChanged (SamplePlayer*, double) override {}

private:
    void applySettings();
    void formatEnabledChanged();
    void sendState();
    void sendFullReport();
    bool channelRecorded (int bit) const noexcept;
    bool deckTriggers (int deckIndex) const;
    bool samplerTriggers (int samplerIndex) const;
    void triggerNow();
    void completeStop();
    juce::File getBaseFolder() const;

    settings::SettingsManager& store;
    const juce::File dataFolder;
    juce::String recordFileName;
    std::unique_ptr<rec::RecorderCallback> callback;
    rec::RecorderThread* thread = nullptr;
    bool recording = false;
    int inputs = 0;
    bool autoStart = false;
    std::array<bool, 4> external {};
    bool armed = false;
    bool basePathChanged = false, formatChanged = false, qualityChanged = false, patternChanged = false,
         inputsChanged = false, autoStartChanged = false;
    int audioFormat = 0;
    int formatEnabledToUser = -1;
    RecorderCollection* collection = nullptr;
    stuff::Uri sessionHistory;
    juce::StringArray failedFiles;
    bool finishing = false;
    size_t continuationsTold = 0;
    NoticePresenter noticePresenter;
    std::vector<RecorderListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (Recorder)
};

/** What the session hands the recorder every sub-block: its twelve recorder channels go to the
    recorder's audio callback, which keeps them only while a recording runs or waits to start. */
class RecorderFeed : public RecorderTap
{
public:
    explicit RecorderFeed (Recorder& recorder) noexcept : callback (recorder.getAudioCallback()) {}

    void recordBlock (const float* const* channels, int numSamples) ZINDO_REALTIME override
    {
        callback.audioDeviceIOCallbackWithContext (channels, channelCount, nullptr, 0, numSamples, {});
    }

    bool isTaking() const noexcept ZINDO_REALTIME override { return callback.isTaking(); }

private:
    rec::RecorderCallback& callback;
};

} // namespace velqa
