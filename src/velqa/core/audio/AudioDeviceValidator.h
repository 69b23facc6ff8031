#pragma once

#include "velqa/core/audio/CardSettingsFile.h"
#include "volume/Traverser.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace velqa
{

/** Knows one of the maker's sound cards: before the card's device is opened it checks that the
    card is plugged in and powered (waiting for it in a dialog when the user chose the device),
    makes it ready, and supplies the card's remembered buffer size, rate and channels; after the
    device opened it remembers them.

    Message thread only. Not copyable. */
class AudioDeviceValidator : public juce::Timer
{
public:
    ~AudioDeviceValidator() override;

    /** The card's name in messages ("Q58RT2"). */
    const juce::String& getDisplayName() const noexcept { return displayName; }

    /** The exact output device name of the card's own driver. */
    const juce::String& getAsioDeviceName() const noexcept { return asioDeviceName; }

    /** A part of the card's name as other driver types list it. */
    const juce::String& getDeviceNameFragment() const noexcept { return deviceNameFragment; }

    /** The waiting dialog's tick: ends the dialog once the card is there, and moves the dots. */
    void timerCallback() override;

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

    /** True when the setup's output device is exactly the card's own driver device. */
    bool isThisDevice (const juce::AudioDeviceManager::AudioDeviceSetup& setup) const;

    /** Whether the setup may be opened: true for other devices and for the card when it is
        there; otherwise, with showDialog, waits for it in a dialog the user can cancel. On false
        the error holds "Unable to find the <card> soundcard.". */
    bool validate (const juce::AudioDeviceManager::AudioDeviceSetup& setup, juce::String& error, bool showDialog);

    /** The waiting dialog while it shows; null otherwise. */
    juce::AlertWindow* getWaitingDialog() const noexcept { return dialog.get(); }

    /** The text the waiting dialog shows (kept after it closed). */
    const juce::String& getWaitingMessage() const noexcept { return waitingMessage; }

    /** The dialog's tick interval. */
    static constexpr int waitingTickMs = 750;

protected:
    AudioDeviceValidator (const juce::String& displayName, const juce::String& asioDeviceName,
                          const juce::String& deviceNameFragment);

private:
    juce::String waitingText() const;
    juce::String unableToFindText() const;

    juce::String displayName;
    juce::String asioDeviceName;
    juce::String deviceNameFragment;
    std::unique_ptr<juce::AlertWindow> dialog;
    juce::String waitingMessage;
    int dots = 0;

    JUCE_DECLARE_NON_COPYABLE (AudioDeviceValidator)
};

/** The maker's Q58 card, through its control (Q58): the card's remembered settings, its
    connection, and after it comes back the monitors muted and its device restarted. One per
    process: created on first use under a lock of its own, at most once; the program's shutdown
    deletes it. */
class Q58Validator : public AudioDeviceValidator,
                     public juce::ChangeListener
{
public:
    /** The instance; null while it is being built and for good after deleteInstance. */
    static Q58Validator* getInstance();
    static void deleteInstance();

    ~Q58Validator() override;

    void deviceOpened (juce::AudioIODevice* device) override;
    int getBlockSize() const override;
    double getSampleRate() const override;
    juce::BigInteger getInputChannels() const override;
    juce::BigInteger getOutputChannels() const override;

    /** Mutes the monitors, resets the card's mixer; whether the card is connected. */
    bool prepareDevice() override;
    bool isDevicePresent() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    Q58Validator();
};

/** "0x<vendor>:0x<product>", each prefixed with "0x" unless it holds one already. */
juce::String usbIdText (const juce::String& vendorId, const juce::String& productId);

/** Whether one of the present devices' id texts contains the card's id text, ignoring case. */
bool isUsbDevicePresent (const juce::String& idText, const juce::StringArray& presentIds);

/** The present USB devices' id texts ("0x200c:0x1002"), read from sysfs: each device folder's
    idVendor and idProduct, through the checked text reader. Read only. */
juce::StringArray readUsbDeviceIds (const juce::File& sysfsDevices = juce::File ("/sys/bus/usb/devices"));

/** A maker's card that is a USB audio device of a given vendor and product. Its remembered
    settings live in the card's settings file; its system volume levels are set through a
    volume watcher whenever the card is prepared or appears. */
class USBAudioOEMDeviceValidator : public AudioDeviceValidator,
                                   public volume::TraverserListener
{
public:
    ~USBAudioOEMDeviceValidator() override;

    /** "0x200c" and the like. */
    const juce::String& getVendorId() const noexcept { return vendorId; }
    const juce::String& getProductId() const noexcept { return productId; }

    void deviceOpened (juce::AudioIODevice* device) override;
    int getBlockSize() const override;
    double getSampleRate() const override;
    juce::BigInteger getInputChannels() const override;
    juce::BigInteger getOutputChannels() const override;

    /** Sets the card's recording and playback levels; false when the system lists neither. */
    bool prepareDevice() override;

    /** The USB presence check for the card's vendor and product. */
    bool isDevicePresent() override;

    void endpointAppeared (volume::Traverser& traverser) override;

    float getInputLevel() const noexcept { return defaults.inputLevel; }
    float getOutputLevel() const noexcept { return defaults.outputLevel; }

    /** Channel sets as base-2 digits, lowest channel rightmost ("1111" is channels 0-3). */
    const juce::String& getDefaultInputChannels() const noexcept { return defaults.inputChannels; }
    const juce::String& getDefaultOutputChannels() const noexcept { return defaults.outputChannels; }
    int getDefaultBlockSize() const noexcept { return defaults.blockSize; }
    double getDefaultSampleRate() const noexcept { return defaults.sampleRate; }

    /** Where the present USB devices come from (tests list their own). */
    using UsbDeviceLister = std::function<juce::StringArray()>;
    void setUsbDeviceLister (UsbDeviceLister lister) { usbDevices = std::move (lister); }

    /** The card's settings file, reopened (tests point the folder elsewhere first). */
    void reopenSettings();
    const CardSettingsFile& getSettings() const noexcept { return *settings; }

protected:
    /** The card's fixed defaults. */
    struct Defaults
    {
        float inputLevel;
        float outputLevel;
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
    volume::Traverser watcher;
    std::unique_ptr<CardSettingsFile> settings;
    UsbDeviceLister usbDevices;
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

/** The Y-TRAK CONTROL PRO 2's card, under the first one's name and settings file; lifetime as
    YTrak44Validator. */
class YTCP2Validator : public USBAudioOEMDeviceValidator,
                       public juce::DeletedAtShutdown
{
public:
    static YTCP2Validator* getInstance();
    static void deleteInstance();
    ~YTCP2Validator() override;

private:
    YTCP2Validator();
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
