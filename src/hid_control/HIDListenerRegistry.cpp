#include "hid_control/HIDListenerRegistry.h"

#include <algorithm>

namespace hid_control
{

namespace
{
std::unique_ptr<HIDListenerRegistry>& instanceHolder()
{
    static std::unique_ptr<HIDListenerRegistry> instance;
    return instance;
}

std::unique_ptr<HidBackend>& nextBackend()
{
    static std::unique_ptr<HidBackend> backend;
    return backend;
}

constexpr int readerBufferSize = 16384;
constexpr int readTimeoutMs = 100;
} // namespace

/** A device opened through the backend: its reader thread hands every input report to the
    registry's listeners; its writes go to the backend with exactly outputReportLength bytes. */
class HIDListenerRegistry::BackendDevice final : public HID::Device
{
public:
    BackendDevice (HIDListenerRegistry& owner, HidBackend& hidBackend, HidBackend::Handle opened, const HidDeviceInfo& info)
        : HID::Device (info.path), registry (owner), backend (hidBackend), handle (opened), reader (*this)
    {
        vendorId = info.vendorId;
        productId = info.productId;
        versionNumber = info.versionNumber;
        const auto lengths = backend.reportLengths (handle);
        inputReportLength = juce::jmax (0, lengths.input);
        outputReportLength = juce::jmax (0, lengths.output);

        if (outputReportLength > 0)
            writeBuffer.resize (static_cast<size_t> (outputReportLength));
    }

    ~BackendDevice() override
    {
        // The reader is joined before the handle closes, so no read is in progress on it, and no
        // listener is inside dataReceived for this device once it is deleted.
        reader.stopThread (-1);

        if (isThreadRunning())
            stop (true);

        backend.close (handle);
    }

    void startReader() { reader.startThread(); }
    bool readerFailed() const noexcept { return failed.load(); }

    bool write (const std::uint8_t* bytes, int length) override
    {
        if (writeBuffer.empty() || length > outputReportLength || length < 0)
            return false;

        std::fill (writeBuffer.begin(), writeBuffer.end(), std::uint8_t { 0 });
        std::copy (bytes, bytes + length, writeBuffer.begin());
        return backend.write (handle, writeBuffer.data(), outputReportLength) == outputReportLength;
    }

private:
    class Reader final : public juce::Thread
    {
    public:
        explicit Reader (BackendDevice& d) : juce::Thread ("HID reader " + d.getPath()), device (d) {}

        void run() override
        {
            std::vector<std::uint8_t> buffer (readerBufferSize);

            while (! threadShouldExit())
            {
                const int n = device.backend.read (device.handle, buffer.data(), readerBufferSize, readTimeoutMs);

                if (n < 0)
                {
                    device.failed = true; // the next scan removes the device
                    return;
                }

                if (n > 0)
                    device.registry.dispatch (&device, buffer.data(), juce::jmin (n, readerBufferSize));
            }
        }

        BackendDevice& device;
    };

    HIDListenerRegistry& registry;
    HidBackend& backend;
    HidBackend::Handle handle;
    std::vector<std::uint8_t> writeBuffer;
    std::atomic<bool> failed { false };
    Reader reader;
};

HIDListenerRegistry& HIDListenerRegistry::getInstance()
{
    auto& instance = instanceHolder();

    if (instance == nullptr)
    {
        auto backend = std::move (nextBackend());
        instance.reset (new HIDListenerRegistry (backend != nullptr ? std::move (backend) : createHidapiBackend()));
    }

    return *instance;
}

void HIDListenerRegistry::deleteInstance()
{
    instanceHolder().reset();
}

bool HIDListenerRegistry::hasInstance() noexcept
{
    return instanceHolder() != nullptr;
}

void HIDListenerRegistry::useBackend (std::unique_ptr<HidBackend> backend)
{
    nextBackend() = std::move (backend);
}

HIDListenerRegistry::HIDListenerRegistry (std::unique_ptr<HidBackend> b) : backend (std::move (b))
{
    if (const auto folder = backend->getNodeFolder(); folder != juce::File())
        nodes = std::make_unique<core::DeviceNodeWatch> (folder, juce::StringArray (backend->getNodePrefix()), [this] {
            // Enumerated at once, from the timer, and for a while after.
            quietTicks = 0;
            startTimer (1);
        });

    startTimer (pollIntervalMs);
}

HIDListenerRegistry::~HIDListenerRegistry()
{
    stopTimer();

    while (! devices.empty())
    {
        std::unique_ptr<BackendDevice> device = std::move (devices.back());
        devices.pop_back();
        device.reset();
    }
}

void HIDListenerRegistry::addListener (HIDListener* listener, int vendorId, int productId)
{
    {
        const juce::ScopedLock sl (listenerLock);
        entries.push_back ({ listener, vendorId, productId });
    }

    const std::pair<std::uint16_t, std::uint16_t> pair { static_cast<std::uint16_t> (vendorId), static_cast<std::uint16_t> (productId) };

    if (std::find (wantedIds.begin(), wantedIds.end(), pair) == wantedIds.end())
        wantedIds.push_back (pair);

    passedOver.clear();
    scanDevices();

    quietTicks = 0;
    if (! isTimerRunning())
        startTimer (pollIntervalMs);
}

void HIDListenerRegistry::removeListener (HIDListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    entries.erase (std::remove_if (entries.begin(), entries.end(), [listener] (const Entry& e) { return e.listener == listener; }),
                   entries.end());
}

HID::Device* HIDListenerRegistry::findDevice (const juce::String& path, int* index) const
{
    for (size_t i = 0; i < devices.size(); ++i)
    {
        if (devices[i]->matchesPath (path))
        {
            if (index != nullptr)
                *index = static_cast<int> (i);
            return devices[i].get();
        }
    }

    if (index != nullptr)
        *index = -1;
    return nullptr;
}

void HIDListenerRegistry::closeDevice (const juce::String& path)
{
    int index = -1;

    if (findDevice (path, &index) == nullptr)
        return;

    auto device = std::move (devices[static_cast<size_t> (index)]);
    devices.erase (devices.begin() + index);
    device.reset();
}

void HIDListenerRegistry::timerCallback()
{
    if (getTimerInterval() != pollIntervalMs)
        startTimer (pollIntervalMs);

    scanDevices();

    if (nodes != nullptr && nodes->isWatching() && devices.empty() && ++quietTicks >= settleTicks)
        stopTimer();
}

void HIDListenerRegistry::scanDevices()
{
    const auto present = backend->enumerate();

    const auto isPresent = [&present] (const juce::String& path)
    {
        return std::any_of (present.begin(), present.end(), [&] (const HidDeviceInfo& i) { return i.path.equalsIgnoreCase (path); });
    };

    juce::StringArray gone;
    for (const auto& device : devices)
        if (device->readerFailed() || ! isPresent (device->getPath()))
            gone.add (device->getPath());

    for (const auto& path : gone)
        removeDevice (path);

    for (auto it = passedOver.begin(); it != passedOver.end();)
        it = isPresent (*it) ? std::next (it) : passedOver.erase (it);

    for (const auto& info : present)
        openDevice (info);
}

void HIDListenerRegistry::openDevice (const HidDeviceInfo& info)
{
    const std::pair<std::uint16_t, std::uint16_t> pair { info.vendorId, info.productId };

    if (std::find (wantedIds.begin(), wantedIds.end(), pair) == wantedIds.end())
        return;

    const auto key = info.path.toLowerCase();

    if (findDevice (info.path) != nullptr || passedOver.count (key) > 0)
        return;

    auto* handle = backend->open (info.path);

    if (handle == nullptr)
    {
        passedOver.insert (key);
        return;
    }

    auto device = std::make_unique<BackendDevice> (*this, *backend, handle, info);
    device->startThread();

    bool accepted = false;
    for (const auto& entry : entries)
        if (entry.matches (*device))
            accepted = entry.listener->deviceArrived (device.get()) || accepted;

    if (! accepted)
    {
        device->stop (false);
        passedOver.insert (key);
        return;
    }

    auto* opened = device.get();
    devices.push_back (std::move (device));
    opened->startReader();
}

void HIDListenerRegistry::removeDevice (const juce::String& path)
{
    auto* device = findDevice (path);

    if (device == nullptr)
        return;

    for (const auto& entry : std::vector<Entry> (entries))
    {
        device = findDevice (path); // a listener may have closed it meanwhile

        if (device == nullptr)
            return;

        if (entry.matches (*device))
            entry.listener->deviceRemoved (device);
    }

    closeDevice (path); // nothing when a listener closed it already
}

void HIDListenerRegistry::dispatch (HID::Device* device, const std::uint8_t* data, int length)
{
    const juce::ScopedLock sl (listenerLock);

    for (const auto& entry : entries)
        if (entry.matches (*device))
            entry.listener->dataReceived (device, data, length);
}

} // namespace hid_control
