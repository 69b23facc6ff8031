#include "velqa/core/audio/AsioAudioIODevice.h"

#include "core/OutsideText.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

namespace pace
{

juce::String asioErrorText (int error)
{
    switch (error)
    {
        case asioNotPresent: return "ASIO hardware unavailable.";
        case asioHardwareMalfunction: return "ASIO hardware malfunction.";
        case asioInvalidParameter: return "Invalid input parameter.";
        case asioInvalidMode: return "Invalid hardware mode.";
        case asioSamplePositionNotAdvancing: return "Sample position not advancing.";
        case asioNoClock: return "No ASIO clock.";
        case asioNoMemory: return "Out of memory.";
        default: return {};
    }
}

namespace
{
constexpr int maximumChannels = 64;
constexpr double candidateRates[] = { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
constexpr int pollIntervalMs = 5;

std::atomic<AsioAudioIODevice*> currentDevice { nullptr };

struct Format
{
    int bytes = 0;      // bytes per sample in the driver buffer; 0: not supported
    int bitDepth = -1;
    int shift = 0;      // significant bits below 32 in the Int32 variants
    bool bigEndian = false;
    bool isFloat = false;
};

Format formatOf (int type) noexcept
{
    const bool msb = type < 16;
    const int base = msb ? type : type - 16;

    switch (base)
    {
        case 0: return { 2, 16, 0, msb, false };
        case 1: return { 3, 24, 0, msb, false };
        case 2: return { 4, 32, 0, msb, false };
        case 3: return { 4, 32, 0, msb, true };
        case 4: return { 8, 64, 0, msb, true };
        case 8: return { 4, 24, 16, msb, false };
        case 9: return { 4, 24, 14, msb, false };
        case 10: return { 4, 24, 12, msb, false };
        case 11: return { 4, 24, 8, msb, false };
        default: return {};
    }
}

// Bytes of one sample in little-endian order, whatever the driver's order.
inline void loadBytes (const unsigned char* source, int bytes, bool bigEndian, unsigned char* out) noexcept
{
    for (int b = 0; b < bytes; ++b)
        out[b] = bigEndian ? source[bytes - 1 - b] : source[b];
}

inline void storeBytes (const unsigned char* in, int bytes, bool bigEndian, unsigned char* target) noexcept
{
    for (int b = 0; b < bytes; ++b)
        target[bigEndian ? bytes - 1 - b : b] = in[b];
}

void formatToFloat (const Format& format, const void* source, float* target, int count) noexcept
{
    const auto* bytes = static_cast<const unsigned char*> (source);
    unsigned char sample[8] = {};

    for (int i = 0; i < count; ++i, bytes += format.bytes)
    {
        loadBytes (bytes, format.bytes, format.bigEndian, sample);

        if (format.isFloat && format.bytes == 4)
        {
            float value;
            std::memcpy (&value, sample, 4);
            target[i] = value;
        }
        else if (format.isFloat)
        {
            double value;
            std::memcpy (&value, sample, 8);
            target[i] = static_cast<float> (value);
        }
        else if (format.bytes == 2)
        {
            std::int16_t value;
            std::memcpy (&value, sample, 2);
            target[i] = static_cast<float> (value) / 32768.0f;
        }
        else if (format.bytes == 3)
        {
            auto value = static_cast<std::int32_t> (static_cast<std::uint32_t> (sample[0]) << 8
                                                    | static_cast<std::uint32_t> (sample[1]) << 16
                                                    | static_cast<std::uint32_t> (sample[2]) << 24);
            target[i] = static_cast<float> (value >> 8) / 8388608.0f;
        }
        else
        {
            std::int32_t value;
            std::memcpy (&value, sample, 4);
            const auto fullScale = static_cast<double> (std::int64_t { 1 } << (31 - format.shift));
            target[i] = static_cast<float> (static_cast<double> (value) / fullScale);
        }
    }
}

void formatFromFloat (const Format& format, const float* source, void* target, int count) noexcept
{
    auto* bytes = static_cast<unsigned char*> (target);
    unsigned char sample[8] = {};

    for (int i = 0; i < count; ++i, bytes += format.bytes)
    {
        const float clipped = juce::jlimit (-1.0f, 1.0f, source[i]);

        if (format.isFloat && format.bytes == 4)
        {
            std::memcpy (sample, source + i, 4);
        }
        else if (format.isFloat)
        {
            const double value = source[i];
            std::memcpy (sample, &value, 8);
        }
        else if (format.bytes == 2)
        {
            const auto value = static_cast<std::int16_t> (juce::jlimit (-32768.0, 32767.0, std::round (clipped * 32768.0)));
            std::memcpy (sample, &value, 2);
        }
        else if (format.bytes == 3)
        {
            const auto value = static_cast<std::int32_t> (juce::jlimit (-8388608.0, 8388607.0, std::round (clipped * 8388608.0)));
            sample[0] = static_cast<unsigned char> (value & 0xff);
            sample[1] = static_cast<unsigned char> ((value >> 8) & 0xff);
            sample[2] = static_cast<unsigned char> ((value >> 16) & 0xff);
        }
        else
        {
            const double fullScale = static_cast<double> (std::int64_t { 1 } << (31 - format.shift));
            const auto value = static_cast<std::int32_t> (juce::jlimit (-fullScale, fullScale - 1.0, std::round (clipped * fullScale)));
            std::memcpy (sample, &value, 4);
        }

        storeBytes (sample, format.bytes, format.bigEndian, bytes);
    }
}

void callbackBufferSwitch (int index, bool) ZINDO_REALTIME
{
    if (auto* device = currentDevice.load (std::memory_order_acquire))
        device->bufferSwitch (index);
}

AsioTimeInfo* callbackBufferSwitchTimeInfo (AsioTimeInfo* info, int index, bool) ZINDO_REALTIME
{
    if (auto* device = currentDevice.load (std::memory_order_acquire); device != nullptr && info != nullptr)
        device->bufferSwitchTimeInfo (*info, index);

    return info;
}

void callbackSampleRateDidChange (double rate)
{
    if (auto* device = currentDevice.load (std::memory_order_acquire))
        device->sampleRateDidChange (rate);
}

int callbackMessage (int selector, int value, void*, double*)
{
    if (auto* device = currentDevice.load (std::memory_order_acquire))
        return device->asioMessage (selector, value);

    return 0;
}

constexpr AsioCallbacks driverCallbacks { callbackBufferSwitch, callbackBufferSwitchTimeInfo, callbackSampleRateDidChange,
                                          callbackMessage };

bool isPlainText (const char* text, std::size_t size) noexcept
{
    for (std::size_t i = 0; i < size && text[i] != 0; ++i)
        if (static_cast<unsigned char> (text[i]) >= 0x80)
            return false;

    return true;
}

inline void setBits (std::atomic<int>& word, int bits) noexcept { word.fetch_or (bits, std::memory_order_acq_rel); }
inline void clearBits (std::atomic<int>& word, int bits) noexcept { word.fetch_and (~bits, std::memory_order_acq_rel); }

/** Clears the bits and answers whether any of them was set. */
inline bool takeBits (std::atomic<int>& word, int bits) noexcept
{
    return (word.fetch_and (~bits, std::memory_order_acq_rel) & bits) != 0;
}
} // namespace

//==============================================================================
int asioBitDepth (int sampleType) noexcept
{
    return formatOf (sampleType).bitDepth;
}

bool asioToFloat (int sampleType, const void* source, float* target, int count) noexcept
{
    const auto format = formatOf (sampleType);

    if (format.bytes > 0)
        formatToFloat (format, source, target, count);

    return format.bytes > 0;
}

bool asioFromFloat (int sampleType, const float* source, void* target, int count) noexcept
{
    const auto format = formatOf (sampleType);

    if (format.bytes > 0)
        formatFromFloat (format, source, target, count);

    return format.bytes > 0;
}

//==============================================================================
AsioAudioIODevice::AsioAudioIODevice (AsioDriverApi& driverToUse, const juce::String& deviceName)
    : juce::AudioIODevice (deviceName, "ASIO"), driver (driverToUse)
{
    currentDevice.store (this, std::memory_order_release);

    if (! loadAndInitialise())
        return;

    if (readBufferSizes() && readSampleRates())
    {
        deviceState.fetch_or (loadedFlag);
        lastError.clear();
    }
    else
    {
        lastError = "Can't load ASIO driver.";
    }

    driver.exit();
}

AsioAudioIODevice::~AsioAudioIODevice()
{
    stopTimer();
    close();
    driver.removeCurrentDriver();

    auto* self = this;
    currentDevice.compare_exchange_strong (self, nullptr, std::memory_order_acq_rel);
}

AsioAudioIODevice* AsioAudioIODevice::getCurrentDevice() noexcept
{
    return currentDevice.load (std::memory_order_acquire);
}

std::int64_t AsioAudioIODevice::nowMs() noexcept
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool AsioAudioIODevice::loadAndInitialise()
{
    char message[124] = {};

    if (driver.loadDriver (getName()) && driver.init (nullptr, message))
        return true;

    message[123] = 0;
    const auto length = std::strlen (message);
    lastError = "Can't load ASIO driver.";

    if (length > 0 && isPlainText (message, length))
        lastError << "\n\n" << juce::String (message);

    return false;
}

bool AsioAudioIODevice::readBufferSizes()
{
    const int error = driver.getBufferSize (minimumBufferSize, maximumBufferSize, preferredBufferSize, granularity);

    if (! asioSucceeded (error))
    {
        lastError = asioErrorText (error);
        return false;
    }

    bufferSizes.clearQuick();

    if (granularity < 0)
    {
        for (int size = 8; size <= 8192; size *= 2)
            if (size >= minimumBufferSize && size <= maximumBufferSize)
                bufferSizes.add (size);
    }
    else
    {
        // Sizes step from the minimum in whole steps; each is rounded down to the step, so the
        // first may lie below a minimum that is not a multiple of it.
        const int step = std::max (granularity, 1);
        const int limit = std::min (maximumBufferSize, 8192);

        for (int size = std::max (minimumBufferSize, step); size <= limit; size += step)
            bufferSizes.addIfNotAlreadyThere (size - size % step);
    }

    bufferSizes.addIfNotAlreadyThere (preferredBufferSize);
    bufferSizes.sort();
    return true;
}

bool AsioAudioIODevice::readSampleRates()
{
    sampleRates.clearQuick();

    for (auto rate : candidateRates)
        if (asioSucceeded (driver.canSampleRate (rate)))
            sampleRates.add (rate);

    if (sampleRates.isEmpty())
    {
        lastError = "Can't setup ASIO driver.";
        return false;
    }

    return true;
}

juce::StringArray AsioAudioIODevice::getOutputChannelNames()
{
    juce::StringArray names;

    for (int i = 0; i < outputCount && inputCount + i < static_cast<int> (channels.size()); ++i)
        names.add (core::utf8OrLatin1Text (channels[static_cast<size_t> (inputCount + i)].info.name, 32));

    return names;
}

juce::StringArray AsioAudioIODevice::getInputChannelNames()
{
    juce::StringArray names;

    for (int i = 0; i < inputCount && i < static_cast<int> (channels.size()); ++i)
        names.add (core::utf8OrLatin1Text (channels[static_cast<size_t> (i)].info.name, 32));

    return names;
}

juce::String AsioAudioIODevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                      double sampleRate, int bufferSizeSamples)
{
    if (isOpen())
        close();

    if (! loadAndInitialise())
        return lastError = "Can't load ASIO driver.";

    if (! readSampleRates())
        return lastError = "Can't setup ASIO driver.";

    int error = asioOK;

    if (sampleRates.contains (sampleRate))
        if (error = driver.setSampleRate (sampleRate); ! asioSucceeded (error))
            return lastError = asioErrorText (error);

    double driverRate = 0.0;

    if (error = driver.getSampleRate (driverRate); ! asioSucceeded (error))
        return lastError = asioErrorText (error);

    currentSampleRate = driverRate;

    if (! readBufferSizes())
        return lastError;

    currentBufferSize = bufferSizes.contains (bufferSizeSamples) ? bufferSizeSamples : preferredBufferSize;

    if (error = driver.getChannels (inputCount, outputCount); ! asioSucceeded (error))
        return lastError = asioErrorText (error);

    inputCount = juce::jlimit (0, maximumChannels, inputCount);
    outputCount = juce::jlimit (0, maximumChannels, outputCount);
    requestedInputs = inputChannels.countNumberOfSetBits();
    requestedOutputs = outputChannels.countNumberOfSetBits();

    activeInputs = inputChannels;
    activeInputs.setRange (inputCount, std::max (0, activeInputs.getHighestBit() + 1 - inputCount), false);
    activeOutputs = outputChannels;
    activeOutputs.setRange (outputCount, std::max (0, activeOutputs.getHighestBit() + 1 - outputCount), false);

    bufferInfos.clear();

    for (int i = 0; i < inputCount; ++i)
        if (activeInputs[i])
            bufferInfos.push_back ({ true, i, { nullptr, nullptr } });

    for (int i = 0; i < outputCount; ++i)
        if (activeOutputs[i])
            bufferInfos.push_back ({ false, i, { nullptr, nullptr } });

    const int activeCount = static_cast<int> (bufferInfos.size());

    if (error = driver.createBuffers (bufferInfos.data(), activeCount, currentBufferSize, driverCallbacks); ! asioSucceeded (error))
        return lastError = asioErrorText (error);

    const auto stride = static_cast<std::size_t> ((currentBufferSize + 7) & ~7);
    const auto needed = stride * static_cast<std::size_t> (std::max (activeCount, 1));

    if (needed > floatBlockSize)
    {
        floatBlock.free();
        floatBlock.allocate (needed + 8, true);
        floatBlockSize = floatBlock != nullptr ? needed : 0;
    }

    if (floatBlock == nullptr)
    {
        driver.disposeBuffers();
        return lastError = "Out of memory.";
    }

    // The block starts on a 32-byte boundary, so every channel's buffer does too.
    auto* aligned = juce::addBytesToPointer (floatBlock.get(), (32 - (reinterpret_cast<std::uintptr_t> (floatBlock.get()) & 31)) & 31);

    channels.assign (static_cast<size_t> (inputCount + outputCount), {});
    inputPointers.clear();
    outputPointers.clear();
    int nextBuffer = 0;

    for (int i = 0; i < inputCount + outputCount; ++i)
    {
        auto& channel = channels[static_cast<size_t> (i)];
        channel.info.channel = i < inputCount ? i : i - inputCount;
        channel.info.isInput = i < inputCount;

        if (error = driver.getChannelInfo (channel.info); ! asioSucceeded (error))
        {
            driver.disposeBuffers();
            floatBlock.free();
            floatBlockSize = 0;
            channels.clear();
            return lastError = asioErrorText (error);
        }

        channel.active = channel.info.isInput ? activeInputs[channel.info.channel] : activeOutputs[channel.info.channel];

        if (channel.active)
        {
            channel.bufferIndex = nextBuffer++;
            auto* buffer = aligned + stride * static_cast<size_t> (channel.bufferIndex);
            (channel.info.isInput ? inputPointers : outputPointers).push_back (buffer);
            currentBitDepth = formatOf (channel.info.type).bitDepth;
        }
    }

    error = driver.getLatencies (inputLatency, outputLatency);
    lastError = asioErrorText (error);
    int clockSources = 16;
    driver.getClockSources (clockSources);
    postOutput = asioSucceeded (driver.outputReady());

    if (lastError.isEmpty())
    {
        deviceState.fetch_or (openFlag);
        startTimer (pollIntervalMs);
    }

    return lastError;
}

void AsioAudioIODevice::releaseBuffers()
{
    driver.disposeBuffers();
    inputPointers.clear();
    outputPointers.clear();
}

void AsioAudioIODevice::close()
{
    if ((deviceState & startedFlag) != 0)
        stop();

    if ((deviceState & openFlag) == 0)
        return;

    clearBits (deviceState, openFlag);
    releaseBuffers();
    floatBlock.free();
    floatBlockSize = 0;
    lastError = asioErrorText (driver.exit());
}

void AsioAudioIODevice::start (juce::AudioIODeviceCallback* newCallback)
{
    if (newCallback == nullptr)
        return;

    {
        const juce::ScopedLock sl (callbackLock);
        callbackState = callbackRunning;
        callback = newCallback;
        newCallback->audioDeviceAboutToStart (this);
    }

    lastError = asioErrorText (driver.start());
    setBits (deviceState, startedFlag);
}

void AsioAudioIODevice::stop()
{
    setBits (audioRequests, silenceRequested | stopRequested);

    // The audio thread answers with one silent block; a driver that no longer calls back does
    // not hold the stop up for longer than the timeout.
    const auto deadline = nowMs() + stopTimeoutMs;

    while ((audioRequests.load() & stopAcknowledged) == 0 && nowMs() < deadline)
        juce::Thread::sleep (1);

    if ((deviceState & startedFlag) != 0)
        lastError = asioErrorText (driver.stop());

    audioRequests = 0;
    callbackState = atRest;
    clearBits (deviceState, startedFlag);

    if (auto* current = callback.load())
        current->audioDeviceStopped();
}

bool AsioAudioIODevice::showControlPanel()
{
    const int error = driver.controlPanel();
    lastError = asioErrorText (error);
    return asioSucceeded (error);
}

void AsioAudioIODevice::requestRestart() noexcept
{
    setBits (audioRequests, silenceRequested);
    setBits (restartState, requested);
    restartDeadline = nowMs() + 1000;
}

void AsioAudioIODevice::bufferSwitch (int bufferIndex)
{
    std::int64_t position = 0, systemTime = 0;

    if (asioSucceeded (driver.getSamplePosition (position, systemTime)))
    {
        timeInfo.samplePosition = position;
        timeInfo.systemTime = systemTime;
        timeInfo.flags = 3;
    }

    bufferSwitchTimeInfo (timeInfo, bufferIndex);
}

void AsioAudioIODevice::bufferSwitchTimeInfo (const AsioTimeInfo& info, int bufferIndex)
{
    const int index = bufferIndex & 1;
    const int samples = currentBufferSize;

    // While a reset restart is wanted every block is silent; the restart runs eight buffers
    // after the driver's last call.
    if ((restartState.load() & requested) != 0)
    {
        setBits (audioRequests, silenceRequested);
        const double rate = currentSampleRate.load();
        eightBuffersDeadline = nowMs() + (rate > 0.0 ? static_cast<std::int64_t> (samples * 8000.0 / rate) : 0);
    }

    if ((audioRequests.load() & (resyncRequested | stopRequested | silenceRequested)) != 0)
    {
        for (auto* output : outputPointers)
            juce::FloatVectorOperations::clear (output, samples);

        clearBits (audioRequests, resyncRequested);

        if (takeBits (audioRequests, silenceRequested))
            setBits (audioRequests, silentBlockDone);
    }
    else
    {
        if (&info != &timeInfo)
            timeInfo = info;

        for (const auto& channel : channels)
        {
            if (! channel.active || ! channel.info.isInput)
                continue;

            const auto format = formatOf (channel.info.type);
            const auto& bufferInfo = bufferInfos[static_cast<size_t> (channel.bufferIndex)];

            if (format.bytes > 0)
                formatToFloat (format, bufferInfo.buffers[index], inputPointers[static_cast<size_t> (channel.bufferIndex)], samples);
        }

        if (callbackState.load() == callbackRunning)
            if (auto* current = callback.load())
            {
                const juce::AudioIODeviceCallbackContext context {};
                current->audioDeviceIOCallbackWithContext (inputPointers.data(), static_cast<int> (inputPointers.size()),
                                                           outputPointers.data(), static_cast<int> (outputPointers.size()),
                                                           samples, context);
            }
    }

    const auto firstOutput = static_cast<size_t> (inputPointers.size());

    for (const auto& channel : channels)
    {
        if (! channel.active || channel.info.isInput)
            continue;

        const auto format = formatOf (channel.info.type);
        const auto& bufferInfo = bufferInfos[static_cast<size_t> (channel.bufferIndex)];

        if (format.bytes > 0)
            formatFromFloat (format, outputPointers[static_cast<size_t> (channel.bufferIndex) - firstOutput], bufferInfo.buffers[index], samples);
    }

    if (postOutput)
        driver.outputReady();

    if (takeBits (audioRequests, silentBlockDone) && takeBits (audioRequests, stopRequested))
        setBits (audioRequests, stopAcknowledged);
}

int AsioAudioIODevice::asioMessage (int selector, int value) noexcept
{
    switch (selector)
    {
        case asioSelectorSupported: return value >= 2 && value <= 8 ? 1 : 0;
        case asioEngineVersion: return 2;
        case asioSupportsTimeInfo:
        case asioSupportsTimeCode: return 1;
        case asioResyncRequest: setBits (audioRequests, resyncRequested); return 0;
        case asioResetRequest:
        case asioBufferSizeChange:
        case asioLatenciesChanged: requestRestart(); return 0;
        default: return 0;
    }
}

void AsioAudioIODevice::sampleRateDidChange (double rate) noexcept
{
    if (callback.load() == nullptr || std::equal_to<double>() (rate, currentSampleRate.load()))
        return;

    currentSampleRate = rate;
    setBits (callbackState, requested);
    rateChangeDeadline = nowMs() + 100;
}

//==============================================================================
void AsioAudioIODevice::timerCallback()
{
    const auto now = nowMs();
    const auto eight = eightBuffersDeadline.load(), second = restartDeadline.load();

    if ((restartState.load() & (requested | pending)) != 0
        && ((eight != 0 && now >= eight) || (second != 0 && now >= second)))
        runResetRestart();

    if (const auto rateDeadline = rateChangeDeadline.load(); rateDeadline != 0 && now >= rateDeadline)
        runRateChange();
}

void AsioAudioIODevice::runResetRestart()
{
    if (takeBits (restartState, requested))
        setBits (restartState, pending);

    const int state = restartState.load();

    if ((state & pending) == 0 || (state & running) != 0)
        return;

    setBits (restartState, running);
    clearBits (restartState, pending);

    juce::BigInteger inputs, outputs;
    inputs.setRange (0, requestedInputs, true);
    outputs.setRange (0, requestedOutputs, true);
    auto* current = callback.load();
    open (inputs, outputs, currentSampleRate.load(), 0);

    if (current != nullptr && isOpen())
        start (current);

    clearBits (restartState, running);

    if ((restartState.load() & pending) == 0)
    {
        eightBuffersDeadline = 0;
        restartDeadline = 0;
        restartState = atRest;
    }
    else
    {
        restartDeadline = nowMs() + 1000;
    }
}

void AsioAudioIODevice::runRateChange()
{
    {
        const juce::ScopedLock sl (callbackLock);

        if (takeBits (callbackState, requested))
            setBits (callbackState, pending);

        if (! takeBits (callbackState, pending) || (callbackState.load() & running) != 0)
            return;

        setBits (callbackState, running);
    }

    if (auto* current = callback.load())
    {
        stop();
        start (current);
    }

    const juce::ScopedLock sl (callbackLock);
    clearBits (callbackState, running);

    if ((restartState.load() & pending) == 0)
    {
        rateChangeDeadline = 0;
        callbackState = callbackRunning;
    }
    else
    {
        rateChangeDeadline = nowMs() + 100;
    }
}

//==============================================================================
AsioAudioIODeviceType::AsioAudioIODeviceType (AsioDriverApi& driverToUse)
    : juce::AudioIODeviceType ("ASIO"), driver (driverToUse)
{
    driverNames = driver.getDriverNames();

    if (driverNames.size() > 64)
        driverNames.removeRange (64, driverNames.size() - 64);

    for (auto& name : driverNames)
        name = juce::String::fromUTF8 (name.toRawUTF8(), std::min (32, static_cast<int> (name.getNumBytesAsUTF8())));
}

void AsioAudioIODeviceType::scanForDevices()
{
    deviceNames = driverNames;
    scanned = true;
}

juce::StringArray AsioAudioIODeviceType::getDeviceNames (bool) const
{
    return deviceNames;
}

int AsioAudioIODeviceType::getDefaultDeviceIndex (bool) const
{
    return 0;
}

int AsioAudioIODeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool) const
{
    return device != nullptr ? deviceNames.indexOf (device->getName()) : -1;
}

juce::AudioIODevice* AsioAudioIODeviceType::createDevice (const juce::String& outputDeviceName, const juce::String&)
{
    if (! deviceNames.contains (outputDeviceName))
        return nullptr;

    return new AsioAudioIODevice (driver, outputDeviceName);
}

} // namespace pace
