#pragma once

#include "core/Realtime.h"
#include "velqa/core/audio/AudioDevicePreset.h"
#include "velqa/core/audio/Refresher.h"
#include "velqa/core/audio/VelqaAudioDeviceManager.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>
#include <memory>

namespace velqa
{

/** The mix recorder as the audio input/output drives it. The program's recorder (which lives
    above this library) registers itself here for its lifetime, so that the front end can start
    and stop recordings without knowing it. Message thread. */
class MixRecorder
{
public:
    virtual ~MixRecorder() = default;

    virtual bool isRecording() const noexcept = 0;
    /** Armed: waiting for a deck to play or a signal before it records. */
    virtual bool isArmed() const noexcept = 0;
    virtual void setRecordChannels (juce::uint32 channels) = 0;
    virtual void setSampleRate (double sampleRate) = 0;
    /** The callback that buffers what is recorded; told when a device starts and stops. */
    virtual juce::AudioIODeviceCallback& getAudioCallback() noexcept = 0;
    virtual bool startRecording() = 0;
    virtual bool setPaused (bool shouldPause) = 0;
    /** Stops; the files may still be completing on the recorder's own thread. */
    virtual void stopRecording() = 0;
    /** Waits until the files of a stop are complete. */
    virtual void waitUntilStopped() = 0;

    /** The registered recorder; null while none exists. */
    static MixRecorder* getRegistered() noexcept;

protected:
    /** A recorder registers itself once it is built and unregisters before it goes; only the
        registered one unregisters. */
    static void registerRecorder (MixRecorder* recorder) noexcept;
    static void unregisterRecorder (MixRecorder* recorder) noexcept;
};

/** The program's one front end to the sound card: it owns the device manager, opens a device at
    start-up, is the only callback the device manager runs, and hands every device callback to
    one replaceable inner callback (the virtual input/output, which runs the engine). It also
    keeps the running total of audio time and rescans the devices on request.

    Program-wide: created on first use through the registered factory, not again after
    deleteInstance. The device callbacks arrive on the device's threads; everything else runs on
    the message thread. Not copyable. */
class AudioIO : public juce::AudioIODeviceCallback, public RefreshCallback
{
public:
    static AudioIO* getInstance();
    static AudioIO* getInstanceWithoutCreating() noexcept;
    static void deleteInstance();

    ~AudioIO() override = default;

    /** Installs the engine callback; null removes it. The new one is told audioDeviceAboutToStart
        (with the device, when one has started) before the old one is told
        audioDeviceStopped, and no device block reaches either in between. */
    virtual void setCallback (juce::AudioIODeviceCallback* callback) = 0;
    virtual juce::AudioIODeviceCallback* getCallback() const noexcept = 0;

    /** Milliseconds of audio processed since creation. Any thread. */
    virtual double getAudioTimeMs() const noexcept = 0;

    /** Starts a mix recording on the registered recorder: nothing (true) while it records or
        waits; otherwise it is prepared for the twelve recorder channels at the current device's
        rate (44100 Hz without a device), and started only when a device runs. Answers true
        except without a recorder. */
    virtual bool startRecording() = 0;

    /** Stops a running or armed mix recording; nothing when none runs. The files are completed
        on the recorder's own thread; waitForRecordingFiles waits for that (at shutdown). */
    virtual void stopRecording() = 0;
    virtual void waitForRecordingFiles() = 0;

    /** Rescans every device type once, 2000 ms after the first of any number of requests. */
    virtual void requestDeviceRescan() = 0;
    virtual bool isDeviceAvailable (const juce::String& typeName, const juce::String& deviceName) = 0;
    /** Opens the default device again for 6 inputs and 8 outputs; true when one opened. */
    virtual bool openDefaultDevice() = 0;
    virtual juce::AudioIODevice* getCurrentDevice() const noexcept = 0;
    /** Re-reads the current device from the device manager (after a resume). */
    virtual void refreshCurrentDevice() = 0;
    /** Closes the current device, if any, and opens the last one again. */
    virtual void restartDevice() = 0;

    virtual VelqaAudioDeviceManager& getDeviceManager() noexcept = 0;

    /** Sends a change message (on the message thread) whenever the device or its channel set-up
        changes: the device manager's own. */
    juce::ChangeBroadcaster& getChangeBroadcaster() noexcept;

    /** Runs a change to what the engine uses while no device block is in the engine: blocks
        that arrive meanwhile are left silent. For rare changes (a settings page's), never for
        a performance control. Message thread. */
    virtual void callWithAudioPaused (const std::function<void()>& change) = 0;

    static constexpr int numInputChannels = 6;
    static constexpr int numOutputChannels = 8;
    /** The recorder's channel selection: bits 0 to 11, the session's twelve recorder channels. */
    static constexpr juce::uint32 recorderChannels = 0xfffu;
    static constexpr int rescanDelayMs = 2000;
};

/** Makes the program's front end; one is registered at program load (ConcreteAudioIOFactory). */
class AudioIOFactory
{
public:
    virtual ~AudioIOFactory() = default;
    virtual std::unique_ptr<AudioIO> createAudioIO() = 0;

    /** The registered factory (the concrete one unless another is set); null puts the concrete
        one back. Message thread, before the front end exists. */
    static void setInstance (std::unique_ptr<AudioIOFactory> factory);
};

class ConcreteAudioIOFactory : public AudioIOFactory
{
public:
    std::unique_ptr<AudioIO> createAudioIO() override;
};

/** The front end over a VelqaAudioDeviceManager. */
class ConcreteAudioIO : public AudioIO
{
public:
    /** Shows the text of a failure to open any device; by default a non-modal warning alert. */
    using AlertPresenter = std::function<void (const juce::String& message)>;

    /** With the program's device manager (or the one given) and alert. The construction tries
        the default device and then every device of every type until one opens. */
    explicit ConcreteAudioIO (std::unique_ptr<VelqaAudioDeviceManager> manager = nullptr, AlertPresenter alert = {});
    ~ConcreteAudioIO() override;

    void setCallback (juce::AudioIODeviceCallback* callback) override;
    juce::AudioIODeviceCallback* getCallback() const noexcept override { return inner.load(); }
    double getAudioTimeMs() const noexcept override { return audioTime.load (std::memory_order_relaxed); }
    bool startRecording() override;
    void stopRecording() override;
    void waitForRecordingFiles() override;
    void requestDeviceRescan() override;
    bool isDeviceAvailable (const juce::String& typeName, const juce::String& deviceName) override;
    bool openDefaultDevice() override;
    juce::AudioIODevice* getCurrentDevice() const noexcept override { return currentDevice.load(); }
    void refreshCurrentDevice() override;
    void restartDevice() override;
    VelqaAudioDeviceManager& getDeviceManager() noexcept override { return *deviceManager; }
    void callWithAudioPaused (const std::function<void()>& change) override;

    /** The error text of the construction's last attempt, empty when a device opened. */
    const juce::String& getOpeningError() const noexcept { return openingError; }
    double getBlockDurationMs() const noexcept { return blockDuration.load(); }
    /** Device blocks that arrived while the inner callback was being replaced (left silent). */
    int getBlocksSilencedBySwaps() const noexcept { return silencedBlocks.load(); }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) ZINDO_REALTIME override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void audioDeviceError (const juce::String&) override {}

    void refreshRequested (Refresher* refresher) override;

private:
    /** Keeps device blocks out of the inner callback while the message side changes it: blocks
        that arrive meanwhile are left silent, and this waits for a block in progress. */
    class ScopedBlockExclusion;

    static void clearOutputs (float* const* outputs, int numOutputs, int numSamples) noexcept ZINDO_REALTIME;

    std::unique_ptr<VelqaAudioDeviceManager> deviceManager;
    Refresher rescanTimer { rescanDelayMs };
    juce::CriticalSection controlLock; // message-side changes among themselves; never on the audio thread
    std::atomic<juce::AudioIODevice*> currentDevice { nullptr };
    std::atomic<juce::AudioIODeviceCallback*> inner { nullptr };
    std::atomic<bool> excluding { false };
    std::atomic<bool> inBlock { false };
    std::atomic<int> silencedBlocks { 0 };
    bool startedOnce = false;
    std::atomic<double> audioTime { 0.0 };
    std::atomic<double> blockDuration { 0.0 };
    std::atomic<double> sampleRate { 0.0 };
    juce::String openingError;

    JUCE_DECLARE_NON_COPYABLE (ConcreteAudioIO)
};

/** The process-wide preset list that the engine opens devices from, filled once at start-up. */
AudioDevicePresetList& getPresetList();

/** The integer the engine keeps beside the preset list; a new list resets it to 0. */
int getPresetListCompanion();

/** Copies the presets into the process-wide list and resets its companion integer to 0.
    Message thread, before the audio input/output exists. */
void setPresetList (const AudioDevicePresetList& presets);

/** Opens the first available preset of the device manager's list (the process-wide one unless
    it was given another); with the automatic-selection flag only presets marked to open
    automatically, and nothing when none is available. Without the flag, the default device
    when no preset is available. */
void applyPresets (juce::AudioDeviceManager& deviceManager, bool automaticSelection);

/** Sets the device manager's preset-applied flag. */
void setPresetApplied (bool applied);
bool isPresetApplied();

} // namespace velqa
