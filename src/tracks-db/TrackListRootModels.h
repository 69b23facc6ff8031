#pragma once

#include "tracks-db/SmartPlaylists.h"

namespace tracks_db
{

/** The root model of the collection's smart lists: the top folder of their tree, named and
    numbered by the collection repository; its children are the SmartPlaylists rows without a
    parent list. */
class SmartPlaylistRootModel : public SmartPlaylistModel
{
public:
    SmartPlaylistRootModel (CollectionDatabase* database, const juce::String& name, lube::Id identifier)
        : SmartPlaylistModel (database, name, identifier)
    {
        setFolder (true);
    }
};

} // namespace tracks_db
