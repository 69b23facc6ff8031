#include "tracks/remote/RemoteTracks.h"

namespace tracks
{

RemoteTracksNode::RemoteTracksNode (stuff::Repository* repository, const juce::String& name, lube::Id id,
                                    remote_media::LoginService* remoteService, const juce::String& remoteLocation)
    : TracksNode (repository, name, id), service (remoteService), location (remoteLocation)
{
}

stuff::NodeRows* RemoteTracksNode::createRows() { return new RemoteDirectoryTracks (this); }

void RemoteSearchOptions::setNode (RemoteTracksNode* newNode)
{
    node = newNode;

    if (searchText.isEmpty())
        origin = node;
}

void RemoteSearchOptions::setSearchText (const juce::String& text)
{
    if (searchText.isEmpty() && text.isNotEmpty())
        origin = node;

    searchText = text;

    if (node != nullptr && node->searchesWholeService())
        if (auto* rows = dynamic_cast<RemoteDirectoryTracks*> (node->getRows().get()))
            rows->setSearchText (text);
}

} // namespace tracks
