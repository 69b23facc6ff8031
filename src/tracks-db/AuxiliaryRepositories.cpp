#include "tracks-db/AuxiliaryRepositories.h"

#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/TrackListEntries.h"
#include "tracks-db/TrackListModels.h"

#include "stuff/Path.h"

namespace tracks_db
{

AuxiliaryRootNode::AuxiliaryRootNode (stuff::Repository* repository)
    : tracks::TrackListRootNode (repository, core::Ref<tracks::TrackListModel> (new tracks::TrackListModel (nullptr)))
{
}

bool AuxiliaryRootNode::appendToPath (stuff::Path& path) const
{
    path.setAnchor (stuff::Path::absolute);
    return false;
}

AuxiliaryListNode::AuxiliaryListNode (stuff::Repository* repository, const core::Ref<tracks::TrackListModel>& model,
                                      int code)
    : tracks::TrackListNode (repository, model), kindCode (code)
{
}

AuxiliaryListModel::AuxiliaryListModel (tracks::TrackListModel* parent) : tracks::TrackListModel (parent) {}

AutoPlaylistNode::AutoPlaylistNode (stuff::Repository* repository, const core::Ref<tracks::TrackListModel>& model)
    : AuxiliaryListNode (repository, model, 8192)
{
}

PrepareNode::PrepareNode (stuff::Repository* repository, const core::Ref<tracks::TrackListModel>& model)
    : AuxiliaryListNode (repository, model, 1024)
{
}

MemoryNode::MemoryNode (stuff::Repository* repository, const core::Ref<tracks::TrackListModel>& model)
    : AuxiliaryListNode (repository, model, 1024)
{
}

PartialNode::PartialNode (stuff::Repository* repository, const core::Ref<tracks::TrackListModel>& model)
    : AuxiliaryListNode (repository, model, 1024)
{
}

//==============================================================================
// The rows need the collection of the node's authority, held open by the collection.

stuff::NodeRows* AutoPlaylistModel::createRows (stuff::Node* node)
{
    auto* database = node != nullptr ? getCollectionDatabase (*node) : nullptr;
    const auto music = node != nullptr ? findMusicRows (*node) : nullptr;
    return database != nullptr && music != nullptr ? new AutoTracks (node, music, database->getAutoTracksTable())
                                                   : nullptr;
}

stuff::NodeRows* PrepareListModel::createRows (stuff::Node* node)
{
    auto* database = node != nullptr ? getCollectionDatabase (*node) : nullptr;
    const auto music = node != nullptr ? findMusicRows (*node) : nullptr;
    return database != nullptr && music != nullptr ? new PrepareTracks (node, music, database->getPrepareTracksTable())
                                                   : nullptr;
}

stuff::NodeRows* MemoryListModel::createRows (stuff::Node* node)
{
    const auto music = node != nullptr ? findMusicRows (*node) : nullptr;
    return music != nullptr ? new MemoryTracks (node, music) : nullptr;
}

stuff::NodeRows* PartialListModel::createRows (stuff::Node* node)
{
    const auto music = node != nullptr ? findMusicRows (*node) : nullptr;
    return music != nullptr ? new PartialTracks (node, music) : nullptr;
}

//==============================================================================
const juce::String& AutoPlayRepository::getClassName() const
{
    static const juce::String name ("AutoPlayRepository");
    return name;
}

const juce::String& PrepareRepository::getClassName() const
{
    static const juce::String name ("PrepareRepository");
    return name;
}

const juce::String& MemoryRepository::getClassName() const
{
    static const juce::String name ("MemoryRepository");
    return name;
}

const juce::String& PartialRepository::getClassName() const
{
    static const juce::String name ("PartialRepository");
    return name;
}

} // namespace tracks_db
