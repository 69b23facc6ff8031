#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace velqa
{

/** Knows one of the maker's sound cards: the audio settings to open it with (the card's
    remembered settings, or its defaults) and whether it is connected and ready.

    This build has no driver or USB access for the cards: every validator reports its card as
    not connected and answers its default settings. Message thread, except where noted. Not
    copyable. */
class AudioDeviceValidator
{
public:
    virtual ~AudioDeviceValidator();

    /** The card's name in messages ("Q58RT2"). */
    const juce::String& getDisplayName() const noexcept { return displayName; }

    /** The exact output device name of the card's own driver. */
    const juce::String& getAsioDeviceName() const noexcept { return asioDeviceName; }

    /** A part of the card's name as other driver types list it. */
    const juce::String& getDeviceNameFragment() const noexcept { return deviceNameFragment; }

    /** True when the setup's output device is exactly the card's own driver device. */
    bool isThisDevice (const juce::AudioDeviceManager::AudioDeviceSetup& setup) const;

    /** The device was opened: remember its settings. The base remembers nothing. */
    virtual void deviceOpened (juce::AudioIODevice* device);

    virtual int getBlockSize() const = 0;
    virtual double getSampleRate() const = 0;
    virtual juce::BigInteger getInputChannels() const = 0;
    virtual juce::BigInteger getOutputChannels() const = 0;

    /** Makes the card ready for use; true when it is. */
    virtual bool prepareDevice() = 0;

    /** True when the card is connected. */
    virtual bool isDevicePresent() = 0;

protected:
    AudioDeviceValidator (const juce::String& displayName, const juce::String& asioDeviceName,
                          const juce::String& deviceNameFragment);

private:
    juce::String displayName;
    juce::String asioDeviceName;
    juce::String deviceNameFragment;

    JUCE_DECLARE_NON_COPYABLE (AudioDeviceValidator)
};

/** The maker's Q58 card. One per process: created on first use under a lock of its own, at
    most once; the program's shutdown deletes it. */
class Q58Validator : public AudioDeviceValidator
{
public:
    /** The instance; null while it is being built and for good after deleteInstance. Any
        thread. */
    static Q58Validator* getInstance();

    /** Deletes the instance under the lock of its creation. */
    static void deleteInstance();

    ~Q58Validator() override;

    /** 256 samples, 44100 Hz, inputs 0-3 and outputs 0-5: the card's defaults. */
    int getBlockSize() const override;
    double getSampleRate() const override;
    juce::BigInteger getInputChannels() const override;
    juce::BigInteger getOutputChannels() const override;

    /** False: the card cannot be reached. */
    bool prepareDevice() override;
    bool isDevicePresent() override;

private:
    Q58Validator();
};

/** A maker's card that is a USB audio device of a given vendor and product: its settings are
    its defaults, given by the subclass to the constructor. */
class USBAudioOEMDeviceValidator : public AudioDeviceValidator
{
public:
    /** "0x200c" and the like. */
    const juce::String& getVendorId() const noexcept { return vendorId; }
    const juce::String& getProductId() const noexcept { return productId; }

    int getBlockSize() const override;
    double getSampleRate() const override;
    juce::BigInteger getInputChannels() const override;
    juce::BigInteger getOutputChannels() const override;

    /** False: the card cannot be reached. */
    bool prepareDevice() override;
    bool isDevicePresent() override;

    /** Channel sets as base-2 digits, lowest channel rightmost ("1111" is channels 0-3). */
    const juce::String& getDefaultInputChannels() const noexcept { return defaults.inputChannels; }
    const juce::String& getDefaultOutputChannels() const noexcept { return defaults.outputChannels; }
    int getDefaultBlockSize() const noexcept { return defaults.blockSize; }
    double getDefaultSampleRate() const noexcept { return defaults.sampleRate; }

protected:
    /** The card's fixed defaults. */
    struct Defaults
    {
        juce::String inputChannels;
        juce::String outputChannels;
        int blockSize;
        double sampleRate;
    };

    USBAudioOEMDeviceValidator (const juce::String& displayName, const juce::String& asioDeviceName,
                                const juce::String& deviceNameFragment, const juce::String& vendorId,
                                const juce::String& productId, Defaults defaults);

private:
    juce::String vendorId;
    juce::String productId;
    Defaults defaults;
};

/** The Y-TRAK44 controller's card. One per process, created on first use under a lock of its
    own, never again once deleted; JUCE's shutdown deletes it unless deleteInstance did. */
class YTrak44Validator : public USBAudioOEMDeviceValidator,
                         public juce::DeletedAtShutdown
{
public:
    static YTrak44Validator* getInstance();
    static void deleteInstance();
    ~YTrak44Validator() override;

private:
    YTrak44Validator();
};

/** The Y-TRAK CONTROL PRO controller's card; lifetime as YTrak44Validator. */
class YTCPValidator : public USBAudioOEMDeviceValidator,
                      public juce::DeletedAtShutdown
{
public:
    static YTCPValidator* getInstance();
    static void deleteInstance();
    ~YTCPValidator() override;

private:
    YTCPValidator();
};

/** The Sorvik Control's card; lifetime as YTrak44Validator. */
class SorvikValidator : public USBAudioOEMDeviceValidator,
                        public juce::DeletedAtShutdown
{
public:
    static SorvikValidator* getInstance();
    static void deleteInstance();
    ~SorvikValidator() override;

private:
    SorvikValidator();
};

} // namespace velqa
