#include "velqa/core/audio/AudioDeviceValidator.h"

#include "core/OutsideText.h"
#include "core/ProcessSingleton.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/Q58.h"

namespace velqa
{

namespace
{
constinit core::ProcessSingleton<Q58Validator> q58Validator;
constinit core::ProcessSingleton<YTrak44Validator> yTrak44Validator;
constinit core::ProcessSingleton<YTCPValidator> ytcpValidator;
constinit core::ProcessSingleton<YTCP2Validator> ytcp2Validator;
constinit core::ProcessSingleton<SorvikValidator> sorvikValidator;

// A sysfs attribute is a few bytes; anything longer is not an id.
constexpr std::size_t maximumAttributeBytes = 64;
} // namespace

//==============================================================================
AudioDeviceValidator::AudioDeviceValidator (const juce::String& display, const juce::String& asioName,
                                            const juce::String& fragment)
    : displayName (display), asioDeviceName (asioName), deviceNameFragment (fragment)
{
}

AudioDeviceValidator::~AudioDeviceValidator()
{
    stopTimer();
    dialog.reset();
}

bool AudioDeviceValidator::isThisDevice (const juce::AudioDeviceManager::AudioDeviceSetup& setup) const
{
    return setup.outputDeviceName == asioDeviceName;
}

void AudioDeviceValidator::deviceOpened (juce::AudioIODevice*)
{
}

juce::String AudioDeviceValidator::waitingText() const
{
    return TRANS ("Please plug in and power on the %s soundcard.").replace ("%s", displayName);
}

juce::String AudioDeviceValidator::unableToFindText() const
{
    return TRANS ("Unable to find the %s soundcard.").replace ("%s", displayName);
}

bool AudioDeviceValidator::validate (const juce::AudioDeviceManager::AudioDeviceSetup& setup, juce::String& error,
                                     bool showDialog)
{
    if (deviceNameFragment.isNotEmpty() && setup.outputDeviceName.contains (deviceNameFragment))
    {
        if (isDevicePresent())
        {
            prepareDevice();
            return true;
        }

        error = unableToFindText();
        return false;
    }

    if (setup.outputDeviceName != asioDeviceName)
        return true;

    if (isDevicePresent() || prepareDevice())
        return true;

    if (! showDialog || dialog != nullptr)
    {
        error = unableToFindText();
        return false;
    }

    waitingMessage = waitingText();
    dialog = std::make_unique<juce::AlertWindow> ("Zindo", waitingMessage, juce::MessageBoxIconType::WarningIcon);
    dialog->addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
    dialog->setAlwaysOnTop (true);
    dialog->centreAroundComponent (nullptr, dialog->getWidth(), dialog->getHeight());
    startTimer (waitingTickMs);
    const int result = dialog->runModalLoop();
    stopTimer();
    dialog.reset();

    if (result != 0 && isDevicePresent())
    {
        prepareDevice();
        return true;
    }

    error = unableToFindText();
    return false;
}

void AudioDeviceValidator::timerCallback()
{
    if (dialog == nullptr)
        return;

    if (dialog->isCurrentlyModal() && (prepareDevice() || isDevicePresent()))
    {
        dialog->exitModalState (1);
        return;
    }

    dots = (dots + 1) % 4;
    waitingMessage = waitingText() + "\n\n" + TRANS ("Waiting") + juce::String::repeatedString (".", dots);
    dialog->setMessage (waitingMessage);
    dialog->repaint();
}

//==============================================================================
Q58Validator* Q58Validator::getInstance()
{
    return q58Validator.get ([] { return new Q58Validator(); });
}

void Q58Validator::deleteInstance()
{
    q58Validator.destroy();
}

Q58Validator::Q58Validator() : AudioDeviceValidator ("Q58RT2", "Brelvox ASIO Q58RT2", "Q58VX")
{
    if (auto* card = Q58::getInstance())
        card->addChangeListener (this);
}

Q58Validator::~Q58Validator()
{
    if (auto* card = Q58::getInstanceWithoutCreating())
        card->removeChangeListener (this);

    q58Validator.forget (this);
}

void Q58Validator::deviceOpened (juce::AudioIODevice* device)
{
    if (auto* card = Q58::getInstance())
        card->storeDeviceSettings (device);
}

int Q58Validator::getBlockSize() const { return Q58::getInstance()->getBlockSize(); }
double Q58Validator::getSampleRate() const { return Q58::getInstance()->getSampleRate(); }
juce::BigInteger Q58Validator::getInputChannels() const { return Q58::getInstance()->getInputChannels(); }
juce::BigInteger Q58Validator::getOutputChannels() const { return Q58::getInstance()->getOutputChannels(); }

bool Q58Validator::prepareDevice()
{
    auto* card = Q58::getInstance();
    card->setMonitorsMuted (true);
    card->resetMixer();
    return card->isConnected();
}

bool Q58Validator::isDevicePresent()
{
    return Q58::getInstance()->isConnected();
}

void Q58Validator::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* card = Q58::getInstanceWithoutCreating();

    if (card == nullptr || ! card->isConnected() || ! card->takeSentAfterReconnection())
        return;

    card->setMonitorsMuted (true);

    if (auto* audio = AudioIO::getInstanceWithoutCreating())
    {
        auto& manager = audio->getDeviceManager();

        if (auto* device = manager.getCurrentAudioDevice())
            if (device->getName().contains ("Q58VX") || device->getName() == getAsioDeviceName())
            {
                manager.closeAudioDevice();
                manager.restartLastAudioDevice();
            }
    }
}

//==============================================================================
juce::String usbIdText (const juce::String& vendorId, const juce::String& productId)
{
    const auto prefixed = [] (const juce::String& id) { return id.contains ("0x") ? id : "0x" + id; };
    return prefixed (vendorId) + ":" + prefixed (productId);
}

bool isUsbDevicePresent (const juce::String& idText, const juce::StringArray& presentIds)
{
    for (const auto& id : presentIds)
        if (id.containsIgnoreCase (idText))
            return true;

    return false;
}

juce::StringArray readUsbDeviceIds (const juce::File& sysfsDevices)
{
    juce::StringArray ids;

    for (const auto& entry : juce::RangedDirectoryIterator (sysfsDevices, false, "*", juce::File::findDirectories))
    {
        const auto folder = entry.getFile();
        const auto vendor = core::readTextFile (folder.getChildFile ("idVendor"), maximumAttributeBytes);
        const auto product = core::readTextFile (folder.getChildFile ("idProduct"), maximumAttributeBytes);

        if (vendor.has_value() && product.has_value() && vendor->trim().containsOnly ("0123456789abcdefABCDEF")
            && product->trim().containsOnly ("0123456789abcdefABCDEF"))
            ids.add ("0x" + vendor->trim() + ":0x" + product->trim());
    }

    return ids;
}

//==============================================================================
USBAudioOEMDeviceValidator::USBAudioOEMDeviceValidator (const juce::String& display, const juce::String& asioName,
                                                        const juce::String& fragment, const juce::String& vendor,
                                                        const juce::String& product, Defaults cardDefaults)
    : AudioDeviceValidator (display, asioName, fragment), vendorId (vendor), productId (product),
      defaults (std::move (cardDefaults)), watcher (fragment),
      settings (std::make_unique<CardSettingsFile> (CardSettingsFile::fileFor (display))),
      usbDevices ([] { return readUsbDeviceIds(); })
{
    watcher.addListener (this);
}

USBAudioOEMDeviceValidator::~USBAudioOEMDeviceValidator()
{
    watcher.removeListener (this);
}

void USBAudioOEMDeviceValidator::reopenSettings()
{
    settings.reset();
    settings = std::make_unique<CardSettingsFile> (CardSettingsFile::fileFor (getDisplayName()));
}

int USBAudioOEMDeviceValidator::getBlockSize() const { return settings->getInt ("blockSize", getDefaultBlockSize()); }
double USBAudioOEMDeviceValidator::getSampleRate() const { return settings->getDouble ("sampleRate", getDefaultSampleRate()); }

juce::BigInteger USBAudioOEMDeviceValidator::getInputChannels() const
{
    return channelsFromText (settings->getText ("inputChannels", getDefaultInputChannels()));
}

juce::BigInteger USBAudioOEMDeviceValidator::getOutputChannels() const
{
    return channelsFromText (settings->getText ("outputChannels", getDefaultOutputChannels()));
}

void USBAudioOEMDeviceValidator::deviceOpened (juce::AudioIODevice* device)
{
    if (device == nullptr)
        return;

    settings->setText ("inputChannels", channelsToText (device->getActiveInputChannels()));
    settings->setText ("outputChannels", channelsToText (device->getActiveOutputChannels()));
    settings->setInt ("blockSize", device->getCurrentBufferSizeSamples());
    settings->setDouble ("sampleRate", device->getCurrentSampleRate());
}

bool USBAudioOEMDeviceValidator::prepareDevice()
{
    bool inputFound = false, outputFound = false;

    if (! watcher.findEndpoints (inputFound, outputFound))
        return false;

    watcher.setInputLevel (getInputLevel(), false);
    watcher.setOutputLevel (getOutputLevel(), false);
    return true;
}

bool USBAudioOEMDeviceValidator::isDevicePresent()
{
    return isUsbDevicePresent (usbIdText (vendorId, productId), usbDevices != nullptr ? usbDevices() : juce::StringArray());
}

void USBAudioOEMDeviceValidator::endpointAppeared (volume::Traverser&)
{
    prepareDevice();
}

//==============================================================================
YTrak44Validator* YTrak44Validator::getInstance() { return yTrak44Validator.get ([] { return new YTrak44Validator(); }); }
void YTrak44Validator::deleteInstance() { yTrak44Validator.destroy(); }
YTrak44Validator::~YTrak44Validator() { yTrak44Validator.forget (this); }

YTrak44Validator::YTrak44Validator()
    : USBAudioOEMDeviceValidator ("Y-TRAK44", "BrelvoxAsioYTrak44", "Brelvox Y-TRAK44", "0x200c", "0x1002",
                                  { 0.09f, 1.0f, "1111", "1111", 256, 44100.0 })
{
}

YTCPValidator* YTCPValidator::getInstance() { return ytcpValidator.get ([] { return new YTCPValidator(); }); }
void YTCPValidator::deleteInstance() { ytcpValidator.destroy(); }
YTCPValidator::~YTCPValidator() { ytcpValidator.forget (this); }

YTCPValidator::YTCPValidator()
    : USBAudioOEMDeviceValidator ("Y-TRAK CONTROL PRO", "Brelvox ASIO Y-TRAK CONTROL PRO", "Brelvox Y-TRAK CONTROL PRO",
                                  "0x4446", "0x0001", { 1.0f, 1.0f, "1111", "1111", 256, 48000.0 })
{
}

YTCP2Validator* YTCP2Validator::getInstance() { return ytcp2Validator.get ([] { return new YTCP2Validator(); }); }
void YTCP2Validator::deleteInstance() { ytcp2Validator.destroy(); }
YTCP2Validator::~YTCP2Validator() { ytcp2Validator.forget (this); }

YTCP2Validator::YTCP2Validator()
    : USBAudioOEMDeviceValidator ("Y-TRAK CONTROL PRO", "Brelvox ASIO Y-TRAK CONTROL PRO 2", "Brelvox Y-TRAK CONTROL PRO 2",
                                  "0x4446", "0x0001", { 1.0f, 1.0f, "1111", "1111", 256, 48000.0 })
{
}

SorvikValidator* SorvikValidator::getInstance() { return sorvikValidator.get ([] { return new SorvikValidator(); }); }
void SorvikValidator::deleteInstance() { sorvikValidator.destroy(); }
SorvikValidator::~SorvikValidator() { sorvikValidator.forget (this); }

SorvikValidator::SorvikValidator()
    : USBAudioOEMDeviceValidator ("Sorvik Control", "Brelvox ASIO Sorvik Control", "Sorvik Control", "0x200c", "0x8002",
                                  { 1.0f, 1.0f, "00", "1111", 256, 48000.0 })
{
}

} // namespace velqa
