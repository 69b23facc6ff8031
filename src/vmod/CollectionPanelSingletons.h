#pragma once

namespace vmod
{

/** Creates the collection panel's program-wide objects, among them the program's collection
    input port (through the hooks the program registered, CollectionInputPort.h), and installs
    the collection's node command provider (NodeCommandProvider.h) in place of the browsing
    framework's. Message thread, during start-up, after the browsing types are registered. */
void createCollectionPanelSingletons();

/** Deletes what createCollectionPanelSingletons created, the collection input port included;
    none of them is created again afterwards. Message thread, in the shutdown order. */
void releaseCollectionPanelSingletons();

} // namespace vmod
