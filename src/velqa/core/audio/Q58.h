#pragma once

#include "velqa/core/audio/CardSettingsFile.h"
#include "velqa/core/audio/Q58Driver.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>

namespace velqa
{

/** The maker's Q58 card: a thread ("Q58") polls the card once a second, keeps the card's mixer
    (two input pairs, two monitor pairs, three output pairs), sends it again when the card comes
    back, remembers it with the card's audio settings in "Q58RT2.settings", and sends a change
    message when the card connects, disconnects or its input switches move, and after each
    notifying send.

    Threads: the polling thread and the message thread; the card calls and the mixer are under
    the card lock, which the thread only tries (it skips a busy cycle). The connected flag, the
    switch values and the sent-after-reconnection flag are atomics. Change messages arrive on
    the message thread. One per process (getInstance); tests may build their own. Not
    copyable. */
class Q58 : public juce::ChangeBroadcaster,
            public juce::DeletedAtShutdown,
            public juce::Thread
{
public:
    /** The instance, created on first use with this system's driver and the settings file of
        the card folder. */
    static Q58* getInstance();

    /** Replaces the instance by one over the given driver (tests). */
    static Q58* createInstance (std::unique_ptr<Q58Driver> driver, bool startThread);
    static Q58* getInstanceWithoutCreating() noexcept;
    static void deleteInstance();

    /** Reads the mixer from the settings file, polls once, and starts the thread when asked. */
    Q58 (std::unique_ptr<Q58Driver> driver, const juce::File& settingsFile, bool startThread);
    ~Q58() override;

    static constexpr int numChannels = 7;
    static constexpr int pollIntervalMs = 1000;

    struct Channel
    {
        float left = 1.0f, right = 1.0f;
        bool mute = false;
    };

    bool isConnected() const noexcept { return connected; }

    /** Pair 0: inputs 1-2, 1: inputs 3-4. */
    int getInputStatus (int pair) const noexcept { return pair == 0 ? status12 : status34; }
    bool isInput12Special() const noexcept { return input12Special; }

    /** The flag a notifying send sets; reading it clears it. */
    bool takeSentAfterReconnection() noexcept { return sentAfterReconnection.exchange (false); }

    int getBlockSize() const;
    double getSampleRate() const;
    juce::BigInteger getInputChannels() const;
    juce::BigInteger getOutputChannels() const;

    /** Remembers the device's active channels, buffer size and rate. */
    void storeDeviceSettings (juce::AudioIODevice* device);

    Channel getChannel (int index) const;
    void setChannel (int index, float left, float right, bool mute);
    void setMonitorsMuted (bool mute);
    void resetMixer();

    /** Stops the thread (the system goes to sleep) and lets it run again. Message thread. */
    void pause();
    void resume();

    /** One pass of the thread's loop without its wait; tests drive the card with it. */
    void runCycle();

    /** The attenuation sent for a volume: the integer part of (1 - volume) × steps, with 15
        steps for channels 0 to 2 and 31 for channels 3 to 6. */
    static int attenuationFor (int channel, float volume) noexcept;

private:
    void run() override;
    bool poll (bool onlyTry);
    void sendMixer (bool notify);
    void sendChannel (int index);   // card lock held
    void readMixer();

    std::unique_ptr<Q58Driver> driver;
    std::unique_ptr<CardSettingsFile> settings;
    juce::CriticalSection cardLock;
    Channel mixer[numChannels];
    std::atomic<bool> connected { false }, input12Special { false }, sentAfterReconnection { false };
    std::atomic<int> status12 { 0 }, status34 { 0 };
    std::atomic<bool> changed { false }, needsPush { false }, pushAgain { false }, paused { false };

    JUCE_DECLARE_NON_COPYABLE (Q58)
};

} // namespace velqa
