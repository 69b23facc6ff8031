#pragma once

#include "core/Realtime.h"
#include "velqa/core/audio/AudioDevicePreset.h"
#include "velqa/core/audio/AudioThreadPriority.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class PowerMonitor;

namespace velqa
{

class AudioDeviceValidator;

/** The program's audio device manager: JUCE's manager with what a DJ program needs around it.

    - Device types, in order: JUCE's "ALSA", the program's own "JACK" (a client "Zindo" on the
      running JACK server) and the program's "Silent" type (a device without sound, so that the
      engine runs anywhere). With the environment variable ZINDO_SILENT_AUDIO set to 1, only
      "Silent".
    - Every device setup goes through setAudioDeviceSetup here (JUCE's own is not virtual, so
      this one hides it): the maker's sound-card validators check that the card is there, may
      wait for it, and supply its remembered settings; channels another process holds are
      reported; the card's validator remembers what was opened.
    - Device lists hide a card's system device while the card's own driver device is listed.
    - On a system suspend the device is closed and the Q58 card's thread paused; on resume
      both come back.
    - The chosen device is kept in the settings store; a stored device that no longer exists
      falls back to the first device that opens, with a message that says so.
    - A device that goes away while it plays (a card unplugged, a JACK server stopped: it stops
      playing, or delivers no block for stallMs) is noticed within a second: the user is told,
      the Silent device takes its place at the same rate and block size so that the engine runs
      on, and the lost device (or a stored one that was missing at start) is opened again by
      itself as soon as its type lists it. A device the user chooses meanwhile ends the wait.

    Message thread only; the audio thread only receives the callbacks of the device opened
    here. Not copyable. */
class VelqaAudioDeviceManager : public juce::AudioDeviceManager
{
public:
    /** A device setup with the type to open it on: empty means the type that lists the output
        device, else the current type. */
    struct Setup : juce::AudioDeviceManager::AudioDeviceSetup
    {
        Setup() = default;
        Setup (const juce::AudioDeviceManager::AudioDeviceSetup& setup) : AudioDeviceSetup (setup) {}

        juce::String deviceTypeName;

        /** The input device need not be listed as an input by the type; when it is not, no
            input device is opened. */
        bool inputNameUnchecked = false;
    };

    using TypeFactory = std::function<void (juce::OwnedArray<juce::AudioIODeviceType>&)>;

    /** With the program's validators and the system's device types. */
    VelqaAudioDeviceManager();

    /** With the given device types (tests give a Silent type of their own) and validators (the
        program's when null). */
    explicit VelqaAudioDeviceManager (TypeFactory types, std::vector<AudioDeviceValidator*>* validators = nullptr);

    ~VelqaAudioDeviceManager() override;

    /** Installs the program's one audio callback: the one installed before is taken out of the
        callback list first (it hears audioDeviceStopped while a device is open), then the new
        one is added (it hears audioDeviceAboutToStart while a device is open). Installing the
        installed callback again restarts it; null only takes the installed one out. Between
        the two steps the device runs without a program callback. Message thread. */
    void setAudioCallback (juce::AudioIODeviceCallback* newCallback);
    juce::AudioIODeviceCallback* getAudioCallback() const noexcept { return installedCallback; }

    /** The program's validators in their order: Q58, Y-TRAK44, Y-TRAK CONTROL PRO and PRO 2,
        Sorvik. */
    static std::vector<AudioDeviceValidator*> getProgramValidators();

    //==============================================================================
    /** JUCE's saved state without "audioDeviceName"; null when JUCE has none. */
    std::unique_ptr<juce::XmlElement> createStateXml() const;

    /** Validates, applies and checks the setup; the error text, empty on success. A setup
        equal to the current one, with a device open, returns at once (no reopening, no change
        message). A setup without device names closes the device. */
    juce::String setAudioDeviceSetup (const Setup& setup, bool treatAsChosenDevice);

    /** The same with the input device equal to the output device. */
    juce::String setSingleDeviceSetup (const Setup& setup, bool treatAsChosenDevice);

    /** Fills the type name and both device names from the current type's filtered list, at
        the type's default device. */
    void insertDefaultDeviceNames (Setup& setup);

    /** Opens JUCE's default for the channel counts; when that leaves no device open, the first
        device of the filtered lists that opens. The error text, empty when a device is open. */
    juce::String initialiseDevices (int numInputChannels, int numOutputChannels);

    //==============================================================================
    juce::StringArray getDeviceNamesOfType (const juce::String& typeName);
    juce::StringArray getAllDeviceNames();
    /** Asks every device type to look for its devices again. */
    void rescanDeviceTypes();

    /** One entry per device type with devices left after hiding superseded ones: (type name,
        device names). A type without devices has none. */
    using DeviceLists = std::vector<std::pair<juce::String, juce::StringArray>>;
    void getDeviceTypesAndNames (DeviceLists& lists);

    /** The device's item number: a running number from 1 over the lists above (the devices of
        every type before the named one count fully); -1 when the device is not listed. */
    int getDeviceItemNumber (const juce::String& typeName, const juce::String& deviceName);
    /** The type name of an item number; empty when it is out of range. */
    juce::String getTypeNameForItemNumber (int itemNumber);

    //==============================================================================
    /** The presets the lists are filtered with (the program's list unless another is set). */
    void setPresetList (const AudioDevicePresetList* presets) noexcept { presetList = presets; }
    const AudioDevicePresetList& getPresets() const;

    /** Whether the preset's type exists and lists its device. */
    bool canOpenPreset (const AudioDevicePreset& preset);

    /** The listed device the preset names: the one of exactly its name, else the first whose
        name contains it; empty when none. */
    juce::String findPresetDevice (const AudioDevicePreset& preset);

    /** Opens the preset's device with its rate, buffer size and channels; true when it opened.
        Only a user's choice (not autoOnly) may wait for a card in a dialog. */
    bool applyPreset (const AudioDevicePreset& preset, bool autoOnly);

    /** Opens the first device of the filtered lists that opens; the last error text, empty
        when a device is open. */
    juce::String openDefaultDevice();

    //==============================================================================
    /** Keeps the chosen device's state under "audioDeviceManager" (and drops the entry of the
        former name, "audioDeviceState"). Nothing without a device state. */
    void storeDeviceState (juce::PropertySet& settings) const;

    /** Opens the stored device; when it is gone or does not open, the first device that
        opens. Answers a message for the user when it fell back (empty otherwise). A file that
        has only the former entry "audioDeviceState" is read from that one. */
    juce::String restoreDeviceState (const juce::PropertySet& settings, int numInputChannels, int numOutputChannels);

    static constexpr const char* stateKey = "audioDeviceManager";
    /** Where earlier versions kept the state; read when stateKey is missing, removed on save. */
    static constexpr const char* formerStateKey = "audioDeviceState";

    //==============================================================================
    /** Shows what the user must know about the device (lost, back); by default nothing. */
    using NoticePresenter = std::function<void (const juce::String& message)>;
    void setNoticePresenter (NoticePresenter presenter) { noticePresenter = std::move (presenter); }
    void showNotice (const juce::String& message);

    /** Counts one device block: the installed callback calls it on the device thread, so that
        a device that stops delivering blocks is noticed. */
    void noteDeviceBlock() noexcept ZINDO_REALTIME
    {
        blocks.fetch_add (1, std::memory_order_relaxed);
        threadPriority.noteCallbackThread();
    }

    /** Starts the count again: the installed callback calls it when a device starts. */
    void noteDeviceStarted() noexcept { blocks.store (0, std::memory_order_relaxed); }

    /** The device waited for (lost, or stored and missing at start); empty when none. */
    juce::String getAwaitedDeviceName() const;
    bool isAwaitingDevice() const noexcept { return awaited.has_value(); }

    /** What the thread that runs the callback was given: the watch asks real-time scheduling
        for each new one (not for a Silent device's thread unless it is paced) and
        traces the outcome (AudioThreadPriority). */
    AudioThreadPriority::State getAudioThreadPriority() const noexcept { return threadPriority.getState(); }

    /** Looks at the open device now (and at the audio thread's scheduling), and retries the awaited one when its turn has come; the
        watch's timer calls it every watchIntervalMs. Message thread. */
    void checkDevice();

    /** Whether the watch looks every watchIntervalMs. It rests, looking only every
        restingWatchIntervalMs, while a paced Silent device delivers and its thread has been
        looked at (such a device has nothing to lose and nothing to retry): a new device, a
        stop or an awaited setup is seen at the next look, which is close again from then on.
        Message thread. */
    bool isWatching() const noexcept;

    static constexpr int watchIntervalMs = 200;
    static constexpr int restingWatchIntervalMs = 2000;
    static constexpr int stallMs = 600;
    static constexpr int retryIntervalMs = 1000;

    //==============================================================================
    /** The power watcher (its callbacks are bound to suspend and resume). */
    PowerMonitor& getPowerMonitor() noexcept { return *powerMonitor; }

    void suspend();
    void resume();

protected:
    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override;

private:
    class Watch;

    /** After a look: nothing is left for the watch until a device changes. */
    bool mayWatchRest() const noexcept;
    void deviceLost (juce::AudioIODevice& device);
    void openStandIn (double sampleRate, int bufferSize);
    void retryAwaited();
    void await (const Setup& setup);

    juce::AudioIODeviceCallback* installedCallback = nullptr; // not owned
    juce::String applyWithJuce (Setup setup, bool treatAsChosenDevice);
    juce::AudioIODeviceType* findTypeListing (const juce::String& outputName);

    TypeFactory typeFactory;
    std::vector<AudioDeviceValidator*> validators;
    std::unique_ptr<PowerMonitor> powerMonitor;
    const AudioDevicePresetList* presetList = nullptr;
    Setup suspendedSetup;
    bool suspended = false;

    NoticePresenter noticePresenter;
    std::atomic<std::int64_t> blocks { 0 };
    AudioThreadPriority threadPriority;
    std::int64_t blocksSeen = 0;
    juce::uint32 lastBlockTime = 0, lastRetryTime = 0;
    juce::AudioIODevice* watchedDevice = nullptr;
    bool watchedDeviceDelivered = false;
    bool silentDelivered = false, silentSettled = false;
    std::optional<Setup> awaited;
    std::unique_ptr<Watch> watch;

    JUCE_DECLARE_NON_COPYABLE (VelqaAudioDeviceManager)
};

} // namespace velqa
