#include "support/MessageLoop.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace zindo::test
{

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs)
{
    return detail::checkUntil (condition, timeoutMs, [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); });
}

void runMessageLoopFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void deliverPostedMessages (int rounds)
{
    // Messages are delivered in the order they were posted: once a marker posted now has come
    // back, everything before it has been delivered.
    for (int round = 0; round < rounds; ++round)
    {
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        runMessageLoopUntil ([delivered] { return *delivered; }, 60000);
    }
}

double medianDeliveryDelayMs (int rounds, const std::function<void()>& work, const std::function<int()>& deliveries)
{
    auto* messageManager = juce::MessageManager::getInstance();
    std::vector<double> delays;
    for (int round = 0; round < std::max (rounds, 1); ++round)
    {
        const int before = deliveries();
        std::thread (work).join();
        const double start = juce::Time::getMillisecondCounterHiRes();
        double elapsed = 0.0;
        while (deliveries() == before && elapsed < 1000.0)
        {
            messageManager->runDispatchLoopUntil (1);
            elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        }
        delays.push_back (std::min (elapsed, 1000.0));
        runMessageLoopFor (15); // whatever else the round raised arrives before the next one
    }
    std::sort (delays.begin(), delays.end());
    return delays[delays.size() / 2];
}

} // namespace zindo::test
