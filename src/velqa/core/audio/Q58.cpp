#include "velqa/core/audio/Q58.h"

namespace velqa
{

namespace
{
juce::CriticalSection instanceLock;
Q58* instance = nullptr;

class SystemQ58Driver : public Q58Driver
{
public:
    static constexpr int failed = -1;

    int SetInput12 (std::uint8_t, std::uint8_t, int) override { return failed; }
    int SetInput34 (std::uint8_t, std::uint8_t, int) override { return failed; }
    int SetMointor12 (std::uint8_t, std::uint8_t, int) override { return failed; }
    int SetMointor34 (std::uint8_t, std::uint8_t, int) override { return failed; }
    int SetOutput12 (std::uint8_t, std::uint8_t, int) override { return failed; }
    int SetOutput34 (std::uint8_t, std::uint8_t, int) override { return failed; }
    int SetOutput56 (std::uint8_t, std::uint8_t, int) override { return failed; }
    int GetInput_status (int*, int*) override { return failed; }
    int GetFirmwareVersion (std::uint8_t*, std::uint8_t*, std::uint8_t*) override { return failed; }
};

bool isMonitor (int channel) noexcept { return channel == 2 || channel == 3; }
} // namespace

std::unique_ptr<Q58Driver> createSystemQ58Driver()
{
    return std::make_unique<SystemQ58Driver>();
}

//==============================================================================
Q58* Q58::getInstance()
{
    const juce::ScopedLock sl (instanceLock);

    if (instance == nullptr)
        instance = new Q58 (createSystemQ58Driver(), CardSettingsFile::fileFor ("Q58RT2"), true);

    return instance;
}

Q58* Q58::createInstance (std::unique_ptr<Q58Driver> newDriver, bool runThread)
{
    deleteInstance();
    const juce::ScopedLock sl (instanceLock);
    instance = new Q58 (std::move (newDriver), CardSettingsFile::fileFor ("Q58RT2"), runThread);
    return instance;
}

Q58* Q58::getInstanceWithoutCreating() noexcept
{
    const juce::ScopedLock sl (instanceLock);
    return instance;
}

void Q58::deleteInstance()
{
    Q58* old = nullptr;

    {
        const juce::ScopedLock sl (instanceLock);
        std::swap (old, instance);
    }

    delete old;
}

Q58::Q58 (std::unique_ptr<Q58Driver> driverToUse, const juce::File& settingsFile, bool runThread)
    : juce::Thread ("Q58"), driver (std::move (driverToUse)), settings (std::make_unique<CardSettingsFile> (settingsFile))
{
    readMixer();
    poll (false);
    changed = false;

    if (runThread)
        startThread (juce::Thread::Priority::low);
}

Q58::~Q58()
{
    stopThread (pollIntervalMs);

    {
        const juce::ScopedLock sl (instanceLock);

        if (instance == this)
            instance = nullptr;
    }

    const juce::ScopedLock sl (cardLock);
    settings.reset();
    driver.reset();
}

void Q58::readMixer()
{
    for (int i = 0; i < numChannels; ++i)
    {
        const float volume = isMonitor (i) ? 0.74f : 1.0f;
        mixer[i].left = static_cast<float> (settings->getDouble ("volL" + juce::String (i), volume));
        mixer[i].right = static_cast<float> (settings->getDouble ("volR" + juce::String (i), volume));
        mixer[i].mute = settings->getBool ("mute" + juce::String (i), isMonitor (i));
    }
}

int Q58::attenuationFor (int channel, float volume) noexcept
{
    const int steps = channel <= 2 ? 15 : 31;
    return static_cast<int> ((1.0f - juce::jlimit (0.0f, 1.0f, volume)) * static_cast<float> (steps));
}

bool Q58::poll (bool onlyTry)
{
    const juce::GenericScopedTryLock<juce::CriticalSection> tryLock (cardLock);

    if (onlyTry && ! tryLock.isLocked())
        return false;

    // Without the try it waits for the lock like any caller.
    std::unique_ptr<juce::ScopedLock> held;

    if (! tryLock.isLocked())
        held = std::make_unique<juce::ScopedLock> (cardLock);

    if (driver == nullptr)
        return false;

    changed = false;
    int raw12 = 0, raw34 = 0;

    if (driver->GetInput_status (&raw12, &raw34) != 0)
    {
        std::uint8_t version = 0;
        driver->GetFirmwareVersion (&version, &version, &version);
    }

    if (driver->GetInput_status (&raw12, &raw34) == 0)
    {
        static constexpr int map12[] = { 0, 1, 2, 2 };
        static constexpr int map34[] = { 0, 1, 3 };
        // Switch values the library does not document read as the last known position.
        const int new12 = juce::isPositiveAndBelow (raw12, 4) ? map12[raw12] : status12.load();
        const int new34 = juce::isPositiveAndBelow (raw34, 3) ? map34[raw34] : status34.load();
        const bool special = raw12 == 3;

        bool difference = ! connected.exchange (true);
        difference |= status12.exchange (new12) != new12;
        difference |= status34.exchange (new34) != new34;
        difference |= input12Special.exchange (special) != special;
        changed = difference;
    }
    else
    {
        changed = connected.exchange (false);
    }

    return true;
}

void Q58::runCycle()
{
    if (! poll (true))
        return;

    if (changed.exchange (false))
    {
        sendChangeMessage();

        if (! connected)
            needsPush = true;
    }

    if (! paused && needsPush && connected)
    {
        sendMixer (true);
        pushAgain = true;
    }
    else if (pushAgain)
    {
        sendMixer (true);
        pushAgain = false;
    }
}

void Q58::run()
{
    while (! threadShouldExit())
    {
        runCycle();
        wait (pollIntervalMs);
    }
}

void Q58::sendChannel (int index)
{
    const auto& channel = mixer[index];
    const auto left = static_cast<std::uint8_t> (attenuationFor (index, channel.left));
    const auto right = static_cast<std::uint8_t> (attenuationFor (index, channel.right));
    const int mute = channel.mute ? 1 : 0;

    switch (index)
    {
        case 0: driver->SetInput12 (left, right, mute); break;
        case 1: driver->SetInput34 (left, right, mute); break;
        case 2: driver->SetMointor12 (left, right, mute); break;
        case 3: driver->SetMointor34 (left, right, mute); break;
        case 4: driver->SetOutput12 (left, right, mute); break;
        case 5: driver->SetOutput34 (left, right, mute); break;
        default: driver->SetOutput56 (left, right, mute); break;
    }

    settings->setDouble ("volL" + juce::String (index), channel.left);
    settings->setDouble ("volR" + juce::String (index), channel.right);
    settings->setBool ("mute" + juce::String (index), channel.mute);
}

void Q58::sendMixer (bool notify)
{
    for (int i = 0; i < numChannels; ++i)
    {
        const juce::ScopedLock sl (cardLock);

        if (driver != nullptr)
            sendChannel (i);
    }

    if (connected)
        needsPush = false;

    settings->saveIfNeeded();

    if (notify)
    {
        sentAfterReconnection = true;
        sendChangeMessage();
    }
}

Q58::Channel Q58::getChannel (int index) const
{
    const juce::ScopedLock sl (cardLock);
    return juce::isPositiveAndBelow (index, numChannels) ? mixer[index] : Channel {};
}

void Q58::setChannel (int index, float left, float right, bool mute)
{
    if (! juce::isPositiveAndBelow (index, numChannels))
        return;

    const juce::ScopedLock sl (cardLock);
    mixer[index] = { left, right, mute };

    if (driver != nullptr)
        sendChannel (index);
}

void Q58::setMonitorsMuted (bool mute)
{
    poll (false);

    {
        const juce::ScopedLock sl (cardLock);
        mixer[2].mute = mute;
        mixer[3].mute = mute;
    }

    if (connected)
        sendMixer (false);
}

void Q58::resetMixer()
{
    {
        const juce::ScopedLock sl (cardLock);

        for (int i = 0; i < numChannels; ++i)
            mixer[i] = isMonitor (i) ? Channel { 0.74f, 0.74f, true } : Channel { 1.0f, 1.0f, false };
    }

    if (! connected)
        return;

    for (int i = 0; i < numChannels; ++i)
    {
        const auto channel = getChannel (i);
        setChannel (i, channel.left, channel.right, channel.mute);
    }

    needsPush = false;
    settings->saveIfNeeded();
}

void Q58::pause()
{
    paused = true;
    stopThread (pollIntervalMs);
}

void Q58::resume()
{
    paused = false;

    if (connected)
        sendMixer (false);
    else
        needsPush = true;

    startThread (juce::Thread::Priority::low);
}

int Q58::getBlockSize() const { return settings->getInt ("blockSize", 256); }
double Q58::getSampleRate() const { return settings->getDouble ("sampleRate", 44100.0); }

juce::BigInteger Q58::getInputChannels() const
{
    return channelsFromText (settings->getText ("inputChannels", "1111"));
}

juce::BigInteger Q58::getOutputChannels() const
{
    return channelsFromText (settings->getText ("outputChannels", "111111"));
}

void Q58::storeDeviceSettings (juce::AudioIODevice* device)
{
    if (device == nullptr)
        return;

    settings->setText ("inputChannels", channelsToText (device->getActiveInputChannels()));
    settings->setText ("outputChannels", channelsToText (device->getActiveOutputChannels()));
    settings->setInt ("blockSize", device->getCurrentBufferSizeSamples());
    settings->setDouble ("sampleRate", device->getCurrentSampleRate());
    settings->saveIfNeeded();
}

} // namespace velqa
