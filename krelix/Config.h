#pragma once

#include <chrono>
#include <string>

namespace krelix
{

/** What the test hooks can change; the defaults are the product's. Read on any thread. */
struct Config
{
    static constexpr int tcpPort = 9014;
    static constexpr int udpPort = 9010;
    static constexpr std::chrono::milliseconds identityTimeout { 5000 };
    static constexpr std::chrono::milliseconds identityReadTimeout { 1000 };
    static constexpr std::chrono::milliseconds threadStopTimeout { 3000 };
    static constexpr std::chrono::milliseconds jogPeriod { 20 };
    /** How often a waiting thread looks at its stop flag. */
    static constexpr std::chrono::milliseconds pollSlice { 50 };
    static constexpr int maxMisses = 30;

    static std::string listenAddress();
    static std::chrono::milliseconds sendTimeout();
    static std::string bonjourLibrary();
};

} // namespace krelix
