#include "vsp/Vsp.h"

#include <atomic>

namespace vsp
{

Operations operations {};

namespace
{
// Set by shutdown: the next access starts from a fresh context.
std::atomic<bool> contextForgotten { false };
} // namespace

Context* getContext()
{
    // Static storage with a thread-safe first construction; the state it holds is what shutdown
    // forgets.
    static Context context;
    if (contextForgotten.load (std::memory_order_relaxed) && contextForgotten.exchange (false))
        context.backendId = noBackend;
    return &context;
}

bool selectBackend (Context* context, int id)
{
    if (context == nullptr)
        return false;

    bool installed = false;
    if (id == plainBackend)
        installed = installPlainBackend();
    else if (id == optimisedBackend)
        installed = installIppBackend();

    if (installed)
        context->backendId = static_cast<BackendId> (id);
    return installed;
}

void initialise()
{
    auto* context = getContext();
    if (! selectBackend (context, optimisedBackend))
        selectBackend (context, plainBackend);
}

void shutdown()
{
    // The optimised back end holds nothing that needs releasing; the table stays installed.
    getContext();
    contextForgotten = true;
}

} // namespace vsp
