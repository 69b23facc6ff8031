#pragma once

#include "core/Ref.h"
#include "pipes/ConnectionPort.h"
#include "pipes/Input.h"
#include "tracks-db/Collection.h"

namespace vmod
{

/** The kind of port through which the collection modules see the open collection. */
using CollectionInputPort = pipes::Input<pipes::RefConnectionPort<core::Ref<tracks_db::Collection>>>;

/** How the collection modules reach the program's collection input port, which the program
    owns: the program registers the two functions before its start-up runs, and the collection
    panel's singletons call them (createCollectionPanelSingletons, releaseCollectionPanelSingletons).
    Either may be null. Message thread. */
struct CollectionInputHooks
{
    /** The port, created on first use; null once released. */
    CollectionInputPort* (*get)() = nullptr;
    /** Deletes the port for good. */
    void (*release)() = nullptr;
};

void setCollectionInputHooks (CollectionInputHooks hooks) noexcept;
const CollectionInputHooks& getCollectionInputHooks() noexcept;

} // namespace vmod
