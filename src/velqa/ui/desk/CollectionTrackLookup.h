#pragma once

#include "stuff/Uri.h"

namespace velqa
{

/** Asks the open collection to resolve the address in place: an address of a track that the
    collection holds becomes the address of that track's collection row, so that it can be
    found and loaded like any collection track.

    For now no collection resolves anything: the address stays as it is and the request is
    written to the stand-in call log ("collectionTrackLookup <address>"). Message thread. */
void collectionTrackLookup (stuff::Uri& address);

} // namespace velqa
