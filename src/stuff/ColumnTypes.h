#pragma once

namespace stuff
{

/** Registers the browser's viewable column factories and its row and node command providers.
    So far the registration is logged; the factories come with the browsing framework. Message
    thread, during start-up. */
void registerColumnTypes();

/** Releases the row and node command providers (the program's node command provider among
    them). Message thread, in the shutdown order. */
void releaseCommandProviders();

} // namespace stuff
