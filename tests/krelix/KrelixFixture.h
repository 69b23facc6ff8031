#pragma once

// The tablet-remote library in a test: listening on 127.0.0.1 only, its trace lines kept, one
// recording host, and the program's order of unbinding at the end.

#include "FakeTablet.h"
#include "KrelixExports.h"
#include "PortLock.h"
#include "RecordingHost.h"
#include "Testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace krelix::test
{

class TraceLines
{
public:
    void add (const std::string& line)
    {
        const std::lock_guard lock (mutex);
        lines.push_back (line);
        changed.notify_all();
    }

    std::vector<std::string> all()
    {
        const std::lock_guard lock (mutex);
        return lines;
    }

    int count (const std::string& line)
    {
        const std::lock_guard lock (mutex);
        return static_cast<int> (std::count (lines.begin(), lines.end(), line));
    }

    bool waitFor (const std::string& line, int times = 1, std::chrono::milliseconds timeout = std::chrono::seconds (20))
    {
        std::unique_lock lock (mutex);
        return changed.wait_for (lock, timeout, [&] { return std::count (lines.begin(), lines.end(), line) >= times; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
};

class KrelixTest : public ::testing::Test
{
protected:
    RecordingHost host;
    TraceLines traces;

    void SetUp() override
    {
        portLock = std::make_unique<PortLock>();
        ASSERT_TRUE (portLock->isHeld()) << "another test run kept the tablet ports for two minutes";
        krelix::testing::setListenAddress ("127.0.0.1");
        krelix::testing::setSendTimeout (std::chrono::milliseconds (30000));
        krelix::testing::setTraceSink ([this] (const std::string& line) { traces.add (line); });
    }

    void TearDown() override
    {
        if (started)
            stop();

        krelix::testing::setTraceSink (nullptr);
        portLock.reset();
    }

    void start (bool withCallbacks = true)
    {
        initKrelix();

        if (withCallbacks)
            setKrelixCallbacks (&host);

        started = true;
    }

    /** The program's order: disconnect, clear the callbacks, delete. */
    void stop()
    {
        disconnectKrelix();
        setKrelixCallbacks (nullptr);
        deleteKrelix();
        started = false;
    }

    /** Listens, connects the tablet and completes the handshake; the tablet has read FF FF FF. */
    void connectAccepted (FakeTablet& tablet)
    {
        ASSERT_EQ (waitForIPadConnection(), 0);
        ASSERT_TRUE (tablet.connect());
        ASSERT_TRUE (tablet.handshake());
        ASSERT_EQ (tablet.read (3), (Bytes { 0xFF, 0xFF, 0xFF }));
    }

    static std::vector<Bytes> bytesOf (const std::vector<RecordingHost::Message>& messages)
    {
        std::vector<Bytes> out;

        for (const auto& message : messages)
            out.push_back (Bytes (message.bytes.begin(), message.bytes.end()));

        return out;
    }

private:
    std::unique_ptr<PortLock> portLock;
    bool started = false;
};

} // namespace krelix::test
