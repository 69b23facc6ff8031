#include "remote_media/CodeExchange.h"

#include <juce_events/juce_events.h>

namespace remote_media
{

CodeExchange::CodeExchange (std::function<bool()> t, std::function<void (bool)> e)
    : juce::Thread ("Login code exchange"), trade (std::move (t)), ended (std::move (e))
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
    // The code is a secret while it lives: the trade that holds it goes now.
    trade = nullptr;

    juce::MessageManager::callAsync ([this, traded, alive = alive]
                                     {
                                         if (! *alive || ended == nullptr)
                                             return;

                                         // A copy: the ending may destroy the exchange.
                                         const auto ending = ended;
                                         ending (traded);
                                     });
}

} // namespace remote_media
