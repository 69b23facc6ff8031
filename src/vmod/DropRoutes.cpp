#include "vmod/DropRoutes.h"

#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionPanelSingletons.h"

#include "stuff/ExportNodeTask.h"
#include "stuff/ExportRowsCommand.h"
#include "stuff/FileImport.h"
#include "stuff/Node.h"
#include "stuff/NodeCommands.h"
#include "stuff/Query.h"
#include "stuff/Repository.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/CollectionNodes.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/commands/TrackTypeCommands.h"
#include "tracks/remote/RemoteImport.h"

namespace vmod
{

namespace
{
constexpr int noDropModeA = 0x20, noDropModeB = 0x40, selfDropMode = 0x80;

stuff::Uri pattern (const juce::String& scheme, const juce::String& path)
{
    return stuff::Uri (stuff::RepositoryRoot { scheme, {} }, stuff::Path (path));
}

stuff::Uri absolute (const stuff::Uri& uri)
{
    if (const auto repository = stuff::findExistingRepository (uri.getRoot()))
        return stuff::Uri (uri.getRoot(), repository->canonicalPath (uri.getPath()));
    return uri;
}

core::Ref<tracks_db::Collection> openCollection()
{
    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;
    return input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();
}

/** The file a local file node's address names. */
juce::String filePathOf (const stuff::Uri& source)
{
    const auto& segments = source.getPath().getSegments();
    return segments.isEmpty() ? juce::String() : "/" + segments.joinIntoString ("/");
}

bool isFileNode (const stuff::Uri& source)
{
    return source.getScheme() == tracks_db::fileTracksScheme && juce::File (filePathOf (source)).existsAsFile();
}

/** The node that stands for the address: the collection node's first child for itself. */
core::Ref<stuff::Node> typedTarget (const stuff::Uri& target)
{
    auto node = stuff::findNode (target);
    if (node == nullptr || dynamic_cast<tracks_db::CollectionNode*> (node.get()) != nullptr)
        return {};
    return node;
}

std::unique_ptr<stuff::MoveCommand> decorated (const stuff::Uri& on, std::unique_ptr<stuff::MoveCommand> inner)
{
    return std::make_unique<tracks::UpdateRowsFromMediaInfoCommandDecorator> (on, std::move (inner));
}

/** Whether walking up from the target meets the dragged node. */
bool isWithinDragged (stuff::Node& target, const stuff::Uri& dragged)
{
    const auto draggedNode = stuff::findNode (dragged);
    for (core::Ref<stuff::Node> node (&target); node != nullptr; node = node->getParent())
        if (node == draggedNode)
            return true;
    return false;
}

std::unique_ptr<lube::Command> build (DropRouteKind kind, const stuff::Uri& source, stuff::Node& target, int index)
{
    const auto targetUri = target.getUri();
    const bool rows = source.isValidWithQuery();
    const stuff::Uri allRows (source, stuff::AllQuery());
    const auto collection = openCollection();
    const auto route = collection != nullptr ? collection->getRootUri() : stuff::Uri();

    const auto copy = [&]() -> std::unique_ptr<lube::Command>
    {
        if (rows)
            return decorated (targetUri, std::make_unique<stuff::ExportRowsCommand> (source, targetUri));
        if (target.canHaveChildren())
            return decorated (targetUri, std::make_unique<stuff::ExportNodeCommand> (source, targetUri, lube::Index(), false));
        return decorated (targetUri, std::make_unique<stuff::ExportRowsCommand> (allRows, targetUri));
    };

    const auto routedCopy = [&]() -> std::unique_ptr<lube::Command>
    {
        if (collection == nullptr)
            return nullptr;
        if (rows)
            return decorated (targetUri, std::make_unique<stuff::RoutedExportRowsCommand> (source, route, targetUri));
        if (target.canHaveChildren())
            return decorated (route, std::make_unique<stuff::RoutedExportNodeCommand> (source, route, targetUri, lube::Index(), false));
        return decorated (targetUri, std::make_unique<stuff::RoutedExportRowsCommand> (allRows, route, targetUri));
    };

    const auto typed = [&] (bool& isSample) -> bool
    {
        const auto node = typedTarget (targetUri);
        isSample = dynamic_cast<tracks_db::AllSamplesNode*> (node.get()) != nullptr;
        return node != nullptr;
    };

    bool isSample = false;

    switch (kind)
    {
        case DropRouteKind::moveOrTransfer:
            if (rows)
                return std::make_unique<stuff::ExportRowsCommand> (source, targetUri);
            if (target.canHaveChildren() && ! isWithinDragged (target, source))
                return std::make_unique<stuff::MoveNodeCommand> (targetUri, source, lube::Index (index));
            return nullptr;

        case DropRouteKind::copyWithMediaInfo:
            return copy();

        case DropRouteKind::copyThroughCollection:
            return routedCopy();

        case DropRouteKind::importFilesThroughCollection:
            if (rows)
                return routedCopy();
            if (collection != nullptr && isFileNode (source))
                return std::make_unique<stuff::RoutedImportFilesRowsCommand> (route, targetUri, juce::StringArray (filePathOf (source)), false);
            return nullptr;

        case DropRouteKind::setTrackType:
            if (! rows || ! typed (isSample))
                return nullptr;
            return std::make_unique<tracks::SetTrackTypeCommand> (source, targetUri, isSample ? 1 : 0);

        case DropRouteKind::importAndSetType:
            if (! typed (isSample))
                return nullptr;
            return decorated (targetUri, std::make_unique<tracks::ImportTrackAndSetTypeCommand> (rows ? source : allRows, targetUri, isSample ? 1 : 0));

        case DropRouteKind::importFilesAndSetTypes:
            if (! typed (isSample))
                return nullptr;
            if (rows)
                return decorated (targetUri, std::make_unique<tracks::ImportTrackAndSetTypeCommand> (source, targetUri, isSample ? 1 : 0));
            if (isFileNode (source))
                return std::make_unique<tracks::ImportFilesAndSetTrackTypesCommand> (targetUri, juce::StringArray (filePathOf (source)), isSample);
            return nullptr;

        case DropRouteKind::importListAsPlaylist:
        case DropRouteKind::importFiles:
            break;
    }

    return nullptr;
}
} // namespace

const std::vector<DropRoute>& getListDropRoutes()
{
    static const std::vector<DropRoute> routes = []
    {
        using K = DropRouteKind;
        namespace s = tracks_db;
        const auto itunes = pattern (s::itunesTracksScheme, "/"), files = pattern (s::fileTracksScheme, "/"),
                   remote = pattern (s::remoteTracksScheme, "/"), prepare = pattern (s::prepareTracksScheme, "/"),
                   autoList = pattern (s::autoTracksScheme, "/"), memory = pattern (s::memoryTracksScheme, "/"),
                   database = pattern (s::databaseTracksScheme, "/"), playlists = pattern (s::databaseTracksScheme, "/Playlists/"),
                   banks = pattern (s::databaseTracksScheme, "/SampleBanks/"), smart = pattern (s::databaseTracksScheme, "/Smartlists/"),
                   history = pattern (s::databaseTracksScheme, "/History/"), samples = pattern (s::databaseTracksScheme, "/Music/AllSamples/"),
                   music = pattern (s::databaseTracksScheme, "/Music/AllMusic/"), videos = pattern (s::databaseTracksScheme, "/Music/AllVideos/"),
                   home = stuff::Uri (stuff::RepositoryRoot { s::databaseTracksScheme, {} }, stuff::Path (stuff::Path::home));

        std::vector<DropRoute> table {
            { itunes, playlists, K::copyThroughCollection }, { itunes, banks, K::copyThroughCollection },
            { itunes, prepare, K::copyThroughCollection },   { itunes, autoList, K::copyThroughCollection },
            { itunes, samples, K::importAndSetType },        { itunes, music, K::importAndSetType },
            { itunes, videos, K::importAndSetType },
        };

        // Local files, then remote services, into the same seven targets.
        for (const auto& outside : { files, remote })
            for (const auto& [target, kind] : { std::pair { prepare, K::importFilesThroughCollection }, { autoList, K::importFilesThroughCollection },
                                                { playlists, K::importFilesThroughCollection }, { banks, K::importFilesThroughCollection },
                                                { samples, K::importFilesAndSetTypes }, { music, K::importFilesAndSetTypes },
                                                { videos, K::importFilesAndSetTypes } })
                table.push_back ({ outside, target, kind });

        table.insert (table.end(), {
            { prepare, autoList, K::copyWithMediaInfo },   { prepare, playlists, K::copyWithMediaInfo }, { prepare, banks, K::copyWithMediaInfo },
            { autoList, playlists, K::copyWithMediaInfo }, { autoList, banks, K::copyWithMediaInfo },
            { playlists, playlists, K::moveOrTransfer },   { playlists, banks, K::copyWithMediaInfo },
            { smart, smart, K::moveOrTransfer },           { smart, playlists, K::copyWithMediaInfo },   { smart, banks, K::copyWithMediaInfo },
            { banks, banks, K::moveOrTransfer },           { banks, playlists, K::copyWithMediaInfo },
            { history, playlists, K::copyWithMediaInfo },  { history, banks, K::copyWithMediaInfo },
            { history, prepare, K::copyWithMediaInfo },    { history, autoList, K::copyWithMediaInfo },
            { database, autoList, K::copyWithMediaInfo },  { database, prepare, K::copyWithMediaInfo },  { database, memory, K::copyWithMediaInfo },
            { home, playlists, K::copyWithMediaInfo },     { home, banks, K::copyWithMediaInfo },
            { database, samples, K::setTrackType },        { database, music, K::setTrackType },         { database, videos, K::setTrackType },
            { samples, music, K::setTrackType },           { music, samples, K::setTrackType },          { videos, videos, K::setTrackType },
        });
        return table;
    }();

    return routes;
}

bool liesAtOrBelow (const stuff::Uri& uri, const stuff::Uri& patternUri)
{
    if (uri.getScheme() != patternUri.getScheme())
        return false;

    // The pattern is read in the address's repository: "~" is that repository's home.
    const auto repository = stuff::findExistingRepository (uri.getRoot());
    const auto inRepository = stuff::Uri (uri.getRoot(), patternUri.getPath());
    const auto resolvedPattern = repository != nullptr ? stuff::Uri (uri.getRoot(), repository->canonicalPath (inRepository.getPath())) : inRepository;
    return absolute (uri).isWithin (resolvedPattern, false);
}

bool getListDropCommand (stuff::Node& node, const stuff::Uri& source, int dropMode, int index, std::unique_ptr<lube::Command>& command)
{
    command = nullptr;

    core::Ref<stuff::Node> target (&node);
    if (dynamic_cast<tracks_db::CollectionNode*> (&node) != nullptr)
    {
        node.loadChildren();
        if (auto first = node.getChildAt (0))
            target = first;
    }

    const auto targetUri = target->getUri();
    const auto& routes = getListDropRoutes();

    if (std::none_of (routes.begin(), routes.end(), [&] (const DropRoute& r) { return liesAtOrBelow (targetUri, r.target); }))
        return false;

    if (dropMode == noDropModeA || dropMode == noDropModeB || source.getScheme().isEmpty())
        return true;

    const bool rows = source.isValidWithQuery();

    if (rows && target->canHaveChildren() && dynamic_cast<tracks_db::MusicNode*> (target.get()) == nullptr)
        return true;

    const auto plainSource = absolute (stuff::Uri (source.getRoot(), source.getPath()));
    if (plainSource == absolute (targetUri) && dropMode != selfDropMode)
        return true;

    for (const auto& route : routes)
        if (liesAtOrBelow (source, route.source) && liesAtOrBelow (targetUri, route.target))
        {
            command = build (route.kind, source, *target, index);
            return true;
        }

    return true;
}

} // namespace vmod
