#include "tracks-db/AuxiliaryRepositories.h"

#include "tracks-db/SharedDrawables.h"

#include "tracks/list/TrackListNode.h"

namespace tracks_db
{

namespace
{
class ListRootNode : public tracks::TrackListRootNode
{
public:
    ListRootNode (stuff::Repository* repository, const core::Ref<tracks::TrackListModel>& model, int kind)
        : tracks::TrackListRootNode (repository, model), kindCode (kind)
    {
    }

    int getKindCode() const override { return 1024; }

    bool appendToPath (stuff::Path& path) const override
    {
        path.setAnchor (stuff::Path::absolute);
        return false;
    }

    // The list node is made by the repository when it opens.
    void populate() override {}

    const int kindCode;
};

class ListNode : public tracks::TrackListNode
{
public:
    ListNode (stuff::Repository* repository, const core::Ref<tracks::TrackListModel>& model, int kind)
        : tracks::TrackListNode (repository, model), kindCode (kind)
    {
        setCanHaveChildren (false);
    }

    int getKindCode() const override { return kindCode; }

private:
    const int kindCode;
};
} // namespace

SingleListRepository::SingleListRepository (const juce::String& name, int listKindCode, int rootIcon, int listIcon)
    : listName (name), listKind (listKindCode), rootIconSlot (rootIcon), listIconSlot (listIcon)
{
}

stuff::Path SingleListRepository::getHomePath() const { return stuff::Path ("/" + listName); }

bool SingleListRepository::open (const juce::String&)
{
    core::Ref<tracks::TrackListModel> rootModel (new tracks::TrackListModel (juce::String(), lube::Id()));
    core::Ref<ListRootNode> root (new ListRootNode (this, rootModel, 1024));
    if (rootIconSlot >= 0)
        root->setIcon (0, getSharedDrawables().getIcon (rootIconSlot));
    setRootNode (root);

    core::Ref<tracks::TrackListModel> listModel (new tracks::TrackListModel (rootModel.get()));
    listModel->setName (listName, false);
    listModel->setFolder (false);
    listModel->setIdentifier (lube::Id (root->getId().getValue() + 1));

    core::Ref<ListNode> list (new ListNode (this, listModel, listKind));
    list->setIcon (0, getSharedDrawables().getIcon (listIconSlot));
    root->loadChildren();
    root->addChild (list, false);
    return true;
}

void SingleListRepository::doClose() { setRootNode (nullptr); }

AutoPlayRepository::AutoPlayRepository()
    : SingleListRepository ("Autoplay", 8192, -1, SharedDrawables::autoPlayIcon)
{
}

PrepareRepository::PrepareRepository()
    : SingleListRepository ("Prepare", 1024, SharedDrawables::prepareIcon, SharedDrawables::prepareIcon)
{
}

MemoryRepository::MemoryRepository()
    : SingleListRepository ("Memory", 1024, SharedDrawables::prepareIcon, SharedDrawables::prepareIcon)
{
}

PartialRepository::PartialRepository()
    : SingleListRepository ("Partial", 1024, SharedDrawables::prepareIcon, SharedDrawables::prepareIcon)
{
}

} // namespace tracks_db
