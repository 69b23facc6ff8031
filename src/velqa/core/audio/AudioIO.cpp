#include "velqa/core/audio/AudioIO.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"
#include "velqa/core/audio/NoticeWindow.h"
#include "velqa/core/audio/SilentAudioIODevice.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace velqa
{

namespace
{
core::ProcessSingleton<AudioIO> instance;

std::mutex factoryLock;
std::unique_ptr<AudioIOFactory> registeredFactory;

AudioDevicePresetList presetList;
int presetListCompanion = 0;
std::atomic<bool> presetApplied { false };

void showOpeningAlert (const juce::String& message)
{
    // Not modal: neither the start-up nor a quit may wait on a click.
    showNotice (TRANS ("Audio device"), message);
}
} // namespace

namespace
{
std::atomic<MixRecorder*> registeredRecorder { nullptr };
} // namespace

MixRecorder* MixRecorder::getRegistered() noexcept
{
    return registeredRecorder.load();
}

void MixRecorder::registerRecorder (MixRecorder* recorder) noexcept
{
    registeredRecorder.store (recorder);
}

void MixRecorder::unregisterRecorder (MixRecorder* recorder) noexcept
{
    registeredRecorder.compare_exchange_strong (recorder, nullptr);
}

AudioIO* AudioIO::getInstance()
{
    return instance.get ([]
    {
        std::unique_ptr<AudioIO> made;
        {
            const std::lock_guard<std::mutex> guard (factoryLock);
            made = registeredFactory != nullptr ? registeredFactory->createAudioIO() : ConcreteAudioIOFactory().createAudioIO();
        }
        // The program's start-up order is checked against this line.
        core::logStandInCall ("velqa::AudioIO::getInstance " + juce::String (presetList.size()) + " presets");
        return made.release();
    });
}

AudioIO* AudioIO::getInstanceWithoutCreating() noexcept
{
    return instance.getWithoutCreating();
}

void AudioIO::deleteInstance()
{
    core::logStandInCall ("velqa::AudioIO::deleteInstance");
    instance.destroy();
}

void AudioIOFactory::setInstance (std::unique_ptr<AudioIOFactory> factory)
{
    const std::lock_guard<std::mutex> guard (factoryLock);
    registeredFactory = std::move (factory);
}

std::unique_ptr<AudioIO> ConcreteAudioIOFactory::createAudioIO()
{
    return std::make_unique<ConcreteAudioIO>();
}

//==============================================================================
class ConcreteAudioIO::ScopedBlockExclusion
{
public:
    explicit ScopedBlockExclusion (ConcreteAudioIO& io) : owner (io)
    {
        owner.excluding.store (true);
        while (owner.inBlock.load())
            std::this_thread::yield();
    }

    ~ScopedBlockExclusion() { owner.excluding.store (false); }

private:
    ConcreteAudioIO& owner;
};

ConcreteAudioIO::ConcreteAudioIO (std::unique_ptr<VelqaAudioDeviceManager> manager, AlertPresenter alert)
    : deviceManager (manager != nullptr ? std::move (manager) : std::make_unique<VelqaAudioDeviceManager>())
{
    const AlertPresenter present = alert != nullptr ? std::move (alert) : AlertPresenter (showOpeningAlert);

    // The default device, then every device of every type in list order, until one opens.
    openingError = deviceManager->initialiseDevices (numInputChannels, numOutputChannels);

    if (openingError.isNotEmpty())
    {
        present (TRANS ("Couldn't open an output device!") + "\n\n" + openingError);
    }
    else if (auto* device = deviceManager->getCurrentAudioDevice();
             device != nullptr && device->getTypeName() == SilentAudioIODeviceType::typeName
             && deviceManager->getAvailableDeviceTypes().size() > 1)
    {
        // Silent only because nothing else opened: a DJ must not find out from a quiet room.
        present (TRANS ("No sound card could be opened. Zindo runs on the Silent device, without sound, "
                        "until you choose a device in the audio settings."));
    }

    deviceManager->setNoticePresenter (present);

    rescanTimer.addListener (this);
    deviceManager->setAudioCallback (this);
}

ConcreteAudioIO::~ConcreteAudioIO()
{
    rescanTimer.removeListener (this);
    rescanTimer.stop();
    deviceManager->setAudioCallback (nullptr);
    deviceManager->closeAudioDevice();
    deviceManager.reset();
}

void ConcreteAudioIO::clearOutputs (float* const* outputs, int numOutputs, int numSamples) noexcept ZINDO_REALTIME
{
    for (int c = 0; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);
}

void ConcreteAudioIO::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                                        int numOutputs, int numSamples,
                                                        const juce::AudioIODeviceCallbackContext& context) ZINDO_REALTIME
{
    const juce::ScopedNoDenormals noDenormals;
    inBlock.store (true);

    if (excluding.load())
    {
        // The inner callback is being replaced or told of a start or stop: this block stays silent.
        clearOutputs (outputs, numOutputs, numSamples);
        silencedBlocks.fetch_add (1, std::memory_order_relaxed);
    }
    else if (auto* callback = inner.load (std::memory_order_acquire))
    {
        callback->audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, context);
    }
    else
    {
        clearOutputs (outputs, numOutputs, numSamples);
    }

    deviceManager->noteDeviceBlock();

    const double rate = sampleRate.load (std::memory_order_relaxed);
    if (rate > 0.0)
        audioTime.store (audioTime.load (std::memory_order_relaxed) + numSamples * 1000.0 / rate, std::memory_order_relaxed);

    inBlock.store (false);
}

void ConcreteAudioIO::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    const juce::ScopedLock control (controlLock);
    const ScopedBlockExclusion exclusion (*this);

    startedOnce = true;
    currentDevice.store (device);
    deviceManager->noteDeviceStarted();
    if (device != nullptr)
    {
        sampleRate.store (device->getCurrentSampleRate());
        if (device->getCurrentSampleRate() > 0.0)
            blockDuration.store (device->getCurrentBufferSizeSamples() * 1000.0 / device->getCurrentSampleRate());
    }
    if (auto* callback = inner.load())
        callback->audioDeviceAboutToStart (device);
}

void ConcreteAudioIO::audioDeviceStopped()
{
    const juce::ScopedLock control (controlLock);
    const ScopedBlockExclusion exclusion (*this);

    if (auto* callback = inner.load())
        callback->audioDeviceStopped();
    currentDevice.store (nullptr);
}

void ConcreteAudioIO::setCallback (juce::AudioIODeviceCallback* callback)
{
    // The program's start-up and shutdown order is checked against these lines.
    core::logStandInCall (callback != nullptr ? "velqa::AudioIO::setCallback" : "velqa::AudioIO::setCallback none");

    const juce::ScopedLock control (controlLock);
    const ScopedBlockExclusion exclusion (*this);

    auto* previous = inner.load();
    if (callback != nullptr && startedOnce)
        callback->audioDeviceAboutToStart (currentDevice.load());
    if (previous != nullptr)
        previous->audioDeviceStopped();
    inner.store (callback, std::memory_order_release);
}

void ConcreteAudioIO::callWithAudioPaused (const std::function<void()>& change)
{
    const juce::ScopedLock control (controlLock);
    const ScopedBlockExclusion exclusion (*this);
    if (change != nullptr)
        change();
}

bool ConcreteAudioIO::startRecording()
{
    auto* recorder = MixRecorder::getRegistered();

    if (recorder == nullptr)
        return false;

    if (recorder->isRecording() || recorder->isArmed())
        return true;

    auto* device = currentDevice.load();
    recorder->setRecordChannels (recorderChannels);
    recorder->setSampleRate (device != nullptr ? device->getCurrentSampleRate() : 44100.0);
    recorder->getAudioCallback().audioDeviceAboutToStart (device);

    if (device != nullptr)
        recorder->startRecording();

    return true;
}

void ConcreteAudioIO::stopRecording()
{
    // The program's shutdown order is checked against this line.
    core::logStandInCall ("velqa::AudioIO::stopRecording");

    auto* recorder = MixRecorder::getRegistered();

    if (recorder == nullptr || ! (recorder->isRecording() || recorder->isArmed()))
        return;

    // Not paused first: what the ring still holds was played before the stop and belongs to the
    // recording; the recorder writes it out before it closes the files.
    recorder->getAudioCallback().audioDeviceStopped();
    recorder->stopRecording();
}

void ConcreteAudioIO::waitForRecordingFiles()
{
    if (auto* recorder = MixRecorder::getRegistered())
        recorder->waitUntilStopped();
}

void ConcreteAudioIO::requestDeviceRescan()
{
    rescanTimer.start();
}

void ConcreteAudioIO::refreshRequested (Refresher* refresher)
{
    if (refresher == &rescanTimer)
        deviceManager->rescanDeviceTypes();
}

bool ConcreteAudioIO::isDeviceAvailable (const juce::String& typeName, const juce::String& deviceName)
{
    return deviceManager->getDeviceNamesOfType (typeName).contains (deviceName, false);
}

bool ConcreteAudioIO::openDefaultDevice()
{
    return deviceManager->initialiseDevices (numInputChannels, numOutputChannels).isEmpty();
}

void ConcreteAudioIO::refreshCurrentDevice()
{
    const juce::ScopedLock control (controlLock);
    currentDevice.store (deviceManager->getCurrentAudioDevice());
}

void ConcreteAudioIO::restartDevice()
{
    if (currentDevice.load() == nullptr)
        return;
    deviceManager->closeAudioDevice();
    deviceManager->restartLastAudioDevice();
    refreshCurrentDevice();
}

//==============================================================================
AudioDevicePresetList& getPresetList()
{
    return presetList;
}

int getPresetListCompanion()
{
    return presetListCompanion;
}

void setPresetList (const AudioDevicePresetList& presets)
{
    core::logStandInCall ("velqa::setPresetList " + juce::String (presets.size()));
    presetList = presets;
    presetListCompanion = 0;
}

void applyPresets (juce::AudioDeviceManager& deviceManager, bool automaticSelection)
{
    // The program's start-up order is checked against this line.
    core::logStandInCall (automaticSelection ? "velqa::applyPresets automatic" : "velqa::applyPresets");

    if (auto* manager = dynamic_cast<VelqaAudioDeviceManager*> (&deviceManager))
        manager->getPresets().openFirstAvailable (*manager, automaticSelection);
}

void setPresetApplied (bool applied)
{
    core::logStandInCall ("velqa::setPresetApplied " + juce::String (applied ? "true" : "false"));
    presetApplied = applied;
}

bool isPresetApplied()
{
    return presetApplied;
}

juce::ChangeBroadcaster& AudioIO::getChangeBroadcaster() noexcept
{
    return getDeviceManager();
}

} // namespace velqa
