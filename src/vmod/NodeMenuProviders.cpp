#include "vmod/NodeMenuProviders.h"

#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionPanelSingletons.h"
#include "vmod/CommandFactories.h"
#include "vmod/DeckMode.h"
#include "vmod/MissingTracksEditor.h"
#include "vmod/TrackContextCommands.h"
#include "vmod/TrackMaintenanceCommands.h"

#include "itracks/ITunesNodes.h"
#include "lube/CommandPopupMenu.h"
#include "stuff/ExportNodeTask.h"
#include "stuff/Node.h"
#include "stuff/NodeCommands.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/SampleTracks.h"
#include "tracks-db/TrackListModels.h"
#include "tracks-db/commands/HistoryNodeCommands.h"
#include "tracks/CreateSampleBankCommand.h"
#include "tracks/commands/PlaylistCommands.h"
#include "tracks/commands/PlaylistFileCommands.h"
#include "tracks/list/SmartPlaylistModel.h"
#include "tracks/list/TrackListNode.h"
#include "tracks/list/smart/SmartPlaylistComponent.h"

namespace vmod
{

namespace
{
/** The item of a factory without its function: chosen, it does nothing. */
class NoCommand : public lube::Command
{
public:
    juce::String getName() const override { return "none"; }
    std::unique_ptr<lube::CommandResult> execute() override { return nullptr; }
};

enum class Model
{
    playlist,
    smartList,
    sampleBank,
    other
};

Model modelOf (const tracks::TrackListNode& node)
{
    auto* model = node.getModel().get();

    if (dynamic_cast<tracks_db::PlaylistModel*> (model) != nullptr)
        return Model::playlist;
    if (dynamic_cast<tracks::SmartPlaylistModel*> (model) != nullptr)
        return Model::smartList;
    if (dynamic_cast<tracks_db::SampleBankModel*> (model) != nullptr || dynamic_cast<tracks_db::SampleBanksRootModel*> (model) != nullptr)
        return Model::sampleBank;
    return Model::other;
}

juce::String typeNameOf (const tracks::TrackListNode& node)
{
    return node.getModel() != nullptr ? node.getModel()->getTypeName() : juce::String();
}

core::Ref<tracks_db::Collection> openCollection()
{
    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;
    return input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();
}

/** Whether line C (0) or D (1) shows a sampler, with four decks. */
bool samplerShown (int sampler)
{
    return velqa::readSettingFlag() && ! velqa::readLineShowsPlayer (sampler + 2);
}

void addRekordbox (lube::CommandPopupMenu& menu)
{
    menu.addSeparator();
    menu.addCommand (juce::translate ("rekordbox sync"), std::make_unique<RkbSyncCommand>(), true);
}

/** The create items of a playlist or smart list tree, under the parent. */
void addCreateItems (lube::CommandPopupMenu& menu, const tracks::TrackListNode& parent, bool localiseOtherFolder)
{
    const auto uri = parent.getUri();

    switch (modelOf (parent))
    {
        case Model::playlist:
            menu.addCommand (juce::translate ("Create New Playlist"), std::make_unique<tracks::CreatePlaylistCommand> (uri, juce::String()), true);
            menu.addCommand (juce::translate ("Create New Folder"), std::make_unique<tracks::CreatePlaylistFolderCommand> (uri, juce::String()), true);
            menu.addSeparator();
            menu.addCommand (juce::translate ("Import Playlist"), std::make_unique<tracks::ImportPlaylistCommand> (uri), true);
            return;

        case Model::smartList:
            menu.addCommand (juce::translate ("Create New Smartlist"), std::make_unique<tracks::CreateSmartlistCommand> (uri, juce::String()), true);
            menu.addCommand (juce::translate ("Create New Folder"), std::make_unique<tracks::CreatePlaylistFolderCommand> (uri, juce::String()), true);
            return;

        case Model::sampleBank:
        case Model::other:
            break;
    }

    menu.addCommand ("Create New " + typeNameOf (parent), std::make_unique<tracks::CreatePlaylistCommand> (uri, juce::String()), true);
    menu.addCommand (localiseOtherFolder ? juce::translate ("Create New Folder") : juce::String ("Create New Folder"),
                     std::make_unique<tracks::CreatePlaylistFolderCommand> (uri, juce::String()), true);
}

bool hasChildren (stuff::Node& node)
{
    node.loadChildren();
    return node.getNumChildren() > 0;
}

std::unique_ptr<lube::Command> deleteAllCommand (stuff::Node& node, bool banks)
{
    return std::make_unique<stuff::DeleteChildrenCommand> (node.getUri(), true,
                                                           juce::translate (banks ? "Are you sure you want to delete all the banks?"
                                                                                  : "Are you sure you want to delete all the lists?"));
}

/** The folder tree below the parent, each folder a sub-menu whose own entry exports too. */
void fillFolderTree (lube::CommandPopupMenu& root, lube::CommandPopupMenu& into, stuff::Node& parent, const stuff::Uri& source,
                     const stuff::Uri& route, int& items)
{
    for (int i = 0; i < parent.getNumChildren(); ++i)
    {
        const auto child = parent.getChildAt (i);
        if (child == nullptr || ! child->canHaveChildren())
            continue;

        child->loadChildren();
        lube::CommandPopupMenu nested;
        int nestedItems = 0;
        fillFolderTree (root, nested, *child, source, route, nestedItems);

        auto command = std::make_unique<stuff::RoutedExportNodeCommand> (source, route, child->getUri(), lube::Index(), false);

        if (nestedItems > 0)
        {
            // The entry itself is an item of the root: choosing the folder exports there.
            const int id = root.getNextItemId();
            lube::CommandPopupMenu holder;
            holder.addCommandIn (root, child->getName(), std::move (command), true);
            into.addSubMenu (child->getName(), nested, true, id);
        }
        else
        {
            into.addCommandIn (root, child->getName(), std::move (command), true);
        }

        ++items;
    }
}
} // namespace

//==============================================================================
bool PlaylistRootCommandProvider::fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu)
{
    auto* root = dynamic_cast<tracks::TrackListRootNode*> (&node);
    if (root == nullptr)
        return false;

    const bool banks = modelOf (*root) == Model::sampleBank;

    if (banks)
        menu.addCommand (juce::translate ("Create New Sample Bank"), std::make_unique<tracks::CreateSampleBankCommand> (root->getUri(), juce::String()),
                         true);
    else
        addCreateItems (menu, *root, true);

    if (hasChildren (node))
    {
        menu.addSeparator();
        menu.addCommand (juce::translate ("Delete All"), getDeleteCommand (node), true);
    }

    addRekordbox (menu);
    return true;
}

std::unique_ptr<lube::Command> PlaylistRootCommandProvider::getDeleteCommand (stuff::Node& node)
{
    auto* root = dynamic_cast<tracks::TrackListRootNode*> (&node);
    return root != nullptr ? deleteAllCommand (node, modelOf (*root) == Model::sampleBank) : nullptr;
}

//==============================================================================
bool PlaylistFolderCommandProvider::fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu)
{
    auto* folder = dynamic_cast<tracks::TrackListFolderNode*> (&node);
    if (folder == nullptr)
        return false;

    addCreateItems (menu, *folder, false);
    menu.addSeparator();
    menu.addCommand (juce::translate ("Rename Folder"), getRenameCommand (node), true);
    menu.addCommand (juce::translate ("Delete Folder"), getDeleteCommand (node), true);
    addRekordbox (menu);
    return true;
}

std::unique_ptr<lube::Command> PlaylistFolderCommandProvider::getDeleteCommand (stuff::Node& node)
{
    if (dynamic_cast<tracks::TrackListFolderNode*> (&node) == nullptr)
        return nullptr;
    return std::make_unique<stuff::DeleteNodeCommand> (node.getUri(), true, juce::translate ("Are you sure you want to delete this folder?"));
}

std::unique_ptr<lube::Command> PlaylistFolderCommandProvider::getRenameCommand (stuff::Node& node)
{
    if (dynamic_cast<tracks::TrackListFolderNode*> (&node) == nullptr)
        return nullptr;
    return std::make_unique<stuff::RenameNodeCommand> (node.getUri());
}

//==============================================================================
bool PlaylistNodeCommandProvider::fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu)
{
    auto* list = dynamic_cast<tracks::TrackListNode*> (&node);
    if (list == nullptr)
        return false;

    const auto uri = list->getUri();
    const auto model = modelOf (*list);

    if (model == Model::smartList)
        menu.addCommand (juce::translate ("Edit"), std::make_unique<tracks::EditSmartPlaylistCommand> (uri, true), true);

    menu.addSeparator();

    if (model == Model::sampleBank)
    {
        const auto parent = node.getParent();
        menu.addCommand (juce::translate ("Copy Sample Bank"),
                         std::make_unique<tracks::CopySampleBankCommand> (uri, parent != nullptr ? parent->getUri() : stuff::Uri(), juce::String()), true);

        for (int sampler = 0; sampler < 2; ++sampler)
        {
            auto* factory = getLoadSampleBankCommandFactory();
            std::unique_ptr<lube::Command> command = factory != nullptr ? factory->create (uri, sampler) : nullptr;
            if (command == nullptr)
                command = std::make_unique<NoCommand>();
            menu.addCommand (juce::translate (sampler == 0 ? "Load in Sampler C" : "Load in Sampler D"), std::move (command), samplerShown (sampler));
        }
    }
    else
    {
        lube::CommandPopupMenu formats;
        for (int kind = 0; kind < tracks::SavePlaylistAsCommand::numberOfMenuKinds; ++kind)
            formats.addCommandIn (menu, tracks::SavePlaylistAsCommand::getTypeName (kind),
                                  std::make_unique<tracks::SavePlaylistAsCommand> (uri, kind), true);
        menu.addSubMenu (juce::translate ("Export as") + "...", formats, true);
    }

    menu.addSeparator();

    menu.addCommand (juce::translate ("Resolve Missing Tracks") + "...",
                     createResolveAllMissingCommand (uri), true);
    menu.addSeparator();

    switch (model)
    {
        case Model::playlist:
            menu.addCommand (juce::translate ("Rename Playlist"), getRenameCommand (node), true);
            menu.addCommand (juce::translate ("Delete Playlist"), getDeleteCommand (node), true);
            break;
        case Model::smartList:
            menu.addCommand (juce::translate ("Rename Smartlist"), getRenameCommand (node), true);
            menu.addCommand (juce::translate ("Delete Smartlist"), getDeleteCommand (node), true);
            break;
        case Model::sampleBank:
            menu.addCommand (juce::translate ("Rename Sample Bank"), getRenameCommand (node), true);
            menu.addCommand (juce::translate ("Delete Sample Bank"), getDeleteCommand (node), true);
            break;
        case Model::other:
            menu.addCommand ("Rename " + typeNameOf (*list), getRenameCommand (node), true);
            menu.addCommand ("Delete " + typeNameOf (*list), getDeleteCommand (node), true);
            break;
    }

    menu.addSeparator();

    // The list's tracks, all of them.
    const stuff::Uri rows (uri, stuff::AllQuery());
    TrackSelection selection (rows);
    const bool enabled = ! selection.isSingleMissing();
    addAnalysisItems (menu, rows, selection);
    addAutoplayItem (menu, rows, enabled, &createExportCommand);
    addPrepareItem (menu, rows, enabled, &createExportCommand);

    addRekordbox (menu);
    return true;
}

std::unique_ptr<lube::Command> PlaylistNodeCommandProvider::getDeleteCommand (stuff::Node& node)
{
    if (dynamic_cast<tracks::TrackListNode*> (&node) == nullptr)
        return nullptr;

    juce::String question;

    if (auto* bank = dynamic_cast<tracks_db::SampleBankNode*> (&node))
    {
        question = juce::translate ("Are you sure you want to delete this bank?");
        lube::Value value;
        const int holders = bank->getProperty (tracks_db::SampleBankNode::holdersProperty, value) && ! value.isUndefined()
                                ? value.toString().getIntValue() & 3
                                : 0;
        if (holders == 3)
            question << "\n " << juce::translate ("(Loaded in both Samplers.)");
        else if (holders == 1)
            question << "\n " << juce::translate ("(Loaded in Sampler C.)");
        else if (holders == 2)
            question << "\n " << juce::translate ("(Loaded in Sampler D.)");
    }
    else
    {
        question = juce::translate ("Are you sure you want to delete this list?");
    }

    return std::make_unique<stuff::DeleteNodeCommand> (node.getUri(), true, question);
}

std::unique_ptr<lube::Command> PlaylistNodeCommandProvider::getRenameCommand (stuff::Node& node)
{
    if (dynamic_cast<tracks::TrackListNode*> (&node) == nullptr)
        return nullptr;
    return std::make_unique<stuff::RenameNodeCommand> (node.getUri());
}

//==============================================================================
bool SampleBanksRootCommandProvider::fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu)
{
    if (dynamic_cast<tracks::TrackListRootNode*> (&node) == nullptr)
        return false;

    menu.addCommand (juce::translate ("Create New Sample Bank"), std::make_unique<tracks::CreateSampleBankCommand> (node.getUri(), juce::String()), true);

    if (hasChildren (node))
    {
        menu.addSeparator();
        menu.addCommand (juce::translate ("Delete All"), getDeleteCommand (node), true);
    }

    addRekordbox (menu);
    return true;
}

std::unique_ptr<lube::Command> SampleBanksRootCommandProvider::getDeleteCommand (stuff::Node& node)
{
    return dynamic_cast<tracks::TrackListRootNode*> (&node) != nullptr ? deleteAllCommand (node, true) : nullptr;
}

//==============================================================================
bool ExternalNodeCommandProvider::fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu)
{
    if (dynamic_cast<itracks::ITunesPlaylistNode*> (&node) == nullptr && dynamic_cast<itracks::ITunesPlaylistFolderNode*> (&node) == nullptr)
        return false;

    const auto collection = openCollection();
    const auto source = node.getUri();
    const auto playlistsRoot = collection != nullptr ? collection->getPlaylistsUri() : stuff::Uri();
    const auto collectionRoot = collection != nullptr ? collection->getRootUri() : stuff::Uri();

    lube::CommandPopupMenu folders;
    int items = 0;

    if (const auto root = stuff::findNode (playlistsRoot))
    {
        root->loadChildren();
        fillFolderTree (menu, folders, *root, source, collectionRoot, items);
    }

    menu.addCommand (juce::translate ("Import to Playlists"),
                     std::make_unique<stuff::RoutedExportNodeCommand> (source, collectionRoot, playlistsRoot, lube::Index(), false), true);

    if (items > 0)
        menu.addSubMenu (juce::translate ("Import to Playlists Folder"), folders, true);

    return true;
}

//==============================================================================
void addNodeMenuProviders (stuff::NodeCommandProvider& provider)
{
    provider.addProvider (std::make_unique<tracks_db::HistoryRootNodeCommandProvider>());
    provider.addProvider (std::make_unique<tracks_db::HistoryFolderCommandProvider>());
    provider.addProvider (std::make_unique<tracks_db::HistoryNodeCommandProvider>());
    provider.addProvider (std::make_unique<PlaylistRootCommandProvider>());
    provider.addProvider (std::make_unique<PlaylistFolderCommandProvider>());
    provider.addProvider (std::make_unique<PlaylistNodeCommandProvider>());
    provider.addProvider (std::make_unique<SampleBanksRootCommandProvider>());
    provider.addProvider (std::make_unique<ExternalNodeCommandProvider>());
}

} // namespace vmod
