#include "FakeAsioDriver.h"

#include <cstring>
#include <thread>

namespace zindo::test
{

FakeAsioDriver::FakeAsioDriver() = default;

FakeAsioDriver::~FakeAsioDriver()
{
    stop();
}

bool FakeAsioDriver::loadDriver (const juce::String& name)
{
    ++loads;
    return loadSucceeds && names.contains (name);
}

bool FakeAsioDriver::init (void*, char (&errorMessage)[124])
{
    if (! initSucceeds)
        initMessage.copyToUTF8 (errorMessage, sizeof (errorMessage));

    return initSucceeds;
}

int FakeAsioDriver::start()
{
    ++starts;
    started = true;
    quit = false;

    if (runThread && thread == nullptr)
        thread = std::make_unique<std::thread> ([this] { threadLoop(); });

    return pace::asioOK;
}

int FakeAsioDriver::stop()
{
    if (started)
        ++stops;

    started = false;
    quit = true;

    if (thread != nullptr)
    {
        thread->join();
        thread.reset();
    }

    return pace::asioOK;
}

void FakeAsioDriver::threadLoop()
{
    while (! quit)
    {
        switchBuffers (1);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

int FakeAsioDriver::getBufferSize (int& minimum, int& maximum, int& preferred, int& gran)
{
    minimum = minimumSize;
    maximum = maximumSize;
    preferred = preferredSize;
    gran = granularity;
    return pace::asioOK;
}

int FakeAsioDriver::getSamplePosition (std::int64_t& pos, std::int64_t& time)
{
    pos = position;
    time = pos;
    return pace::asioOK;
}

int FakeAsioDriver::getChannelInfo (pace::AsioChannelInfo& info)
{
    if (channelInfoError != pace::asioOK)
        return channelInfoError;

    info.type = sampleType;
    info.group = 0;
    const auto name = juce::String (info.isInput ? "In " : "Out ") + juce::String (info.channel + 1);
    name.copyToUTF8 (info.name, sizeof (info.name));
    return pace::asioOK;
}

int FakeAsioDriver::bytesPerSample() const noexcept
{
    switch (sampleType)
    {
        case pace::asioInt16LSB: return 2;
        case pace::asioInt24LSB: return 3;
        default: return 4;
    }
}

int FakeAsioDriver::createBuffers (pace::AsioBufferInfo* bufferInfos, int count, int size, const pace::AsioCallbacks& callbacks)
{
    createdBufferSize = size;
    createdBufferCount = count;
    host = callbacks;
    infos.assign (bufferInfos, bufferInfos + count);
    memory.assign (static_cast<size_t> (count * 2), std::vector<unsigned char> (static_cast<size_t> (size * bytesPerSample())));

    for (int i = 0; i < count; ++i)
        for (int half = 0; half < 2; ++half)
            bufferInfos[i].buffers[half] = infos[static_cast<size_t> (i)].buffers[half] = memory[static_cast<size_t> (i * 2 + half)].data();

    return pace::asioOK;
}

int FakeAsioDriver::disposeBuffers()
{
    const std::lock_guard<std::mutex> guard (switchLock);
    infos.clear();
    memory.clear();
    return pace::asioOK;
}

void FakeAsioDriver::switchBuffers (int count, float inputValue)
{
    for (int block = 0; block < count; ++block)
    {
        const std::lock_guard<std::mutex> guard (switchLock);

        if (infos.empty() || host.bufferSwitch == nullptr)
            return;

        const int half = nextHalf;

        for (size_t i = 0; i < infos.size(); ++i)
        {
            if (! infos[i].isInput)
                continue;

            auto& bytes = memory[i * 2 + static_cast<size_t> (half)];
            const auto value = static_cast<std::int32_t> (inputValue * 2147483647.0f);

            for (size_t s = 0; s + 4 <= bytes.size(); s += 4)
                std::memcpy (bytes.data() + s, &value, 4);
        }

        host.bufferSwitch (half, false);
        position += createdBufferSize;
        nextHalf = 1 - half;
    }
}

std::vector<float> FakeAsioDriver::lastOutput (int activeOutputIndex) const
{
    const std::lock_guard<std::mutex> guard (switchLock);
    const int half = 1 - nextHalf;
    int seen = 0;

    for (size_t i = 0; i < infos.size(); ++i)
    {
        if (infos[i].isInput || seen++ != activeOutputIndex)
            continue;

        const auto& bytes = memory[i * 2 + static_cast<size_t> (half)];
        std::vector<float> result;

        for (size_t s = 0; s + 4 <= bytes.size(); s += 4)
        {
            std::int32_t value;
            std::memcpy (&value, bytes.data() + s, 4);
            result.push_back (static_cast<float> (value / 2147483648.0));
        }

        return result;
    }

    return {};
}

int FakeAsioDriver::sendMessage (int selector, int value)
{
    return host.asioMessage != nullptr ? host.asioMessage (selector, value, nullptr, nullptr) : 0;
}

void FakeAsioDriver::announceRate (double newRate)
{
    rate = newRate;

    if (host.sampleRateDidChange != nullptr)
        host.sampleRateDidChange (newRate);
}

} // namespace zindo::test
