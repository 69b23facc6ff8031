#pragma once

namespace mapped
{

/** Deletes the registry of mapping plug-ins (the chip kinds that controller mappings are built
    from) under its lock; it is not created again. So far there is no registry and the call is
    only logged. Message thread, in the shutdown order. */
void releasePluginRegistry();

} // namespace mapped
