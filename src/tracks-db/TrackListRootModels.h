#pragma once

#include "tracks/list/TrackListModel.h"

#include "stuff/Rows.h"

namespace tracks_db
{

/** The root models of the collection's list trees (playlists, smart lists, sample banks,
    history): the top folder of each tree, named and numbered by the collection repository.

    Least forms: a named folder without stored children. The playlist, history and sample-bank
    stores and the smart lists bind them to their tables. */
class PlaylistRootModel : public tracks::TrackListModel
{
public:
    PlaylistRootModel (const juce::String& name, lube::Id identifier) : tracks::TrackListModel (name, identifier)
    {
        setFolder (true);
    }
};

class HistoryRootModel : public tracks::TrackListModel
{
public:
    HistoryRootModel (const juce::String& name, lube::Id identifier) : tracks::TrackListModel (name, identifier)
    {
        setFolder (true);
    }
};

class SampleBanksRootModel : public tracks::TrackListModel
{
public:
    SampleBanksRootModel (const juce::String& name, lube::Id identifier) : tracks::TrackListModel (name, identifier)
    {
        setFolder (true);
    }
};

/** Given the Music rows that its lists select from. */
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
