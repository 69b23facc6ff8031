#include "remote_media/CodeExchange.h"

#include "remote_media/WebRequests.h"

#include <juce_events/juce_events.h>

namespace remote_media
{

CodeExchange::CodeExchange (const juce::String& name, std::function<bool()> t, std::function<void (bool)> e)
    : juce::Thread ("Login code exchange"), serviceName (name), trade (std::move (t)), ended (std::move (e))
{
}

CodeExchange::~CodeExchange()
{
    stopThread (-1);
    *alive = false;
}

void CodeExchange::run()
{
    const bool traded = trade != nullptr && trade();
    // What the trade's last request came to: this thread's, read before the thread ends.
    const auto outcome = getLastRequestOutcome();
    // The code is a secret while it lives: the trade that holds it goes now.
    trade = nullptr;

    juce::MessageManager::callAsync ([this, traded, outcome, alive = alive]
                                     {
                                         if (! *alive)
                                             return;

                                         if (! traded && ! outcome.wasStopped())
                                             tellUser (serviceName, describeFailure (serviceName, juce::translate ("the login"), outcome));

                                         if (ended == nullptr)
                                             return;

                                         // A copy: the ending may destroy the exchange.
                                         const auto ending = ended;
                                         ending (traded);
                                     });
}

} // namespace remote_media
