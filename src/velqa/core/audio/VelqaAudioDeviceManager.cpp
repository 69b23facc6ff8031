#include "velqa/core/audio/VelqaAudioDeviceManager.h"

#include "core/OutsideText.h"
#include "core/OutsideXml.h"
#include "power/PowerMonitor.h"
#include "velqa/core/audio/AudioDeviceValidator.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/JackAudioIODevice.h"
#include "velqa/core/audio/Q58.h"
#include "velqa/core/audio/SilentAudioIODevice.h"

namespace velqa
{

namespace
{
bool onlySilentWanted()
{
    return core::environmentText ("ZINDO_SILENT_AUDIO", core::TextFallback::latin1).trim() == "1";
}

bool someChannelNotConnected (const juce::StringArray& names, const juce::BigInteger& wanted)
{
    if (wanted.isZero())
        return false;

    for (const auto& name : names)
        if (name.containsIgnoreCase ("not connected"))
            return true;

    return false;
}

juce::BigInteger channelsOf (const juce::String& digits)
{
    juce::BigInteger channels;

    if (digits.containsOnly ("01"))
        channels.parseString (digits, 2);

    return channels;
}

// Bounds on a stored device state: one element with a few attributes.
constexpr core::XmlLimits stateLimits { 64 * 1024, 8 };
} // namespace

//==============================================================================
class VelqaAudioDeviceManager::Watch : public juce::Timer
{
public:
    explicit Watch (VelqaAudioDeviceManager& m) : manager (m) { startTimer (watchIntervalMs); }
    ~Watch() override { stopTimer(); }

    // Not a listener of the manager's change messages: with a listener from the start, the
    // framework would post the manager's first changes, which the other listeners, added
    // later, would then be told as well.
    void timerCallback() override
    {
        manager.checkDevice();
        lookCloselyIf (! manager.mayWatchRest());
    }

    void lookCloselyIf (bool closely)
    {
        if (const int interval = closely ? watchIntervalMs : restingWatchIntervalMs; getTimerInterval() != interval)
            startTimer (interval);
    }

private:
    VelqaAudioDeviceManager& manager;
};

//==============================================================================
VelqaAudioDeviceManager::VelqaAudioDeviceManager() : VelqaAudioDeviceManager (TypeFactory {}) {}

VelqaAudioDeviceManager::VelqaAudioDeviceManager (TypeFactory types, std::vector<AudioDeviceValidator*>* validatorList)
    : typeFactory (std::move (types)),
      validators (validatorList != nullptr ? *validatorList : getProgramValidators()),
      powerMonitor (std::make_unique<linux_PowerMonitor>())
{
    powerMonitor->suspendUserData = this;
    powerMonitor->resumeUserData = this;
    powerMonitor->suspendCallback = [] (void* self) { static_cast<VelqaAudioDeviceManager*> (self)->suspend(); };
    powerMonitor->resumeCallback = [] (void* self) { static_cast<VelqaAudioDeviceManager*> (self)->resume(); };

    // JUCE starts its timer thread through a message: a timer made before the message manager
    // exists would leave every timer of the process dead. This manager belongs to the message
    // thread, which is the constructing one.
    juce::MessageManager::getInstance();
    watch = std::make_unique<Watch> (*this);
}

VelqaAudioDeviceManager::~VelqaAudioDeviceManager()
{
    watch.reset();
    powerMonitor.reset();
    validators.clear();
}

void VelqaAudioDeviceManager::setAudioCallback (juce::AudioIODeviceCallback* newCallback)
{
    if (installedCallback != nullptr)
        removeAudioCallback (installedCallback);

    installedCallback = newCallback;

    // A null entry must never reach JUCE's callback list.
    if (newCallback != nullptr)
        addAudioCallback (newCallback);
}

std::vector<AudioDeviceValidator*> VelqaAudioDeviceManager::getProgramValidators()
{
    std::vector<AudioDeviceValidator*> list;

    for (AudioDeviceValidator* validator : std::initializer_list<AudioDeviceValidator*> {
             Q58Validator::getInstance(), YTrak44Validator::getInstance(), YTCPValidator::getInstance(),
             YTCP2Validator::getInstance(), SorvikValidator::getInstance() })
        if (validator != nullptr)
            list.push_back (validator);

    return list;
}

void VelqaAudioDeviceManager::createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    if (typeFactory != nullptr)
    {
        typeFactory (types);
        return;
    }

    if (! onlySilentWanted())
    {
        if (auto* alsa = juce::AudioIODeviceType::createAudioIODeviceType_ALSA())
            types.add (alsa);

        // Without a running server the type lists nothing.
        types.add (new JackAudioIODeviceType (AudioIO::numInputChannels, AudioIO::numOutputChannels));
    }

    types.add (new SilentAudioIODeviceType());
}

const AudioDevicePresetList& VelqaAudioDeviceManager::getPresets() const
{
    return presetList != nullptr ? *presetList : getPresetList();
}

//==============================================================================
std::unique_ptr<juce::XmlElement> VelqaAudioDeviceManager::createStateXml() const
{
    auto state = juce::AudioDeviceManager::createStateXml();

    if (state != nullptr)
        state->removeAttribute ("audioDeviceName");

    return state;
}

juce::AudioIODeviceType* VelqaAudioDeviceManager::findTypeListing (const juce::String& outputName)
{
    for (auto* type : getAvailableDeviceTypes())
        if (type->getDeviceNames (false).contains (outputName))
            return type;

    return nullptr;
}

juce::String VelqaAudioDeviceManager::applyWithJuce (Setup setup, bool treatAsChosenDevice)
{
    // JUCE's setup has no type: select it first.
    juce::AudioIODeviceType* type = nullptr;

    if (setup.deviceTypeName.isNotEmpty())
    {
        for (auto* candidate : getAvailableDeviceTypes())
            if (candidate->getTypeName() == setup.deviceTypeName)
                type = candidate;

        if (type == nullptr)
            return TRANS ("No such device type: ") + setup.deviceTypeName;
    }
    else if (setup.outputDeviceName.isNotEmpty())
    {
        type = findTypeListing (setup.outputDeviceName);
    }

    if (type != nullptr && type->getTypeName() != getCurrentAudioDeviceType())
    {
        setCurrentAudioDeviceType (type->getTypeName(), treatAsChosenDevice);

        // Switching the type opened its default device at the device's own rate and size. When
        // that is the device asked for, "the device's default" is what it runs at now, and a
        // rate it does not offer would end at its current one: the setup then equals what is
        // open, and the device is not opened a second time.
        if (auto* opened = getCurrentAudioDevice(); opened != nullptr && opened->getName() == setup.outputDeviceName)
        {
            if (setup.bufferSize <= 0)
                setup.bufferSize = opened->getCurrentBufferSizeSamples();
            if (! opened->getAvailableSampleRates().contains (setup.sampleRate))
                setup.sampleRate = opened->getCurrentSampleRate();
        }
    }

    if (setup.inputNameUnchecked && setup.inputDeviceName.isNotEmpty())
        if (auto* current = getCurrentDeviceTypeObject())
            if (current->hasSeparateInputsAndOutputs() && ! current->getDeviceNames (true).contains (setup.inputDeviceName))
                setup.inputDeviceName.clear();

    return juce::AudioDeviceManager::setAudioDeviceSetup (setup, treatAsChosenDevice);
}

juce::String VelqaAudioDeviceManager::setAudioDeviceSetup (const Setup& requested, bool treatAsChosenDevice)
{
    Setup setup (requested);

    // The user's own choice ends any wait for a lost device.
    if (treatAsChosenDevice)
        awaited.reset();

    // No device named: the device closes ("No audio device"); no card to check.
    if (setup.inputDeviceName.isEmpty() && setup.outputDeviceName.isEmpty())
        return juce::AudioDeviceManager::setAudioDeviceSetup (setup, treatAsChosenDevice);

    auto* open = getCurrentAudioDevice();
    const bool deviceChanges = setup.outputDeviceName != (open != nullptr ? open->getName() : juce::String());
    setup.inputNameUnchecked = true;

    AudioDeviceValidator* claiming = nullptr;

    // On ALSA the card's own driver is the system's, which names the card by its description
    // ("Q58VX, USB Audio; ..."): there the card is claimed by its name fragment, so that it
    // opens with what it remembers and remembers what was opened.
    const auto* listing = setup.deviceTypeName.isEmpty() ? findTypeListing (setup.outputDeviceName) : nullptr;
    const bool onAlsa = (listing != nullptr ? listing->getTypeName() : setup.deviceTypeName) == "ALSA";

    for (auto* validator : validators)
    {
        juce::String error;

        if (! validator->validate (setup, error, treatAsChosenDevice))
            return error;

        const auto& fragment = validator->getDeviceNameFragment();
        const bool claims = validator->isThisDevice (setup)
                         || (onAlsa && fragment.isNotEmpty() && setup.outputDeviceName.contains (fragment));

        if (claiming == nullptr && claims)
            claiming = validator;
    }

    if (deviceChanges && claiming != nullptr)
    {
        setup.bufferSize = claiming->getBlockSize();
        setup.sampleRate = claiming->getSampleRate();
        setup.inputChannels = claiming->getInputChannels();
        setup.outputChannels = claiming->getOutputChannels();
        setup.useDefaultInputChannels = false;
        setup.useDefaultOutputChannels = false;
    }

    auto result = applyWithJuce (setup, treatAsChosenDevice);
    const bool checkChannels = result.isEmpty() && (claiming != nullptr || setup.outputDeviceName.containsIgnoreCase ("Asio4All"));
    auto* device = getCurrentAudioDevice();

    if (! checkChannels)
    {
        if (claiming != nullptr && device != nullptr)
            claiming->deviceOpened (device);

        return result;
    }

    if (device == nullptr)
        return TRANS ("Can't start device.");

    const bool inputBusy = someChannelNotConnected (device->getInputChannelNames(), setup.inputChannels);
    const bool outputBusy = someChannelNotConnected (device->getOutputChannelNames(), setup.outputChannels);

    if (! inputBusy && ! outputBusy)
    {
        if (claiming != nullptr)
            claiming->deviceOpened (device);

        return {};
    }

    if (claiming != nullptr)
    {
        result = TRANS ("Your device is already used by some other processes. Quit them all and retry.");
        Setup opened (getAudioDeviceSetup());

        if (juce::AudioDeviceManager::setAudioDeviceSetup (opened, treatAsChosenDevice || getCurrentAudioDevice() == nullptr).isNotEmpty())
            juce::AudioDeviceManager::setAudioDeviceSetup ({}, false);

        return result;
    }

    const auto* text = inputBusy && outputBusy
                           ? "WARNING\n\nSome of your device's channels %s are already used by some other processes and can't be opened.\nQuit them all and retry."
                       : inputBusy
                           ? "WARNING\n\nSome of your device's input channels %s are already used by some other processes and can't be opened.\nQuit them all and retry."
                           : "WARNING\n\nSome of your device's output channels %s are already used by some other processes and can't be opened.\nQuit them all and retry.";

    return TRANS (text).replace ("%s", "(Not Connected ##)", true);
}

juce::String VelqaAudioDeviceManager::setSingleDeviceSetup (const Setup& requested, bool treatAsChosenDevice)
{
    Setup setup (requested);
    setup.inputDeviceName = setup.outputDeviceName;
    return setAudioDeviceSetup (setup, treatAsChosenDevice);
}

void VelqaAudioDeviceManager::insertDefaultDeviceNames (Setup& setup)
{
    auto* type = getCurrentDeviceTypeObject();

    if (type == nullptr)
        return;

    setup.deviceTypeName = type->getTypeName();
    DeviceLists lists;
    getDeviceTypesAndNames (lists);

    for (const auto& [typeName, names] : lists)
    {
        if (typeName != setup.deviceTypeName)
            continue;

        const auto name = names[type->getDefaultDeviceIndex (false)];
        setup.inputDeviceName = name;
        setup.outputDeviceName = name;
        return;
    }
}

juce::String VelqaAudioDeviceManager::initialiseDevices (int numInputChannels, int numOutputChannels)
{
    auto error = juce::AudioDeviceManager::initialise (numInputChannels, numOutputChannels, nullptr, true);

    if (getCurrentAudioDevice() != nullptr)
        return {};

    const auto fallback = openDefaultDevice();
    return getCurrentAudioDevice() != nullptr ? juce::String() : (fallback.isNotEmpty() ? fallback : error);
}

//==============================================================================
juce::StringArray VelqaAudioDeviceManager::getDeviceNamesOfType (const juce::String& typeName)
{
    juce::StringArray names;

    for (auto* type : getAvailableDeviceTypes())
        if (type->getTypeName() == typeName)
            names.addArray (type->getDeviceNames (false));

    return names;
}

juce::StringArray VelqaAudioDeviceManager::getAllDeviceNames()
{
    juce::StringArray names;

    for (auto* type : getAvailableDeviceTypes())
        names.addArray (type->getDeviceNames (false));

    return names;
}

void VelqaAudioDeviceManager::rescanDeviceTypes()
{
    for (auto* type : getAvailableDeviceTypes())
        type->scanForDevices();
}

void VelqaAudioDeviceManager::getDeviceTypesAndNames (DeviceLists& lists)
{
    lists.clear();
    const auto allNames = getAllDeviceNames();

    for (auto* type : getAvailableDeviceTypes())
    {
        auto names = type->getDeviceNames (false);
        getPresets().hideSupersededDevices (names, allNames);

        if (! names.isEmpty())
            lists.emplace_back (type->getTypeName(), names);
    }
}

int VelqaAudioDeviceManager::getDeviceItemNumber (const juce::String& typeName, const juce::String& deviceName)
{
    DeviceLists lists;
    getDeviceTypesAndNames (lists);
    int before = 0;

    for (const auto& [name, devices] : lists)
    {
        if (name == typeName)
        {
            const int position = devices.indexOf (deviceName);
            return position >= 0 ? before + position + 1 : -1;
        }

        before += devices.size();
    }

    return -1;
}

juce::String VelqaAudioDeviceManager::getTypeNameForItemNumber (int itemNumber)
{
    DeviceLists lists;
    getDeviceTypesAndNames (lists);

    for (const auto& [name, devices] : lists)
    {
        if (itemNumber >= 1 && itemNumber <= devices.size())
            return name;

        itemNumber -= devices.size();
    }

    return {};
}

//==============================================================================
juce::String VelqaAudioDeviceManager::findPresetDevice (const AudioDevicePreset& preset)
{
    const auto names = getDeviceNamesOfType (preset.getDeviceTypeName());

    if (names.contains (preset.getDeviceName()))
        return preset.getDeviceName();

    // ALSA names a card by its description and port ("Q58VX, USB Audio; Direct hardware ..."),
    // so a preset names the part that identifies the card.
    for (const auto& name : names)
        if (preset.getDeviceName().isNotEmpty() && name.contains (preset.getDeviceName()))
            return name;

    return {};
}

bool VelqaAudioDeviceManager::canOpenPreset (const AudioDevicePreset& preset)
{
    return findPresetDevice (preset).isNotEmpty();
}

bool VelqaAudioDeviceManager::applyPreset (const AudioDevicePreset& preset, bool autoOnly)
{
    Setup setup;
    setup.deviceTypeName = preset.getDeviceTypeName();
    setup.outputDeviceName = findPresetDevice (preset);

    if (setup.outputDeviceName.isEmpty())
        setup.outputDeviceName = preset.getDeviceName();

    setup.sampleRate = preset.getSampleRate();
    setup.bufferSize = preset.getBufferSize();
    setup.inputChannels = preset.getInputChannels();
    setup.outputChannels = preset.getOutputChannels();
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;

    return setSingleDeviceSetup (setup, ! autoOnly).isEmpty() && getCurrentAudioDevice() != nullptr;
}

juce::String VelqaAudioDeviceManager::openDefaultDevice()
{
    DeviceLists lists;
    getDeviceTypesAndNames (lists);
    juce::String error = TRANS ("No audio device could be opened.");

    for (const auto& [typeName, devices] : lists)
    {
        for (const auto& device : devices)
        {
            Setup setup;
            setup.deviceTypeName = typeName;
            setup.outputDeviceName = device;
            setup.useDefaultInputChannels = true;
            setup.useDefaultOutputChannels = true;
            const auto result = setSingleDeviceSetup (setup, false);

            if (result.isEmpty() && getCurrentAudioDevice() != nullptr)
                return {};

            if (result.isNotEmpty())
                error = result;
        }
    }

    return error;
}

//==============================================================================
void VelqaAudioDeviceManager::storeDeviceState (juce::PropertySet& settings) const
{
    if (auto state = createStateXml())
    {
        settings.setValue (stateKey, state->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        settings.removeValue (formerStateKey);
    }
}

juce::String VelqaAudioDeviceManager::restoreDeviceState (const juce::PropertySet& settings, int numInputChannels,
                                                          int numOutputChannels)
{
    const auto text = settings.containsKey (stateKey) ? settings.getValue (stateKey) : settings.getValue (formerStateKey);

    if (text.isEmpty())
        return getCurrentAudioDevice() != nullptr ? juce::String() : initialiseDevices (numInputChannels, numOutputChannels);

    const auto reading = core::readXml (text, stateLimits);

    if (! reading || ! reading.root->hasTagName ("DEVICESETUP"))
    {
        const auto error = initialiseDevices (numInputChannels, numOutputChannels);
        auto* device = getCurrentAudioDevice();
        return TRANS ("The stored audio device settings could not be read.") + " "
             + (device != nullptr ? TRANS ("Zindo uses \"%s\" instead.").replace ("%s", device->getName()) : error);
    }

    const auto& state = *reading.root;
    Setup setup;
    setup.deviceTypeName = state.getStringAttribute ("deviceType");
    setup.outputDeviceName = state.getStringAttribute ("audioOutputDeviceName");
    setup.inputDeviceName = state.getStringAttribute ("audioInputDeviceName");
    setup.sampleRate = core::doubleAttribute (state, "audioDeviceRate", 0.0);
    setup.bufferSize = core::intAttribute (state, "audioDeviceBufferSize", 0);
    setup.useDefaultInputChannels = ! state.hasAttribute ("audioDeviceInChans");
    setup.useDefaultOutputChannels = ! state.hasAttribute ("audioDeviceOutChans");
    setup.inputChannels = channelsOf (state.getStringAttribute ("audioDeviceInChans"));
    setup.outputChannels = channelsOf (state.getStringAttribute ("audioDeviceOutChans"));

    const auto wantedName = setup.outputDeviceName.isNotEmpty() ? setup.outputDeviceName : setup.inputDeviceName;
    juce::String problem;

    if (wantedName.isEmpty() || ! getDeviceNamesOfType (setup.deviceTypeName).contains (wantedName))
        problem = TRANS ("The audio device \"%s\" is no longer available.").replace ("%s", wantedName);
    else if (const auto error = setAudioDeviceSetup (setup, true); error.isNotEmpty() || getCurrentAudioDevice() == nullptr)
        problem = TRANS ("The audio device \"%s\" could not be opened:").replace ("%s", wantedName) + " " + error;

    // Opened, it is the chosen device again: the next save keeps it (under the current name).
    if (problem.isEmpty())
        return {};

    const auto error = initialiseDevices (numInputChannels, numOutputChannels);
    auto* device = getCurrentAudioDevice();

    // The stored device is still the user's choice: it is opened as soon as it is back.
    if (wantedName.isNotEmpty() && setup.deviceTypeName.isNotEmpty())
        await (setup);

    return problem + " " + (device != nullptr ? TRANS ("Zindo uses \"%s\" instead.").replace ("%s", device->getName()) : error);
}

//==============================================================================
juce::String VelqaAudioDeviceManager::getAwaitedDeviceName() const
{
    if (! awaited)
        return {};

    return awaited->outputDeviceName.isNotEmpty() ? awaited->outputDeviceName : awaited->inputDeviceName;
}

void VelqaAudioDeviceManager::showNotice (const juce::String& message)
{
    if (noticePresenter != nullptr)
        noticePresenter (message);
}

void VelqaAudioDeviceManager::await (const Setup& setup)
{
    awaited = setup;
    lastRetryTime = juce::Time::getMillisecondCounter();

    if (watch != nullptr)
        watch->lookCloselyIf (true);
}

bool VelqaAudioDeviceManager::mayWatchRest() const noexcept
{
    return silentSettled && ! suspended && ! awaited;
}

bool VelqaAudioDeviceManager::isWatching() const noexcept
{
    return watch != nullptr && watch->getTimerInterval() == watchIntervalMs;
}

void VelqaAudioDeviceManager::checkDevice()
{
    silentSettled = false;

    if (suspended)
        return;

    {
        // A Silent device in manual mode renders on its caller's thread, and free running takes
        // all the time it gets: neither is asked.
        auto* silent = dynamic_cast<SilentAudioIODevice*> (getCurrentAudioDevice());
        threadPriority.update (silent == nullptr || silent->getMode() == SilentAudioIODevice::Mode::paced);
    }

    const auto now = juce::Time::getMillisecondCounter();

    if (awaited)
    {
        if (now - lastRetryTime >= static_cast<juce::uint32> (retryIntervalMs))
        {
            lastRetryTime = now;
            retryAwaited();
        }

        return;
    }

    auto* device = getCurrentAudioDevice();

    // The Silent device has no hardware to lose.
    if (device == nullptr || device->getTypeName() == SilentAudioIODeviceType::typeName)
    {
        watchedDevice = nullptr;
        // A paced device that delivered at the look before has had its thread looked at now:
        // that block's thread was noted before the count rose.
        auto* silent = dynamic_cast<SilentAudioIODevice*> (device);
        const bool delivered = silent != nullptr && silent->getMode() == SilentAudioIODevice::Mode::paced
                            && blocks.load (std::memory_order_relaxed) > 0;
        silentSettled = delivered && silentDelivered;
        silentDelivered = delivered;
        return;
    }

    silentSettled = silentDelivered = false;

    const auto count = blocks.load (std::memory_order_relaxed);

    if (device != watchedDevice)
    {
        // The count starts again with every device start: what it holds came from this one.
        watchedDevice = device;
        watchedDeviceDelivered = count > 0;
        blocksSeen = count;
        lastBlockTime = now;
    }
    else if (count != blocksSeen)
    {
        blocksSeen = count;
        lastBlockTime = now;
        watchedDeviceDelivered = true;
    }

    // Only a device that delivered blocks can stall: without a counting callback only its own
    // word counts.
    const bool stalled = watchedDeviceDelivered && now - lastBlockTime >= static_cast<juce::uint32> (stallMs);

    if (stalled || ! device->isPlaying())
        deviceLost (*device);
}

void VelqaAudioDeviceManager::deviceLost (juce::AudioIODevice& device)
{
    Setup lost (getAudioDeviceSetup());
    lost.deviceTypeName = getCurrentAudioDeviceType();
    const auto name = device.getName();
    const auto rate = device.getCurrentSampleRate();
    const auto size = device.getCurrentBufferSizeSamples();
    const auto reason = device.getLastError();

    closeAudioDevice();
    watchedDevice = nullptr;
    await (lost);
    openStandIn (rate, size);

    auto message = TRANS ("The audio device \"%s\" was lost.").replace ("%s", name);
    if (reason.isNotEmpty())
        message << " " << reason;
    message << "\n\n" << TRANS ("Zindo plays on without sound and opens the device again as soon as it is back.");
    showNotice (message);
}

void VelqaAudioDeviceManager::openStandIn (double sampleRate, int bufferSize)
{
    Setup standIn;
    standIn.deviceTypeName = SilentAudioIODeviceType::typeName;
    standIn.outputDeviceName = SilentAudioIODevice::deviceName;
    standIn.inputDeviceName = SilentAudioIODevice::deviceName;
    standIn.sampleRate = sampleRate;
    standIn.bufferSize = bufferSize;
    standIn.useDefaultInputChannels = true;
    standIn.useDefaultOutputChannels = true;

    // Straight to JUCE: the validators have no card to check, and this is no choice of the user's.
    applyWithJuce (standIn, false);
}

void VelqaAudioDeviceManager::retryAwaited()
{
    const auto wanted = *awaited;
    juce::AudioIODeviceType* type = nullptr;

    for (auto* candidate : getAvailableDeviceTypes())
        if (candidate->getTypeName() == wanted.deviceTypeName)
            type = candidate;

    if (type == nullptr)
        return;

    type->scanForDevices();
    const auto name = getAwaitedDeviceName();

    if (! type->getDeviceNames (wanted.outputDeviceName.isEmpty()).contains (name))
        return;

    auto* before = getCurrentAudioDevice();
    const auto rate = before != nullptr ? before->getCurrentSampleRate() : wanted.sampleRate;
    const auto size = before != nullptr ? before->getCurrentBufferSizeSamples() : wanted.bufferSize;
    const auto error = setAudioDeviceSetup (wanted, false);
    auto* device = getCurrentAudioDevice();

    if (error.isEmpty() && device != nullptr && device->getName() == name && device->isPlaying())
    {
        awaited.reset();
        showNotice (TRANS ("The audio device \"%s\" is back.").replace ("%s", name));
        return;
    }

    // Listed but not ready yet (a server still starting): the stand-in plays on, and the next
    // turn tries again.
    if (device == nullptr || device->getName() != SilentAudioIODevice::deviceName)
    {
        closeAudioDevice();
        openStandIn (rate, size);
    }
}

//==============================================================================
void VelqaAudioDeviceManager::suspend()
{
    if (auto* card = Q58::getInstanceWithoutCreating())
        card->pause();

    suspended = getCurrentAudioDevice() != nullptr;

    if (suspended)
    {
        suspendedSetup = Setup (getAudioDeviceSetup());
        suspendedSetup.deviceTypeName = getCurrentAudioDeviceType();
    }

    closeAudioDevice();
}

void VelqaAudioDeviceManager::resume()
{
    if (auto* card = Q58::getInstanceWithoutCreating())
        card->resume();

    // Back through the validators, as the card may have gone while the system slept.
    if (std::exchange (suspended, false))
        setAudioDeviceSetup (suspendedSetup, false);
}

} // namespace velqa
