#pragma once

#include "tracks/list/TrackListModel.h"

#include "stuff/Rows.h"

namespace tracks_db
{

/** The root model of the collection's smart lists: the top folder of their tree, named and
    numbered by the collection repository.

    Least form: a named folder without stored children, given the Music rows its lists select
    from. The smart lists bind it to their table. */
class SmartPlaylistRootModel : public tracks::TrackListModel
{
public:
    SmartPlaylistRootModel (const juce::String& name, lube::Id identifier, core::Ref<stuff::Rows> musicRows)
        : tracks::TrackListModel (name, identifier), music (std::move (musicRows))
    {
        setFolder (true);
    }

    const core::Ref<stuff::Rows>& getMusicRows() const noexcept { return music; }

private:
    core::Ref<stuff::Rows> music;
};

} // namespace tracks_db
