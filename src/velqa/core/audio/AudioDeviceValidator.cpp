#include "velqa/core/audio/AudioDeviceValidator.h"

#include "core/ProcessSingleton.h"

namespace velqa
{

namespace
{
constinit core::ProcessSingleton<Q58Validator> q58Validator;
constinit core::ProcessSingleton<YTrak44Validator> yTrak44Validator;
constinit core::ProcessSingleton<YTCPValidator> ytcpValidator;
constinit core::ProcessSingleton<SorvikValidator> sorvikValidator;

juce::BigInteger parseChannels (const juce::String& binaryDigits)
{
    juce::BigInteger channels;
    channels.parseString (binaryDigits, 2);
    return channels;
}
} // namespace

//==============================================================================
AudioDeviceValidator::AudioDeviceValidator (const juce::String& display, const juce::String& asioName,
                                            const juce::String& fragment)
    : displayName (display), asioDeviceName (asioName), deviceNameFragment (fragment)
{
}

AudioDeviceValidator::~AudioDeviceValidator() = default;

bool AudioDeviceValidator::isThisDevice (const juce::AudioDeviceManager::AudioDeviceSetup& setup) const
{
    return setup.outputDeviceName == asioDeviceName;
}

void AudioDeviceValidator::deviceOpened (juce::AudioIODevice*)
{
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

Q58Validator::Q58Validator() : AudioDeviceValidator ("Q58RT2", "Brelvox ASIO Q58RT2", "Q58VX") {}

Q58Validator::~Q58Validator()
{
    q58Validator.forget (this);
}

int Q58Validator::getBlockSize() const { return 256; }
double Q58Validator::getSampleRate() const { return 44100.0; }
juce::BigInteger Q58Validator::getInputChannels() const { return parseChannels ("1111"); }
juce::BigInteger Q58Validator::getOutputChannels() const { return parseChannels ("111111"); }
bool Q58Validator::prepareDevice() { return false; }
bool Q58Validator::isDevicePresent() { return false; }

//==============================================================================
USBAudioOEMDeviceValidator::USBAudioOEMDeviceValidator (const juce::String& display, const juce::String& asioName,
                                                        const juce::String& fragment, const juce::String& vendor,
                                                        const juce::String& product, Defaults cardDefaults)
    : AudioDeviceValidator (display, asioName, fragment), vendorId (vendor), productId (product),
      defaults (std::move (cardDefaults))
{
}

int USBAudioOEMDeviceValidator::getBlockSize() const { return getDefaultBlockSize(); }
double USBAudioOEMDeviceValidator::getSampleRate() const { return getDefaultSampleRate(); }
juce::BigInteger USBAudioOEMDeviceValidator::getInputChannels() const { return parseChannels (getDefaultInputChannels()); }
juce::BigInteger USBAudioOEMDeviceValidator::getOutputChannels() const { return parseChannels (getDefaultOutputChannels()); }
bool USBAudioOEMDeviceValidator::prepareDevice() { return false; }
bool USBAudioOEMDeviceValidator::isDevicePresent() { return false; }

//==============================================================================
YTrak44Validator* YTrak44Validator::getInstance()
{
    return yTrak44Validator.get ([] { return new YTrak44Validator(); });
}

void YTrak44Validator::deleteInstance()
{
    yTrak44Validator.destroy();
}

YTrak44Validator::YTrak44Validator()
    : USBAudioOEMDeviceValidator ("Y-TRAK44", "BrelvoxAsioYTrak44", "Brelvox Y-TRAK44", "0x200c", "0x1002",
                                  { "1111", "1111", 256, 44100.0 })
{
}

YTrak44Validator::~YTrak44Validator()
{
    yTrak44Validator.forget (this);
}

//==============================================================================
YTCPValidator* YTCPValidator::getInstance()
{
    return ytcpValidator.get ([] { return new YTCPValidator(); });
}

void YTCPValidator::deleteInstance()
{
    ytcpValidator.destroy();
}

YTCPValidator::YTCPValidator()
    : USBAudioOEMDeviceValidator ("Y-TRAK CONTROL PRO", "Brelvox ASIO Y-TRAK CONTROL PRO", "Brelvox Y-TRAK CONTROL PRO",
                                  "0x4446", "0x0001", { "1111", "1111", 256, 48000.0 })
{
}

YTCPValidator::~YTCPValidator()
{
    ytcpValidator.forget (this);
}

//==============================================================================
SorvikValidator* SorvikValidator::getInstance()
{
    return sorvikValidator.get ([] { return new SorvikValidator(); });
}

void SorvikValidator::deleteInstance()
{
    sorvikValidator.destroy();
}

SorvikValidator::SorvikValidator()
    : USBAudioOEMDeviceValidator ("Sorvik Control", "Brelvox ASIO Sorvik Control", "Sorvik Control", "0x200c", "0x8002",
                                  { "00", "1111", 256, 48000.0 })
{
}

SorvikValidator::~SorvikValidator()
{
    sorvikValidator.forget (this);
}

} // namespace velqa
