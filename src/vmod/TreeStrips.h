#pragma once

#include "stuff/NodeEditorFactory.h"
#include "stuff/RepositoryRoot.h"

#include <vector>

namespace tracks { class TrackListModel; }
namespace tracks_db { class CollectionDatabase; }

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

/** Seeds a collection that this opening created with its eight ready-made smart lists under
    "Smartlists", in their fixed order and under their names in the interface language. An
    existing collection, one not registered or without a "Smartlists" folder gets nothing; a
    list that cannot be inserted is left out and the others are still made. Message thread. */
void createDefaultSmartPlaylists (const stuff::RepositoryRoot& collectionKey);

/** Inserts one smart list under the parent: the name set as it is (no renaming check), the
    rules text read into it, then its row inserted, which gives it its id. False when the rules
    cannot be read or the row not inserted. */
bool addDefaultSmartPlaylist (tracks_db::CollectionDatabase& database, tracks::TrackListModel* parent,
                              const juce::String& name, const juce::String& rules);

/** A ready-made smart list: its untranslated name and its rules text. */
struct DefaultSmartPlaylist
{
    const char* name;
    const char* rules;
};

/** The eight ready-made smart lists, in their creation order. */
const std::vector<DefaultSmartPlaylist>& getDefaultSmartPlaylists();

} // namespace vmod
