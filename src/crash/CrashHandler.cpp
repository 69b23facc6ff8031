#include "crash/CrashHandler.h"

namespace crash
{

bool DefaultHandler::handle (int, const Fault&)
{
    return true;
}

CrashHandler& getHandlerChain()
{
    // Constant-initialised: the chain exists before any static constructor could append to it.
    static constinit DefaultHandler head;
    return head;
}

void appendHandler (CrashHandler& handler)
{
    CrashHandler* last = &getHandlerChain();

    for (;;)
    {
        if (last == &handler)
            return;

        auto* following = last->next.load();

        if (following == nullptr)
            break;

        last = following;
    }

    handler.next.store (nullptr);
    last->next.store (&handler);
}

void removeHandler (CrashHandler& handler)
{
    for (CrashHandler* link = &getHandlerChain(); link != nullptr; link = link->next.load())
    {
        if (link->next.load() == &handler)
        {
            link->next.store (handler.next.load());
            handler.next.store (nullptr);
            return;
        }
    }
}

bool runHandlers (const Fault& fault)
{
    bool answer = false;

    for (CrashHandler* handler = &getHandlerChain(); handler != nullptr; handler = handler->next.load())
        answer = handler->handle (1, fault);

    return answer;
}

} // namespace crash
