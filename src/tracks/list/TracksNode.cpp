#include "tracks/list/TracksNode.h"

namespace tracks
{

TracksNode::TracksNode (stuff::Repository* repository, const juce::String& nodeName, lube::Id nodeId)
    : stuff::Node (repository), name (nodeName), id (nodeId)
{
    setCanHaveChildren (false);
}

DefaultTracksNode::DefaultTracksNode (stuff::Repository* repository, const juce::String& nodeName, lube::Id nodeId, RowsMaker makeRows)
    : TracksNode (repository, nodeName, nodeId), rowsMaker (std::move (makeRows))
{
}

bool DefaultTracksNode::appendToPath (stuff::Path& path) const
{
    path.setAnchor (stuff::Path::absolute);
    return false;
}

stuff::NodeRows* DefaultTracksNode::createRows()
{
    if (rowsMaker != nullptr)
        if (auto* rows = rowsMaker (*this))
            return rows;

    return stuff::Node::createRows();
}

} // namespace tracks
