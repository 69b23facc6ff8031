#pragma once

#include "hid_control/HidBackend.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace zindo::test
{

/** A scripted HID layer: devices the test plugs and unplugs, an input-report queue per open
    device, a log of every write with a virtual timestamp, writes that can be held back (to
    see the writer's coalescing) and devices that fail to open. Thread-safe. The object must
    outlive the registry that uses it: hand the registry a FakeHidBackend::Proxy. */
class FakeHidBackend final : public hid_control::HidBackend
{
public:
    struct Write
    {
        juce::String path;
        std::vector<std::uint8_t> bytes;
        double virtualTimeMs = 0;
        /** False for a write tried after the device was unplugged (it failed). */
        bool delivered = true;
    };

    /** Forwards to a backend the test keeps (the registry owns its backend). */
    class Proxy final : public hid_control::HidBackend
    {
    public:
        explicit Proxy (FakeHidBackend& b) : target (b) {}
        std::vector<hid_control::HidDeviceInfo> enumerate() override { return target.enumerate(); }
        Handle open (const juce::String& p) override { return target.open (p); }
        hid_control::HidReportLengths reportLengths (Handle h) override { return target.reportLengths (h); }
        int read (Handle h, std::uint8_t* b, int c, int t) override { return target.read (h, b, c, t); }
        int write (Handle h, const std::uint8_t* b, int n) override { return target.write (h, b, n); }
        void close (Handle h) override { target.close (h); }
        juce::File getNodeFolder() const override { return target.getNodeFolder(); }
        juce::String getNodePrefix() const override { return target.getNodePrefix(); }

    private:
        FakeHidBackend& target;
    };

    void plug (const juce::String& path, std::uint16_t vendor, std::uint16_t product, int in = 21, int out = 65, bool failsToOpen = false);
    void unplug (const juce::String& path);
    /** Lists a plugged device under another spelling of its path from now on. */
    void respell (const juce::String& path, const juce::String& spelling);

    /** Queues an input report for every open handle of the path. */
    void pushInput (const juce::String& path, std::vector<std::uint8_t> report);

    void setVirtualTime (double ms);
    /** Holds every write until released; waitForBlockedWriter tells when a writer waits. */
    void holdWrites (bool hold);
    bool waitForBlockedWriter (int timeoutMs = 5000);

    /** Every write the transport made, failed ones to unplugged devices included. */
    std::vector<Write> writes() const;
    std::vector<Write> writesTo (const juce::String& path) const;
    void clearWrites();
    int openCount (const juce::String& path) const;
    int openHandles() const;

    std::vector<hid_control::HidDeviceInfo> enumerate() override;
    Handle open (const juce::String& path) override;
    hid_control::HidReportLengths reportLengths (Handle handle) override;
    int read (Handle handle, std::uint8_t* buffer, int capacity, int timeoutMs) override;
    int write (Handle handle, const std::uint8_t* bytes, int length) override;
    void close (Handle handle) override;

    /** The folder whose "hidraw" entries the registry made from now on watches (the test makes
        them); none by default, and the registry enumerates on its timer. */
    void useNodeFolder (const juce::File& folder) { nodeFolder = folder; }
    juce::File getNodeFolder() const override { return nodeFolder; }
    juce::String getNodePrefix() const override { return "hidraw"; }

private:
    juce::File nodeFolder;

    struct Plugged
    {
        hid_control::HidDeviceInfo info;
        int in = 0, out = 0;
        bool failsToOpen = false;
    };

    struct OpenDevice
    {
        juce::String key;
        int in = 0, out = 0;
        std::deque<std::vector<std::uint8_t>> inputs;
        bool gone = false;
    };

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<juce::String, Plugged> plugged; // by lower-cased path
    std::vector<std::unique_ptr<OpenDevice>> open_;
    std::map<juce::String, int> opens;
    std::vector<Write> log;
    double now = 0;
    bool holding = false;
    int blockedWriters = 0;
};

} // namespace zindo::test
