#pragma once

#include "stuff/Rows.h"

namespace tracks_db
{

/** The rows of the collection's "Music" node: every track of the collection. The collection
    repository makes them when it opens. For now a set that only notifies its listeners. */
class CollectionTracks : public stuff::Rows
{
public:
    CollectionTracks() = default;
};

} // namespace tracks_db
