#include "tracks/list/TrackListNode.h"

#include "stuff/NodeRows.h"

namespace tracks
{

TrackListNode::TrackListNode (stuff::Repository* repository, const core::Ref<TrackListModel>& listModel)
    : stuff::Node (repository), model (listModel)
{
    jassert (model != nullptr);
    setCanHaveChildren (model->isFolder());
    setRenamable (model->isRenamable());
}

TrackListNode::~TrackListNode() = default;

juce::String TrackListNode::getName() const
{
    return model->getName();
}

lube::Id TrackListNode::getId() const
{
    return model->getIdentifier();
}

bool TrackListNode::setName (const juce::String& newName)
{
    const auto oldName = model->getName();

    if (! model->setName (newName, true))
        return false;

    // A name the store refuses is not shown either.
    if (! model->store())
    {
        model->setName (oldName, false);
        return false;
    }

    return true;
}

stuff::NodeRows* TrackListNode::createRows()
{
    if (auto* rows = model->createRows (this))
        return rows;

    return stuff::Node::createRows();
}

//==============================================================================
TrackListFolderNode::TrackListFolderNode (stuff::Repository* repository, const core::Ref<TrackListModel>& folderModel)
    : TrackListNode (repository, folderModel)
{
    setCanHaveChildren (true);
}

core::Ref<TrackListNode> TrackListFolderNode::makeChildNode (const core::Ref<TrackListModel>& childModel)
{
    if (childModel->isFolder())
        return core::Ref<TrackListNode> (new TrackListFolderNode (getRepository(), childModel));

    return core::Ref<TrackListNode> (new TrackListNode (getRepository(), childModel));
}

core::Ref<TrackListNode> TrackListFolderNode::adopt (const core::Ref<TrackListModel>& childModel)
{
    auto node = makeChildNode (childModel);

    if (childModel->isFolder())
    {
        node->setIcon (0, childModel->findIcon (TrackListModel::folderIcon));
        node->setIcon (1, childModel->findIcon (TrackListModel::openFolderIcon));
    }
    else
    {
        node->setIcon (0, childModel->isSpecialList() ? nullptr : childModel->findIcon (TrackListModel::listIcon));
        node->setIcon (1, childModel->findIcon (TrackListModel::secondListIcon));
    }

    node->setNodeFlag (childModel->getNodeFlag());
    return node;
}

void TrackListFolderNode::populate()
{
    std::vector<core::Ref<TrackListModel>> children;
    getModel()->loadChildren (children);

    for (const auto& child : children)
        if (child != nullptr)
            addChild (adopt (child), false);
}

bool TrackListFolderNode::canCreateChild (const stuff::ChildRequest&) const
{
    return getModel()->acceptsChildren();
}

core::Ref<stuff::Node> TrackListFolderNode::createChild (const stuff::ChildRequest& request)
{
    loadChildren();
    const auto childModel = getModel()->createChild (request.name, request.kind, request.properties);

    if (childModel == nullptr)
        return {};

    return addChild (adopt (childModel), true);
}

void TrackListFolderNode::deleteChild (stuff::Node* child)
{
    auto* listNode = dynamic_cast<TrackListNode*> (child);

    if (listNode == nullptr || listNode->getParent().get() != this)
        return;

    if (getModel()->removeChild (listNode->getModel().get()))
        removeChild (core::Ref<stuff::Node> (child), true);
}

} // namespace tracks
