#pragma once

#include "stuff/NodeCommandProvider.h"

namespace vmod
{

/** The menus of the collection's list trees. Each answers for one kind of node and says no to
    the others, so that the next provider is asked. Stateless; message thread. */

/** The roots of the playlists, smart lists and sample banks trees: their create items, "Delete
    All" while they have children, and the rekordbox sync. */
class PlaylistRootCommandProvider : public stuff::SingleNodeCommandProvider
{
public:
    bool fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu) override;
    std::unique_ptr<lube::Command> getDeleteCommand (stuff::Node& node) override;
};

/** Folders inside those trees. */
class PlaylistFolderCommandProvider : public stuff::SingleNodeCommandProvider
{
public:
    bool fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu) override;
    std::unique_ptr<lube::Command> getDeleteCommand (stuff::Node& node) override;
    std::unique_ptr<lube::Command> getRenameCommand (stuff::Node& node);
};

/** One playlist, smart list or sample bank. */
class PlaylistNodeCommandProvider : public stuff::SingleNodeCommandProvider
{
public:
    bool fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu) override;
    /** Deleting a bank a sampler holds says which. */
    std::unique_ptr<lube::Command> getDeleteCommand (stuff::Node& node) override;
    std::unique_ptr<lube::Command> getRenameCommand (stuff::Node& node);
};

/** The sample banks root, as the root provider shows it (which answers first). */
class SampleBanksRootCommandProvider : public stuff::SingleNodeCommandProvider
{
public:
    bool fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu) override;
    std::unique_ptr<lube::Command> getDeleteCommand (stuff::Node& node) override;
};

/** Playlists and playlist folders of the iTunes library: copied into the collection's
    playlists, at the top or into a folder the sub-menu offers. */
class ExternalNodeCommandProvider : public stuff::SingleNodeCommandProvider
{
public:
    bool fillMenu (stuff::Node& node, lube::CommandPopupMenu& menu) override;
};

/** Adds the three history providers, then the five above, in that order. */
void addNodeMenuProviders (stuff::NodeCommandProvider& provider);

} // namespace vmod
