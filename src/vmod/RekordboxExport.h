#pragma once

#include "vmod/CollectionInputPort.h"

namespace vmod
{

/** Exports the collection that the port holds as rekordbox XML. Nothing is written yet: each
    call is only counted. Message thread. */
void exportRekordboxXml (CollectionInputPort& collectionInput);

/** How many exports were asked for since the process started. */
int getRekordboxExportCount() noexcept;

} // namespace vmod
