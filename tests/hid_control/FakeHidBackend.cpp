#include "hid_control/FakeHidBackend.h"

#include <algorithm>
#include <chrono>

namespace zindo::test
{

void FakeHidBackend::plug (const juce::String& path, std::uint16_t vendor, std::uint16_t product, int in, int out, bool failsToOpen)
{
    const std::lock_guard<std::mutex> lock (mutex);
    plugged[path.toLowerCase()] = { { path, vendor, product, 0x0100 }, in, out, failsToOpen };
}

void FakeHidBackend::unplug (const juce::String& path)
{
    const std::lock_guard<std::mutex> lock (mutex);
    plugged.erase (path.toLowerCase());

    for (auto& d : open_)
        if (d->key == path.toLowerCase())
            d->gone = true;

    changed.notify_all();
}

void FakeHidBackend::respell (const juce::String& path, const juce::String& spelling)
{
    const std::lock_guard<std::mutex> lock (mutex);
    auto it = plugged.find (path.toLowerCase());

    if (it != plugged.end())
        it->second.info.path = spelling;
}

void FakeHidBackend::pushInput (const juce::String& path, std::vector<std::uint8_t> report)
{
    const std::lock_guard<std::mutex> lock (mutex);

    for (auto& d : open_)
        if (d->key == path.toLowerCase() && ! d->gone)
            d->inputs.push_back (report);

    changed.notify_all();
}

void FakeHidBackend::setVirtualTime (double ms)
{
    const std::lock_guard<std::mutex> lock (mutex);
    now = ms;
}

void FakeHidBackend::holdWrites (bool hold)
{
    const std::lock_guard<std::mutex> lock (mutex);
    holding = hold;
    changed.notify_all();
}

bool FakeHidBackend::waitForBlockedWriter (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (mutex);
    return changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return blockedWriters > 0; });
}

std::vector<FakeHidBackend::Write> FakeHidBackend::writes() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return log;
}

std::vector<FakeHidBackend::Write> FakeHidBackend::writesTo (const juce::String& path) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    std::vector<Write> found;
    std::copy_if (log.begin(), log.end(), std::back_inserter (found), [&] (const Write& w) { return w.path.equalsIgnoreCase (path); });
    return found;
}

void FakeHidBackend::clearWrites()
{
    const std::lock_guard<std::mutex> lock (mutex);
    log.clear();
}

int FakeHidBackend::openCount (const juce::String& path) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto it = opens.find (path.toLowerCase());
    return it == opens.end() ? 0 : it->second;
}

int FakeHidBackend::openHandles() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return static_cast<int> (open_.size());
}

std::vector<hid_control::HidDeviceInfo> FakeHidBackend::enumerate()
{
    const std::lock_guard<std::mutex> lock (mutex);
    std::vector<hid_control::HidDeviceInfo> found;

    for (const auto& [key, p] : plugged)
        found.push_back (p.info);

    return found;
}

hid_control::HidBackend::Handle FakeHidBackend::open (const juce::String& path)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto key = path.toLowerCase();
    const auto it = plugged.find (key);
    ++opens[key];

    if (it == plugged.end() || it->second.failsToOpen)
        return nullptr;

    auto device = std::make_unique<OpenDevice>();
    device->key = key;
    device->in = it->second.in;
    device->out = it->second.out;
    open_.push_back (std::move (device));
    return open_.back().get();
}

hid_control::HidReportLengths FakeHidBackend::reportLengths (Handle handle)
{
    const std::lock_guard<std::mutex> lock (mutex);
    auto* d = static_cast<OpenDevice*> (handle);
    return { d->in, d->out };
}

int FakeHidBackend::read (Handle handle, std::uint8_t* buffer, int capacity, int timeoutMs)
{
    std::unique_lock<std::mutex> lock (mutex);
    auto* d = static_cast<OpenDevice*> (handle);
    changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [d] { return d->gone || ! d->inputs.empty(); });

    if (d->gone)
        return -1;

    if (d->inputs.empty())
        return 0;

    auto report = std::move (d->inputs.front());
    d->inputs.pop_front();
    const auto n = std::min (static_cast<int> (report.size()), capacity);
    std::copy (report.begin(), report.begin() + n, buffer);
    return n;
}

int FakeHidBackend::write (Handle handle, const std::uint8_t* bytes, int length)
{
    std::unique_lock<std::mutex> lock (mutex);
    auto* d = static_cast<OpenDevice*> (handle);

    ++blockedWriters;
    changed.notify_all();
    changed.wait (lock, [this, d] { return ! holding || d->gone; });
    --blockedWriters;

    log.push_back ({ d->key, std::vector<std::uint8_t> (bytes, bytes + length), now, ! d->gone });
    return d->gone ? -1 : length;
}

void FakeHidBackend::close (Handle handle)
{
    const std::lock_guard<std::mutex> lock (mutex);
    open_.erase (std::remove_if (open_.begin(), open_.end(), [handle] (const auto& d) { return d.get() == handle; }), open_.end());
}

} // namespace zindo::test
