#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace remote_media
{

/** Trades a login code for a token on a thread of its own, so that the window keeps answering
    while the service is slow or silent: `trade` runs on that thread (it blocks on the service's
    token address), then `ended` runs on the message thread with trade's answer, unless the
    exchange was destroyed first. A trade that gives no token is told to the user first, with
    the service's name, what failed and what to do ("SoundCloud: the login failed: ..."), from
    the last request the trade sent; a stopped one is not. Destroying it stops the thread; a
    request in flight ends at once, since the requests give up when their thread is told to stop.

    Made, started and destroyed on the message thread; `ended` may destroy the exchange.
    Not copyable. */
class CodeExchange : private juce::Thread
{
public:
    CodeExchange (const juce::String& serviceName, std::function<bool()> trade, std::function<void (bool)> ended);
    ~CodeExchange() override;

    void start() { startThread(); }

private:
    void run() override;

    const juce::String serviceName;
    std::function<bool()> trade;
    std::function<void (bool)> ended;
    // Read and cleared on the message thread only: the posted ending finds out whether the
    // exchange still lives.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (CodeExchange)
};

} // namespace remote_media
