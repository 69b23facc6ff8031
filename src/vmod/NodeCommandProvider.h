#pragma once

#include "stuff/NodeCommandProvider.h"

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

    /** The order of a node's children in the views: the Music node and remote services keep
        theirs; histories are listed newest first; other lists and track nodes folders first,
        then by natural order of their shown names (compareNatural). None for anything else. */
    ChildrenOrder getChildrenOrder (stuff::Node& node) override;

    /** Folder-first natural order: a folder before a list, else the natural order of the
        shown names. */
    static bool isBeforeInFolderOrder (const stuff::Node& a, const stuff::Node& b);

    std::unique_ptr<stuff::Command> createCommand (const stuff::Uri& node, const juce::StringArray& arguments) override;

    /** A load's drop (the action has loadDropAction) of rows of the node itself places
        nothing: its command names those rows as placed, so the load takes them as they are.
        Drops onto the collection's lists and typed views follow the list drop routes
        (getListDropCommand). Every other drop is built as the framework builds it. */
    std::unique_ptr<lube::Command> getDropCommand (stuff::Node& node, const juce::String& description, int action, int index) override;

    static constexpr int loadDropAction = 128;

    /** The command for files or addresses dropped onto the node at the address. Taken when one
        item is a remote track or web address, a folder, or a file of the track filter
        (getImportFilter); none otherwise. The collection node stands for its first child; a
        folder other than the Music node takes nothing. On the Music node and below: the remote
        tracks' import when the first item is an address, else the files' import; on the
        collection's lists the files first become collection tracks. */
    std::unique_ptr<lube::Command> getImportFilesCommand (const stuff::Uri& node, const juce::StringArray& items) override;

    /** The route of the first import table entry at or above the node (authorities are not
        compared); noImport for a node that does not exist or that no entry holds. */
    ImportRoute getImportRoute (const stuff::Uri& node) const;

private:
    struct ImportEntry
    {
        stuff::Uri uri;
        ImportRoute route;
    };

    std::vector<ImportEntry> importTable;

    JUCE_DECLARE_NON_COPYABLE (NodeCommandProvider)
};

} // namespace vmod
