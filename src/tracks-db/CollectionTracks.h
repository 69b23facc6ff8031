#pragma once

#include "tracks/list/Tracks.h"

namespace tracks_db
{

/** The rows of the collection's "Music" node: every track of the collection. The collection
    repository makes them when it opens. For now an in-memory set; reading the music table
    comes with the collection database. */
class CollectionTracks : public tracks::Tracks
{
public:
    explicit CollectionTracks (stuff::Node* node = nullptr) : tracks::Tracks (node) {}
};

} // namespace tracks_db
