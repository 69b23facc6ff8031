#include "vmod/NodeCommandProvider.h"

#include "stuff/Command.h"
#include "stuff/ExportNodeTask.h"
#include "stuff/ExportRowsCommand.h"
#include "stuff/Query.h"
#include "stuff/FileImport.h"
#include "stuff/Row.h"
#include "stuff/Rows.h"
#include "stuff/Node.h"
#include "stuff/Repository.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/CollectionNodes.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/TrackListModels.h"
#include "tracks/list/TrackListNode.h"
#include "tracks/list/TracksNode.h"
#include "tracks/remote/RemoteTracks.h"
#include "tracks/remote/RemoteImport.h"
#include "vmod/CollectionFiles.h"
#include "vmod/DropRoutes.h"
#include "vmod/TrackContextCommands.h"

namespace vmod
{

namespace
{
bool areFilePaths (const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || stuff::Uri (arguments[0]).isValid())
        return false;

    for (const auto& path : arguments)
        if (! juce::File::isAbsolutePath (path))
            return false;

    return true;
}

// The address with its path made absolute by the node's repository ("~" is the repository's
// home node), so that home, relative and absolute forms of one node compare alike.
stuff::Uri absoluteIn (const stuff::Repository& repository, const stuff::Uri& uri)
{
    return stuff::Uri (uri.getRoot(), repository.canonicalPath (uri.getPath()));
}

// Whether the address lies at or below the pattern, both made absolute by the address's
// repository when it is open (authorities are not compared).
bool liesWithin (const stuff::Uri& uri, const stuff::Uri& pattern)
{
    if (uri.getScheme() != pattern.getScheme())
        return false;

    if (const auto repository = stuff::findExistingRepository (uri.getRoot()))
        return absoluteIn (*repository, uri).isWithin (absoluteIn (*repository, pattern), false);

    return uri.isWithin (pattern, false);
}

const stuff::Uri& collectionHome()
{
    static const stuff::Uri home (stuff::RepositoryRoot { tracks_db::databaseTracksScheme, {} }, stuff::Path (stuff::Path::home));
    return home;
}

constexpr int noDropActionA = 0x20, noDropActionB = 0x40;
/** Rows dropped where they are: execute names them as the rows placed, and changes nothing. */
class SelfDropCommand : public stuff::MoveCommand
{
public:
    explicit SelfDropCommand (const stuff::Rows& rows)
    {
        for (int i = 0; i < rows.getSize(); ++i)
            if (auto* row = rows.getRow (i))
                ids.push_back (row->getId());
    }

    juce::String getName() const override { return "self-drop"; }

    std::unique_ptr<lube::CommandResult> execute() override
    {
        targetIds = lube::IdSelection();
        for (const auto id : ids)
            targetIds.add (id);
        createdIds = lube::IdSelection();
        return std::make_unique<lube::CommandResult> (0);
    }

private:
    std::vector<lube::Id> ids;
};
} // namespace

NodeCommandProvider::NodeCommandProvider()
{
    // In look-up order: the first entry at or above the node decides. Authorities are not
    // compared, so the entries name none.
    const auto entry = [this] (const juce::String& scheme, const stuff::Path& path, ImportRoute route)
    { importTable.push_back ({ stuff::Uri (stuff::RepositoryRoot { scheme, {} }, path), route }); };

    entry (tracks_db::prepareTracksScheme, stuff::Path (stuff::Path::absolute), importThroughCollection);
    entry (tracks_db::autoTracksScheme, stuff::Path (stuff::Path::absolute), importThroughCollection);
    entry (tracks_db::databaseTracksScheme, stuff::Path ("/Playlists/"), importThroughCollection);
    entry (tracks_db::databaseTracksScheme, stuff::Path ("/SampleBanks/"), importThroughCollection);
    entry (tracks_db::databaseTracksScheme, stuff::Path (stuff::Path::home), importIntoNode);

    // The drops on the collection's home, in look-up order.
    const auto route = [this] (const juce::String& scheme, const juce::String& path, RouteKind kind)
    { dropRoutes.push_back ({ stuff::Uri (stuff::RepositoryRoot { scheme, {} }, stuff::Path (path)), collectionHome(), kind }); };

    route (tracks_db::itunesTracksScheme, "/Playlists/", importListAsPlaylist);
    route (tracks_db::itunesTracksScheme, "/", copyRows);
    route (tracks_db::fileTracksScheme, "/", importFiles);
    route (tracks_db::remoteTracksScheme, "/", importFiles);
    route (tracks_db::databaseTracksScheme, "/", copyRows);
    route (tracks_db::prepareTracksScheme, "/", copyRows);
    route (tracks_db::memoryTracksScheme, "/", copyRows);
    route (tracks_db::autoTracksScheme, "/", copyRows);

    // The views' settings profiles, in look-up order; an id's first name is its name.
    const auto profile = [this] (const juce::String& scheme, const juce::String& path, int id, const juce::String& name)
    {
        profiles.push_back ({ stuff::Uri (stuff::RepositoryRoot { scheme, {} }, stuff::Path (path)), id });
        profileNames.emplace (id, name);
    };

    profile (tracks_db::itunesTracksScheme, "/Playlists/", 1, "ITunesPlaylist");
    profile (tracks_db::itunesTracksScheme, "/", 0, "ITunesCollection");
    profile (tracks_db::fileTracksScheme, "/", 2, "Files");
    profile (tracks_db::remoteTracksScheme, "/", 3, "Cloud");
    profile (tracks_db::databaseTracksScheme, "/Music/AllRecordings", 11, "AllRecordings");
    profile (tracks_db::databaseTracksScheme, "/Playlists/", 4, "Playlist");
    profile (tracks_db::databaseTracksScheme, "/Smartlists/", 4, "Playlist");
    profile (tracks_db::databaseTracksScheme, "/SampleBanks/", 5, "SampleBanks");
    profile (tracks_db::databaseTracksScheme, "/History/", 7, "History");
    profile (tracks_db::databaseTracksScheme, "/", 6, "Music");
    profile (tracks_db::prepareTracksScheme, "/", 8, "Prepare");
    profile (tracks_db::memoryTracksScheme, "/", 9, "Memory");
    profile (tracks_db::autoTracksScheme, "/", 10, "Autoplay");
}

juce::String NodeCommandProvider::getProfileName (const stuff::Uri& node)
{
    // A home or relative address is first made absolute by its repository, when it is open.
    auto target = node;

    if (const auto repository = stuff::findExistingRepository (node.getRoot()))
        target = absoluteIn (*repository, node);

    for (const auto& entry : profiles)
        if (target.isWithin (entry.pattern, false))
            return profileNames[entry.id];

    return {};
}

NodeCommandProvider::~NodeCommandProvider() = default;

NodeCommandProvider::ImportRoute NodeCommandProvider::getImportRoute (const stuff::Uri& node) const
{
    const auto found = stuff::findNode (node);
    auto* repository = found != nullptr ? found->getRepository() : nullptr;

    if (repository == nullptr)
        return noImport;

    const auto target = absoluteIn (*repository, found->getUri());

    for (const auto& entry : importTable)
        if (entry.uri.getScheme() == target.getScheme() && target.isWithin (absoluteIn (*repository, entry.uri), false))
            return entry.route;

    return noImport;
}

std::unique_ptr<lube::Command> NodeCommandProvider::getDropCommand (stuff::Node& node, const juce::String& description, int action,
                                                                    int index)
{
    if ((action & loadDropAction) != 0)
    {
        const auto dropped = resolveDescription (description);

        if (dropped.isValidWithQuery())
        {
            const auto source = stuff::findNode (stuff::Uri (dropped.getRoot(), dropped.getPath()));

            if (source.get() == &node)
                if (const auto rows = stuff::findRows (dropped, true))
                    return std::make_unique<SelfDropCommand> (*rows);
        }
    }

    // Drops onto the collection's lists and typed views follow the list drop routes.
    std::unique_ptr<lube::Command> routed;
    if (getListDropCommand (node, resolveDescription (description), action, index, routed))
        return routed;

    // The collection node stands for its first child.
    core::Ref<stuff::Node> target (&node);

    if (dynamic_cast<tracks_db::CollectionNode*> (&node) != nullptr)
    {
        node.loadChildren();

        if (auto first = node.getChildAt (0))
            target = first;
    }

    const auto targetUri = target->getUri();

    if (! liesWithin (targetUri, collectionHome()))
        return stuff::NodeCommandProvider::getDropCommand (node, description, action, index);

    if (action == noDropActionA || action == noDropActionB)
        return nullptr;

    const auto source = resolveDescription (description);

    if (source.getScheme().isEmpty())
        return nullptr;

    const bool rows = source.isValidWithQuery();

    if (rows && target->canHaveChildren() && dynamic_cast<tracks_db::MusicNode*> (target.get()) == nullptr)
        return nullptr;

    // A node of the collection's tree onto the bare home.
    const auto isHome = [] (const stuff::Uri& uri) { return uri.getPath().getAnchor() == stuff::Path::home; };
    if (source.getScheme() == tracks_db::databaseTracksScheme && isHome (source) && source.getPath().size() > 0
        && targetUri.getScheme() == tracks_db::databaseTracksScheme && isHome (targetUri) && targetUri.getPath().size() == 0)
        return nullptr;

    if (source == targetUri && (action & loadDropAction) == 0)
        return nullptr;

    for (const auto& entry : dropRoutes)
        if (liesWithin (source, entry.source) && liesWithin (targetUri, entry.target))
            return buildRoute (entry.kind, source, *target);

    return nullptr;
}

std::unique_ptr<lube::Command> NodeCommandProvider::buildRoute (RouteKind kind, const stuff::Uri& source, stuff::Node& target) const
{
    const auto targetUri = target.getUri();

    // Rows go in as they are; a node's rows all go in. The media properties of the tracks new
    // to the collection are read afterwards.
    const auto copy = [&]() -> std::unique_ptr<lube::Command>
    {
        const auto rows = source.isValidWithQuery() ? source : stuff::Uri (source, stuff::AllQuery());
        return std::make_unique<tracks::UpdateRowsFromMediaInfoCommandDecorator> (targetUri,
                                                                                 std::make_unique<stuff::ExportRowsCommand> (rows, targetUri));
    };

    if (source.isValidWithQuery())
        return copy();

    switch (kind)
    {
        case copyRows:
            return copy();

        case importListAsPlaylist:
        {
            const stuff::RepositoryRoot collection { tracks_db::databaseTracksScheme, targetUri.getAuthority() };
            const stuff::Uri home (collection, stuff::Path (stuff::Path::home));
            return std::make_unique<tracks::UpdateRowsFromMediaInfoCommandDecorator> (
                home, std::make_unique<stuff::RoutedExportNodeCommand> (source, home, stuff::Uri (collection, stuff::Path ("/Playlists")),
                                                                        lube::Index(), false));
        }

        case importFiles:
        {
            // A file's address names its path; a folder or a remote node imports nothing here.
            const auto& segments = source.getPath().getSegments();
            const juce::File file ("/" + segments.joinIntoString ("/"));

            if (source.getScheme() != tracks_db::fileTracksScheme || segments.isEmpty() || ! file.existsAsFile())
                return nullptr;

            return std::make_unique<stuff::ImportFilesRowsCommand> (targetUri, juce::StringArray (file.getFullPathName()), false);
        }
    }

    return nullptr;
}

std::unique_ptr<stuff::Command> NodeCommandProvider::createCommand (const stuff::Uri& node, const juce::StringArray& arguments)
{
    if (! areFilePaths (arguments))
        return stuff::NodeCommandProvider::createCommand (node, arguments);

    switch (getImportRoute (node))
    {
        case importIntoNode:
            return std::make_unique<stuff::ImportFilesRowsCommand> (node, arguments, false);

        case importThroughCollection:
        {
            // The collection whose lists these are: the one the node's authority names.
            const stuff::Uri music (stuff::RepositoryRoot { tracks_db::databaseTracksScheme, node.getAuthority() },
                                    stuff::Path (stuff::Path::home));
            return std::make_unique<stuff::RoutedImportFilesRowsCommand> (music, node, arguments, false);
        }

        case noImport:
            break;
    }

    return nullptr;
}

bool NodeCommandProvider::isBeforeInFolderOrder (const stuff::Node& a, const stuff::Node& b)
{
    if (a.canHaveChildren() != b.canHaveChildren())
        return a.canHaveChildren();

    return compareNatural (a.getDisplayName(), b.getDisplayName()) < 0;
}

stuff::NodeCommandProvider::ChildrenOrder NodeCommandProvider::getChildrenOrder (stuff::Node& node)
{
    if (dynamic_cast<tracks_db::MusicNode*> (&node) != nullptr || dynamic_cast<tracks::RemoteTracksNode*> (&node) != nullptr)
        return {};

    if (auto* list = dynamic_cast<tracks::TrackListNode*> (&node))
    {
        if (dynamic_cast<tracks_db::HistoryModel*> (list->getModel().get()) != nullptr)
            return [] (const stuff::Node& a, const stuff::Node& b)
            {
                const auto* first = dynamic_cast<const tracks::TrackListNode*> (&a);
                const auto* second = dynamic_cast<const tracks::TrackListNode*> (&b);
                const auto* ha = first != nullptr ? dynamic_cast<const tracks_db::HistoryModel*> (first->getModel().get()) : nullptr;
                const auto* hb = second != nullptr ? dynamic_cast<const tracks_db::HistoryModel*> (second->getModel().get()) : nullptr;
                return ha != nullptr && hb != nullptr && ha->getCreationTime() > hb->getCreationTime();
            };

        return &isBeforeInFolderOrder;
    }

    if (dynamic_cast<tracks::TracksNode*> (&node) != nullptr)
        return &isBeforeInFolderOrder;

    return {};
}

std::unique_ptr<lube::Command> NodeCommandProvider::getImportFilesCommand (const stuff::Uri& node, const juce::StringArray& items)
{
    const auto isAddress = [] (const juce::String& item)
    { return item.startsWith ("remote-track://") || item.startsWith ("http://") || item.startsWith ("https://"); };

    const juce::WildcardFileFilter trackFiles (getImportFilter(), {}, "Tracks");
    const bool accepted = std::any_of (items.begin(), items.end(), [&] (const juce::String& item)
    {
        if (isAddress (item))
            return true;
        if (! juce::File::isAbsolutePath (item))
            return false;
        const juce::File file (item);
        return file.isDirectory() || trackFiles.isFileSuitable (file);
    });

    if (! accepted)
        return nullptr;

    auto target = stuff::findNode (node);
    if (target == nullptr)
        return nullptr;

    if (dynamic_cast<tracks_db::CollectionNode*> (target.get()) != nullptr)
    {
        target->loadChildren();
        target = target->getChildAt (0);
        if (target == nullptr)
            return nullptr;
    }

    if (target->canHaveChildren() && dynamic_cast<tracks_db::MusicNode*> (target.get()) == nullptr)
        return nullptr;

    const auto targetUri = target->getUri();

    switch (getImportRoute (targetUri))
    {
        case importIntoNode:
            if (isAddress (items[0]))
                return std::make_unique<tracks::ImportRemoteTracksCommand> (targetUri, items, false);
            return std::make_unique<stuff::ImportFilesRowsCommand> (targetUri, items, false);

        case importThroughCollection:
        {
            const stuff::Uri music (stuff::RepositoryRoot { tracks_db::databaseTracksScheme, targetUri.getAuthority() },
                                    stuff::Path (stuff::Path::home));
            return std::make_unique<stuff::RoutedImportFilesRowsCommand> (music, targetUri, items, false);
        }

        case noImport:
            break;
    }

    return nullptr;
}

} // namespace vmod
