#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace remote_media
{

/** Trades a login code for a token on a thread of its own, so that the window keeps answering
    while the service is slow or silent: `trade` runs on that thread (it blocks on the service's
    token address), then `ended` runs on the message thread with trade's answer, unless the
    exchange was destroyed first. Destroying it stops the thread; a request in flight ends at
    once, since the requests give up when their thread is told to stop.

    Made, started and destroyed on the message thread; `ended` may destroy the exchange.
    Not copyable. */
class CodeExchange : private juce::Thread
{
public:
    CodeExchange (std::function<bool()> trade, std::function<void (bool)> ended);
    ~CodeExchange() override;

    void start() { startThread(); }

private:
    void run() override;

    std::function<bool()> trade;
    std::function<void (bool)> ended;
    // Read and cleared on the message thread only: the posted ending finds out whether the
    // exchange still lives.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (CodeExchange)
};

} // namespace remote_media
