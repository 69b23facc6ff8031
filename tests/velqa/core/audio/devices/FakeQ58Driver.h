#pragma once

#include "velqa/core/audio/Q58Driver.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace zindo::test
{

/** A Q58 card the test plugs in and out, with scripted switch positions; records every mixer
    call as (pair, left, right, mute). */
class FakeQ58Driver : public velqa::Q58Driver
{
public:
    struct Call
    {
        int pair;
        int left, right, mute;
    };

    std::atomic<bool> present { true };
    std::atomic<int> raw12 { 0 }, raw34 { 0 };
    std::atomic<int> firmwareReads { 0 };

    std::vector<Call> takeCalls()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return std::exchange (calls, {});
    }

    int SetInput12 (std::uint8_t l, std::uint8_t r, int m) override { return record (0, l, r, m); }
    int SetInput34 (std::uint8_t l, std::uint8_t r, int m) override { return record (1, l, r, m); }
    int SetMointor12 (std::uint8_t l, std::uint8_t r, int m) override { return record (2, l, r, m); }
    int SetMointor34 (std::uint8_t l, std::uint8_t r, int m) override { return record (3, l, r, m); }
    int SetOutput12 (std::uint8_t l, std::uint8_t r, int m) override { return record (4, l, r, m); }
    int SetOutput34 (std::uint8_t l, std::uint8_t r, int m) override { return record (5, l, r, m); }
    int SetOutput56 (std::uint8_t l, std::uint8_t r, int m) override { return record (6, l, r, m); }

    int GetInput_status (int* s12, int* s34) override
    {
        if (! present)
            return -1;

        *s12 = raw12;
        *s34 = raw34;
        return 0;
    }

    int GetFirmwareVersion (std::uint8_t*, std::uint8_t*, std::uint8_t*) override
    {
        ++firmwareReads;
        return present ? 0 : -1;
    }

private:
    int record (int pair, std::uint8_t l, std::uint8_t r, int m)
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (present)
            calls.push_back ({ pair, l, r, m });

        return present ? 0 : -1;
    }

    std::mutex lock;
    std::vector<Call> calls;
};

} // namespace zindo::test
