#pragma once

#include "vmod/CollectionInputPort.h"

namespace vmod
{

/** Exports the collection that the port holds as rekordbox XML (its root, "/Playlists/" and
    "/Smartlists/"); nothing when the port holds none. Each call is counted. Message thread. */
void exportRekordboxXml (CollectionInputPort& collectionInput);

/** The same on the program's collection input; true (the export tells its own outcome). */
bool exportRekordboxXml();

/** The tutorial of the rekordbox sync for the open collection's file; when it ends with 1 the
    export runs and its answer is given, otherwise true. */
bool runRekordboxSyncTutorial();

/** How many exports were asked for since the process started. */
int getRekordboxExportCount() noexcept;

} // namespace vmod
