#pragma once

#include "lube/Id.h"
#include "lube/Value.h"

namespace lube
{
class Columns;
}

namespace tracks
{

/** The typed empty value of a track property: what a track column holds as its prototype and
    what a rule over the property reads its values into. Properties that other modules add (the
    collection's quality, play dates, ...) are registered by those modules at start-up. An
    unknown property answers an empty text. Message thread. */
const lube::Value& getTrackPropertyPrototype (lube::Id property);

/** Registers (or replaces) the prototype of a property. */
void registerTrackPropertyPrototype (lube::Id property, const lube::Value& prototype);

/** Adds the 49 columns every set of tracks shares, in their display order, with their
    prototypes (no sample mark, no list position); the columns that a table never displays (artwork and its status and address, the modification date, the video
    track, the recording mark, the cloud properties) carry the column flag. */
void fillTrackColumns (lube::Columns& columns);

} // namespace tracks
