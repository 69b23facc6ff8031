#pragma once

#include "stuff/NodeEditorFactory.h"
#include "stuff/RepositoryRoot.h"

namespace vmod
{

/** The strips the collection panel offers above and below its node tree: the files tree's
    header, the iTunes tree's header and the collection tree's footer. None takes a tree yet
    (canEdit answers false), so the tree shows the framework's plain strips. Message thread. */
class FileTracksTreeViewHeaderComponent : public stuff::RepositoryNodeTreeViewHeaderComponent
{
public:
    int getPreferredHeight() override { return 25; }
    bool canEdit (stuff::AtomicRepositoryEditor*, const core::Ref<stuff::Browser>&) override { return false; }
    void detach() override {}
};

class ITracksTreeViewHeaderComponent : public stuff::RepositoryNodeTreeViewHeaderComponent
{
public:
    int getPreferredHeight() override { return 25; }
    bool canEdit (stuff::AtomicRepositoryEditor*, const core::Ref<stuff::Browser>&) override { return false; }
    void detach() override {}
};

class CollectionTreeViewFooterComponent : public stuff::RepositoryNodeTreeViewFooterComponent
{
public:
    int getPreferredHeight() override { return 25; }
    bool canEdit (stuff::AtomicRepositoryEditor*, const core::Ref<stuff::Browser>&) override { return false; }
    void detach() override {}
};

/** Adds the collection's default smart playlists to the repository when it has none of them;
    none are defined yet, so nothing is added. */
void createDefaultSmartPlaylists (const stuff::RepositoryRoot& collectionKey);

} // namespace vmod
