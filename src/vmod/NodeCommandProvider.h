#pragma once

#include "stuff/NodeCommandProvider.h"

#include <map>
#include <vector>

namespace vmod
{

/** The collection's node command provider, installed in place of the browsing framework's at
    start-up (createCollectionPanelSingletons). Files dropped on a node are imported by the
    route its import table gives the node:
    - the collection's lists (playlists, sample banks, the prepare and auto-play lists): the
      files first become collection tracks ("routed-import" through the collection's Music
      node), then the list receives those tracks;
    - the Music node and the nodes below it: "import" straight into the node;
    - any other node: no command.
    Every other drop (an address of rows or of a node) is built as the framework builds it.

    Shared through core::Ref. Message thread only. */
class NodeCommandProvider : public stuff::NodeCommandProvider
{
public:
    /** How the files dropped on a node reach it. */
    enum ImportRoute
    {
        noImport = -1,
        importIntoNode = 0,
        importThroughCollection = 1
    };

    NodeCommandProvider();
    ~NodeCommandProvider() override;

    std::unique_ptr<stuff::Command> createCommand (const stuff::Uri& node, const juce::StringArray& arguments) override;

    /** A load's drop (the action has loadDropAction) of rows of the node itself places
        nothing: its command names those rows as placed, so the load takes them as they are.
        Drops on the collection's home node (the collection node stands for its first child)
        follow the drop routes whose target is the home, in order, by the dragged address
        (a key of the drag-and-drop pool):
        - an iTunes playlist: its rows are copied in, a playlist node becomes a new playlist
          under "/Playlists" through the collection;
        - any other iTunes address, and rows of the collection, the prepare, memory and auto
          lists: the rows are copied in (a node's: all its rows);
        - a file or remote-track address: its rows are copied in, a file node is imported.
        There, the actions 0x20 and 0x40, a dragged value that is no address, rows of the
        collection's tree dropped on the bare home, and a drop of the home on itself without
        the load's action give nothing. Every other drop is built as the framework builds it. */
    std::unique_ptr<lube::Command> getDropCommand (stuff::Node& node, const juce::String& description, int action, int index) override;

    static constexpr int loadDropAction = 128;

    /** The settings profile of the node's views: the name of the first profile pattern the
        address lies at or below ("database-tracks:///Playlists/..." "Playlist", any other
        collection node "Music", ...); the empty text when none holds it. */
    juce::String getProfileName (const stuff::Uri& node) override;

    /** The route of the first import table entry at or above the node (authorities are not
        compared); noImport for a node that does not exist or that no entry holds. */
    ImportRoute getImportRoute (const stuff::Uri& node) const;

private:
    struct ImportEntry
    {
        stuff::Uri uri;
        ImportRoute route;
    };

    /** How a drop route builds its command. */
    enum RouteKind
    {
        copyRows = 1,
        importListAsPlaylist = 3,
        importFiles = 4
    };

    struct DropRoute
    {
        stuff::Uri source, target;
        RouteKind kind;
    };

    std::unique_ptr<lube::Command> buildRoute (RouteKind kind, const stuff::Uri& source, stuff::Node& target) const;

    struct ProfileEntry
    {
        stuff::Uri pattern;
        int id;
    };

    std::vector<ImportEntry> importTable;
    std::vector<DropRoute> dropRoutes;
    std::vector<ProfileEntry> profiles;
    std::map<int, juce::String> profileNames;

    JUCE_DECLARE_NON_COPYABLE (NodeCommandProvider)
};

} // namespace vmod
