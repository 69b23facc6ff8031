#pragma once

#include "vmod/CollectionInputPort.h"

namespace brelvox
{

/** The port through which every part of the program sees the open collection; panels follow it
    as listeners, and opening a collection sets its value. */
using CollectionInput = vmod::CollectionInputPort;

/** The program's collection input port, created empty on first use. Null while it is being
    created by the calling thread, and for good once deleteCollectionInput ran: a port asked for
    during shutdown is not brought back. The creation is safe from any thread; the port itself
    belongs to the message thread. */
CollectionInput* getCollectionInput();

/** Deletes the port (its listeners hear it go) under the lock of its creation, clearing the
    pointer first. Message thread, in the shutdown order. */
void deleteCollectionInput();

/** Lets the collection modules create and release the port (vmod::setCollectionInputHooks). */
void registerCollectionInputHooks() noexcept;

/** Whether a video plug-in is loaded, as the plug-in manager tells the collection input; the
    collection's views may offer video actions only then. Any thread. */
void setVideoPluginLoaded (bool loaded) noexcept;
bool isVideoPluginLoaded() noexcept;

} // namespace brelvox
