#pragma once

#include "tracks/list/Tracks.h"
#include "tracks/list/TracksNode.h"

#include "remote_media/AuthInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracks
{

/** A node of an online service's tree: its tracks, its service (not owned; may be null) and its
    location ("remote-track://SoundCloud/..."). The least of what the services will give: the
    search of a node that searches its whole service goes through its rows' search text. */
class RemoteTracksNode : public TracksNode
{
public:
    RemoteTracksNode (stuff::Repository* repository, const juce::String& name, lube::Id id, remote_media::LoginService* service,
                      const juce::String& location);

    remote_media::LoginService* getService() const noexcept { return service; }
    const juce::String& getLocation() const noexcept { return location; }

    /** A search at this node asks the whole service. */
    bool searchesWholeService() const noexcept { return wholeServiceSearch; }
    void setSearchesWholeService (bool should) noexcept { wholeServiceSearch = should; }

protected:
    stuff::NodeRows* createRows() override;

private:
    remote_media::LoginService* service;
    const juce::String location;
    bool wholeServiceSearch = false;
};

/** The tracks of a remote node, with the text the service was last asked to search (empty:
    the node's own listing). */
class RemoteDirectoryTracks : public Tracks
{
public:
    using Tracks::Tracks;

    const juce::String& getSearchText() const noexcept { return searchText; }
    void setSearchText (const juce::String& text) { searchText = text; }

private:
    juce::String searchText;
};

/** The strip of search choices above a remote pane's table while a search is typed, 35 pixels
    high. It keeps the node and the text it was given; a node that searches its whole service
    hands the text to its rows, which ask the service again. */
class RemoteSearchOptions : public juce::Component
{
public:
    static constexpr int preferredHeight = 35;

    void setNode (RemoteTracksNode* node);
    void setSearchText (const juce::String& text);

    /** The node shown is the one at which the search began. */
    bool isAtSearchOrigin() const noexcept { return node != nullptr && node == origin; }

    RemoteTracksNode* getNode() const noexcept { return node; }
    const juce::String& getSearchText() const noexcept { return searchText; }

private:
    RemoteTracksNode* node = nullptr;
    RemoteTracksNode* origin = nullptr;
    juce::String searchText;
};

/** What a SoundCloud pane shows while nothing is searched: empty until the service's page is
    made. */
class SoundcloudWelcomeComponent : public juce::Component
{
public:
    void setService (remote_media::LoginService* newService) noexcept { service = newService; }
    remote_media::LoginService* getService() const noexcept { return service; }

private:
    remote_media::LoginService* service = nullptr;
};

} // namespace tracks
