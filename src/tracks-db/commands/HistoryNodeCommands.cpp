#include "tracks-db/commands/HistoryNodeCommands.h"

#include "tracks-db/CollectionRepository.h"
#include "tracks-db/HistoryCommands.h"
#include "tracks-db/TrackListModels.h"

#include "lube/CommandPopupMenu.h"
#include "stuff/ExportNodeTask.h"
#include "stuff/NodeRows.h"
#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Row.h"
#include "tracks/list/RecordSessionPathType.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/commands/PlaylistFileCommands.h"
#include "tracks/list/TrackListNode.h"

namespace tracks_db
{

namespace
{
std::unique_ptr<lube::CommandResult> status (int code, const juce::String& message = "OK")
{
    return std::make_unique<lube::Status> (code, message);
}

tracks::TrackListModel* listModelOf (stuff::Node& node)
{
    auto* listNode = dynamic_cast<tracks::TrackListNode*> (&node);
    return listNode != nullptr ? listNode->getModel().get() : nullptr;
}

bool isFolderNode (stuff::Node& node) { return dynamic_cast<tracks::TrackListFolderNode*> (&node) != nullptr; }

HistoryModel* historyModelOf (stuff::Node& node) { return dynamic_cast<HistoryModel*> (listModelOf (node)); }

void clearMarksBelow (stuff::Node& node)
{
    if (! node.isLoaded())
        node.loadChildren();

    for (int i = 0; i < node.getNumChildren(); ++i)
        if (auto child = node.getChildAt (i); child != nullptr)
        {
            if (isFolderNode (*child))
                clearMarksBelow (*child);
            else
                clearRecordedSessionMarks (*child);
        }
}

/** One item per folder of the playlists tree, in child order; a folder that holds folders is
    a sub-menu that also carries its own item. */
void addPlaylistFolders (stuff::Node& parent, const stuff::Uri& source, lube::CommandPopupMenu& menu,
                         lube::CommandPopupMenu& root)
{
    if (! parent.isLoaded())
        parent.loadChildren();

    for (int i = 0; i < parent.getNumChildren(); ++i)
    {
        auto child = parent.getChildAt (i);
        if (child == nullptr || ! isFolderNode (*child))
            continue;

        if (! child->isLoaded())
            child->loadChildren();

        bool holdsFolders = false;
        for (int j = 0; j < child->getNumChildren() && ! holdsFolders; ++j)
            holdsFolders = child->getChildAt (j) != nullptr && isFolderNode (*child->getChildAt (j));

        auto command = std::make_unique<stuff::ExportNodeCommand> (source, child->getUri(), lube::Index(), true);
        if (! holdsFolders)
        {
            menu.addCommandIn (root, child->getName(), std::move (command), true);
            continue;
        }

        lube::CommandPopupMenu sub;
        sub.addCommandIn (root, child->getName(), std::move (command), true);
        addPlaylistFolders (*child, source, sub, root);
        menu.addSubMenu (child->getName(), sub);
    }
}
} // namespace

//==============================================================================
void clearRecordedSessionMarks (stuff::Node& sessionNode)
{
    auto* model = historyModelOf (sessionNode);
    if (model == nullptr || ! model->isRecording())
        return;

    auto* repository = dynamic_cast<CollectionRepository*> (sessionNode.getRepository());
    auto music = repository != nullptr ? repository->getMusicRows() : nullptr;
    if (music == nullptr)
        return;

    for (int input = 0; input < HistoryModel::recInputCount; ++input)
    {
        const auto id = model->getRecInputTrack (input);
        if (! id.isValid())
            continue;

        if (auto* track = music->findRow (id))
            track->setValue (tracks::TrackPropertyIds::recordedSessionPath,
                             lube::Value (std::in_place_type<tracks::RecordSessionPathType>, juce::String()));
    }
}

//==============================================================================
bool DeleteHistoryNodeCommand::confirm (const juce::String& nodeName)
{
    if (! stuff::DeleteNodeCommand::confirm (nodeName))
        return false;

    if (target != nullptr)
        clearRecordedSessionMarks (*target);

    return true;
}

std::unique_ptr<lube::CommandResult> DeleteHistoryNodeCommand::execute()
{
    // The node is found once more by the base; knowing it here lets the confirmation clear its
    // marks between the user's yes and the deletion.
    const auto uri = getUri();
    target = nullptr;
    stuff::locateNode (uri, target);
    auto result = stuff::DeleteNodeCommand::execute();
    target = nullptr;
    return result;
}

//==============================================================================
DeleteHistoryChildrenCommand::DeleteHistoryChildrenCommand (const stuff::Uri& root, bool shouldAsk,
                                                            const juce::String& questionText)
    : rootUri (root), ask (shouldAsk), question (questionText)
{
}

std::unique_ptr<lube::CommandResult> DeleteHistoryChildrenCommand::execute()
{
    core::Ref<stuff::Node> root;
    const auto located = stuff::locateNode (rootUri, root);
    if (located.getCode() != 0 || root == nullptr)
        return std::make_unique<lube::Status> (located.getCode() != 0 ? located.getCode() : 2, located.getMessage());

    if (ask && stuff::askQuestion ({ juce::translate ("Delete"), question, { juce::String(), juce::String() } }) != 1)
        return status (0, "Aborted");

    clearMarksBelow (*root);

    root->deleteChildren();
    root->removeAllChildren (true);
    return status (0);
}

//==============================================================================
bool HistoryRootNodeCommandProvider::fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu)
{
    auto* model = dynamic_cast<HistoryRootModel*> (listModelOf (node));
    if (model == nullptr)
        return false;

    menu.addCommand (TRANS ("New Session"),
                     std::make_unique<NewHistoryCommand> (core::Ref<HistoryRootModel> (model), false), true);

    if (! node.isLoaded())
        node.loadChildren();

    if (node.getNumChildren() > 0)
    {
        menu.addSeparator();
        menu.addCommand (TRANS ("Delete Entire History"), getDeleteCommand (node), true);
    }

    return true;
}

std::unique_ptr<lube::Command> HistoryRootNodeCommandProvider::getDeleteCommand (stuff::Node& node)
{
    if (dynamic_cast<HistoryRootModel*> (listModelOf (node)) == nullptr)
        return nullptr;

    return std::make_unique<DeleteHistoryChildrenCommand> (node.getUri(), true,
                                                           TRANS ("Are you sure you want to delete all the histories?"));
}

//==============================================================================
bool HistoryFolderCommandProvider::fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu)
{
    auto command = getDeleteCommand (node);
    if (command == nullptr)
        return false;

    menu.addCommand (TRANS ("Delete Folder"), std::move (command), true);
    return true;
}

std::unique_ptr<lube::Command> HistoryFolderCommandProvider::getDeleteCommand (stuff::Node& node)
{
    auto* model = historyModelOf (node);
    if (model == nullptr || dynamic_cast<HistoryRootModel*> (model) != nullptr || ! isFolderNode (node))
        return nullptr;

    return std::make_unique<stuff::DeleteNodeCommand> (node.getUri(), true,
                                                       TRANS ("Are you sure you want to delete this folder?"));
}

//==============================================================================
bool HistoryNodeCommandProvider::fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu)
{
    auto* model = historyModelOf (node);
    if (model == nullptr || isFolderNode (node))
        return false;

    const auto uri = node.getUri();
    const stuff::Uri playlists (stuff::RepositoryRoot { "database-tracks", uri.getRoot().authority },
                                stuff::Path ("/Playlists"));

    menu.addCommand (TRANS ("Import to Playlists"),
                     std::make_unique<stuff::ExportNodeCommand> (uri, playlists, lube::Index(), true), true);

    core::Ref<stuff::Node> playlistsRoot;
    if (stuff::locateNode (playlists, playlistsRoot).getCode() == 0 && playlistsRoot != nullptr)
    {
        lube::CommandPopupMenu folders;
        addPlaylistFolders (*playlistsRoot, uri, folders, menu);
        if (folders.getMenu().getNumItems() > 0)
            menu.addSubMenu (TRANS ("Import to Playlists Folder"), folders);
    }

    lube::CommandPopupMenu exports;
    for (int kind = 0; kind < tracks::SavePlaylistAsCommand::numberOfMenuKinds; ++kind)
        exports.addCommandIn (menu, TRANS (tracks::SavePlaylistAsCommand::getTypeName (kind)),
                              std::make_unique<tracks::SavePlaylistAsCommand> (uri, kind), true);
    menu.addSubMenu (TRANS ("Export as") + "...", exports);

    menu.addSeparator();
    menu.addCommand (TRANS ("Delete History"), getDeleteCommand (node), true);
    return true;
}

std::unique_ptr<lube::Command> HistoryNodeCommandProvider::getDeleteCommand (stuff::Node& node)
{
    if (historyModelOf (node) == nullptr || isFolderNode (node))
        return nullptr;

    return std::make_unique<DeleteHistoryNodeCommand> (node.getUri(), true,
                                                       TRANS ("Are you sure you want to delete this history?"));
}

std::unique_ptr<lube::Command> HistoryNodeCommandProvider::getRenameCommand (stuff::Node& node)
{
    if (historyModelOf (node) == nullptr || isFolderNode (node))
        return nullptr;

    return std::make_unique<stuff::RenameNodeCommand> (node.getUri());
}

} // namespace tracks_db
